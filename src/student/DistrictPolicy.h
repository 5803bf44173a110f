#pragma once

#include <QVariant>

namespace tallyhoop {

class Settings;

inline constexpr char kDistrictRequireCloudModeKey[] = "district.requireCloudMode";

// Whether the district requires every game to run through the cloud service, which also keeps the local server from
// answering anyone but this computer. Read afresh on every call: the administrator's forced value when there is one
// (a forced false wins over a launch argument), else the launch argument, else false. The user's own settings are
// never consulted.
bool districtRequiresCloudMode(const Settings& settings);
bool districtRequiresCloudMode();

// A setting's value read as a Boolean: a Boolean as it is, a number when not zero, a text when, after leading white
// space, an optional sign and leading zeros, it begins with Y, y, T, t or a digit 1 to 9; anything else is false.
bool settingAsBool(const QVariant& value);

} // namespace tallyhoop
