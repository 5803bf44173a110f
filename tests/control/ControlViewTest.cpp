/*
 * Loads the full ControlPanelRoot through the view fixture and drives the real engine to check
 * what the window shows. It covers the screen router for each state and game type, the toolbar's
 * Game Display button, the cloud status banner, the first-run tour with its keys, and the results
 * screen for individual, team and poll games. The QML modules are imported statically so they
 * resolve inside the test binary. Screenshots mark the notable screens, and several tests end by
 * checking that no shown text is rich.
 */
#include "../cloud/FakeAccountTransport.h"
#include "ControlViewFixture.h"
#include "support/SettingKeys.h"

#include <QDir>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Registers the statically linked QML modules so Tallyhoop.Control and the modules it imports can
// be loaded by name.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop::test {
namespace {

// No members of its own; it only gives these tests their suite name over the view fixture.
class ControlViewTest : public ControlViewFixture
{
};

TEST_F(ControlViewTest, RouterShowsEachRowAndKeepsTheLiveScreenAcrossThePlayingStates)
{
    // loadRoot yields null when the QML fails to load, and the assertion stops the test before any
    // lookup dereferences it.
    ASSERT_NE(loadRoot(), nullptr);
    // The window's appear moves the fresh idle engine to setup, which the router then shows.
    EXPECT_EQ(game.state(), GameState::setup) << "an idle engine moves to setup when the window appears";
    EXPECT_EQ(screenItem()->objectName(), "setupScreen");
    harness.screenshot(QStringLiteral("root-setup"));

    openLobby(GameType::jeopardy, deckOf(1));
    EXPECT_EQ(screenItem()->objectName(), QStringLiteral("lobbyScreen"));
    harness.screenshot(QStringLiteral("root-lobby"));

    // One category with a single 100-point clue plus a final round is enough to pass through each
    // playing state once.
    JeopardyBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Rivers");
    JeopardyCategory category{QUuid::createUuid(), QStringLiteral("Africa"), {}};
    JeopardyClue clue;
    clue.id = QUuid::createUuid();
    clue.text = QStringLiteral("Longest river");
    clue.answer = QStringLiteral("the Nile");
    clue.points = 100;
    category.clues = {clue};
    board.categories = {category};
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("Seas"), QStringLiteral("Saltiest"),
                                          QStringLiteral("Dead Sea"), std::nullopt};
    game.setActiveJeopardyBoard(board);
    const QString ann = admit(QStringLiteral("Ann"));
    // Opening the board puts the engine between questions, the first of the three playing states.
    game.openJeopardyBoard();
    ASSERT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_EQ(screenItem()->objectName(), "jeopardyControlScreen");
    // Kept to compare item identity later, not just the object name.
    QObject* live = screenItem();
    harness.screenshot(QStringLiteral("root-jeopardy"));
    // Picking the only clue enters inQuestion; closing it leaves the final round, whose answer
    // reveal is the revealing state.
    game.pickClue(0, 0);
    ASSERT_EQ(game.state(), GameState::inQuestion);
    game.closeClue();
    ASSERT_TRUE(game.finalRound());
    game.showFinalClue();
    game.showFinalAnswer();
    ASSERT_EQ(game.state(), GameState::revealing);
    // Pointer equality shows the router did not reload its item as the state moved between
    // betweenQuestions, inQuestion and revealing.
    EXPECT_EQ(screenItem(), live) << "one live screen through the three playing states";

    // Skipping the final round ends the game, which routes to the results screen.
    game.skipFinalRound();
    ASSERT_EQ(game.state(), GameState::gameOver);
    ASSERT_NE(harness.find(QStringLiteral("resultsScreen")), nullptr);

    // The button is pressed through the view, so the engine reset comes from the QML wiring.
    harness.click(harness.find(QStringLiteral("newGameButton")));
    EXPECT_EQ(game.state(), GameState::setup) << "New Game leads straight back to setup";
    EXPECT_EQ(screenItem()->objectName(), "setupScreen");

    openLobby(GameType::regularQuiz, deckOf(2));
    startQuestions();
    EXPECT_NE(harness.find(QStringLiteral("liveQuizScreen")), nullptr) << "the live quiz controls";
    // A different game type maps to another screen, so a new item replaces the jeopardy one.
    EXPECT_NE(screenItem(), live);
    harness.screenshot(QStringLiteral("root-live-controls"));

    // Reset first so a new lobby can open from setup.
    game.resetForNewGame();
    openLobby(GameType::spinTheWheel, deckOf(1));
    EXPECT_EQ(screenItem()->objectName(), "spinWheelControlScreen");
    harness.screenshot(QStringLiteral("root-spin-the-wheel"));
    // Ending from the lobby still lands on results, where the intake layer is looked for.
    game.endGame();
    harness.settle();
    harness.screenshot(QStringLiteral("root-results"));
    EXPECT_NE(harness.find(QStringLiteral("intakeLayer")), nullptr);
    expectPlainTexts();
    // Ann's id is never read; admitting her only gives the board a player.
    Q_UNUSED(ann);
}

