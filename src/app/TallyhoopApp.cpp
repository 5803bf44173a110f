/*
 * Builds the teacher application and drives its launch. The constructor makes the managers,
 * services, cloud relay, account and deck generator, then the QML engine, the declared windows and
 * the commands, and finally exposes itself so each registered singleton resolves to this
 * application's objects. launch raises the open-file limit, starts crash diagnostics, opens the
 * Control Panel and fronts it again after a delay. The managers are wired whenever the Control
 * Panel is shown. Later open, reopen and quit requests arrive through handle, and a quit goes
 * through QuitConfirmation.
 */
#include "app/TallyhoopApp.h"

#include "app/AltKeyFilter.h"
#include "app/AppMotionPreference.h"
#include "app/CrashDiagnosticsService.h"
#include "app/CrashHandler.h"
#include "app/DisplayPreferences.h"
#include "app/FileOpenInbox.h"
#include "app/HangWatchdog.h"
#include "app/KeyActionRegistry.h"
#include "app/MenuCommand.h"
#include "app/OnboardingManager.h"
#include "app/QuitConfirmation.h"
#include "app/RatingService.h"
#include "app/SecondScreenManager.h"
#include "app/TallyhoopCommands.h"
#include "app/UpdateDialogModel.h"
#include "app/UpdateManager.h"
#include "app/WindowController.h"
#include "cloud/AccountManager.h"
#include "cloud/CloudNetwork.h"
#include "cloud/RelayServerManager.h"
#include "engine/GameManager.h"
#include "import/DeckGenerator.h"
#include "library/DeckManager.h"
#include "library/StorageRoot.h"
#include "server/OpenFileLimit.h"
#include "student/AccessControlService.h"
#include "student/NetworkManager.h"
#include "student/StudentRelay.h"
#include "support/BuildInfo.h"
#include "support/Log.h"
#include "support/MainScheduler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <mutex>

namespace tallyhoop {

namespace {

// Every singleton and MenuCommand is registered in this module as version 1.0.
constexpr char kQmlModule[] = "Tallyhoop.App";
// exposeTo stores this application in the engine property of this name, and appOf reads it back.
constexpr char kAppProperty[] = "tallyhoopApp";

TallyhoopApp* appOf(QQmlEngine* engine)
{
    // Returns null for a null engine or for an engine that exposeTo never saw; the singleton
    // providers then return null too.
    return engine ? qobject_cast<TallyhoopApp*>(engine->property(kAppProperty).value<QObject*>()) : nullptr;
}

// Registers one singleton of "Tallyhoop.App" that each engine resolves to the object of its own application.
template <typename T> void registerSingleton(const char* name, T& (TallyhoopApp::*get)() const)
{
    // Runs per engine, when QML first uses the singleton. The object stays owned by the
    // application, hence CppOwnership, so the JavaScript engine never deletes it.
    qmlRegisterSingletonType<T>(kQmlModule, 1, 0, name, [get](QQmlEngine* engine, QJSEngine*) -> QObject* {
        TallyhoopApp* app = appOf(engine);
        if (!app) {
            return nullptr;
        }
        QObject* object = &(app->*get)();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    });
}

// Registration happens once per process, through exposeTo. Which application an engine sees is
// decided later by the engine's property.
void registerSingletons()
{
    registerSingleton<GameManager>("GameManager", &TallyhoopApp::game);
    registerSingleton<NetworkManager>("NetworkManager", &TallyhoopApp::students);
    registerSingleton<DeckManager>("DeckManager", &TallyhoopApp::library);
    registerSingleton<UpdateManager>("UpdateManager", &TallyhoopApp::updates);
    registerSingleton<SoundManager>("SoundManager", &TallyhoopApp::sounds);
    registerSingleton<DisplayPreferences>("DisplayPreferences", &TallyhoopApp::displayPreferences);
    registerSingleton<AppMotionPreference>("MotionPreference", &TallyhoopApp::motionPreference);
    registerSingleton<FileOpenInbox>("FileOpenInbox", &TallyhoopApp::inbox);
    registerSingleton<OnboardingManager>("OnboardingManager", &TallyhoopApp::onboarding);
    registerSingleton<RatingService>("RatingService", &TallyhoopApp::ratings);
    registerSingleton<WindowController>("Windows", &TallyhoopApp::windows);
    registerSingleton<AccessControlService>("AccessControl", &TallyhoopApp::access);
    registerSingleton<KeyActionRegistry>("KeyActions", &TallyhoopApp::keyActions);
    registerSingleton<SecondScreenManager>("Screens", &TallyhoopApp::screens);
    registerSingleton<TallyhoopCommands>("Commands", &TallyhoopApp::commands);
    registerSingleton<UpdateDialogModel>("UpdateDialog", &TallyhoopApp::updateDialog);
    registerSingleton<QuitConfirmation>("QuitConfirmation", &TallyhoopApp::quitConfirmation);
    qmlRegisterUncreatableType<MenuCommand>(kQmlModule, 1, 0, "MenuCommand", QStringLiteral("made by Commands"));
    qmlRegisterSingletonType<TallyhoopApp>(kQmlModule, 1, 0, "TallyhoopApp",
                                           [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                               TallyhoopApp* app = appOf(engine);
                                               if (app) {
                                                   QJSEngine::setObjectOwnership(app, QJSEngine::CppOwnership);
                                               }
                                               return app;
                                           });
}

// Example: shellSource("ShellWindow") gives "import Tallyhoop.Shell\nShellWindow {}\n".
QString shellSource(const char* type)
{
    return QStringLiteral("import Tallyhoop.Shell\n") + QLatin1String(type) + QStringLiteral(" {}\n");
}

} // namespace

TallyhoopApp::TallyhoopApp(Environment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment)),
      m_managers(std::make_unique<AppManagers>(m_environment.scheduler, m_environment.random)),
      m_network(sharedNetworkAccessManager()),
      m_crashDiagnostics(std::make_shared<CrashDiagnosticsService>(storageRoot() + QStringLiteral("/diagnostics"))),
      m_inbox(std::make_unique<FileOpenInbox>()),
      m_onboarding(std::make_unique<OnboardingManager>(m_environment.settings, m_environment.uiTesting))
{
    // Closing the last window does not end the application; reopen can bring the windows back.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Ahead of every window's own handling, so that no field in any window takes Alt or Meta keys as typing.
    m_altKeys = std::make_unique<AltKeyFilter>();
    QCoreApplication::instance()->installEventFilter(m_altKeys.get());
    // The order matters. Services come before the engine and the windows, declareWindows needs
    // m_windows, makeCommands needs the services' preferences and the windows, and exposeTo comes
    // last so every singleton exists when QML asks for it.
    installServices();
    m_engine = std::make_unique<QQmlEngine>();
    m_windows = std::make_unique<WindowController>(*m_engine);
    declareWindows();
    makeCommands();
    exposeTo(*m_engine);

    // Wiring happens on each showing of the Control Panel, not in the constructor.
    connect(m_windows.get(), &WindowController::windowShown, this, [this](const QString& id, QQuickWindow*) {
        if (id == QLatin1String(WindowController::kControlPanel)) {
            wireManagers();
        }
    });
    // A null focus window, as when the application loses focus, is ignored, so reopen can still
    // reactivate the last window used.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window) {
            m_lastActiveWindow = window;
        }
    });
}

