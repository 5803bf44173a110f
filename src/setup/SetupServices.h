#pragma once

#include "app/DisplayPreferences.h"
#include "app/SecondScreenManager.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "student/NetworkManager.h"
#include "support/MainScheduler.h"
#include "ui/ServicesBinding.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

class DeckGenerator;
class Settings;
class UpdateManager;

// What the setup wizard and its step pages work with, handed once to the wizard by the Control Panel and passed on
// to every page. Main thread only, and must outlive the pages.
class SetupServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Control Panel")

public:
    struct Parts
    {
        GameManager& game;
        NetworkManager& network;
        DeckManager& library;
        MainScheduler& scheduler;
        UpdateManager* updates = nullptr;
        DisplayPreferences* preferences = nullptr;
        // The screen list of the projector placement; none in tests that don't show the display step.
        SecondScreenManager* screens = nullptr;
        // The teacher's settings, which the library's checks read; none in tests that need none.
        Settings* settings = nullptr;
        // The language model that drafts questions for the deck library; none in tests that need none.
        DeckGenerator* generator = nullptr;
    };

    explicit SetupServices(Parts parts, QObject* parent = nullptr);

    GameManager& game() const { return m_parts.game; }
    NetworkManager& network() const { return m_parts.network; }
    DeckManager& library() const { return m_parts.library; }
    MainScheduler& scheduler() const { return m_parts.scheduler; }
    UpdateManager* updates() const { return m_parts.updates; }
    DisplayPreferences* preferences() const { return m_parts.preferences; }
    SecondScreenManager* screens() const { return m_parts.screens; }
    Settings* settings() const { return m_parts.settings; }
    DeckGenerator* generator() const { return m_parts.generator; }

private:
    Parts m_parts;
};

// A view model of the setup wizard. QML creates it and sets `services` once; a C++ test sets them directly.
// Subclasses connect to the managers in attach().
class SetupViewModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(tallyhoop::SetupServices* services READ services WRITE setServices NOTIFY servicesChanged)

public:
    using QObject::QObject;

    SetupServices* services() const { return m_services; }
    void setServices(SetupServices* services);

Q_SIGNALS:
    void servicesChanged();

protected:
    // Called when services are set; the earlier connections to the managers are already gone.
    virtual void attach() = 0;
    void track(QMetaObject::Connection connection) { m_connections.track(connection); }

private:
    SetupServices* m_services = nullptr;
    ManagerConnections m_connections;
};

} // namespace tallyhoop