TEST_F(ControlViewTest, TheToolbarButtonOpensTheGameDisplayOnce)
{
    ASSERT_NE(loadRoot(), nullptr);
    QQuickItem* button = harness.find(QStringLiteral("gameDisplayButton"));
    ASSERT_NE(button, nullptr);
    // Before any window exists the button offers to open one.
    EXPECT_EQ(button->property("text").toString(), "Open Game Display");
    harness.screenshot(QStringLiteral("toolbar"));
    harness.click(button);
    // The window count comes from the controller, so a second press must reuse the open window.
    EXPECT_EQ(windows->windows().size(), 1);
    EXPECT_EQ(button->property("text").toString(), "Show Game Display");
    harness.click(button);
    EXPECT_EQ(windows->windows().size(), 1);
}

TEST_F(ControlViewTest, TheCloudBannerAboveEveryScreen)
{
    ASSERT_NE(loadRoot(), nullptr);
    // The banner sits in the root, outside the routed screen, and starts hidden while the relay is
    // disconnected.
    QQuickItem* banner = harness.find(QStringLiteral("cloudStatusBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    // Connecting and failed both show the banner; disconnected hides it again.
    relay->moveTo(RelayConnectionState::connecting);
    harness.settle();
    EXPECT_TRUE(banner->isVisible());
    harness.screenshot(QStringLiteral("root-cloud-connecting"));
    relay->moveTo(RelayConnectionState::failed, QStringLiteral("lost"));
    harness.settle();
    EXPECT_TRUE(banner->isVisible());
    harness.screenshot(QStringLiteral("root-cloud-failed"));
    relay->moveTo(RelayConnectionState::disconnected);
    harness.settle();
    EXPECT_FALSE(banner->isVisible());
}

// The Control Panel presents its own tour at a first launch, with the account button in the toolbar.
TEST_F(ControlViewTest, TheTourShowsUntilFinishedAndTheHelpItemShowsItAgain)
{
    // A local account manager on a fake transport replaces the fixture's account, so the toolbar
    // shows a signed-out state.
    FakeAccountTransport transport;
    AccountManager signIn({scheduler, *settings, transport, QStringLiteral("help@example.org"), false});
    account = &signIn;
    // Services are rebuilt after swapping the account, so the services handed to the root carry
    // the local one.
    makeServices();
    // Undoes the view fixture's stored tour version, making this a first launch.
    settings->remove(setting::onboardingCompletedVersion);
    const auto dots = [this] { return harness.find(QStringLiteral("onboarding.dots"))->property("label").toString(); };
    // Sends one key, then waits for the page transition to finish so the dots label is read after
    // it moves.
    const auto key = [this](Qt::Key key) {
        QTest::keyClick(harness.window(), key);
        // A key that closes the tour leaves no pages to wait for.
        QPointer<QQuickItem> pages = harness.find(QStringLiteral("onboarding.pages"));
        // The QPointer goes null if the pages are destroyed, which counts as done.
        EXPECT_TRUE(waitUntil([pages] { return !pages || !pages->property("busy").toBool(); }));
        harness.settle();
    };
    const auto stored = [this] { return settings->read(setting::onboardingCompletedVersion); };

    ASSERT_NE(loadRoot(), nullptr);
    // The tour sheet opens on its own at load because no finished version is stored.
    waitForDialog(QStringLiteral("tourSheet"), true);
    EXPECT_EQ(dots(), QStringLiteral("Page 1 of 5"));
    // Signed out, the account item offers to sign in.
    EXPECT_EQ(harness.find(QStringLiteral("accountToolbarItem"))->property("text").toString(), "Sign In");
    harness.screenshot(QStringLiteral("root-tour"));
    key(Qt::Key_Return);
    EXPECT_EQ(dots(), QStringLiteral("Page 2 of 5"));
    key(Qt::Key_Escape);
    waitForDialog(QStringLiteral("tourSheet"), false);
    EXPECT_EQ(stored(), 1) << "Escape is Skip, which finishes the tour";
    bool onTheScreen = false;
    // Walks from the focused item up through its parents, looking for the screen router.
    for (const QQuickItem* item = harness.window()->activeFocusItem(); item; item = item->parentItem()) {
        onTheScreen = onTheScreen || item->objectName() == QStringLiteral("screenRouter");
    }
    EXPECT_TRUE(onTheScreen) << "the keys go to the screen, which the tour opened over before they were anywhere";

    // The next launch leaves it; the Help item shows it again, from the first page.
    OnboardingManager nextLaunch(*settings, false);
    nextLaunch.presentIfNeeded();
    EXPECT_FALSE(nextLaunch.isPresented());
    // The key is removed first so Skip can be seen writing it again.
    settings->remove(setting::onboardingCompletedVersion);
    onboarding->setPresented(true);
    waitForDialog(QStringLiteral("tourSheet"), true);
    EXPECT_EQ(dots(), QStringLiteral("Page 1 of 5"));
    key(Qt::Key_Return);
    harness.click(harness.find(QStringLiteral("onboarding.skip")));
    waitForDialog(QStringLiteral("tourSheet"), false);
    EXPECT_EQ(stored(), 1);

    settings->remove(setting::onboardingCompletedVersion);
    onboarding->setPresented(true);
    waitForDialog(QStringLiteral("tourSheet"), true);
    EXPECT_EQ(dots(), QStringLiteral("Page 1 of 5"));
    // Four Returns step from page 1 to page 5.
    for (int page = 0; page < 4; ++page) {
        key(Qt::Key_Return);
    }
    EXPECT_EQ(dots(), QStringLiteral("Page 5 of 5"));
    // On the last page, signed out, Return leaves the sheet open, so the finish button is clicked
    // instead.
    key(Qt::Key_Return);
    EXPECT_TRUE(dialogShown(QStringLiteral("tourSheet"))) << "signed out, Return does not close the tour";
    harness.click(harness.find(QStringLiteral("onboarding.finish")));
    waitForDialog(QStringLiteral("tourSheet"), false);
    EXPECT_EQ(stored(), 1);
    EXPECT_FALSE(onboarding->isPresented());
    // The window goes before the account it shows.
    harness.loadText("import QtQuick\nItem {}\n");
    account = nullptr;
}

TEST_F(ControlViewTest, ResultsOfAnIndividualGameATeamGameAndAPoll)
{
    // A preset completed-game count so the rating card appears on these first results.
    settings->write(setting::ratingCompletedGames, 3);
    playToGameOver(GameType::regularQuiz, false);
    ASSERT_NE(loadRoot(), nullptr);
    EXPECT_TRUE(harness.find(QStringLiteral("ratingCard"))->isVisible());
    EXPECT_EQ(harness.find(QStringLiteral("winnerCaption"))->property("text").toString(), "Winner");
    // The name keeps its markup characters as literal text; the plain-text check below confirms it
    // isn't rendered as rich text.
    EXPECT_EQ(harness.find(QStringLiteral("winnerName"))->property("text").toString(), "Ann <b>Lee</b>");
    expectPlainTexts();
    harness.screenshot(QStringLiteral("results-individual"));
    harness.click(harness.find(QStringLiteral("ratingDismissButton")));
    EXPECT_FALSE(harness.find(QStringLiteral("ratingCard"))->isVisible());
    // Dismissing the card counts as one decline.
    EXPECT_EQ(settings->read(setting::ratingDeclineCount), 1);

    // New Game returns to setup from the results screen, and the same loaded root then shows the
    // team game's results.
    harness.click(harness.find(QStringLiteral("newGameButton")));
    playToGameOver(GameType::teamQuiz, true);
    EXPECT_TRUE(harness.find(QStringLiteral("teamScores"))->isVisible());
    // Buzzes score in a Team Quiz, answers do not: both teams end level at 0 and share the card.
    EXPECT_EQ(harness.find(QStringLiteral("winnerCaption"))->property("text").toString(), "Tie");
    EXPECT_EQ(harness.find(QStringLiteral("winnerName"))->property("text").toString(), "Falcons and Otters");
    expectPlainTexts();
    harness.screenshot(QStringLiteral("results-team"));

    // Rating state is reset so the card can appear again on the poll's results.
    settings->write(setting::ratingDeclineCount, 0);
    settings->remove(setting::ratingLastAskedVersion);
    harness.click(harness.find(QStringLiteral("newGameButton")));
    openLobby(GameType::survey, pollDeck());
    const QString ann = admit(QStringLiteral("Ann"));
    const QString bob = admit(QStringLiteral("Bob"));
    admit(QStringLiteral("Cid"));
    startQuestions();
    // Two of three students answer; Cid's silence produces the "2 of 3" line.
    answer(ann, QStringLiteral("b"));
    answer(bob, QStringLiteral("D"));
    game.endGame();
    harness.settle();
    // A poll has no winner card and no export button on its results.
    EXPECT_FALSE(harness.find(QStringLiteral("exportButton"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("winnerCard"))->isVisible());
    EXPECT_EQ(harness.find(QStringLiteral("respondedLine"))->property("text").toString(),
              "2 of 3 students responded. Polls aren't scored, so there's no leaderboard.");
    EXPECT_TRUE(harness.find(QStringLiteral("ratingCard"))->isVisible());
    expectPlainTexts();
    harness.screenshot(QStringLiteral("results-poll"));
}

} // namespace
} // namespace tallyhoop::test
