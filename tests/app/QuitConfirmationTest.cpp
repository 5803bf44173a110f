/*
 * Exercises QuitConfirmation, which stands between a Quit request and the application's exit. It
 * runs against the real engine and student service of StudentSessionFixture, in virtual time. The
 * front and quit callbacks only count their calls, so the tests can see whether the window came
 * forward and whether the application would have quit. Confirming sends "Game ended." to connected
 * phones and quits only after endMessageGrace has passed on the scheduler.
 */
#include "StudentSessionTestSupport.h"

#include "app/QuitConfirmation.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Quit on the real engine and student service, with phones on real sockets, in virtual time.
class QuitConfirmationTest : public StudentSessionFixture
{
protected:
    // Starts the student server before each test, so phones can connect.
    void SetUp() override { host(); }

    int quits = 0;
    int frontings = 0;
    // Designated initialisers bind the confirmation to the fixture's game, student service and
    // scheduler, which the base class built before this member.
    QuitConfirmation confirmation{{.game = game,
                                   .students = *network,
                                   .scheduler = scheduler,
                                   .front = [this] { ++frontings; },
                                   .quit = [this] { ++quits; }}};
};

TEST_F(QuitConfirmationTest, AsksOnlyWhileAGameIsInProgress)
{
    const struct
    {
        const char* state;
        std::function<void()> reach;
        bool asks;
    } cases[] = {
        {"idle", [] {}, false},
        {"setup", [this] { game.enterSetup(); }, false},
        {"lobby", [this] { openLobby(); }, true},
        {"question open",
         [this] {
             openLobby();
             startQuestions();
         },
         true},
        {"answer revealed",
         [this] {
             openLobby();
             startQuestions();
             game.reveal();
         },
         true},
        {"game over",
         [this] {
             openLobby();
             startQuestions();
             game.endGame();
         },
         false},
    };
    for (const auto& c : cases) {
        // A case may leave the game over or the server stopped, so each case starts from a reset
        // game and a running server.
        game.resetForNewGame();
        if (!network->serverRunning()) {
            host();
        }
        c.reach();
        // A new confirmation for each case, so no shown state carries over from the previous one.
        QuitConfirmation fresh({.game = game,
                                .students = *network,
                                .scheduler = scheduler,
                                .front = [this] { ++frontings; },
                                .quit = [this] { ++quits; }});
        quits = 0;
        frontings = 0;
        fresh.request();
        // Advancing by the grace gives a quit that waits for the end message time to happen.
        scheduler.advance(QuitConfirmation::endMessageGrace());
        EXPECT_EQ(fresh.isShown(), c.asks) << c.state;
        EXPECT_EQ(frontings, c.asks ? 1 : 0) << c.state;
        // In the lobby the confirmation is shown, so frontings is 1 and quits 0; when idle nothing
        // is asked, so frontings is 0 and quits 1.
        EXPECT_EQ(quits, c.asks ? 0 : 1) << c.state;
    }
}

TEST_F(QuitConfirmationTest, CancelKeepsTheGameAndConfirmTellsThePhonesBeforeQuitting)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const auto socket = connect(ada);
    startQuestions();
    socket->settle();
    // Counts every change of the shown state from here on.
    QSignalSpy shown(&confirmation, &QuitConfirmation::shownChanged);

    confirmation.request();
    EXPECT_TRUE(confirmation.isShown());
    EXPECT_EQ(frontings, 1);
    confirmation.cancel();
    EXPECT_FALSE(confirmation.isShown());
    // Two changes: shown by request, then hidden by cancel.
    EXPECT_EQ(shown.count(), 2);
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_TRUE(network->serverRunning());
    // After a cancel the phone receives nothing but ticks.
    EXPECT_THAT(typesWithoutTicks(socket->settle()), IsEmpty());

    // Confirmed: the phone hears that the game ended, and only then does the application go. A Quit meanwhile
    // neither asks again nor quits twice.
    confirmation.request();
    confirmation.confirm();
    EXPECT_FALSE(confirmation.isShown());
    EXPECT_EQ(quits, 0);
    // The phone's kick arrives before the application quits.
    EXPECT_EQ(socket->next(), wireText(KickedPayload{QStringLiteral("Game ended.")}));
    // One millisecond short of the grace nothing has quit yet, and a request in that window
    // neither shows the confirmation nor starts a second quit.
    scheduler.advance(QuitConfirmation::endMessageGrace() - std::chrono::milliseconds(1));
    confirmation.request();
    EXPECT_FALSE(confirmation.isShown());
    EXPECT_EQ(quits, 0);
    scheduler.advance(std::chrono::milliseconds(1));
    // The last millisecond brings exactly one quit.
    EXPECT_EQ(quits, 1);
}

TEST_F(QuitConfirmationTest, PhonesAtGameOverAreToldTooAndAGameEndedMeanwhileClosesTheQuestion)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const auto socket = connect(ada);
    startQuestions();
    socket->settle();

    // End Game while the confirmation is up: nothing is left to confirm.
    confirmation.request();
    game.endGame();
    // Ending the game while the confirmation is up hides it.
    EXPECT_FALSE(confirmation.isShown());
    socket->settle();

    confirmation.request();
    // After game over the request asks nothing, yet the phone is still kicked and the quit still
    // waits out the grace.
    EXPECT_FALSE(confirmation.isShown());
    EXPECT_EQ(socket->next(), wireText(KickedPayload{QStringLiteral("Game ended.")}));
    scheduler.advance(QuitConfirmation::endMessageGrace());
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace tallyhoop::test
