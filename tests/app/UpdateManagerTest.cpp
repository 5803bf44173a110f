/*
 * Tests for UpdateManager, which gates update checks on the game's state and starts a background
 * check when a game ends. FakeUpdater counts start and background-check calls and lets a test call
 * the delegate's hooks directly, as the updater would before a check or after finding an update.
 * The fixture hands the fake to the manager but keeps a raw pointer to it, and each test wires the
 * manager to the fixture's game with setGameManager before driving the game between states.
 */
#include "app/UpdateManager.h"
#include "EngineFixture.h"
#include "TestSupport.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::IsEmpty;

class FakeUpdater : public Updater
{
public:
    bool canCheckForUpdates() const override { return canCheck; }
    void start() override { ++starts; }
    void checkInBackground() override { ++backgroundChecks; }
    void checkForUpdates() override {}

    // Asks the delegate's gate as the updater would before checking; refusal may be null.
    bool ask(UpdateCheckKind kind, QString* refusal) { return delegate()->mayPerformUpdateCheck(kind, refusal); }
    void find(const FoundUpdate& update) { delegate()->didFindValidUpdate(update); }

    bool canCheck = false;
    int starts = 0;
    int backgroundChecks = 0;
};

class UpdateManagerTest : public EngineFixture
{
protected:
    UpdateManagerTest()
    {
        auto owned = std::make_unique<FakeUpdater>();
        // Keeps a raw pointer before ownership moves; it stays valid while manager holds the fake.
        updater = owned.get();
        manager = std::make_unique<UpdateManager>(std::move(owned));
    }

    // Moves the fixture's game to `state` the way the teacher's controls do.
    void reach(GameState state)
    {
        // Each branch starts from idle; betweenQuestions is reached by starting a jeopardy board,
        // which waits between questions.
        switch (state) {
        case GameState::idle:
            break;
        case GameState::setup:
            game.enterSetup();
            break;
        case GameState::lobby:
            startGame(GameType::regularQuiz, makeDeck(2));
            break;
        case GameState::inQuestion:
            startQuestions(GameType::regularQuiz, makeDeck(2));
            break;
        case GameState::revealing:
            startQuestions(GameType::regularQuiz, makeDeck(2));
            game.reveal();
            break;
        case GameState::betweenQuestions:
            startJeopardy(makeBoard(2, 2));
            break;
        case GameState::gameOver:
            startQuestions(GameType::regularQuiz, makeDeck(2));
            game.endGame();
            break;
        }
        ASSERT_EQ(game.state(), state);
    }

    FakeUpdater* updater = nullptr;
    std::unique_ptr<UpdateManager> manager;
};

TEST_F(UpdateManagerTest, AnAutomatedRunNeverStartsTheUpdater)
{
    // Building the manager alone never calls start, and the flag mirrors the fake's false value.
    EXPECT_EQ(updater->starts, 0);
    EXPECT_FALSE(manager->canCheckForUpdates());
}

TEST_F(UpdateManagerTest, TheGateRefusesOnlyTheUpdatersOwnChecksWhileAGameIsLive)
{
    const GameState states[] = {GameState::idle,       GameState::setup,     GameState::lobby,
                                GameState::inQuestion, GameState::revealing, GameState::betweenQuestions,
                                GameState::gameOver};
    const UpdateCheckKind kinds[] = {UpdateCheckKind::userInitiated, UpdateCheckKind::scheduled,
                                     UpdateCheckKind::background, UpdateCheckKind::informationOnly};
    for (const GameState state : states) {
        // Returns to idle first, so reach always starts from the same state.
        game.resetForNewGame();
        reach(state);
        // Wired after the state is reached, so the gate reads the current state and no return to
        // idle has yet been seen.
        manager->setGameManager(&game);
        const bool live = !UpdateManager::isGameIdleOrSetup(state);
        for (const UpdateCheckKind kind : kinds) {
            SCOPED_TRACE(gameStateName(state).toStdString() + " kind " + std::to_string(static_cast<int>(kind)));
            LogCapture log;
            QString refusal;
            // A check is refused only when the game is live and the request is not user-initiated;
            // live means any state that isGameIdleOrSetup rejects.
            const bool refused = live && kind != UpdateCheckKind::userInitiated;
            EXPECT_EQ(updater->ask(kind, &refusal), !refused);
            if (refused) {
                EXPECT_EQ(refusal, QStringLiteral("A game is in progress — the update check is deferred until the "
                                                  "game ends."));
                EXPECT_EQ(log.texts(QStringLiteral("app")),
                          QStringList{QStringLiteral("Deferred a scheduled update check: a game is live")});
                // Without an out-slot for the reason, the answer is still a refusal.
                EXPECT_FALSE(updater->ask(kind, nullptr)) << "no out-slot: still refused";
            } else {
                EXPECT_EQ(refusal, QString());
                EXPECT_THAT(log.texts(QStringLiteral("app")), IsEmpty());
            }
        }
    }
}

