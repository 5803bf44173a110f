/*
 * Builds the fixture's real services in dependency order and takes them apart again in the
 * destructor. The constructor wires settings, preferences, ratings, the student network and the
 * engine to each other, loads the library, declares two plain windows, then makes ControlServices
 * and runs the scheduler's pending work. makeServices can be called again to rebuild the services
 * over the same parts. The remaining helpers set up decks, lobbies, students and answers, and two
 * loops wait on a condition.
 */
#include "ControlFixture.h"

#include "AdmissionSteps.h"
#include "GameSetupSteps.h"
#include "LibraryTestSupport.h"

#include "cloud/Keychain.h"
#include "import/CSVImporter.h"

namespace tallyhoop::test {

ControlFixture::LibraryReset::LibraryReset()
{
    // libraryReset is the first data member, so the library folder is emptied before home, the
    // library or any other member is built.
    resetLibraryFolder();
}

ControlFixture::ControlFixture()
{
    // Set before any service that might reach the keychain, and cleared in the destructor.
    setKeychainBackend(keychain);
    settings = std::make_unique<Settings>(QString(), QStringList(), home.path() + QStringLiteral("/managed.json"));
    preferences = std::make_unique<DisplayPreferences>(*settings, scheduler, std::weak_ptr<SoundManager>());
    ratings = std::make_unique<RatingService>(
        *settings, http, scheduler,
        CloudAddress{QUrl(QStringLiteral("https://127.0.0.1:9")), QStringLiteral("127.0.0.1")}, QStringLiteral("1.4.0"),
        QStringLiteral("12"));
    // The relay starts disconnected. The network and the engine then hold each other: the engine
    // as its student service, and the network as a plain pointer to the engine.
    relay->state = RelayConnectionState::disconnected;
    network->setRelay(relay);
    game.setStudentService(network);
    network->setGameManager(&game);
    library =
        std::make_unique<DeckManager>(scheduler, &CSVImporter::importJeopardyBoard, DeckManager::BuiltInContent{});
    // An EXPECT rather than an ASSERT, so a failed start-up load is reported while construction
    // still finishes.
    EXPECT_TRUE(waitForStartUpLoad(*library));
    onboarding = std::make_unique<OnboardingManager>(*settings, false);

    windows = std::make_unique<WindowController>(windowEngine);
    const QString window = QStringLiteral("import QtQuick\nWindow { width: 320; height: 200 }\n");
    const QString content = QStringLiteral("import QtQuick\nItem {}\n");
    windows->declare({.id = QLatin1String(WindowController::kGameDisplay),
                      .title = QStringLiteral("Game Display"),
                      .group = true,
                      .shellSource = window,
                      .rootSource = content});
    windows->declare({.id = QLatin1String(WindowController::kRateTallyhoop),
                      .title = QStringLiteral("Rate Tallyhoop"),
                      .shellSource = window,
                      .rootSource = content});

    makeServices();
    settle();
}

void ControlFixture::makeServices(KeyActionRegistry* keys)
{
    // The reveal callback records each path in revealed, which tests compare against, for example
    // QStringList{path}.
    services = std::make_unique<ControlServices>(
        ControlServices::Parts{.game = game,
                               .network = *network,
                               .library = *library,
                               .preferences = preferences.get(),
                               .hosting = hosting,
                               .onboarding = *onboarding,
                               .inbox = inbox,
                               .ratings = *ratings,
                               .windows = *windows,
                               .scheduler = scheduler,
                               .reveal = [this](const QString& path) { revealed.append(path); },
                               .keys = keys,
                               .account = account});
}

ControlFixture::~ControlFixture()
{
    // Services go first because they refer to every other part. The windows are deleted before
    // their controller is reset.
    services.reset();
    for (QQuickWindow* window : windows->windows()) {
        delete window;
    }
    windows.reset();
    network.reset();
    library.reset();
    setKeychainBackend(nullptr);
}

Deck ControlFixture::deckOf(int questions, const QString& name)
{
    // A fixed creation time keeps anything derived from the deck the same on every run.
    Deck deck = Deck::make(name, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    for (int i = 0; i < questions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Q%1").arg(i + 1);
        question.choices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        question.correct = QStringLiteral("B");
        deck.questions.append(question);
    }
    return deck;
}

void ControlFixture::openLobby(GameType type, const Deck& deck, TeamMode mode, const QStringList& teams)
{
    game.setTeamMode(mode);
    QList<Team> list;
    for (const QString& name : teams) {
        // Each team's index is the list size before it is appended, so teams {"A","B"} get 0 and
        // 1.
        list.append(Team{QUuid::createUuid(), name, static_cast<int>(list.size()), {}});
    }
    game.setTeams(list);
    TimingRules timing;
    // No per-question time limit, so questions never end on a timer.
    timing.secondsPerQuestion = std::nullopt;
    walkSetupAndStart(game, type, deck, timing);
    settle();
}

void ControlFixture::startQuestions()
{
    game.startFromLobby();
    settle();
    ASSERT_EQ(game.state(), GameState::inQuestion);
}

QString ControlFixture::admit(const QString& name, const std::optional<QString>& team)
{
    return admitStudent(*network, name, team);
}

void ControlFixture::answer(const QString& studentId, const QString& value)
{
    answerOpenQuestion(game, studentId, value);
}

bool ControlFixture::driveUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Each pass waits up to 1 ms of real time. Only if that fails and timers are pending does
        // virtual time move 50 ms. The one-minute deadline is real time.
        if (waitUntil(done, std::chrono::milliseconds(1))) {
            break;
        }
        if (scheduler.pendingTimers() > 0) {
            scheduler.advance(std::chrono::milliseconds(50));
        }
    }
    return true;
}

bool ControlFixture::settleUntil(const std::function<bool()>& done)
{
    return waitUntil([&] {
        // Runs work already posted to the scheduler on every poll but never advances virtual time,
        // so timers not yet due never fire here.
        scheduler.runPending();
        return done();
    });
}

} // namespace tallyhoop::test
