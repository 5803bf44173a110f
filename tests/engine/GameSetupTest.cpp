/*
 * Tests the game engine's setup wizard and lobby: what a fresh engine holds, which calls are
 * ignored outside their state, when the wizard counts as complete for each game type, and what
 * starting, cancelling, starting from the lobby and resetting do to the PIN, session id, roster
 * lock and student service. Most tests drive the fixture's shared engine, fake scheduler and fake
 * student service. Two build their own GameManager: one with a scripted random source to fix the
 * PIN digits, and one with no student service at all. Time moves only through advance(), so
 * pendingTimers() can show that nothing is left scheduled.
 */
#include "EngineFixture.h"
#include "ScriptedRandomSource.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

using GameSetupTest = EngineFixture;

// A fresh engine already has a non-null session id, so later tests can show that starting replaces
// it while a reset keeps it.
TEST_F(GameSetupTest, NewEngineIsIdleWithTheWizardDefaults)
{
    EXPECT_EQ(game.state(), GameState::idle);
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 30);
    EXPECT_FALSE(game.timingRules().autoAdvance);
    EXPECT_EQ(game.timingRules().reviewPauseDuration, 5);
    EXPECT_FALSE(game.timingRules().randomizeOrder);
    EXPECT_TRUE(game.scoringRules().speedBonusEnabled);
    EXPECT_EQ(game.scoringRules().defaultPoints, 100);
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 0);
    EXPECT_TRUE(game.scoringRules().lockOutWrongBuzzers);
    EXPECT_EQ(game.teamMode(), TeamMode::individual);
    EXPECT_TRUE(game.currentPIN().isEmpty());
    EXPECT_TRUE(game.currentRoomToken().isEmpty());
    EXPECT_EQ(game.currentQuestionIndex(), 0);
    EXPECT_EQ(game.questionSerial(), 0);
    EXPECT_FALSE(game.currentGameSessionId().isNull());
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(GameSetupTest, OperationsOutsideTheirStateChangeNothing)
{
    // idle: only enterSetup moves
    game.startGame();
    game.cancelLobby();
    game.startFromLobby();
    EXPECT_EQ(game.state(), GameState::idle);

    // A second enterSetup while already in setup, like the lobby calls after it, leaves the state
    // as it is.
    game.enterSetup();
    ASSERT_EQ(game.state(), GameState::setup);
    game.enterSetup();
    game.cancelLobby();
    game.startFromLobby();
    EXPECT_EQ(game.state(), GameState::setup);

    // setup with an incomplete wizard does not start
    game.setSelectedGameType(GameType::regularQuiz);
    // The teams step is unconfirmed and no deck is set, so startGame must not change the state,
    // make a PIN or call the student service.
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.startGame();
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_TRUE(game.currentPIN().isEmpty());
    // students->calls records each call the engine makes on the fake student service, so an empty
    // list means not even setCurrentPIN was sent.
    EXPECT_TRUE(students->calls.isEmpty());
}

TEST_F(GameSetupTest, SetupCompletenessDependsOnTheGameType)
{
    struct Case
    {
        std::optional<GameType> type;
        bool typeStep, deckStep, teamsStep;
        bool complete;
    };
    // Reading the rows: spinTheWheel is complete with only the type step but fails without it,
    // while regularQuiz, jeopardy and no type need all three steps confirmed.
    const Case cases[] = {
        {GameType::spinTheWheel, true, false, false, true}, {GameType::spinTheWheel, false, true, true, false},
        {GameType::regularQuiz, true, true, false, false},  {GameType::jeopardy, true, true, true, true},
        {std::nullopt, true, true, false, false},           {std::nullopt, true, true, true, true},
    };
    // Content for every type, so that only the step flags decide here.
    game.setActiveDeck(makeDeck(1));
    // A deck and a board are both set once, so each row's result depends only on the type and the
    // three flags.
    game.setActiveJeopardyBoard(JeopardyBoard{});
    for (const auto& c : cases) {
        game.setSelectedGameType(c.type);
        game.setStepGameTypeConfirmed(c.typeStep);
        game.setStepDeckConfirmed(c.deckStep);
        game.setStepTeamsConfirmed(c.teamsStep);
        // The message prints the type through toRaw, or "no type", plus the three flags, so a
        // failing row can be identified.
        EXPECT_EQ(game.setupIsComplete(), c.complete)
            << (c.type ? qPrintable(toRaw(*c.type)) : "no type") << c.typeStep << c.deckStep << c.teamsStep;
    }
}

