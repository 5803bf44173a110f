/*
 * Drives the game engine through the question cycle on a virtual scheduler and a fake student
 * service. It checks the countdown clock, pausing, auto-advance, question payloads, teacher
 * controls and game-over reporting. Tests move virtual time in exact steps and read sent messages
 * as text lines through takeMessages, which empties the queue. Played sounds are read from the
 * sound fake. Many tests therefore drain messages or clear sounds before the step under test, so
 * that only that step's output is compared.
 */
#include "EngineFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using QuestionFlowTest = EngineFixture;

// Messages sent from now until `by` has passed.
QStringList sentDuring(VirtualMainScheduler& scheduler, FakeStudentService& students, Duration by)
{
    // Drains earlier messages so the result holds only what the window sent.
    students.takeMessages();
    scheduler.advance(by);
    return students.takeMessages();
}

TEST_F(QuestionFlowTest, TenSecondClockTicksOnceASecondAndRevealsAtZero)
{
    students->admit(QStringLiteral("Ann"));
    startQuestions(GameType::regularQuiz, makeDeck(2), limit(10));

    EXPECT_EQ(game.timerSecondsRemaining(), 10);
    // The opening sends the standings held for question 1, then the question, then an immediate
    // tick at the full limit.
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("scores Ann=0 held by #1", "question #1 \"Q1\" limit=10 points=100", "tick 10"));

    QStringList ticks;
    // Each second is split into 999 ms and 1 ms, so a tick that arrives even one millisecond early
    // fails the test.
    for (int second = 1; second <= 9; ++second) {
        advance(999ms);
        EXPECT_THAT(students->takeMessages(), IsEmpty()) << "early tick before second " << second;
        advance(1ms);
        ticks += students->takeMessages();
    }
    EXPECT_THAT(ticks,
                ElementsAre("tick 9", "tick 8", "tick 7", "tick 6", "tick 5", "tick 4", "tick 3", "tick 2", "tick 1"));
    EXPECT_EQ(game.state(), GameState::inQuestion);

    // The tenth second ends the clock: the state changes to revealing exactly at 10 s, not before.
    advance(999ms);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    advance(1ms);
    EXPECT_EQ(game.state(), GameState::revealing);
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 0", "reveal B", "scores Ann=0"));

    // The ten tick sounds match ticks 10 down to 1: plain for 10 to 6 and urgent for 5 to 1. Tick
    // 0 plays nothing, and the reveal plays correct.
    EXPECT_THAT(sounds->played, ElementsAre("question", "tick", "tick", "tick", "tick", "tick", "tick_urgent",
                                            "tick_urgent", "tick_urgent", "tick_urgent", "tick_urgent", "correct"));
    // No timer is left after the reveal, so the clock stops itself.
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(QuestionFlowTest, PauseHoldsTheClockAndDelaysTheEndByThePause)
{
    startQuestions(GameType::regularQuiz, makeDeck(2), limit(10));
    advance(6s);
    ASSERT_EQ(game.timerSecondsRemaining(), 4);

    game.togglePause();
    // While paused, nothing is sent for 7 s, and both the shown seconds and the elapsed time stay
    // at their values from 6 s.
    EXPECT_THAT(sentDuring(scheduler, *students, 7s), IsEmpty());
    EXPECT_EQ(game.timerSecondsRemaining(), 4);
    EXPECT_NEAR(game.elapsedQuestionSeconds(), 6.0, 1e-9);

    game.togglePause();
    advance(3999ms);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    advance(1ms); // 17 s after the opening: 10 s of clock and 7 s of pause
    EXPECT_EQ(game.state(), GameState::revealing);
}

TEST_F(QuestionFlowTest, PauseAndResumeAcrossASecondBoundaryCountsOnlyUnpausedTime)
{
    startQuestions(GameType::regularQuiz, makeDeck(2), limit(10));
    advance(2500ms); // 2.5 s run: shows 8
    game.togglePause();
    advance(2500ms); // paused through what would have been the change to 7
    EXPECT_EQ(game.timerSecondsRemaining(), 8);
    game.togglePause();

    // 2.5 s have run; the change to 7 comes 0.5 s after resuming (on the next 100 ms pass), not at once.
    students->takeMessages();
    advance(499ms);
    EXPECT_THAT(students->takeMessages(), IsEmpty());
    advance(1ms);
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 7"));
    // Elapsed time counts only unpaused time: 2.5 s before the pause plus 0.5 s after it gives 3.0
    // s.
    EXPECT_NEAR(game.elapsedQuestionSeconds(), 3.0, 1e-9);
}