TallyhoopApp::~TallyhoopApp()
{
    // Nothing answers pings once the event loop has ended, so the watchdog goes before the long tidying up.
    m_hangWatchdog.reset();
    // The windows' views read the managers and services: they go first, then the engine that made them.
    m_windows.reset();
    m_engine.reset();
    // The spool is released only when the crash handler was in use for this run.
    if (m_environment.crashHandler) {
        CrashHandler::releaseSpool();
    }
}

void TallyhoopApp::installServices()
{
    // The ratings reach the same endpoint as the relay and the account, through the one network manager, so a test
    // run's guard on the install registration holds and a test's own cloud service answers them.
    m_services =
        makeAppServices(m_environment.settings, m_environment.scheduler, m_network,
                        CloudAddress{m_environment.cloud.origin, cloudHost(), m_environment.cloud.extraAuthorities},
                        updateFeedAddress(), m_environment.services);
    installAppServices(m_managers->game(), *m_managers->students(), m_services);
    // Installed before the wiring, which hands the relay its callbacks.
    m_cloudRelay =
        std::make_shared<RelayServerManager>(m_environment.scheduler, m_environment.random, m_environment.cloud);
    // The game manager takes its relay status from the student manager's relay, so the relay must
    // be set on the students first.
    m_managers->students()->setRelay(m_cloudRelay);
    m_managers->game().setRelayStatus(m_managers->students()->relay());

    m_accountTransport =
        std::make_unique<NetworkAccountTransport>(m_network, m_environment.scheduler, m_environment.cloud);
    // The -TallyhoopStartSignedOut argument takes effect only in a UI test run.
    const bool startSignedOut =
        m_environment.uiTesting && QCoreApplication::arguments().contains(QStringLiteral("-TallyhoopStartSignedOut"));
    m_account = std::make_unique<AccountManager>(AccountManager::Parts{.scheduler = m_environment.scheduler,
                                                                       .settings = m_environment.settings,
                                                                       .transport = *m_accountTransport,
                                                                       .supportEmail = supportEmail(),
                                                                       .startSignedOut = startSignedOut});
    // restore runs before the engine and any window exist.
    m_account->restore();
    m_generator = std::make_unique<DeckGenerator>(
        DeckGenerator::Parts{.scheduler = m_environment.scheduler, .settings = m_environment.settings});
}

