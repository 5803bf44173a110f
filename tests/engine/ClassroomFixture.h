#pragma once

#include "EngineFixture.h"

namespace tallyhoop::test {

// An engine with Ann, Bob, Cid and Dee on the roster, none of them in a team.
class ClassroomFixture : public EngineFixture
{
protected:
    ClassroomFixture();

    QString ann, bob, cid, dee;
};

} // namespace tallyhoop::test