// The content step's flag survives a change of game type; a Jeopardy game must not start with a quiz deck, nor a
// quiz with a board.
TEST_F(GameSetupTest, TheContentStepNeedsTheSelectedTypesContent)
{
    struct Case
    {
        const char* name;
        std::optional<GameType> type;
        bool withDeck, withBoard;
        bool complete;
    };
    // Quiz types, survey and no type count only a deck as content, and jeopardy counts only a
    // board, so having the other kind of content never completes the step.
    const Case cases[] = {
        {"quiz with a deck", GameType::regularQuiz, true, false, true},
        {"quiz with a board only", GameType::teamQuiz, false, true, false},
        {"jeopardy with a deck only", GameType::jeopardy, true, false, false},
        {"jeopardy with a board", GameType::jeopardy, false, true, true},
        {"poll with a deck", GameType::survey, true, false, true},
        {"no type with a deck", std::nullopt, true, false, true},
        {"no type with a board only", std::nullopt, false, true, false},
    };
    // All three step flags stay set in every row, so only the type and the content present decide
    // the result.
    game.enterSetup();
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    for (const auto& c : cases) {
        game.setSelectedGameType(c.type);
        game.setActiveDeck(c.withDeck ? std::optional(makeDeck(2)) : std::nullopt);
        game.setActiveJeopardyBoard(c.withBoard ? std::optional(JeopardyBoard{}) : std::nullopt);
        // deckStepComplete and setupIsComplete agree here only because the type and teams steps
        // are confirmed.
        EXPECT_EQ(game.deckStepComplete(), c.complete) << c.name;
        EXPECT_EQ(game.setupIsComplete(), c.complete) << c.name;
    }
    // A deck with no board: the deck step flag is set, yet a Jeopardy game must still refuse to
    // start.
    game.setSelectedGameType(GameType::jeopardy);
    game.setActiveDeck(makeDeck(2));
    game.setActiveJeopardyBoard(std::nullopt);
    game.startGame();
    EXPECT_EQ(game.state(), GameState::setup) << "no Jeopardy game without a board";
}

TEST_F(GameSetupTest, StartMakesAPinAndANewGameAndOpensTheLobby)
{
    LogCapture log;
    const QUuid before = game.currentGameSessionId();
    // limit(20) shows up as timer=20 in the log line checked below.
    startGame(GameType::regularQuiz, makeDeck(3), limit(20));

    EXPECT_EQ(game.state(), GameState::lobby);
    // The PIN must be exactly four characters, all of them digits.
    EXPECT_THAT(game.currentPIN(), ::testing::Truly([](const QString& pin) {
                    return pin.size() == 4 && std::all_of(pin.begin(), pin.end(), [](QChar c) { return c.isDigit(); });
                }));
    // Starting makes exactly one call on the student service, which passes the new PIN.
    EXPECT_THAT(students->calls, ElementsAre(QStringLiteral("setCurrentPIN ") + game.currentPIN()));
    EXPECT_NE(game.currentGameSessionId(), before);
    EXPECT_THAT(log.texts(QStringLiteral("game")),
                Contains(QStringLiteral("game starting — type=Regular Quiz questions=3 timer=20 autoAdvance=0")));
}

