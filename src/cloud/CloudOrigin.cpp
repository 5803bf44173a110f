/*
 * Builds the cloud endpoint from the built-in origin and, only in builds compiled with
 * TALLYHOOP_CLOUD_TEST_OVERRIDE, from a "-cloud.origin" argument naming an https loopback origin
 * plus an optional "-cloud.testCA" PEM authority; it also derives the relay's control socket
 * address from the origin.
 */
#include "cloud/CloudOrigin.h"

#include "support/BuildInfo.h"
#include "support/Log.h"

#include <QFile>
#include <QHostAddress>

namespace tallyhoop {

#ifdef TALLYHOOP_CLOUD_TEST_OVERRIDE
namespace {

bool isLoopbackHost(const QString& host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace
#endif

QString CloudEndpoint::relayControlUrl() const
{
    QUrl url = origin;
    url.setScheme(QStringLiteral("wss"));
    url.setPath(QStringLiteral("/ctl"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded);
}

CloudEndpoint cloudEndpointFromArguments(const QStringList& arguments)
{
    CloudEndpoint endpoint{cloudOrigin(), {}};
#ifdef TALLYHOOP_CLOUD_TEST_OVERRIDE
    const qsizetype originAt = arguments.indexOf(QStringLiteral("-cloud.origin"));
    // A flag given last, with no value after it, leaves the built-in endpoint.
    if (originAt < 0 || originAt + 1 >= arguments.size()) {
        return endpoint;
    }
    const QUrl origin(arguments.at(originAt + 1), QUrl::StrictMode);
    if (!origin.isValid() || origin.scheme() != QStringLiteral("https") || !isLoopbackHost(origin.host())) {
        qCWarning(Log::app, "ignoring -cloud.origin: only an https origin on a loopback address is taken");
        return endpoint;
    }
    endpoint.origin = origin;
    // The authority is read only after the origin was accepted, so it is never trusted beside the
    // built-in origin.
    const qsizetype caAt = arguments.indexOf(QStringLiteral("-cloud.testCA"));
    if (caAt >= 0 && caAt + 1 < arguments.size()) {
        endpoint.extraAuthorities = QSslCertificate::fromPath(arguments.at(caAt + 1), QSsl::Pem);
        if (endpoint.extraAuthorities.isEmpty()) {
            qCWarning(Log::app, "-cloud.testCA names no readable PEM certificate");
        }
    }
#else
    Q_UNUSED(arguments)
#endif
    return endpoint;
}

} // namespace tallyhoop