TEST_F(QuestionFlowTest, TickWhileThePauseHoldsSendsButMakesNoSound)
{
    // startGame leaves the game in the lobby; startFromLobby opens the question and queues the
    // clock's first pass.
    startGame(GameType::regularQuiz, makeDeck(2), limit(10));
    game.startFromLobby();
    game.togglePause(); // before the clock's first pass
    sounds->played.clear();
    students->takeMessages();
    // The first pass runs while paused: its tick 10 is still sent, but no sound plays.
    scheduler.runPending();
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 10"));
    EXPECT_THAT(sounds->played, IsEmpty());
}

TEST_F(QuestionFlowTest, WithoutALimitNoClockRuns)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    students->admit(QStringLiteral("Bob"));
    startQuestions(GameType::regularQuiz, makeDeck(2), noLimit());
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("scores Ann=0,Bob=0 held by #1", "question #1 \"Q1\" limit=0 points=100"));
    // Without a limit, not even the first tick is scheduled.
    EXPECT_EQ(scheduler.pendingTimers(), 0);

    advance(std::chrono::hours(1));
    // An answer an hour later is still accepted and the question stays open.
    ASSERT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"))));
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_EQ(game.timerSecondsRemaining(), 0);
    students->takeMessages();
    EXPECT_THAT(sentDuring(scheduler, *students, 10min), IsEmpty());
}

TEST_F(QuestionFlowTest, AutoAdvanceWaitsTheReviewPause)
{
    struct Case
    {
        int reviewPause;
        Duration opensAfter;
    };
    // A review pause of 0 and a negative one both lead to an advance on the next task, never a
    // timed wait.
    const Case cases[] = {{5, 5s}, {0, 0s}, {-3, 0s}};
    for (const auto& c : cases) {
        // Each case resets the game so that the previous case's deck and timers do not carry over.
        game.resetForNewGame();
        // The third argument of limit is the review pause in seconds, as the 5 to 5s case shows.
        startQuestions(GameType::regularQuiz, makeDeck(3), limit(10, true, c.reviewPause));
        game.reveal();
        ASSERT_EQ(game.state(), GameState::revealing);
        if (c.opensAfter > 0s) {
            // Checks one millisecond before the pause ends that question 1 is still current, then
            // crosses the boundary.
            advance(c.opensAfter - 1ms);
            EXPECT_EQ(game.currentQuestionIndex(), 1) << c.reviewPause;
            advance(1ms);
        } else {
            EXPECT_EQ(game.currentQuestionIndex(), 1) << "the advance is a task, not part of the reveal";
            scheduler.runPending();
        }
        EXPECT_EQ(game.currentQuestionIndex(), 2) << c.reviewPause;
        EXPECT_EQ(game.state(), GameState::inQuestion);
    }
}

TEST_F(QuestionFlowTest, AutoAdvanceAfterTheLastQuestionEndsTheGame)
{
    // A 3 s clock and a 2 s review pause: the reveal comes at 3 s and game over 2 s later.
    startQuestions(GameType::regularQuiz, makeDeck(1), limit(3, true, 2));
    advance(3s);
    ASSERT_EQ(game.state(), GameState::revealing);
    advance(2s);
    EXPECT_EQ(game.state(), GameState::gameOver);
    // The index stays at 1 because no question follows the last one.
    EXPECT_EQ(game.currentQuestionIndex(), 1);
}

TEST_F(QuestionFlowTest, OpeningPastTheLastQuestionPassesThroughTheQuestionToGameOver)
{
    students->admit(QStringLiteral("Ann"));
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.reveal();
    QList<GameState> states;
    // Connected after the reveal, so only the states caused by openNextQuestion are recorded.
    QObject::connect(&game, &GameManager::stateChanged, [&] { states.append(game.state()); });
    sounds->played.clear();

    // Opening past the end moves the index to 2 and passes through inQuestion on its way to
    // gameOver. The serial stays at 1 because no new question is sent.
    game.openNextQuestion();
    EXPECT_THAT(states, ElementsAre(GameState::inQuestion, GameState::gameOver));
    EXPECT_THAT(sounds->played, ElementsAre("gameover"));
    EXPECT_EQ(game.currentQuestionIndex(), 2);
    EXPECT_EQ(game.questionSerial(), 1);
}