void TallyhoopApp::declareWindows()
{
    m_windows->declare({.id = QLatin1String(WindowController::kControlPanel),
                        .title = QLatin1String(kControlPanelTitle),
                        .group = true,
                        .shellSource = shellSource("ControlPanelWindow"),
                        .rootSource = QStringLiteral("import Tallyhoop.Control\nControlPanelRoot {}\n"),
                        .fallbackSource = shellSource("ControlPanelStandIn"),
                        .defaultSize = {1100, 720},
                        .minimumSize = {960, 640}});
    m_windows->declare({.id = QLatin1String(WindowController::kGameDisplay),
                        .title = QLatin1String(kGameDisplayTitle),
                        .group = true,
                        .shellSource = shellSource("ShellWindow"),
                        .rootSource = QStringLiteral("import Tallyhoop.Display\nGameDisplayRoot {}\n"),
                        .fallbackSource = shellSource("GameDisplayBackdrop"),
                        .defaultSize = {1280, 800},
                        .minimumSize = {1024, 640},
                        .centred = true});
    // Both take their content's size: the report window a fixed 640 by 640, the rating window 460 wide.
    m_windows->declare({.id = QLatin1String(WindowController::kReportProblem),
                        .title = QStringLiteral("Report a Problem"),
                        .shellSource = shellSource("ShellWindow"),
                        .rootSource = shellSource("ReportProblemView"),
                        .minimumSize = {640, 640},
                        .centred = true});
    m_windows->declare({.id = QLatin1String(WindowController::kRateTallyhoop),
                        .title = QStringLiteral("Rate Tallyhoop"),
                        .shellSource = shellSource("ShellWindow"),
                        .rootSource = shellSource("RatingPromptView"),
                        .centred = true});
    // Settings has a fixed default size and is centred over the Control Panel.
    m_windows->declare({.id = QLatin1String(WindowController::kSettings),
                        .title = QStringLiteral("Settings"),
                        .shellSource = shellSource("SettingsWindow"),
                        .rootSource = QStringLiteral("import Tallyhoop.CloudUi\nSettingsView {}\n"),
                        .defaultSize = {540, 470},
                        .minimumSize = {540, 340},
                        .centredOver = QLatin1String(WindowController::kControlPanel)});
}

void TallyhoopApp::makeCommands()
{
    m_keyActions = std::make_unique<KeyActionRegistry>();
    // Needs the preferences from m_services and the window controller, so it must follow
    // installServices and the WindowController's creation.
    m_screens = std::make_unique<SecondScreenManager>(*m_services.preferences, m_environment.scheduler, *m_windows);
    // The commands' quit goes through TallyhoopApp::quit, so a quit from the menu asks for
    // confirmation like any other.
    m_commands =
        std::make_unique<TallyhoopCommands>(TallyhoopCommands::Services{.game = m_managers->game(),
                                                                        .students = *m_managers->students(),
                                                                        .updates = *m_services.updates,
                                                                        .screens = *m_screens,
                                                                        .keys = *m_keyActions,
                                                                        .windows = *m_windows,
                                                                        .inbox = *m_inbox,
                                                                        .onboarding = *m_onboarding,
                                                                        .opener = m_environment.services.opener,
                                                                        .cloudOrigin = cloudOrigin(),
                                                                        .cloudHost = cloudHost(),
                                                                        .version = appVersion(),
                                                                        .quit = [this] { quit(); }});
    m_updateDialog = std::make_unique<UpdateDialogModel>(m_services.updates->updater(), appVersion());
    // QuitConfirmation uses these two callbacks. The quit callback prefers the environment's quit
    // function and falls back to QCoreApplication::quit.
    m_quitConfirmation = std::make_unique<QuitConfirmation>(QuitConfirmation::Services{
        .game = m_managers->game(),
        .students = *m_managers->students(),
        .scheduler = m_environment.scheduler,
        .front = [this] { m_windows->showWindow(QLatin1String(WindowController::kControlPanel)); },
        .quit =
            [this] {
                qCInfo(Log::app, "quitting");
                if (m_environment.quit) {
                    m_environment.quit();
                } else {
                    QCoreApplication::quit();
                }
            }});
}

void TallyhoopApp::exposeTo(QQmlEngine& engine)
{
    static std::once_flag registered;
    // A second application in the same process does not register again; it only sets its own
    // engine property below.
    std::call_once(registered, registerSingletons);
    engine.setProperty(kAppProperty, QVariant::fromValue<QObject*>(this));
    // Where the static view modules keep their qmldir files.
    engine.addImportPath(QStringLiteral("qrc:/"));
}