TEST_F(GameSetupTest, PinKeepsLeadingZerosAndEveryStartMakesANewOne)
{
    // The scripted source yields 42 for the first start and 7305 for the second, so the test
    // controls both PINs.
    ScriptedRandomSource scripted({42, 7305});
    GameManager engine(scheduler, scripted);
    engine.setStudentService(students);
    engine.enterSetup();
    engine.setSelectedGameType(GameType::regularQuiz);
    engine.setActiveDeck(makeDeck(1));
    engine.setStepGameTypeConfirmed(true);
    engine.setStepDeckConfirmed(true);
    engine.setStepTeamsConfirmed(true);

    engine.startGame();
    // 42 is zero-padded to four digits, giving "0042" rather than "42".
    EXPECT_EQ(engine.currentPIN(), QStringLiteral("0042"));
    const QUuid firstGame = engine.currentGameSessionId();

    // cancelLobby clears the PIN, and the next start draws the next scripted number.
    engine.cancelLobby();
    EXPECT_TRUE(engine.currentPIN().isEmpty());
    engine.startGame();
    EXPECT_EQ(engine.currentPIN(), QStringLiteral("7305"));
    // The fake student service keeps the last PIN it received in currentPIN.
    EXPECT_EQ(students->currentPIN, QStringLiteral("7305"));
    EXPECT_NE(engine.currentGameSessionId(), firstGame);
}

TEST_F(GameSetupTest, FlashcardRaceAlwaysAdvancesAndGetsALimitWhenItHasNone)
{
    LogCapture log;
    startGame(GameType::flashcardRace, makeDeck(2), noLimit());
    // With no limit, a flashcard race gets 15 seconds, and autoAdvance is forced on.
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 15);
    EXPECT_TRUE(game.timingRules().autoAdvance);
    // The log shows the rules as the wizard chose them.
    EXPECT_THAT(log.texts(QStringLiteral("game")),
                Contains(QStringLiteral("game starting — type=Flashcard Race questions=2 timer=off autoAdvance=0")));

    // After a reset, limit(20) keeps its 20 seconds instead of 15, but autoAdvance is still forced
    // on, even though limit(20) logs autoAdvance=0 elsewhere.
    game.resetForNewGame();
    startGame(GameType::flashcardRace, makeDeck(2), limit(20));
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 20);
    EXPECT_TRUE(game.timingRules().autoAdvance);
}

TEST_F(GameSetupTest, SpinTheWheelSkipsTheLobby)
{
    // Only the type step is confirmed and no deck is set, which is enough for spinTheWheel
    // according to the completeness table.
    game.enterSetup();
    game.setSelectedGameType(GameType::spinTheWheel);
    game.setStepGameTypeConfirmed(true);
    game.startGame();
    // The lobby is skipped and play goes straight to inQuestion, yet a four-digit PIN is still
    // made.
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_EQ(game.currentPIN().size(), 4);
}

TEST_F(GameSetupTest, CancellingTheLobbyStopsHostingThenCancelsTheGame)
{
    startGame(GameType::regularQuiz, makeDeck(2));
    game.setCurrentRoomToken(QStringLiteral("abc234"));
    // Drop startGame's calls so that only cancelLobby's calls are checked.
    students->calls.clear();

    game.cancelLobby();
    // The order is checked: stop the server, then cancel the game, then send an empty PIN. The
    // state returns to setup rather than idle.
    EXPECT_THAT(students->calls, ElementsAre(QStringLiteral("stopServer"), QStringLiteral("cancelGame"),
                                             QStringLiteral("setCurrentPIN ")));
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_TRUE(game.currentPIN().isEmpty());
    EXPECT_TRUE(game.currentRoomToken().isEmpty());
}

TEST_F(GameSetupTest, StartingFromTheLobbyLocksTheRosterAndOpensTheFirstQuestion)
{
    LogCapture log;
    startGame(GameType::regularQuiz, makeDeck(2), limit(10));
    students->calls.clear();
    game.startFromLobby();

    EXPECT_TRUE(game.rosterLocked());
    EXPECT_TRUE(students->rosterLocked);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    // The first question has index 1 and serial 1, where both were 0 before.
    EXPECT_EQ(game.currentQuestionIndex(), 1);
    EXPECT_EQ(game.questionSerial(), 1);
    const QStringList lines = log.texts(QStringLiteral("game"));
    // startFromLobby takes the advance path, as its log line shows.
    EXPECT_THAT(lines, Contains(QStringLiteral("advance requested — state=lobby canAdvance=1")));
    // students=0 comes from a fake service with nobody admitted; the last test logs -1 when there
    // is no service at all.
    EXPECT_THAT(lines, Contains(QStringLiteral("question 1 opened — index=1 points=100 hasImage=0 students=0")));
}

