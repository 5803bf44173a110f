/*
 * Tests the menu commands: which game items are enabled and what they are called in each game
 * state and game type, what triggering them changes, the help and window items, and the
 * deck-opening path into the inbox. The fixture starts the application in its constructor and
 * looks commands up by name, and gameMenu() turns the seven game items into a single string. That
 * string lets a whole menu state be compared in one assertion. Two helpers build a Jeopardy board
 * and timing rules for the game setups.
 */
#include "ShellTestSupport.h"

#include "GameSetupSteps.h"

#include "app/FileOpenInbox.h"
#include "app/MenuCommand.h"
#include "app/OnboardingManager.h"
#include "app/TallyhoopCommands.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/BuildInfo.h"

#include <QUuid>

#include <functional>

namespace tallyhoop::test {
namespace {

// Builds a board of categories x rows clues, each row worth 100 times its number, so boardOf(2, 2)
// gives categories C1 and C2, each with clues worth 100 and 200, texts such as "C1R2" and answers
// such as "A1/2".
JeopardyBoard boardOf(int categories, int rows)
{
    JeopardyBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Board");
    for (int c = 1; c <= categories; ++c) {
        JeopardyCategory category;
        category.id = QUuid::createUuid();
        category.name = QStringLiteral("C%1").arg(c);
        for (int r = 1; r <= rows; ++r) {
            JeopardyClue clue = JeopardyClue::blank(100 * r);
            clue.text = QStringLiteral("C%1R%2").arg(c).arg(r);
            clue.answer = QStringLiteral("A%1/%2").arg(c).arg(r);
            category.clues.append(clue);
        }
        board.categories.append(category);
    }
    return board;
}

// Timing rules with only the per-question time set to 30 seconds; every other rule keeps its
// default.
TimingRules thirtySeconds()
{
    TimingRules timing;
    timing.secondsPerQuestion = 30;
    return timing;
}

class MenuCommandsTest : public ShellFixture
{
protected:
    // Starting here means every test in this suite runs against an application that has already
    // started.
    MenuCommandsTest() { start(); }

