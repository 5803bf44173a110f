// The main thread's cost of the live quiz screen while a class answers one question within a second: 200 admitted
// students answer on virtual time, one answer every 1/200 s, with the engine's own scoring. After each answer the
// scheduler's queued tasks and the Qt event loop run, as the main loop would run them, so the engine, the answers
// list, the counts, the scoreboard's ranking and the screen's bindings and offscreen frames are all measured
// together. The same question is played with nothing shown, with the view model alone and with the whole screen shown
// offscreen; the stall is the longest single answer's work, the question's reveal after the last answer included.
//   live_quiz_burst [--students 200] [--rounds 5]
// Prints the median time per answer and the longest stall (one answer's work) of each, against one 60 Hz frame.
#include "BenchSupport.h"

#include "app/DisplayPreferences.h"
#include "app/FileOpenInbox.h"
#include "app/OnboardingManager.h"
#include "app/RatingService.h"
#include "app/WindowController.h"
#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "control/ControlServices.h"
#include "control/live/LiveQuizModel.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "student/NetworkManager.h"
#include "support/RandomSource.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

using namespace tallyhoop;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct Options
{
    int students = 200;
    int rounds = 5;
};

struct Burst
{
    double perAnswerUs = 0;
    double longestStallMs = 0;
    // The last answer's work, which includes the question's reveal: every row's result and the ranking at once.
    double revealMs = 0;
};

enum class Shown
{
    nothing,
    viewModel,
    screen
};

Burst playOneQuestion(const Options& options, Shown shown, Settings& settings)
{
    VirtualMainScheduler scheduler;
    SeededRandomSource random(11);
    GameManager game(scheduler, random);
    auto network = std::make_shared<NetworkManager>(scheduler);
    game.setStudentService(network);
    network->setGameManager(&game);
    DisplayPreferences preferences(settings, scheduler, {});
    QNetworkAccessManager http;
    RatingService ratings(settings, http, scheduler,
                          CloudAddress{QUrl(QStringLiteral("https://127.0.0.1:9")), QStringLiteral("127.0.0.1")},
                          QStringLiteral("1.0"), QStringLiteral("1"));
    DeckManager library(scheduler, {}, DeckManager::BuiltInContent{});
    OnboardingManager onboarding(settings, false);
    FileOpenInbox inbox;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    WindowController windows(engine);
    ControlServices services({.game = game,
                              .network = *network,
                              .library = library,
                              .preferences = &preferences,
                              .onboarding = onboarding,
                              .inbox = inbox,
                              .ratings = ratings,
                              .windows = windows,
                              .scheduler = scheduler});

    const std::vector<QString> ids =
        bench::startQuizWithClass(game, *network, bench::oneQuestionDeck(), options.students);
    scheduler.runPending();

    std::unique_ptr<LiveQuizModel> model;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> screen;
    if (shown == Shown::screen) {
        QQmlComponent component(&engine);
        component.setData("import Tallyhoop.Control\nLiveQuizScreen {}\n", QUrl(QStringLiteral("qrc:/bench/live.qml")));
        if (component.isError()) {
            std::fprintf(stderr, "the screen did not load: %s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        screen.reset(
            component.createWithInitialProperties({{QStringLiteral("services"), QVariant::fromValue(&services)}}));
        auto* item = qobject_cast<QQuickItem*>(screen.get());
        if (!item) {
            std::fprintf(stderr, "the screen did not load: %s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(1100, 720);
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(1100, 720));
        window->show();
        QCoreApplication::processEvents();
    } else if (shown == Shown::viewModel) {
        model = std::make_unique<LiveQuizModel>();
        model->setServices(&services);
    }

    const auto spacing = std::chrono::microseconds(1'000'000 / options.students);
    double longest = 0;
    double totalMs = 0;
    double lastMs = 0;
    for (int i = 0; i < options.students; ++i) {
        scheduler.advance(spacing);
        const auto answerStart = Clock::now();
        AnswerPayload payload;
        payload.studentId = ids[size_t(i)];
        payload.value = QString(QChar(u'A' + i % 4));
        payload.questionSerial = game.questionSerial();
        payload.thinkMs = i;
        game.receiveAnswer(payload);
        scheduler.runPending();
        QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - answerStart).count();
        totalMs += ms;
        longest = std::max(longest, ms);
        lastMs = ms;
    }
    // The last answer reveals the question; every answer must have been taken.
    bench::requireEveryAnswer(game, options.students);
    screen.reset();
    window.reset();
    model.reset();
    return {totalMs / options.students * 1e3, longest, lastMs};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    Options options;
    bench::readIntOptions(argc, argv, {{"students", &options.students}, {"rounds", &options.rounds}});
    bench::BenchHome home;
    Settings& settings = home.settings();

    std::vector<double> enginePer, engineStall, modelPer, modelStall, screenPer, screenStall, screenReveal;
    for (int round = 0; round < options.rounds; ++round) {
        const Burst engine = playOneQuestion(options, Shown::nothing, settings);
        const Burst alone = playOneQuestion(options, Shown::viewModel, settings);
        const Burst shown = playOneQuestion(options, Shown::screen, settings);
        enginePer.push_back(engine.perAnswerUs);
        engineStall.push_back(engine.longestStallMs);
        modelPer.push_back(alone.perAnswerUs);
        modelStall.push_back(alone.longestStallMs);
        screenPer.push_back(shown.perAnswerUs);
        screenStall.push_back(shown.longestStallMs);
        screenReveal.push_back(shown.revealMs);
    }
    std::printf("students: %d, answers within one second, median of %d rounds\n", options.students, options.rounds);
    std::printf("engine alone:              %8.1f µs per answer, longest stall %6.2f ms\n", bench::median(enginePer),
                bench::median(engineStall));
    std::printf("engine + view model:       %8.1f µs per answer, longest stall %6.2f ms\n", bench::median(modelPer),
                bench::median(modelStall));
    std::printf("engine + screen offscreen: %8.1f µs per answer, longest stall %6.2f ms (goal: under %.1f ms)\n",
                bench::median(screenPer), bench::median(screenStall), kFrameMs);
    std::printf("  of which the last answer with the reveal: %6.2f ms\n", bench::median(screenReveal));
    setKeychainBackend(nullptr);
    return 0;
}
