// The GUI host of the browser tests: the real application with both windows, offscreen, driven by line commands on
// standard input and answering with JSON lines on standard output (see README.md).
#include "GuiSession.h"
#include "LineReader.h"

#include "app/InstanceGuard.h"
#include "app/LaunchCommand.h"
#include "app/TallyhoopApp.h"
#include "app/ViewRoots.h"
#include "app/WindowController.h"
#include "cloud/InMemoryKeychain.h"
#include "server/HostingAddress.h"
#include "support/AutomatedRun.h"
#include "support/Log.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"
#include "support/SessionBus.h"
#include "support/Settings.h"
#include "ui/ImageTextures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>
#include <qpa/qplatformnativeinterface.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// The loopback address the host serves students on; only 127.0.0.0/8 is ever bound.
constexpr char kHostingAddress[] = "127.0.0.2";
constexpr int kStartLimitMs = 120000;

void writeLine(const QJsonObject& line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
}

int startError(const QString& error, int code)
{
    writeLine(QJsonObject{{QStringLiteral("event"), QStringLiteral("error")}, {QStringLiteral("error"), error}});
    return code;
}

// A port nobody listens on at the hosting address now.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QLatin1String(kHostingAddress)), 0)) {
        return 0;
    }
    return probe.serverPort();
}

// "--forward FILE": a later launch with a file, as the file manager starts one; it hands the file to the running
// instance and exits 0 once the instance acknowledged it.
int forward(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAt(1);
    tallyhoop::QtMainScheduler scheduler;
    tallyhoop::InstanceGuard guard(tallyhoop::InstanceGuard::defaultSocketPath(), scheduler);
    const auto command = tallyhoop::LaunchCommand::fromArguments(arguments, QDir::currentPath());
    return guard.claim(command) == tallyhoop::InstanceGuard::Claim::forwarded ? 0 : 1;
}

// The argument after `name`, removed from the list with it.
QString takeOption(QStringList& arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size()) {
        return {};
    }
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

// The offscreen platform's one screen is 800 × 800, smaller than the windows' own sizes, which they would be cut down
// to: it takes the size of the X server the other hosts draw on.
void giveTheOffscreenScreenAClassroomSize()
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (QGuiApplication::platformName() != QLatin1String("offscreen") || !native) {
        return;
    }
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    const auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    if (!set) {
        return;
    }
    const QJsonObject screen{{QStringLiteral("name"), QString()},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), 1280},
                             {QStringLiteral("height"), 1024}};
    set(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}}, native);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--forward") == 0) {
        return forward(argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    tallyhoop::keepSessionBusFromAutolaunching();
    QGuiApplication app(argc, argv);
    giveTheOffscreenScreenAClassroomSize();
    tallyhoop::configureApplication();
    tallyhoop::installLogHandler();
    // A test run: no update checks and no install registration reach the internet.
    tallyhoop::declareUnitTestRun();

    // A teacher's library, settings and running instance are never touched: the test gives folders of its own.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        if (qEnvironmentVariableIsEmpty(variable)) {
            return startError(QStringLiteral("%1 must name a folder of the test").arg(QLatin1String(variable)), 2);
        }
    }
    QStringList arguments = QGuiApplication::arguments();
    const QString folder = takeOption(arguments, QStringLiteral("--out"));
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return startError(QStringLiteral("--out must name the test's folder"), 2);
    }
    tallyhoop::setKeychainBackend(std::make_shared<tallyhoop::InMemoryKeychain>());

    tallyhoop::QtMainScheduler scheduler;
    tallyhoop::InstanceGuard guard(tallyhoop::InstanceGuard::defaultSocketPath(), scheduler);
    if (guard.claim({}) != tallyhoop::InstanceGuard::Claim::first) {
        return startError(QStringLiteral("another instance runs with this runtime folder"), 1);
    }
    const quint16 port = freePort();
    if (port == 0) {
        return startError(QStringLiteral("no free port on %1").arg(QLatin1String(kHostingAddress)), 1);
    }

    // The remaining "-key value" pairs are launch arguments, as the application reads them.
    auto settings = std::make_shared<tallyhoop::Settings>(QString(), arguments);
    tallyhoop::Settings::setShared(settings);

    int exitCode = 0;
    {
        tallyhoop::TallyhoopApp tallyhoop(
            {.scheduler = scheduler,
             .random = tallyhoop::RandomSource::system(),
             .settings = *settings,
             .cloud = tallyhoop::cloudEndpointFromArguments(arguments),
             .hosting = tallyhoop::HostingAddress::fixed(QLatin1String(kHostingAddress), port),
             .crashHandler = true});
        tallyhoop::installViewRoots(tallyhoop, scheduler);
        guard.setCommandHandler(
            [&tallyhoop](const tallyhoop::LaunchCommand& forwarded) { tallyhoop.handle(forwarded); });

        tallyhoop::e2e::GuiSession session(tallyhoop, QDir(folder).absolutePath(),
                                           QCoreApplication::applicationFilePath(), writeLine);
        std::unique_ptr<tallyhoop::e2e::LineReader> input;
        // Ready once the launch has finished, with the Control Panel on the (offscreen) screen, fronted and holding the
        // keys; commands are read only from then on. The launch fronts the Control Panel a moment after it shows: a
        // command in that moment, quicker than any teacher, would have its window sent behind and its keys taken.
        QTimer readiness;
        QElapsedTimer started;
        started.start();
        QObject::connect(&readiness, &QTimer::timeout, [&] {
            QWindow* panel =
                tallyhoop::WindowController::findWindow(QLatin1String(tallyhoop::TallyhoopApp::kControlPanelTitle));
            if (panel && panel->isExposed() && tallyhoop.hasFinishedLaunching() &&
                QGuiApplication::focusWindow() == panel) {
                readiness.stop();
                writeLine(
                    QJsonObject{{QStringLiteral("event"), QStringLiteral("ready")},
                                {QStringLiteral("address"), QLatin1String(kHostingAddress)},
                                {QStringLiteral("port"), port},
                                {QStringLiteral("pid"), static_cast<qint64>(QCoreApplication::applicationPid())}});
                input = std::make_unique<tallyhoop::e2e::LineReader>(
                    STDIN_FILENO, [&session](const QString& line) { session.handleCommand(line); },
                    [&session] { session.inputEnded(); });
            } else if (started.elapsed() > kStartLimitMs) {
                readiness.stop();
                startError(QStringLiteral("the Control Panel never showed in front"), 1);
                QCoreApplication::exit(1);
            }
        });
        readiness.start(10);
        tallyhoop.launch();
        exitCode = QGuiApplication::exec();
        guard.setCommandHandler({});
        tallyhoop::finishWorkAtQuit(scheduler);
    }
    // The windows are gone: the textures of the images they showed go with them.
    tallyhoop::releaseUnusedImageTextures();
    // As the application does: work the teardown started needs the scheduler until it ends.
    QThreadPool::globalInstance()->waitForDone();
    return exitCode;
}