    TallyhoopCommands& commands() { return app().commands(); }
    // Looks up a menu command by its name and records a test failure when the name is unknown.
    MenuCommand& item(const char* name)
    {
        MenuCommand* command = commands().command(QLatin1String(name));
        EXPECT_NE(command, nullptr) << name;
        return *command;
    }
    // The game items' titles, "title" for enabled and "(title)" for disabled, in menu order.
    QString gameMenu()
    {
        QStringList shown;
        for (const char* name : {"nextQuestion", "revealAnswer", "pauseTimer", "muteSound", "rosterLock",
                                 "editQuestionScore", "endGame"}) {
            const MenuCommand& command = item(name);
            // Enabled items show their title bare and disabled ones show it in parentheses, giving
            // for example "Next Question | (Reveal Answer) | …", joined in the fixed order of the
            // list above.
            shown.append(command.enabled() ? command.title() : u'(' + command.title() + u')');
        }
        return shown.join(QStringLiteral(" | "));
    }
};

TEST_F(MenuCommandsTest, GameMenuFollowsTheGameAcrossStatesAndTypes)
{
    GameManager& game = app().game();
    // Each row names a situation, a function that brings the game and the student service into it,
    // and the expected menu string.
    struct Row
    {
        const char* situation;
        std::function<void(GameManager&, NetworkManager&)> reach;
        const char* menu;
    };
    const std::vector<Row> rows{
        {"no game", [](GameManager&, NetworkManager&) {},
         "(Next Question) | (Reveal Answer) | (Pause Timer) | Mute Sound | (Lock Roster) | (Edit Question Score…) | "
         "(End Game)"},
        {"setup wizard",
         [](GameManager& g, NetworkManager&) {
             g.enterSetup();
             g.setSelectedGameType(GameType::regularQuiz);
         },
         "(Next Question) | (Reveal Answer) | (Pause Timer) | Mute Sound | (Lock Roster) | (Edit Question Score…) | "
         "(End Game)"},
        {"lobby of a regular quiz",
         [](GameManager& g, NetworkManager&) {
             walkSetupAndStart(g, GameType::regularQuiz, smallDeck(2), thirtySeconds());
         },
         "Next Question | (Reveal Answer) | (Pause Timer) | Mute Sound | Lock Roster | (Edit Question Score…) | "
         "End Game"},
        {"question open",
         [](GameManager& g, NetworkManager&) {
             walkSetupAndStart(g, GameType::regularQuiz, smallDeck(2), thirtySeconds());
             g.openNextQuestion();
         },
         "(Next Question) | Reveal Answer | Pause Timer | Mute Sound | Unlock Roster | Edit Question Score… | "
         "End Game"},
        // Opening a question locks the roster, so the switch offers to unlock it.
        {"question paused, roster unlocked again, sound muted",
         [](GameManager& g, NetworkManager& s) {
             walkSetupAndStart(g, GameType::regularQuiz, smallDeck(2), thirtySeconds());
             g.openNextQuestion();
             g.togglePause();
             g.toggleRosterLock();
             s.toggleMute();
         },
         "(Next Question) | Reveal Answer | Resume Timer | Unmute Sound | Lock Roster | Edit Question Score… | "
         "End Game"},
        {"answer revealed",
         [](GameManager& g, NetworkManager&) {
             walkSetupAndStart(g, GameType::regularQuiz, smallDeck(2), thirtySeconds());
             g.openNextQuestion();
             g.reveal();
         },
         "Next Question | (Reveal Answer) | (Pause Timer) | Mute Sound | Unlock Roster | Edit Question Score… | End "
         "Game"},
        {"game over",
         [](GameManager& g, NetworkManager&) {
             walkSetupAndStart(g, GameType::regularQuiz, smallDeck(2), thirtySeconds());
             g.endGame();
         },
         "(Next Question) | (Reveal Answer) | (Pause Timer) | Mute Sound | Lock Roster | (Edit Question Score…) | "
         "End Game"},
        {"team quiz question open: no reveal",
         [](GameManager& g, NetworkManager&) {
             walkSetupAndStart(g, GameType::teamQuiz, smallDeck(2), thirtySeconds());
             g.openNextQuestion();
         },
         "(Next Question) | (Reveal Answer) | Pause Timer | Mute Sound | Unlock Roster | Edit Question Score… | End "
         "Game"},
        {"jeopardy between clues: no next question, no score edit, P does nothing",
         [](GameManager& g, NetworkManager&) {
             g.enterSetup();
             g.setSelectedGameType(GameType::jeopardy);
             g.setActiveJeopardyBoard(boardOf(2, 2));
             g.setStepGameTypeConfirmed(true);
             g.setStepDeckConfirmed(true);
             g.setStepTeamsConfirmed(true);
             g.startGame();
             g.openJeopardyBoard();
         },
         "(Next Question) | (Reveal Answer) | (Pause Timer) | Mute Sound | Unlock Roster | (Edit Question Score…) | "
         "End Game"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        // The game is shared across rows, so any game left from the row before is ended and reset
        // to idle, and sound is unmuted, before each row reaches its own state.
        if (game.state() != GameState::idle) {
            game.endGame();
            game.resetForNewGame();
        }
        if (app().students().isMuted()) {
            app().students().toggleMute();
        }
        row.reach(game, app().students());
        EXPECT_EQ(gameMenu(), QString::fromUtf8(row.menu));
    }
}

TEST_F(MenuCommandsTest, KeysOfDisabledItemsDoNothingAndTogglesFlipTheirTitle)
{
    GameManager& game = app().game();
    walkSetupAndStart(game, GameType::regularQuiz, smallDeck(2), thirtySeconds());
    game.openNextQuestion();
    game.reveal();
    // After reveal the game is in revealing, where the pause item is disabled, so triggering it
    // below must leave the timer running.
    ASSERT_EQ(game.state(), GameState::revealing);

    // P only works while a question is open.
    item("pauseTimer").trigger();
    EXPECT_FALSE(game.timerPaused());
    // Next Question is enabled while revealing and moves the game to inQuestion, where pausing
    // works.
    item("nextQuestion").trigger();
    ASSERT_EQ(game.state(), GameState::inQuestion);
    item("pauseTimer").trigger();
    EXPECT_TRUE(game.timerPaused());
    EXPECT_EQ(item("pauseTimer").title(), QStringLiteral("Resume Timer"));

    item("editQuestionScore").trigger();
    EXPECT_TRUE(game.showScoreOverride());
    // The current lock is read first, because opening a question has already changed it; the
    // switch is checked against whatever it was.
    const bool locked = game.rosterLocked();
    item("rosterLock").trigger();
    EXPECT_EQ(game.rosterLocked(), !locked);
    // The student service's roster lock must change along with the game's.
    EXPECT_EQ(app().students().rosterLocked(), !locked) << "the student service follows the switch";
    EXPECT_EQ(item("rosterLock").title(), locked ? QStringLiteral("Lock Roster") : QStringLiteral("Unlock Roster"));

    item("endGame").trigger();
    EXPECT_EQ(game.state(), GameState::gameOver);
    // A second End Game at game over leaves the state as it is.
    item("endGame").trigger();
    EXPECT_EQ(game.state(), GameState::gameOver) << "ending again at game over changes nothing";
}

TEST_F(MenuCommandsTest, HelpItemsOpenThePagesAndTheTour)
{
    // The update-check help text names the cloud host that cloudHost() gives back.
    EXPECT_EQ(item("checkForUpdates").helpText(),
              QStringLiteral("Check %1 for a newer version of Tallyhoop").arg(cloudHost()));
    EXPECT_EQ(item("openDeck").helpText(),
              QStringLiteral("Open a Tallyhoop deck, board, CSV, spreadsheet, PDF or text file"));

    // Welcome presents the onboarding tour and opens no URL, so only Help and Video Guides add to
    // openedUrls.
    item("welcome").trigger();
    EXPECT_TRUE(app().onboarding().isPresented());
    item("help").trigger();
    item("videoGuides").trigger();
    ASSERT_EQ(openedUrls.size(), 2);
    EXPECT_EQ(openedUrls.at(0).path(), QStringLiteral("/help"));
    EXPECT_EQ(openedUrls.at(1).fragment(), QStringLiteral("videos"));
    // Help opens the /help path over https, and Video Guides opens a page at its "videos"
    // fragment.
    EXPECT_EQ(openedUrls.at(0).scheme(), QStringLiteral("https"));
}

TEST_F(MenuCommandsTest, TheWindowAndHelpItemsAreEnabledOutsideAGame)
{
    // The rating and problem report items follow whether their windows can open, which they can once they have content.
    for (const char* name :
         {"rate", "reportProblem", "settings", "openDeck", "quit", "showGameDisplay", "fullScreenGameDisplay",
          "resetGameDisplaySize", "welcome", "help", "videoGuides", "about"}) {
        EXPECT_TRUE(item(name).enabled()) << name;
    }
    item("quit").trigger();
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(MenuCommandsTest, OpenDeckHandsTheChosenFileToTheInboxAndAnEmptyChoiceChangesNothing)
{
    const QUrl board = QUrl::fromLocalFile(QStringLiteral("/tmp/quiz/Rivers.tallyhoopboard"));
    // A chosen file becomes the inbox's pending URL.
    commands().openDeckChosen(board);
    EXPECT_EQ(app().inbox().pendingUrl(), board);
    // An empty URL, as from a cancelled choice, leaves the earlier pending URL in place.
    commands().openDeckChosen(QUrl());
    EXPECT_EQ(app().inbox().pendingUrl(), board);

    // The name filters are joined into one string so that each pattern can be checked with a
    // single substring search.
    const QString filter = commands().deckNameFilters().join(u';');
    for (const char* pattern : {"*.tallyhoopboard", "*.tallyhoopdeck", "*.csv", "*.xlsx", "*.pdf", "*.png"}) {
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    }
}

} // namespace
} // namespace tallyhoop::test
