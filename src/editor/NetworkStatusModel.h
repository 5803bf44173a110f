#pragma once

#include "student/NetworkManager.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

// The one-line indicator of the local server: running or not, its address and the connected students. Follows the
// student service it is given. Main thread only.
class NetworkStatusModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::NetworkManager* network READ network WRITE setNetwork NOTIFY changed)
    Q_PROPERTY(bool serverRunning READ serverRunning NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool showsCount READ showsCount NOTIFY changed)
    Q_PROPERTY(int connectedCount READ connectedCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)

public:
    using QObject::QObject;

    NetworkManager* network() const { return m_network; }
    void setNetwork(NetworkManager* network);

    bool serverRunning() const { return m_network && m_network->serverRunning(); }
    QString statusText() const;
    bool showsCount() const { return connectedCount() > 0; }
    int connectedCount() const;
    QString countText() const { return countTextFor(connectedCount()); }
    QString accessibleName() const { return QStringLiteral("Network: ") + statusText(); }

    // "Not started", "Server running" or "Server · <address>".
    static QString statusTextFor(bool running, const std::optional<QString>& bindAddress);
    // "· <n> connected".
    static QString countTextFor(qint64 count);

Q_SIGNALS:
    void changed();

private:
    QPointer<NetworkManager> m_network;
    QMetaObject::Connection m_subscription;
};

} // namespace tallyhoop
