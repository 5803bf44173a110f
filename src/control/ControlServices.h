#pragma once

#include "app/AppMotionPreference.h"
#include "app/FileOpenInbox.h"
#include "app/OnboardingManager.h"
#include "app/RatingService.h"
#include "app/WindowController.h"
#include "cloud/AccountManager.h"
#include "control/intake/OpenedFileIntakeModel.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "server/HostingAddress.h"
#include "setup/SetupServices.h"
#include "student/NetworkManager.h"
#include "support/MainScheduler.h"
#include "ui/ServicesBinding.h"

#include <QList>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tallyhoop {

class DeckGenerator;
class KeyActionRegistry;
class UpdateManager;

// Shows a saved file to the teacher in the file manager, with the file selected where the file manager can.
using FileReveal = std::function<void(const QString& path)>;

// What the Control Panel works with, handed to its root once by the window that shows it and passed on to every
// screen. Main thread only, and must outlive the root.
class ControlServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window controller")

    Q_PROPERTY(tallyhoop::NetworkManager* network READ networkPointer CONSTANT)
    // For the intake of opened files: it takes the inbox's pending file and adds what it reads to the library.
    Q_PROPERTY(tallyhoop::FileOpenInbox* inbox READ inboxPointer CONSTANT)
    Q_PROPERTY(tallyhoop::DeckManager* library READ libraryPointer CONSTANT)
    // The intake itself, one per window: it empties the inbox as it takes each file.
    Q_PROPERTY(tallyhoop::OpenedFileIntakeModel* intake READ intake CONSTANT)
    // The part of these the setup wizard works with.
    Q_PROPERTY(tallyhoop::SetupServices* setup READ setup CONSTANT)
    // For the toolbar's account button and the first-run tour.
    Q_PROPERTY(tallyhoop::AccountManager* account READ account CONSTANT)
    Q_PROPERTY(tallyhoop::DisplayPreferences* preferences READ preferences CONSTANT)
    Q_PROPERTY(tallyhoop::WindowController* windows READ windowsPointer CONSTANT)
    // The application's reduce-motion value, for the first-run tour.
    Q_PROPERTY(tallyhoop::AppMotionPreference* motion READ motion CONSTANT)

public:
    struct Parts
    {
        GameManager& game;
        NetworkManager& network;
        DeckManager& library;
        // Not read here; handed on to the setup wizard.
        UpdateManager* updates = nullptr;
        DisplayPreferences* preferences = nullptr;
        SecondScreenManager* screens = nullptr;
        // Where hosting serves and the join address points.
        HostingAddress hosting = HostingAddress::system();
        OnboardingManager& onboarding;
        FileOpenInbox& inbox;
        RatingService& ratings;
        WindowController& windows;
        MainScheduler& scheduler;
        FileReveal reveal = {};
        // The application's shortcut keys, which a screen takes over while it is shown; none: no keys.
        KeyActionRegistry* keys = nullptr;
        // The teacher's cloud account, for the account screens; none where a test needs no account.
        AccountManager* account = nullptr;
        // The teacher's settings, which the library's checks read; none in tests that need none.
        Settings* settings = nullptr;
        // Not read here; handed on to the deck library. None in tests that need none.
        DeckGenerator* generator = nullptr;
        // Not read here; handed on to the first-run tour. None: motion allowed.
        AppMotionPreference* motion = nullptr;
    };

    explicit ControlServices(Parts parts, QObject* parent = nullptr);

    GameManager& game() const { return m_parts.game; }
    NetworkManager& network() const { return m_parts.network; }
    NetworkManager* networkPointer() const { return &m_parts.network; }
    DeckManager& library() const { return m_parts.library; }
    DeckManager* libraryPointer() const { return &m_parts.library; }
    UpdateManager* updates() const { return m_parts.updates; }
    OnboardingManager& onboarding() const { return m_parts.onboarding; }
    FileOpenInbox& inbox() const { return m_parts.inbox; }
    FileOpenInbox* inboxPointer() const { return &m_parts.inbox; }
    RatingService& ratings() const { return m_parts.ratings; }
    WindowController& windows() const { return m_parts.windows; }
    WindowController* windowsPointer() const { return &m_parts.windows; }
    MainScheduler& scheduler() const { return m_parts.scheduler; }
    void reveal(const QString& path) const;
    OpenedFileIntakeModel* intake() const { return m_intake; }
    DisplayPreferences* preferences() const { return m_parts.preferences; }
    SecondScreenManager* screens() const { return m_parts.screens; }
    const HostingAddress& hostingAddress() const { return m_parts.hosting; }
    SetupServices* setup() const { return m_setup; }
    KeyActionRegistry* keys() const { return m_parts.keys; }
    AccountManager* account() const { return m_parts.account; }
    AppMotionPreference* motion() const { return m_parts.motion; }

private:
    Parts m_parts;
    OpenedFileIntakeModel* m_intake;
    SetupServices* m_setup;
};

// A view model of the Control Panel. QML creates it and sets `services` once; a C++ test sets them directly.
// Subclasses connect to the managers in attach().
class ControlViewModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(tallyhoop::ControlServices* services READ services WRITE setServices NOTIFY servicesChanged)

public:
    using QObject::QObject;

    ControlServices* services() const { return m_services; }
    void setServices(ControlServices* services);

Q_SIGNALS:
    void servicesChanged();

protected:
    // Called when services are set; the earlier connections to the managers are already gone.
    virtual void attach() = 0;
    void track(QMetaObject::Connection connection) { m_connections.track(connection); }

private:
    ControlServices* m_services = nullptr;
    ManagerConnections m_connections;
};

} // namespace tallyhoop
