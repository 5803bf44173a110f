#pragma once

#include "app/AppManagers.h"
#include "app/AppServices.h"
#include "app/LaunchCommand.h"
#include "cloud/CloudOrigin.h"
#include "server/HostingAddress.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QQmlEngine;
class QWindow;

namespace tallyhoop {

class RelayServerManager;
class AccountManager;
class NetworkAccountTransport;

class AccessControlService;
class AltKeyFilter;
class DeckGenerator;
class AppMotionPreference;
class CrashDiagnosticsService;
class DisplayPreferences;
class FileOpenInbox;
class HangWatchdog;
class KeyActionRegistry;
class MainScheduler;
class OnboardingManager;
class QuitConfirmation;
class RatingService;
class RandomSource;
class SecondScreenManager;
class Settings;
class TallyhoopCommands;
class UpdateDialogModel;
class UpdateManager;
class WindowController;

// The application: the long-lived managers and services, made once in `main` and alive until the process ends, the
// QML engine that shows them to the views (as singletons of "Tallyhoop.App"), and the windows. It wires the
// managers each time a Control Panel window is shown, and answers the launch, files opened from outside, a later
// launch's "reopen" and the Quit command. The application keeps running with no window. Main thread only.
class TallyhoopApp : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        MainScheduler& scheduler;
        RandomSource& random;
        Settings& settings;
        // A UI-testing run: the first-run tour never presents itself.
        bool uiTesting = false;
        AppServiceSources services;
        // Where the cloud relay lives and whom to trust for it: the build's service unless a test overrides it.
        CloudEndpoint cloud = cloudEndpointFromArguments({});
        // Where hosting serves on the local network and the join address points: the system's LAN address and
        // port 8080, unless a test gives a loopback address and a free port.
        HostingAddress hosting = HostingAddress::system();
        // Install the fatal-signal handler that leaves a crash payload for the next launch (the application and the
        // GUI host do; a unit test's process keeps its own crash reporting).
        bool crashHandler = false;
        // Ends the main loop; tests watch it instead.
        std::function<void()> quit;
    };

    // The title of the main window; other code finds it by this title.
    static constexpr char kControlPanelTitle[] = "Control Panel";
    static constexpr char kGameDisplayTitle[] = "Game Display";
    // The Control Panel is fronted this long after launch, once the desktop has settled on the new windows.
    static constexpr std::chrono::milliseconds kLaunchFrontingDelay{300};

    explicit TallyhoopApp(Environment environment, QObject* parent = nullptr);
    ~TallyhoopApp() override;

    AppManagers& managers() const { return *m_managers; }
    GameManager& game() const { return m_managers->game(); }
    NetworkManager& students() const { return *m_managers->students(); }
    DeckManager& library() const { return m_managers->library(); }
    AccessControlService& access() const { return m_managers->access(); }
    UpdateManager& updates() const { return *m_services.updates; }
    SoundManager& sounds() const { return *m_services.sounds; }
    DisplayPreferences& displayPreferences() const { return *m_services.preferences; }
    const HostingAddress& hostingAddress() const { return m_environment.hosting; }
    Settings& settings() const { return m_environment.settings; }
    AppMotionPreference& motionPreference() const { return *m_services.motion; }
    RatingService& ratings() const { return *m_services.ratings; }
    // Stored crash payloads of earlier runs, for the problem report; shared with its gathering tasks.
    const std::shared_ptr<CrashDiagnosticsService>& crashDiagnostics() const { return m_crashDiagnostics; }
    // The one network manager of every cloud client, and where the cloud service is.
    QNetworkAccessManager& network() const { return m_network; }
    const CloudEndpoint& cloudEndpoint() const { return m_environment.cloud; }
    // The student service's cloud relay; the lobby connects it when the teacher hosts through the cloud.
    RelayServerManager& cloudRelay() const { return *m_cloudRelay; }
    // The teacher's cloud account sign-in, one for the process; it reaches the same endpoint as the relay.
    AccountManager& account() const { return *m_account; }
    // The language model on this computer that drafts questions, one for the process.
    DeckGenerator& generator() const { return *m_generator; }
    FileOpenInbox& inbox() const { return *m_inbox; }
    OnboardingManager& onboarding() const { return *m_onboarding; }
    QQmlEngine& qmlEngine() const { return *m_engine; }
    WindowController& windows() const { return *m_windows; }
    KeyActionRegistry& keyActions() const { return *m_keyActions; }
    SecondScreenManager& screens() const { return *m_screens; }
    TallyhoopCommands& commands() const { return *m_commands; }
    UpdateDialogModel& updateDialog() const { return *m_updateDialog; }
    QuitConfirmation& quitConfirmation() const { return *m_quitConfirmation; }

    // The launch steps, then the Control Panel, then the launch's own files.
    void launch(const QStringList& files = {});
    // Whether the launch's delayed step, fronting the Control Panel, has run: until then the launch may still take
    // the keys from a window opened meanwhile.
    bool hasFinishedLaunching() const { return m_finishedLaunching; }
    // Files opened from outside: the Control Panel is fronted at once, and on the next main-loop turn the whole list
    // goes to the inbox in the order given.
    void openFiles(const QStringList& absolutePaths);
    // A later launch without files. With no window visible every window is shown and fronted (and a Control Panel
    // made when there is none); otherwise the window active last is asked to activate, and no window's order
    // changes.
    void reopen();
    // A command forwarded by a later launch.
    void handle(const LaunchCommand& command);
    // Every way of quitting: asks first while a game is in progress (QuitConfirmation).
    Q_INVOKABLE void quit();

    // Shows this application's managers and services to the QML of `engine` (its own engine does this at once).
    void exposeTo(QQmlEngine& engine);

    // Links the managers; runs each time a Control Panel window becomes visible.
    void wireManagers();

private:
    void installServices();
    void declareWindows();
    void makeCommands();
    void startCrashDiagnostics();

    Environment m_environment;
    std::unique_ptr<AltKeyFilter> m_altKeys;
    std::unique_ptr<AppManagers> m_managers;
    QNetworkAccessManager& m_network;
    AppServices m_services;
    std::shared_ptr<CrashDiagnosticsService> m_crashDiagnostics;
    // Stopped before the store it hands its payloads to.
    std::unique_ptr<HangWatchdog> m_hangWatchdog;
    std::shared_ptr<RelayServerManager> m_cloudRelay;
    std::unique_ptr<NetworkAccountTransport> m_accountTransport;
    std::unique_ptr<AccountManager> m_account;
    std::unique_ptr<DeckGenerator> m_generator;
    std::unique_ptr<FileOpenInbox> m_inbox;
    std::unique_ptr<OnboardingManager> m_onboarding;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<WindowController> m_windows;
    std::unique_ptr<KeyActionRegistry> m_keyActions;
    std::unique_ptr<SecondScreenManager> m_screens;
    std::unique_ptr<TallyhoopCommands> m_commands;
    std::unique_ptr<UpdateDialogModel> m_updateDialog;
    std::unique_ptr<QuitConfirmation> m_quitConfirmation;
    QPointer<QWindow> m_lastActiveWindow;
    bool m_finishedLaunching = false;
};

} // namespace tallyhoop