TEST_F(QuestionFlowTest, RandomOrderPlaysEveryQuestionOnce)
{
    TimingRules timing = noLimit();
    timing.randomizeOrder = true;
    startQuestions(GameType::regularQuiz, makeDeck(8), timing);

    QStringList played{game.currentQuestion()->text};
    for (int i = 1; i < 8; ++i) {
        game.reveal();
        game.openNextQuestion();
        played.append(game.currentQuestion()->text);
    }
    QStringList sorted = played;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QStringList({"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"}));
    // The shuffle is seeded, so this order repeats on every run; this check catches a seed that
    // happens to keep the deck order.
    EXPECT_NE(played, sorted) << "seeded shuffle left the deck order (pick another seed)";
    // Every question sent to students must match the played order, one payload per question.
    const auto questions = students->payloads<QuestionPayload>();
    ASSERT_EQ(questions.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(questions[i].text, played[i]);
    }
}

TEST_F(QuestionFlowTest, QuestionMessageCarriesDefaultPointsTitleImageAndSerial)
{
    // The first question is given 0 points; the payload shows it falling back to the default of
    // 150, while the second keeps its 250.
    Deck deck = makeDeck(2, {QStringLiteral("A")}, {0, 250});
    deck.questions[0].imagePath = QStringLiteral("images/7F3A.png");
    deck.questions[1].imagePath = QStringLiteral("/home/teacher/Pictures/cat.jpg");
    ScoringRules scoring;
    scoring.defaultPoints = 150;
    game.setScoringRules(scoring);
    startQuestions(GameType::flashcardRace, deck, limit(20));
    game.reveal();
    game.openNextQuestion();

    const auto questions = students->payloads<QuestionPayload>();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].pointValue, 150);
    // A relative image path is served under /deckimage/ with its file part, and an absolute path
    // keeps only its file name, as cat.jpg shows.
    EXPECT_EQ(questions[0].imageURL, QStringLiteral("/deckimage/7F3A.png"));
    EXPECT_EQ(questions[0].gameType, QStringLiteral("Flashcard Race"));
    EXPECT_EQ(questions[0].serial, 1);
    EXPECT_EQ(questions[0].choices, QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(questions[1].pointValue, 250);
    EXPECT_EQ(questions[1].imageURL, QStringLiteral("/deckimage/cat.jpg"));
    EXPECT_EQ(questions[1].serial, 2);
}

TEST_F(QuestionFlowTest, RejoiningStudentGetsTheQuestionWithTheSecondsLeft)
{
    // There is no payload before any game starts.
    EXPECT_FALSE(game.currentQuestionPayload());
    startGame(GameType::regularQuiz, makeDeck(2), limit(10));
    EXPECT_FALSE(game.currentQuestionPayload()) << "lobby";
    game.startFromLobby();
    // After 3.5 s of a 10 s clock, the rejoin payload reports 7, the value the clock last showed
    // at 3 s.
    advance(3500ms);

    auto payload = game.currentQuestionPayload();
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->timeLimit, 7);
    EXPECT_EQ(payload->serial, 1);
    EXPECT_EQ(payload->text, QStringLiteral("Q1"));

    game.reveal();
    EXPECT_TRUE(game.currentQuestionPayload()) << "still shown while revealed";
    game.endGame();
    // Ending the game clears the payload, so later rejoiners get no question.
    EXPECT_FALSE(game.currentQuestionPayload());
}

TEST_F(QuestionFlowTest, TeacherControlsDependOnTypeAndState)
{
    struct Case
    {
        std::optional<GameType> type;
        bool canRevealOpenQuestion;
        bool canAdvanceFromLobby;
    };
    const Case cases[] = {
        {GameType::regularQuiz, true, true}, {GameType::flashcardRace, true, true},
        {GameType::survey, true, true},      {GameType::teamQuiz, false, true},
        {GameType::jeopardy, false, false},  {GameType::spinTheWheel, false, false},
        {std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        // Each case starts as a regular quiz so that a lobby exists, then switches the selected
        // type to test the controls for that type.
        startGame(GameType::regularQuiz, makeDeck(2));
        game.setSelectedGameType(c.type);
        const QString label = c.type ? toRaw(*c.type) : QStringLiteral("none");
        EXPECT_EQ(game.canAdvance(), c.canAdvanceFromLobby) << qPrintable(label);
        EXPECT_FALSE(game.canReveal()) << qPrintable(label);
        // Switches back to a regular quiz only to leave the lobby, then selects the case's type
        // again for the open-question check.
        game.setSelectedGameType(GameType::regularQuiz);
        game.startFromLobby();
        game.setSelectedGameType(c.type);
        EXPECT_EQ(game.canReveal(), c.canRevealOpenQuestion) << qPrintable(label);
        EXPECT_FALSE(game.canAdvance()) << qPrintable(label);
    }
}

TEST_F(QuestionFlowTest, EndingTwiceRecordsSoundsAndAnnouncesOnce)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    students->admit(QStringLiteral("Bob"));
    startQuestions(GameType::regularQuiz, makeDeck(3), noLimit());
    ASSERT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"))));
    sounds->played.clear();
    students->takeMessages();

    game.endGame();
    // Game-over reporting finishes on a queued task, so each end is followed by running pending
    // tasks.
    scheduler.runPending();
    game.endGame();
    scheduler.runPending();

    // The last field of the record call matches the student count (2 here), and direct is the mode
    // used when the relay is not connected.
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 2", "registerInstall false"));
    EXPECT_THAT(sounds->played, ElementsAre("gameover"));
    EXPECT_THAT(students->takeMessages(), ElementsAre("gameOver winner=Ann board=Ann=100,Bob=0"));
    EXPECT_EQ(game.state(), GameState::gameOver);
}

