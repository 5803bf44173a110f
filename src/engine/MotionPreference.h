#pragma once

namespace tallyhoop {

// Whether the teacher asked for reduced motion. There is no desktop-wide setting to rely on, so this is the
// application's own preference; the engine (how long a wheel spin takes to settle) and the projector (whether the
// wheel turns or jumps) read it through this one interface so that they always agree.
class MotionPreference
{
public:
    virtual ~MotionPreference() = default;
    virtual bool reduceMotion() const = 0;
};

} // namespace tallyhoop