TEST_F(UpdateManagerTest, OneBackgroundCheckPerReturnFromAGame)
{
    manager->setGameManager(&game);
    // Moving between setup and idle with no game played must not count as a return.
    game.enterSetup();
    game.resetForNewGame();
    game.enterSetup();
    EXPECT_EQ(updater->backgroundChecks, 0) << "setup and idle are not a return from a game";

    LogCapture log;
    startQuestions(GameType::regularQuiz, makeDeck(2));
    game.endGame();
    // Rewiring at game over must keep the pending return, so resetting still triggers a check.
    manager->setGameManager(&game);
    EXPECT_EQ(updater->backgroundChecks, 0);
    game.resetForNewGame();
    EXPECT_EQ(updater->backgroundChecks, 1);
    EXPECT_EQ(
        log.texts(QStringLiteral("app")),
        QStringList{QStringLiteral("Game returned to idle/setup — triggering a proactive background update check")});

    // Once the return has been handled, further switches between setup and idle add nothing.
    game.enterSetup();
    game.resetForNewGame();
    EXPECT_EQ(updater->backgroundChecks, 1);

    startGame(GameType::regularQuiz, makeDeck(2));
    // Cancelling the lobby goes back to setup and counts as a second return.
    game.cancelLobby();
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_EQ(updater->backgroundChecks, 2) << "leaving the lobby is a return too";
}

TEST_F(UpdateManagerTest, WiringAgainWhileAGameRunsStillChecksAtItsEnd)
{
    manager->setGameManager(&game);
    startQuestions(GameType::regularQuiz, makeDeck(2));
    // Repeated wiring while a game runs must leave one subscription, so the end triggers exactly
    // one check.
    manager->setGameManager(&game);
    manager->setGameManager(&game);
    game.endGame();
    game.resetForNewGame();
    EXPECT_EQ(updater->backgroundChecks, 1) << "one subscription, not three";
}

TEST_F(UpdateManagerTest, WithoutAGameEverythingIsAllowedAndNothingTriggered)
{
    // Never wired to a game: the gate allows scheduled checks, and ending the game triggers
    // nothing.
    startQuestions(GameType::regularQuiz, makeDeck(2));
    EXPECT_TRUE(updater->ask(UpdateCheckKind::scheduled, nullptr));
    game.endGame();
    game.resetForNewGame();
    EXPECT_EQ(updater->backgroundChecks, 0);
}

TEST_F(UpdateManagerTest, MirrorsTheCanCheckFlagAndKeepsTheFoundUpdateUntilCleared)
{
    int flagChanges = 0;
    QObject::connect(manager.get(), &UpdateManager::canCheckForUpdatesChanged, [&] { ++flagChanges; });
    updater->canCheck = true;
    // Raising the updater's own signal must lead the manager to re-read the flag and raise its
    // signal exactly once.
    Q_EMIT updater->canCheckForUpdatesChanged();
    EXPECT_TRUE(manager->canCheckForUpdates());
    EXPECT_EQ(flagChanges, 1);

    // The found version stays on the manager until clearUpdateAvailable drops it.
    updater->find({QStringLiteral("1.4.0"), QUrl(QStringLiteral("https://example.org/download"))});
    EXPECT_EQ(manager->availableVersion(), QStringLiteral("1.4.0"));
    manager->clearUpdateAvailable();
    EXPECT_FALSE(manager->hasUpdateAvailable());
}

} // namespace
} // namespace tallyhoop::test
