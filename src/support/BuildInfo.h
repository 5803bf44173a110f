#pragma once

#include <QString>
#include <QUrl>

namespace tallyhoop {

// Facts fixed when the application is built (CMake cache variables; see src/support/CMakeLists.txt).

// The application's version, the project version of the build ("0.1.0").
QString appVersion();
// The build number of that version ("1"), counting builds of one version.
QString buildNumber();

// The cloud service's host name, as texts that name the service show it ("tallyhoop.mossgrove.com").
QString cloudHost();
// The cloud service's origin: "https://" and the host, default port, no path. Ratings, problem reports, the
// account and the help pages append their paths to it.
QUrl cloudOrigin();
// The cloud service's support address ("support@tallyhoop.mossgrove.com"), named where teachers are sent for help.
QString supportEmail();

// The https address of the version feed; empty when the build has none, which leaves update checks off.
QUrl updateFeedAddress();

} // namespace tallyhoop
