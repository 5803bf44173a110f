// The main-thread cost of the Game Display's view models while a whole class answers one question within a second:
// 1200 admitted students answer on virtual time, one answer every 1/1200 s, with the engine's own scoring, and every
// queued task runs after each answer as the main loop would run it. The same game is played without the views and
// with the root, the question screen, the tiles, the poll chart, the standings strip and the cloud banner attached;
// the difference is what the views cost.
//   display_model_cost [--students 1200] [--rounds 5]
// Prints the median time per answer (each answer publishes several changes) with and without the views, the views'
// share per answer, and their total over the second of answers.
#include "BenchSupport.h"

#include "app/DisplayPreferences.h"
#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "display/AnswerGridModel.h"
#include "display/DisplayServices.h"
#include "display/GameDisplayModel.h"
#include "display/QuestionScreenModel.h"
#include "display/ScoreboardStripModel.h"
#include "display/SurveyChartModel.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/RandomSource.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"
#include "ui/CloudStatusModel.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace tallyhoop;
using Clock = std::chrono::steady_clock;

namespace {

struct Options
{
    int students = 1200;
    int rounds = 5;
};

// Plays one question answered by the whole class; the seconds of wall time the answers took on the main thread.
double playOneQuestion(const Options& options, bool withViews, Settings& settings)
{
    VirtualMainScheduler scheduler;
    SeededRandomSource random(11);
    GameManager game(scheduler, random);
    auto network = std::make_shared<NetworkManager>(scheduler);
    game.setStudentService(network);
    network->setGameManager(&game);
    DisplayPreferences preferences(settings, scheduler, {});
    AppMotionPreference motion(settings);
    DisplayServices services(game, *network, preferences, scheduler, motion, random);

    const std::vector<QString> ids =
        bench::startQuizWithClass(game, *network, bench::oneQuestionDeck(), options.students);
    scheduler.runPending();

    std::vector<std::unique_ptr<QObject>> views;
    if (withViews) {
        auto root = std::make_unique<GameDisplayModel>();
        root->setServices(&services);
        auto screen = std::make_unique<QuestionScreenModel>();
        screen->setServices(&services);
        auto grid = std::make_unique<AnswerGridModel>();
        grid->setServices(&services);
        auto chart = std::make_unique<SurveyChartModel>();
        chart->setServices(&services);
        auto strip = std::make_unique<ScoreboardStripModel>();
        strip->setServices(&services);
        auto banner = std::make_unique<CloudStatusModel>();
        banner->setNetwork(network.get());
        views.push_back(std::move(root));
        views.push_back(std::move(screen));
        views.push_back(std::move(grid));
        views.push_back(std::move(chart));
        views.push_back(std::move(strip));
        views.push_back(std::move(banner));
    }

    const auto spacing = std::chrono::microseconds(1'000'000 / options.students);
    const auto start = Clock::now();
    for (int i = 0; i < options.students; ++i) {
        scheduler.advance(spacing);
        AnswerPayload payload;
        payload.studentId = ids[size_t(i)];
        payload.value = QString(QChar(u'A' + i % 4));
        payload.questionSerial = game.questionSerial();
        payload.thinkMs = i;
        game.receiveAnswer(payload);
        scheduler.runPending();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    bench::requireEveryAnswer(game, options.students);
    views.clear();
    return seconds;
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

    std::vector<double> without, with;
    for (int round = 0; round < options.rounds; ++round) {
        without.push_back(playOneQuestion(options, false, settings));
        with.push_back(playOneQuestion(options, true, settings));
    }
    const double base = bench::median(without);
    const double viewed = bench::median(with);
    const double perAnswerBase = base / options.students * 1e6;
    const double perAnswerViewed = viewed / options.students * 1e6;
    const double viewsPerAnswer = std::max(0.0, perAnswerViewed - perAnswerBase);
    std::printf("students: %d, answers within one second, median of %d rounds\n", options.students, options.rounds);
    std::printf("engine alone:     %8.1f µs per answer, %7.2f ms for all answers\n", perAnswerBase, base * 1e3);
    std::printf("engine and views: %8.1f µs per answer, %7.2f ms for all answers\n", perAnswerViewed, viewed * 1e3);
    std::printf("views:            %8.1f µs per answer, %7.2f ms per second of answers (%.1f %% of the second)\n",
                viewsPerAnswer, viewsPerAnswer * options.students / 1e3, viewsPerAnswer * options.students / 1e4);
    setKeychainBackend(nullptr);
    return 0;
}