void TallyhoopApp::startCrashDiagnostics()
{
    // A failed install is logged, and the diagnostics service still starts.
    if (m_environment.crashHandler &&
        !CrashHandler::install(m_crashDiagnostics->spoolFolder(), appVersion(), buildNumber())) {
        qCCritical(Log::app, "could not prepare the crash spool in %s",
                   qUtf8Printable(m_crashDiagnostics->spoolFolder()));
    }
    m_crashDiagnostics->start();
    if (m_environment.crashHandler) {
        // The watchdog exists only with the crash handler. Its store callback shares the
        // diagnostics service, which keeps that service alive for as long as the watchdog holds
        // the callback.
        m_hangWatchdog = std::make_unique<HangWatchdog>(HangWatchdog::Options{
            .spoolFolder = m_crashDiagnostics->spoolFolder(),
            .appVersion = appVersion(),
            .build = buildNumber(),
            .store = [diagnostics = m_crashDiagnostics](const QByteArray& payload) { diagnostics->store(payload); }});
        // The watchdog is dropped as soon as quitting begins, before the destructor runs.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_hangWatchdog.reset(); });
        // From the event loop's first turn: the launch's own work before it is not a hang of the running app.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // If the watchdog was already reset before this queued call runs, nothing is
                // started.
                if (m_hangWatchdog && !m_hangWatchdog->start()) {
                    qCCritical(Log::app, "could not start the hang watchdog");
                }
            },
            Qt::QueuedConnection);
    }
}

void TallyhoopApp::launch(const QStringList& files)
{
    raiseOpenFileLimit();
    startCrashDiagnostics();
    // Whether the deck library can offer drafting from a topic is known by the time the teacher gets there.
    m_generator->refreshAvailability();
    // Windows never merge into tabs here, so there is no tabbing to turn off.
    m_windows->openWindow(QLatin1String(WindowController::kControlPanel));
    // After kLaunchFrontingDelay the Control Panel is fronted again and launching is marked
    // finished. The QPointer skips this step if the application is gone.
    m_environment.scheduler.after(kLaunchFrontingDelay, [self = QPointer<TallyhoopApp>(this)] {
        if (self && self->m_windows) {
            self->m_windows->bringControlPanelToFront();
            self->m_finishedLaunching = true;
        }
    });
    if (!files.isEmpty()) {
        openFiles(files);
    }
}

void TallyhoopApp::openFiles(const QStringList& absolutePaths)
{
    // The panel is fronted at once. The files reach the inbox on a later turn through
    // scheduler.post, and not at all if the inbox is destroyed first.
    m_windows->bringControlPanelToFront();
    QList<QUrl> urls;
    urls.reserve(absolutePaths.size());
    for (const QString& path : absolutePaths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    m_environment.scheduler.post([inbox = QPointer<FileOpenInbox>(m_inbox.get()), urls] {
        if (inbox) {
            inbox->receive(urls);
        }
    });
}

void TallyhoopApp::reopen()
{
    const QList<QQuickWindow*> windows = m_windows->windows();
    // Example: with the Control Panel visible and the Game Display hidden, only the last focused
    // window is activated, and the hidden one stays hidden.
    const bool anyVisible =
        std::any_of(windows.begin(), windows.end(), [](const QWindow* w) { return w->isVisible(); });
    if (anyVisible) {
        // Only the application is activated: its windows keep their order.
        if (m_lastActiveWindow && m_lastActiveWindow->isVisible()) {
            m_lastActiveWindow->requestActivate();
        }
        return;
    }
    // When every window is hidden, each one is brought back. The Control Panel is then opened if
    // no window with its title exists.
    for (QQuickWindow* window : windows) {
        WindowController::front(window);
    }
    if (!WindowController::findWindow(QLatin1String(kControlPanelTitle))) {
        m_windows->openWindow(QLatin1String(WindowController::kControlPanel));
    }
}

void TallyhoopApp::handle(const LaunchCommand& command)
{
    // Each kind returns at once; any other kind does nothing.
    switch (command.kind) {
    case LaunchCommand::Kind::open:
        openFiles(command.files);
        return;
    case LaunchCommand::Kind::reopen:
        reopen();
        return;
    case LaunchCommand::Kind::quit:
        quit();
        return;
    }
}

void TallyhoopApp::quit()
{
    qCInfo(Log::app, "quit requested");
    // Quitting is not immediate: QuitConfirmation decides, and then calls back.
    m_quitConfirmation->request();
}

void TallyhoopApp::wireManagers()
{
    // Runs on each showing of the Control Panel, after which the update manager gets the game
    // manager.
    m_managers->wire();
    m_services.updates->setGameManager(&m_managers->game());
}

} // namespace tallyhoop
