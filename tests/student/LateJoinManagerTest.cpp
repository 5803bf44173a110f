#include "student/LateJoinManager.h"
#include "StudentServiceFixture.h"

#include <QSignalSpy>

using namespace tallyhoop;
using namespace tallyhoop::test;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// The window runs on the engine and the student service of a live game, on virtual time; no hosting is needed.
class LateJoin : public StudentServiceFixture
{
protected:
    void SetUp() override { startLiveGame(); }

    void startLiveGame()
    {
        openLobby(GameType::regularQuiz, 3, std::nullopt);
        startQuestions();
        ASSERT_TRUE(network->rosterLocked());
        ASSERT_TRUE(game.rosterLocked());
    }

    // Both locks, the student service's first.
    std::pair<bool, bool> locks() const { return {network->rosterLocked(), game.rosterLocked()}; }

    static constexpr std::pair<bool, bool> kOpen{false, false};
    static constexpr std::pair<bool, bool> kLocked{true, true};

    LateJoinManager window{scheduler};
};

TEST_F(LateJoin, OpensBothLocksAndLocksThemAgainAfterSixtyOneSeconds)
{
    QSignalSpy counted(&window, &LateJoinManager::secondsRemainingChanged);
    window.unlock(network.get(), &game);
    EXPECT_EQ(locks(), kOpen);
    EXPECT_TRUE(window.isTemporarilyUnlocked());
    EXPECT_EQ(window.secondsRemaining(), 60);
    EXPECT_EQ(network
                  ->decideJoin(QStringLiteral("Late"), network->currentPIN(), std::nullopt, false,
                               QStringLiteral("127.0.0.9"))
                  .kind,
              NetworkManager::JoinOutcome::Kind::ok);

    scheduler.advance(seconds(1));
    EXPECT_EQ(window.secondsRemaining(), 59);
    scheduler.advance(seconds(59));
    EXPECT_EQ(window.secondsRemaining(), 0);
    EXPECT_EQ(locks(), kOpen);
    scheduler.advance(milliseconds(999));
    EXPECT_EQ(locks(), kOpen);

    // The student service locks first, so no join slips in while the engine already shows the roster locked.
    bool networkFirst = false;
    QObject::connect(&game, &GameManager::rosterLockedChanged, &window,
                     [&] { networkFirst = network->rosterLocked(); });
    scheduler.advance(milliseconds(1));
    EXPECT_EQ(locks(), kLocked);
    EXPECT_TRUE(networkFirst);
    EXPECT_FALSE(window.isTemporarilyUnlocked());
    EXPECT_EQ(window.secondsRemaining(), 0);
    EXPECT_EQ(counted.count(), 61); // 60 down to 0
}

TEST_F(LateJoin, RelockClosesAtOnceAndTheCountdownChangesNothingAfterwards)
{
    window.unlock(network.get(), &game);
    scheduler.advance(seconds(10));
    window.relock(network.get(), &game);
    EXPECT_EQ(locks(), kLocked);
    EXPECT_FALSE(window.isTemporarilyUnlocked());
    EXPECT_EQ(window.secondsRemaining(), 0);

    game.toggleRosterLock(); // the teacher opens the roster by hand
    scheduler.advance(seconds(70));
    EXPECT_EQ(locks(), kOpen);
    EXPECT_EQ(window.secondsRemaining(), 0);
}

TEST_F(LateJoin, UnlockingAgainRestartsTheWindow)
{
    for (const milliseconds into : {milliseconds(30000), milliseconds(60500)}) {
        window.unlock(network.get(), &game);
        scheduler.advance(into);
        window.unlock(network.get(), &game);
        EXPECT_EQ(window.secondsRemaining(), 60) << into.count();

        // The first window would have ended here; the second one is still open.
        scheduler.advance(seconds(61) - into);
        EXPECT_EQ(locks(), kOpen) << into.count();
        EXPECT_TRUE(window.isTemporarilyUnlocked()) << into.count();
        scheduler.advance(into);
        EXPECT_EQ(locks(), kLocked) << into.count();
    }
}

TEST_F(LateJoin, RelockWithoutAWindowStillLocksBoth)
{
    game.toggleRosterLock();
    ASSERT_EQ(locks(), kOpen);
    window.relock(network.get(), &game);
    EXPECT_EQ(locks(), kLocked);
    EXPECT_EQ(window.secondsRemaining(), 0);
    EXPECT_FALSE(window.isTemporarilyUnlocked());
}

TEST_F(LateJoin, AWindowLeftOpenWhenItsGameEndsNeverLocksTheNextGamesLobby)
{
    window.unlock(network.get(), &game);
    scheduler.advance(seconds(20));

    game.endGame();
    EXPECT_FALSE(window.isTemporarilyUnlocked());
    EXPECT_EQ(window.secondsRemaining(), 0);
    EXPECT_EQ(locks(), kOpen); // left as they were

    // The next game's lobby opens while the old countdown would still be running.
    network->stopServer();
    game.resetForNewGame();
    openLobby();
    scheduler.advance(seconds(70));
    EXPECT_EQ(locks(), kOpen);
    EXPECT_EQ(network
                  ->decideJoin(QStringLiteral("Next"), network->currentPIN(), std::nullopt, false,
                               QStringLiteral("127.0.0.9"))
                  .kind,
              NetworkManager::JoinOutcome::Kind::ok);
}

TEST_F(LateJoin, RelockOfAnOpenWindowActsOnlyOnTheGameThatOpenedIt)
{
    window.unlock(network.get(), &game);
    GameManager otherGame(scheduler, random);
    window.relock(network.get(), &otherGame);
    EXPECT_EQ(locks(), kOpen);
    EXPECT_FALSE(otherGame.rosterLocked());
    EXPECT_FALSE(window.isTemporarilyUnlocked());
    scheduler.advance(seconds(70));
    EXPECT_EQ(locks(), kOpen);
}

TEST_F(LateJoin, TheCountdownEndsWithItsManager)
{
    {
        LateJoinManager shortLived(scheduler);
        shortLived.unlock(network.get(), &game);
        scheduler.advance(seconds(5));
    }
    // Nothing could show or close the window any more: the live game's roster is locked again at once.
    EXPECT_EQ(locks(), kLocked);

    game.toggleRosterLock();
    scheduler.advance(seconds(70));
    EXPECT_EQ(locks(), kOpen);

    // Once its game is over, a manager going away leaves the locks alone.
    {
        LateJoinManager shortLived(scheduler);
        shortLived.unlock(network.get(), &game);
        game.endGame();
        network->setRosterLocked(true);
    }
    EXPECT_EQ(locks(), std::make_pair(true, false));
}

} // namespace
