#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tallyhoop {

// Where the cloud service lives and whom to trust for it.
struct CloudEndpoint
{
    QUrl origin;                             // https, the service's host, the default port unless overridden
    QList<QSslCertificate> extraAuthorities; // trusted beside the system store; only ever a test authority

    // The relay's control socket: the origin's wss form with the path "/ctl".
    QString relayControlUrl() const;
};

// The build's endpoint, unless a build that allows it was launched with "-cloud.origin <https URL>" (and
// optionally "-cloud.testCA <PEM file>") naming a loopback host. Anything else in those arguments is ignored with a
// warning, so a stray argument can never point a real build elsewhere.
CloudEndpoint cloudEndpointFromArguments(const QStringList& arguments);

} // namespace tallyhoop
