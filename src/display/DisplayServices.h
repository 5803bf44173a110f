#pragma once

#include "app/AppMotionPreference.h"
#include "app/DisplayPreferences.h"
#include "display/JoinAddress.h"
#include "display/ProjectorScores.h"
#include "engine/GameManager.h"
#include "server/HostingAddress.h"
#include "student/NetworkManager.h"
#include "support/MainScheduler.h"
#include "support/RandomSource.h"
#include "ui/ProjectorTheme.h"
#include "ui/ServicesBinding.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// What the Game Display reads, handed to its root once by the window that shows it. The display only reads these
// services; it changes nothing in them. Main thread only, and must outlive the root.
class DisplayServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window controller")

    Q_PROPERTY(tallyhoop::ProjectorTheme* theme READ theme CONSTANT)
    // The theme on the screens that always draw on black (Jeopardy, the wheel): Light draws as Dark there.
    Q_PROPERTY(tallyhoop::ProjectorTheme* blackTheme READ blackTheme CONSTANT)
    Q_PROPERTY(tallyhoop::NetworkManager* network READ networkPointer CONSTANT)

public:
    // `motion` is the application's one reduce-motion value, the same the engine reads to settle a spin, so the
    // wheel never turns while the winner already shows. `random` throws the confetti.
    DisplayServices(GameManager& game, NetworkManager& network, DisplayPreferences& preferences,
                    MainScheduler& scheduler, AppMotionPreference& motion, RandomSource& random,
                    QObject* parent = nullptr);

    GameManager& game() const { return m_game; }
    NetworkManager& network() const { return m_network; }
    NetworkManager* networkPointer() const { return &m_network; }
    DisplayPreferences& preferences() const { return m_preferences; }
    MainScheduler& scheduler() const { return m_scheduler; }
    AppMotionPreference& motion() const { return m_motion; }
    RandomSource& random() const { return m_random; }
    ProjectorTheme* theme() const { return m_theme; }
    ProjectorTheme* blackTheme() const { return m_blackTheme; }
    // The scores the projector's standings show: held while a question whose answers are private is open.
    ProjectorScores& scores() const { return *m_scores; }

    // The LAN address and port of the join address: the system's, unless the window gives hosting's own provider.
    const HostingAddress& hostingAddress() const { return m_hostingAddress; }
    void setHostingAddress(HostingAddress address) { m_hostingAddress = std::move(address); }
    // Renders the join QR codes; makeQRImage unless a test stands in for it.
    const QRRenderer& qrRenderer() const { return m_qrRenderer; }
    void setQRRenderer(QRRenderer renderer) { m_qrRenderer = std::move(renderer); }

private:
    GameManager& m_game;
    NetworkManager& m_network;
    DisplayPreferences& m_preferences;
    MainScheduler& m_scheduler;
    AppMotionPreference& m_motion;
    RandomSource& m_random;
    ProjectorTheme* m_theme;
    ProjectorTheme* m_blackTheme;
    ProjectorScores* m_scores;
    HostingAddress m_hostingAddress = HostingAddress::system();
    QRRenderer m_qrRenderer;
};

// A view model that reads the display's services. QML creates it and sets `services` once; a C++ test sets them
// directly. Subclasses connect to the managers in attach().
class DisplayViewModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(tallyhoop::DisplayServices* services READ services WRITE setServices NOTIFY servicesChanged)

public:
    using QObject::QObject;

    DisplayServices* services() const { return m_services; }
    void setServices(DisplayServices* services);

Q_SIGNALS:
    void servicesChanged();

protected:
    // Called when services are set; the earlier connections to the managers are already gone.
    virtual void attach() = 0;
    // Connections made in attach() go through here, so a later setServices drops them.
    void track(QMetaObject::Connection connection) { m_connections.track(connection); }

private:
    DisplayServices* m_services = nullptr;
    ManagerConnections m_connections;
};

} // namespace tallyhoop
