/*
 * A motion preference whose reduceMotion answer is the public reduce flag, false unless set.
 */
#pragma once

#include "engine/MotionPreference.h"

namespace tallyhoop::test {

class FakeMotionPreference : public MotionPreference
{
public:
    bool reduceMotion() const override { return reduce; }

    bool reduce = false;
};

} // namespace tallyhoop::test
