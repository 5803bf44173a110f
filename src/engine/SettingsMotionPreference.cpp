#include "engine/SettingsMotionPreference.h"

#include "support/Settings.h"

namespace tallyhoop {

bool SettingsMotionPreference::reduceMotion() const
{
    return m_settings.boolValue(QString::fromLatin1(kKey), false);
}

} // namespace tallyhoop
