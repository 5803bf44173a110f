#pragma once

#include "engine/MotionPreference.h"

namespace tallyhoop {

class Settings;

// The reduced-motion preference as stored in the settings (setting::reduceMotion); off when it is missing or not a
// Boolean. Read afresh on every call, so a change in the preferences applies to the next spin.
class SettingsMotionPreference : public MotionPreference
{
public:
    explicit SettingsMotionPreference(const Settings& settings) : m_settings(settings) {}
    bool reduceMotion() const override;

private:
    const Settings& m_settings;
};

} // namespace tallyhoop
