/*
 * Returns values fixed at build time by macros from the generated BuildSettings header, as Qt
 * strings and URLs. The origin is built from the host with an https scheme, and the feed address
 * is parsed in strict mode.
 */
#include "support/BuildInfo.h"

#include "BuildSettings.h"

namespace tallyhoop {

QString appVersion()
{
    return QStringLiteral(TALLYHOOP_BUILD_VERSION);
}

QString buildNumber()
{
    return QStringLiteral(TALLYHOOP_BUILD_NUMBER);
}

QString cloudHost()
{
    return QStringLiteral(TALLYHOOP_BUILD_CLOUD_HOST);
}

QUrl cloudOrigin()
{
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(cloudHost());
    return origin;
}

QString supportEmail()
{
    return QStringLiteral(TALLYHOOP_BUILD_SUPPORT_EMAIL);
}

QUrl updateFeedAddress()
{
    return QUrl(QStringLiteral(TALLYHOOP_BUILD_UPDATE_FEED), QUrl::StrictMode);
}

} // namespace tallyhoop