TEST_F(QuestionFlowTest, FinishedGameIsRecordedOnlyWithStudentsAndAnswers)
{
    struct Case
    {
        const char* name;
        bool admit;
        bool answer;
        RelayConnectionState relayState;
        QStringList expected;
    };
    const Case cases[] = {
        {"cloud",
         true,
         true,
         RelayConnectionState::connected,
         {"recordCompletedGame cloud 1", "registerInstall false"}},
        {"relay connecting",
         true,
         true,
         RelayConnectionState::connecting,
         {"recordCompletedGame direct 1", "registerInstall false"}},
        {"no answers", true, false, RelayConnectionState::disconnected, {}},
        {"no students", false, false, RelayConnectionState::disconnected, {}},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        students->students.clear();
        ratings->calls.clear();
        // Only a connected relay gives cloud; a connecting relay still records the game as direct.
        relay->state = c.relayState;
        if (c.admit) {
            students->admit(QStringLiteral("Ann"));
        }
        startQuestions(GameType::regularQuiz, makeDeck(2), noLimit());
        if (c.answer) {
            // S1 is Ann's id as the first student admitted after the roster is cleared. In the
            // no-students case no answer is sent.
            game.receiveAnswer(answer(QStringLiteral("S1"), QStringLiteral("C")));
        }
        game.endGame();
        // For a game that is reported, the completed-game record is made at once; the
        // registerInstall call only arrives after the pending task runs.
        EXPECT_EQ(ratings->calls.size(), c.expected.isEmpty() ? 0 : 1) << c.name << ": registration waits for a task";
        scheduler.runPending();
        EXPECT_EQ(ratings->calls, c.expected) << c.name;
    }
}

TEST_F(QuestionFlowTest, GameOverLeaderboardCarriesTheFirstTwenty)
{
    for (int i = 0; i < 25; ++i) {
        students->admit(QStringLiteral("P%1").arg(i + 1));
    }
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    // S25 is the id of P25, the only student who answers, so P25 leads with 100 and everyone else
    // ties at 0.
    game.receiveAnswer(answer(QStringLiteral("S25"), QStringLiteral("B")));
    game.endGame();

    const auto over = students->payloads<GameOverPayload>();
    ASSERT_EQ(over.size(), 1);
    ASSERT_EQ(over[0].leaderboard.size(), 20);
    EXPECT_EQ(over[0].leaderboard.first().name, QStringLiteral("P25"));
    EXPECT_EQ(over[0].winner, QStringLiteral("P25"));
    // The 24 tied students keep their admission order behind the leader, so the twentieth entry is
    // P19.
    EXPECT_EQ(over[0].leaderboard.last().name, QStringLiteral("P19"));
    // No team list is set, so the game-over payload carries no team standings.
    EXPECT_TRUE(over[0].teams.isEmpty());
}

TEST_F(QuestionFlowTest, TeamGameNamesTheWinningTeam)
{
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Owls"), 0, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Foxes"), 1, {}}});
    students->admit(QStringLiteral("Ann"), QStringLiteral("Owls"));
    const QString bob = students->admit(QStringLiteral("Bob"), QStringLiteral("Foxes"));
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(bob, QStringLiteral("B")));
    students->takeMessages();
    game.endGame();
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("gameOver winner=Foxes board=Bob=100,Ann=0 teams Foxes=100,Owls=0"));
}

} // namespace
} // namespace tallyhoop::test