TEST_F(GameSetupTest, RosterLockIsCopiedToTheStudentService)
{
    // Each toggle and lockRoster forwards the new value as setRosterLocked, in call order.
    game.toggleRosterLock();
    game.toggleRosterLock();
    game.lockRoster();
    EXPECT_THAT(students->calls,
                ElementsAre(QStringLiteral("setRosterLocked true"), QStringLiteral("setRosterLocked false"),
                            QStringLiteral("setRosterLocked true")));
    EXPECT_TRUE(game.rosterLocked());

    // A direct write (the late-join window, the lobby's switch) reaches the student service the same way.
    game.setRosterLocked(false);
    EXPECT_EQ(students->calls.last(), QStringLiteral("setRosterLocked false"));
}

TEST_F(GameSetupTest, ResetClearsTheGameButKeepsTeamsAndRules)
{
    const QList<Team> teams{Team{QUuid::createUuid(), QStringLiteral("Owls"), 0, {}}};
    ScoringRules scoring;
    scoring.wrongAnswerPenalty = 25;
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams(teams);
    game.setScoringRules(scoring);
    // admit puts Ann on the Owls team in the fake service and returns the id her answer uses
    // below.
    const QString ann = students->admit(QStringLiteral("Ann"), QStringLiteral("Owls"));
    // Run a question with limit(10), then give the reset something to clear: a board, the overlay,
    // a token, spin entries, a pause and one accepted answer.
    startQuestions(GameType::regularQuiz, makeDeck(3), limit(10));
    game.setActiveJeopardyBoard(JeopardyBoard::make(QStringLiteral("Board"), {QStringLiteral("Cats")}));
    game.setShowJoinOverlay(true);
    game.setCurrentRoomToken(QStringLiteral("abc234"));
    game.setSpinEntries({QStringLiteral("Ann")});
    game.togglePause();
    ASSERT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"))));
    const QUuid gameId = game.currentGameSessionId();
    // Clear the sounds so that only the reset's own stopAll is checked.
    sounds->played.clear();

    game.resetForNewGame();

    EXPECT_EQ(game.state(), GameState::idle);
    EXPECT_EQ(game.currentQuestionIndex(), 0);
    EXPECT_EQ(game.questionSerial(), 0);
    EXPECT_EQ(game.timerSecondsRemaining(), 0);
    EXPECT_TRUE(game.currentPIN().isEmpty());
    EXPECT_TRUE(game.currentRoomToken().isEmpty());
    EXPECT_FALSE(game.showJoinOverlay());
    EXPECT_TRUE(game.scores().isEmpty());
    EXPECT_TRUE(game.teamScores().isEmpty());
    EXPECT_TRUE(game.answerTallies().isEmpty());
    EXPECT_TRUE(game.answersThisQuestion().isEmpty());
    EXPECT_FALSE(game.timerPaused());
    EXPECT_FALSE(game.rosterLocked());
    EXPECT_TRUE(game.spinEntries().isEmpty());
    // The wizard's choices and step flags are cleared, so the next game goes through setup again.
    EXPECT_FALSE(game.selectedGameType());
    EXPECT_FALSE(game.activeDeck());
    EXPECT_FALSE(game.activeJeopardyBoard());
    EXPECT_FALSE(game.stepGameTypeConfirmed() || game.stepDeckConfirmed() || game.stepTeamsConfirmed());
    EXPECT_THAT(sounds->played, ElementsAre(QStringLiteral("stopAll")));

    // Kept across a reset: team mode, teams, scoring and timing rules, and the session id, since
    // only startGame makes a new one.
    EXPECT_EQ(game.teamMode(), TeamMode::presetTeams);
    EXPECT_EQ(game.teams(), teams);
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 25);
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 10);
    EXPECT_EQ(game.currentGameSessionId(), gameId);
    // The student service's copies follow the engine's: no PIN, no lock.
    EXPECT_EQ(students->calls.filter(QStringLiteral("setRosterLocked")).last(),
              QStringLiteral("setRosterLocked false"));
    EXPECT_EQ(students->calls.filter(QStringLiteral("setCurrentPIN")).last(), QStringLiteral("setCurrentPIN "));

    // Nothing of the old game's clock, review pause or score throttle fires afterwards.
    const auto sentBefore = students->sent.size();
    // Sixty seconds of fake time would fire any leftover timer, yet nothing is sent and nothing is
    // pending.
    advance(60s);
    EXPECT_EQ(students->sent.size(), sentBefore);
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(GameSetupTest, BoardIsDoneWhenNoClueIsLeft)
{
    EXPECT_FALSE(game.allCluesAnswered()); // no board

    JeopardyBoard board = JeopardyBoard::make(QStringLiteral("Board"), {});
    game.setActiveJeopardyBoard(board);
    EXPECT_TRUE(game.allCluesAnswered()); // no clues

    // Two categories, each with at least five clues, because clues[4] is indexed; every clue
    // except one is marked answered.
    board = JeopardyBoard::make(QStringLiteral("Board"), {QStringLiteral("Cats"), QStringLiteral("Dogs")});
    for (auto& category : board.categories) {
        for (auto& clue : category.clues) {
            clue.answered = true;
        }
    }
    board.categories[1].clues[4].answered = false;
    // The board is set again after each edit so the engine checks the edited board.
    game.setActiveJeopardyBoard(board);
    EXPECT_FALSE(game.allCluesAnswered());

    board.categories[1].clues[4].answered = true;
    game.setActiveJeopardyBoard(board);
    EXPECT_TRUE(game.allCluesAnswered());
}

