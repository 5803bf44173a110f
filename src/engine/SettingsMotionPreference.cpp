/*
 * Reads the stored reduced-motion setting on each call.
 */
#include "engine/SettingsMotionPreference.h"

#include "support/Settings.h"

namespace tallyhoop {

bool SettingsMotionPreference::reduceMotion() const
{
    return m_settings.read(setting::reduceMotion);
}

} // namespace tallyhoop
