/*
 * Reads the district setting from the given Settings, or from the shared instance when none is
 * given.
 */
#include "student/DistrictPolicy.h"

#include "support/Settings.h"

namespace tallyhoop {

bool districtRequiresCloudMode(const Settings& settings)
{
    return settings.read(setting::districtRequireCloudMode);
}

bool districtRequiresCloudMode()
{
    return districtRequiresCloudMode(Settings::shared());
}

} // namespace tallyhoop
