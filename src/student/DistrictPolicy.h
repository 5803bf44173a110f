#pragma once

namespace tallyhoop {

class Settings;

// Whether the district requires every game to run through the cloud service, which also keeps the local server from
// answering anyone but this computer. Read afresh on every call: the administrator's forced value when there is one
// (a forced false wins over a launch argument), else the launch argument, else false. The user's own settings are
// never consulted.
bool districtRequiresCloudMode(const Settings& settings);
bool districtRequiresCloudMode();

} // namespace tallyhoop
