#pragma once

#include "engine/RelayStatus.h"
#include "student/NetworkManager.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tallyhoop {

// What the cloud status banner shows for the relay's connection state: nothing while the relay is connected or not
// in use, a reconnecting notice while it connects, a lost-connection notice after a failure. The projector form
// has the short text and no status link.
class CloudStatusModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::NetworkManager* network READ network WRITE setNetwork NOTIFY networkChanged)
    Q_PROPERTY(bool forProjector READ forProjector WRITE setForProjector NOTIFY forProjectorChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY contentChanged)
    Q_PROPERTY(QColor color READ color NOTIFY contentChanged)
    Q_PROPERTY(bool showsStatusLink READ showsStatusLink NOTIFY contentChanged)
    Q_PROPERTY(QUrl statusPageUrl READ statusPageUrl CONSTANT)
    Q_PROPERTY(QString statusLinkHint READ statusLinkHint CONSTANT)

public:
    struct Look
    {
        bool shown = false;
        QString text;
        QString iconName;
        QColor color;
        bool showsStatusLink = false;
    };

    explicit CloudStatusModel(QObject* parent = nullptr);

    static Look lookFor(RelayConnectionState state, bool forProjector);

    NetworkManager* network() const { return m_network; }
    void setNetwork(NetworkManager* network);
    bool forProjector() const { return m_forProjector; }
    void setForProjector(bool forProjector);
    RelayConnectionState connectionState() const { return m_state; }

    bool shown() const { return m_look.shown; }
    QString text() const { return m_look.text; }
    QString iconName() const { return m_look.iconName; }
    QColor color() const { return m_look.color; }
    bool showsStatusLink() const { return m_look.showsStatusLink; }
    QUrl statusPageUrl() const;
    QString statusLinkHint() const;

public Q_SLOTS:
    // Reads the relay's state again.
    void refresh();

Q_SIGNALS:
    void networkChanged();
    void forProjectorChanged();
    void contentChanged();

private:
    void follow();

    QPointer<NetworkManager> m_network;
    QMetaObject::Connection m_networkConnection;
    QMetaObject::Connection m_relayConnection;
    std::weak_ptr<StudentRelay> m_followedRelay;
    bool m_forProjector = false;
    RelayConnectionState m_state = RelayConnectionState::disconnected;
    Look m_look;
};

} // namespace tallyhoop