TEST_F(GameSetupTest, PublishedChangesAreAnnouncedOnceEach)
{
    QSignalSpy stateSpy(&game, &GameManager::stateChanged);
    QSignalSpy pinSpy(&game, &GameManager::currentPINChanged);
    QSignalSpy anySpy(&game, &GameManager::changed);

    game.enterSetup();
    // The repeated enterSetup changes nothing, so stateChanged and changed each fire once.
    game.enterSetup();
    EXPECT_EQ(stateSpy.count(), 1);
    EXPECT_EQ(anySpy.count(), 1);

    game.setSelectedGameType(GameType::regularQuiz);
    game.setActiveDeck(makeDeck(1));
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    game.startGame();
    // startGame adds one state change, setup to lobby, and one PIN change.
    EXPECT_EQ(stateSpy.count(), 2);
    EXPECT_EQ(pinSpy.count(), 1);
}

TEST_F(GameSetupTest, TheGameRunsWithoutAnyNeighbour)
{
    LogCapture log;
    // No setStudentService call, so this engine runs with no student service.
    GameManager alone(scheduler, random);
    alone.enterSetup();
    alone.setSelectedGameType(GameType::regularQuiz);
    alone.setActiveDeck(makeDeck(1));
    alone.setTimingRules(limit(2));
    alone.setStepGameTypeConfirmed(true);
    alone.setStepDeckConfirmed(true);
    alone.setStepTeamsConfirmed(true);
    alone.startGame();
    alone.startFromLobby();
    // With limit(2), two seconds of fake time run the clock out into revealing.
    advance(2s);
    EXPECT_EQ(alone.state(), GameState::revealing);
    // Without a service, the answer is refused.
    EXPECT_FALSE(alone.receiveAnswer(answer(QStringLiteral("S1"), QStringLiteral("B"))));
    // The deck's one question has been shown, so opening the next question ends the game.
    alone.openNextQuestion();
    EXPECT_EQ(alone.state(), GameState::gameOver);
    EXPECT_TRUE(alone.individualLeaderboard().isEmpty());

    const QStringList lines = log.texts(QStringLiteral("game"));
    // Each -1 marks a count that would come from the missing student service.
    EXPECT_THAT(lines, Contains(QStringLiteral("question 1 opened — index=1 points=100 hasImage=0 students=-1")));
    EXPECT_THAT(lines, Contains(QStringLiteral("reveal — answers=0 answerable=-1 approved=-1")));
    EXPECT_THAT(lines, Contains(QStringLiteral("game over — students=-1 tallied=0")));
}

} // namespace
} // namespace tallyhoop::test
