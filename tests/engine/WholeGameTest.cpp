/*
 * Plays one whole game per game type through the engine, from start to game over: a regular quiz,
 * a flashcard race, a survey, a buzzer team quiz, and Jeopardy with a Daily Double and a final
 * round. Each test admits students into the fixture's fake student service, starts a game, and
 * drives time with advance() and the scheduler. It then compares the text of messages sent to
 * students, which takeMessages() drains, along with sounds, rating calls, scores and answer
 * tallies. Most tests end by checking that no timer is left pending.
 */
#include "EngineFixture.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// "tick from" … "tick to", counting down.
QStringList ticks(int from, int to)
{
    // For example, ticks(5, 0) gives six lines, from "tick 5" down to "tick 0"; when from is less
    // than to, the list is empty.
    QStringList lines;
    for (int remaining = from; remaining >= to; --remaining) {
        lines.append(QStringLiteral("tick %1").arg(remaining));
    }
    return lines;
}

using WholeGameTest = EngineFixture;

TEST_F(WholeGameTest, RegularQuiz)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    const QString bob = students->admit(QStringLiteral("Bob"));
    // The two questions are correct on B and C. The second is worth 0, which the messages show as
    // 100 points.
    startGame(GameType::regularQuiz, makeDeck(2, {QStringLiteral("B"), QStringLiteral("C")}, {100, 0}), limit(5));
    ASSERT_EQ(game.state(), GameState::lobby);
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "the lobby sends nothing";

    game.startFromLobby();
    // Runs the scheduled work so the opening scores, question and first tick reach the students.
    scheduler.runPending();
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("scores Ann=0,Bob=0 held by #1", "question #1 \"Q1\" limit=5 points=100", "tick 5"));

    advance(1s);
    ASSERT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"), 900, 1)));
    advance(500ms);
    ASSERT_TRUE(game.receiveAnswer(answer(bob, QStringLiteral("A"), 1400, 1)));
    // Once both students have answered, the question is revealed straight away rather than at the
    // end of the 5-second clock.
    EXPECT_EQ(game.state(), GameState::revealing) << "everyone answered";
    // Each answer's ack is followed by a scores line; the reveal then sends the answer and the
    // scores once more.
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 4", "Ann< ack ✓ B score=100 #1", "scores Ann=100,Bob=0",
                                                      "Bob< ack ✗ A score=0 #1", "reveal B", "scores Ann=100,Bob=0"));

    // Ten more seconds pass without the index moving, because a regular quiz waits for the
    // teacher.
    advance(10s); // no auto-advance: the teacher moves on
    EXPECT_EQ(game.currentQuestionIndex(), 1);
    game.openNextQuestion();
    // The 5-second limit ends at 5000 ms, so at 4999 ms the question is still open.
    advance(4999ms);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    advance(1ms);
    EXPECT_EQ(game.state(), GameState::revealing) << "the clock ran out";
    EXPECT_THAT(
        students->takeMessages(),
        ElementsAreArray(QStringList{"scores Ann=100,Bob=0 held by #2", "question #2 \"Q2\" limit=5 points=100"} +
                         ticks(5, 0) + QStringList{"reveal C", "scores Ann=100,Bob=0"}));

    game.openNextQuestion();
    EXPECT_EQ(game.state(), GameState::gameOver);
    // Runs the scheduled work so the gameOver message is sent.
    scheduler.runPending();
    EXPECT_THAT(students->takeMessages(), ElementsAre("gameOver winner=Ann board=Ann=100,Bob=0"));

    // In every test here, the first number of a tally matches correct answers and the second
    // matches answers given.
    EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{ann, {1, 1}}, {bob, {0, 1}}}));
    EXPECT_EQ(game.scores(), (GameManager::ScoreTable{{ann, 100}, {bob, 0}}));
    EXPECT_THAT(sounds->played,
                ElementsAre("question", "tick_urgent", "tick_urgent", "correct", "question", "tick_urgent",
                            "tick_urgent", "tick_urgent", "tick_urgent", "tick_urgent", "correct", "gameover"));
    // Across these tests, the number after "direct" equals the number of admitted students.
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 2", "registerInstall false"));
    // The PIN is set once, and the roster is locked twice.
    EXPECT_THAT(students->calls, ElementsAre(QStringLiteral("setCurrentPIN ") + game.currentPIN(),
                                             "setRosterLocked true", "setRosterLocked true"));
    // Checks that no timer outlives the game.
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(WholeGameTest, FlashcardRaceAdvancesByItself)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    TimingRules timing = noLimit();
    // The next question opens 2 seconds after each reveal, with no teacher action.
    timing.reviewPauseDuration = 2;
    startQuestions(GameType::flashcardRace, makeDeck(3), timing);
    // The race shows a 15-second limit even though noLimit() is passed; the survey below, given
    // the same rules, shows 0.
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("scores Ann=0 held by #1", "question #1 \"Q1\" limit=15 points=100", "tick 15"));

    // Question 1: answered at 2 s, which reveals it; question 2 opens 2 s later.
    advance(2s);
    game.receiveAnswer(answer(ann, QStringLiteral("B"), 1800));
    // Two seconds in, ticks 14 and 13 have gone out before the ack. The answer reveals the
    // question at once.
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 14", "tick 13", "Ann< ack ✓ B score=100 #1",
                                                      "scores Ann=100", "reveal B", "scores Ann=100"));
    // 1999 ms after the reveal the second question is not yet open; it opens at exactly 2000 ms.
    advance(1999ms);
    EXPECT_EQ(game.currentQuestionIndex(), 1);
    advance(1ms);
    EXPECT_EQ(game.currentQuestionIndex(), 2);

    // Question 2: nobody answers; the clock reveals it after 15 s and question 3 opens 2 s later.
    advance(15s);
    // Fifteen seconds with no answer run the clock out, sending every tick from 15 down to 0.
    EXPECT_EQ(game.state(), GameState::revealing);
    advance(2s);
    EXPECT_EQ(game.currentQuestionIndex(), 3);
    EXPECT_THAT(students->takeMessages(),
                ElementsAreArray(QStringList{"scores Ann=100 held by #2", "question #2 \"Q2\" limit=15 points=100"} +
                                 ticks(15, 0) +
                                 QStringList{"reveal B", "scores Ann=100", "scores Ann=100 held by #3",
                                             "question #3 \"Q3\" limit=15 points=100", "tick 15"}));

    // Question 3, the last: a wrong answer reveals it, and the game ends after the review pause.
    advance(1s);
    // The wrong answer reveals the last question, and the game ends when the 2-second review pause
    // runs out.
    game.receiveAnswer(answer(ann, QStringLiteral("A"), 700));
    advance(1999ms);
    EXPECT_EQ(game.state(), GameState::revealing);
    advance(1ms);
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("tick 14", "Ann< ack ✗ A score=100 #3", "scores Ann=100", "reveal B", "scores Ann=100",
                            "gameOver winner=Ann board=Ann=100"));
    // Ann answered the first and third questions and was right once; the unanswered second
    // question does not count.
    EXPECT_EQ(game.answerTallies().value(ann), (GameManager::AnswerTally{1, 2}));
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 1", "registerInstall false"));
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(WholeGameTest, SurveyPoll)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    const QString bob = students->admit(QStringLiteral("Bob"));
    startQuestions(GameType::survey, makeDeck(2), noLimit());
    // The question payload carries the game type's display name.
    EXPECT_EQ(students->payloads<QuestionPayload>().first().gameType, QStringLiteral("Survey / Poll"));

    game.receiveAnswer(answer(ann, QStringLiteral("C")));
    advance(3s);
    game.receiveAnswer(answer(bob, QStringLiteral("A")));
    // The question closes only when every active student has voted.
    EXPECT_EQ(game.state(), GameState::revealing) << "every active student voted";

    game.openNextQuestion();
    game.receiveAnswer(answer(ann, QStringLiteral("D")));
    ASSERT_TRUE(game.canReveal());
    // Only Ann voted on the second question, so the teacher reveals it by hand.
    game.reveal();
    game.openNextQuestion();
    EXPECT_EQ(game.state(), GameState::gameOver);
    // The results read the final question and its votes: the teacher's last Next → must not empty them.
    ASSERT_TRUE(game.currentQuestion().has_value());
    EXPECT_EQ(game.currentQuestion()->text, QStringLiteral("Q2"));
    EXPECT_EQ(game.answersThisQuestion().size(), 1);
    scheduler.runPending();

    // Votes are acked with score "-", no scores lines are sent, and gameOver names no winner.
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("question #1 \"Q1\" limit=0 points=100", "Ann< ack ✗ C score=- #1",
                            "Bob< ack ✗ A score=- #1", "question #2 \"Q2\" limit=0 points=100",
                            "Ann< ack ✗ D score=- #2", "gameOver winner= board="));
    EXPECT_TRUE(game.scores().isEmpty());
    // Survey votes count as answers but are never counted as correct.
    EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{ann, {0, 2}}, {bob, {0, 1}}}));
    EXPECT_THAT(sounds->played, ElementsAre("question", "question")) << "a survey reveals and ends in silence";
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 2", "registerInstall false"));
}

TEST_F(WholeGameTest, TeamQuiz)
{
    const QString ann = students->admit(QStringLiteral("Ann"), QStringLiteral("Red"));
    const QString bob = students->admit(QStringLiteral("Bob"), QStringLiteral("Blue"));
    const QString cid = students->admit(QStringLiteral("Cid"), QStringLiteral("Blue"));
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Red"), 0, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Blue"), 1, {}}});
    ScoringRules rules;
    // A wrong buzz costs 25 points.
    rules.wrongAnswerPenalty = 25;
    game.setScoringRules(rules);
    // The second question is worth 0.
    startQuestions(GameType::teamQuiz, makeDeck(2, {QStringLiteral("B")}, {100, 0}), limit(20));
    EXPECT_THAT(students->takeMessages(), ElementsAre("question #1 \"Q1\" limit=20 points=100", "tick 20"));

    // Question 1: Bob thought for less time than Ann, though he arrived 100 ms later, and wins the race.
    advance(3s);
    game.receiveBuzz(ann, 2900);
    advance(100ms);
    game.receiveBuzz(bob, 2500);
    advance(50ms);
    // Each race in these tests is read 150 ms after its first buzz: Ann at 3.0 s, Bob at 3.1 s,
    // read at 3.15 s.
    EXPECT_EQ(game.activeBuzzerName(), QStringLiteral("Bob"));
    // Bob drops to −25 and is put in the out list, and the buzzer reopens.
    game.markBuzzWrong();
    game.receiveBuzz(bob, 100); // locked out, even after reloading his page
    advance(1s);
    game.receiveBuzz(cid, 3500);
    advance(150ms);
    // A correct mark moves a team quiz between questions instead of into a reveal phase.
    game.markBuzzCorrect();
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    // Blue's total is Cid's 100 plus Bob's −25, giving 75.
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("tick 19", "tick 18", "tick 17", "buzzResult held by Bob out=[]",
                            "Bob< ack ✗ - score=-25 #-", "scores Ann=0,Cid=0,Bob=-25 teams Red=0,Blue=-25",
                            "buzzResult open out=[Bob]", "tick 16", "buzzResult held by Cid out=[Bob]",
                            "Cid< ack ✓ - score=100 #-", "scores Cid=100,Ann=0,Bob=-25 teams Blue=75,Red=0"));

    // Question 2, the last, worth 0: the default 100 points, and the game ends.
    game.openNextQuestion();
    // With no think times, arrival order decides the race.
    game.receiveBuzz(bob, std::nullopt);
    game.receiveBuzz(ann, std::nullopt);
    advance(150ms);
    EXPECT_EQ(game.activeBuzzerId(), bob) << "without think times the first arrival wins";
    game.markBuzzCorrect();
    // A correct mark on the last question ends the game directly.
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("question #2 \"Q2\" limit=20 points=100", "tick 20", "buzzResult held by Bob out=[]",
                            "Bob< ack ✓ - score=75 #-", "scores Cid=100,Bob=75,Ann=0 teams Blue=175,Red=0",
                            "gameOver winner=Blue board=Cid=100,Bob=75,Ann=0 teams Blue=175,Red=0"));
    // Ann has no tally because she buzzed but never held the buzzer.
    EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{bob, {1, 2}}, {cid, {1, 1}}}));
    // Waiting a minute adds no rating call and leaves no timer.
    advance(1min);
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 3", "registerInstall false"));
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(WholeGameTest, JeopardyWithADailyDoubleAndAFinalRound)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    const QString bob = students->admit(QStringLiteral("Bob"));
    const QString cid = students->admit(QStringLiteral("Cid"));
    ScoringRules rules;
    rules.wrongAnswerPenalty = 50;
    game.setScoringRules(rules);
    // Two categories of two clues each. The messages show row 1 worth 100 and row 2 worth 200.
    JeopardyBoard board = makeBoard(2, 2);
    board.categories[1].clues[1].isDailyDouble = true;
    board.finalRound = makeFinalRound();
    startJeopardy(board, limit(20));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);

    // C1R1: Bob wins the race and is wrong; locked out, he cannot buzz again; Ann then takes it.
    game.pickClue(0, 0);
    advance(2s);
    game.receiveBuzz(ann, 1800);
    advance(50ms);
    game.receiveBuzz(bob, 1200);
    advance(100ms);
    // Bob's wrong answer costs the 50-point penalty, and the buzzer reopens with Bob out.
    game.judgeBuzz(false);
    // Bob's buzz is refused because he is out, and Ann's buzz, sent without a think time, wins the
    // reopened race.
    game.receiveBuzz(bob, 0);
    game.receiveBuzz(ann, std::nullopt);
    advance(150ms);
    game.judgeBuzz(true);
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("question #1 \"C1R1\" limit=20 points=100", "tick 20", "tick 19", "tick 18",
                            "buzzResult held by Bob out=[]", "Bob< ack ✗ - score=-50 #-", "buzzResult open out=[Bob]",
                            "scores Ann=0,Cid=0,Bob=-50", "buzzResult held by Ann out=[Bob]",
                            "Ann< ack ✓ - score=100 #-", "scores Ann=100,Cid=0,Bob=-50"));

    // C2R2, the Daily Double: Bob, at −50, may wager up to the board's largest clue, 200.
    game.pickClue(1, 1);
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    // The teacher names Bob as contender; his 1000 wager is clamped to 200, the board's largest
    // clue.
    game.setDailyDoubleContenderId(bob);
    game.setDailyDoubleWager(1000);
    EXPECT_EQ(game.clampedDailyDoubleWager(), 200);
    game.revealDailyDouble();
    // Ann's buzz during the Daily Double does not take the buzzer from Bob.
    game.receiveBuzz(ann, 0);
    advance(5s);
    // A wrong Daily Double costs the wager and not the penalty: −50 − 200 = −250.
    game.judgeBuzz(false);
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("question #2 \"C2R2\" limit=20 points=200", "buzzResult held by Bob out=[]", "tick 20",
                            "Bob< ack ✗ - score=-250 #-", "scores Ann=100,Cid=0,Bob=-250"));

    // C1R2 runs out of time; C2R1 goes to Cid and ends the board.
    game.pickClue(0, 1);
    // The 20-second clock runs out and the board returns between questions with no score change.
    advance(20s);
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    game.pickClue(1, 0);
    game.receiveBuzz(cid, 500);
    advance(150ms);
    // Drains the messages of the timed-out clue and of Cid's buzz.
    students->takeMessages();
    game.judgeBuzz(true);
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    ASSERT_TRUE(game.finalRound());
    EXPECT_TRUE(game.allCluesAnswered());
    // Each wagering max is the contender's score floored at 0: Bob's −250 gives 0.
    EXPECT_THAT(students->takeMessages(), ElementsAre("Cid< ack ✓ - score=100 #-", "scores Ann=100,Cid=100,Bob=-250",
                                                      "Ann< finalRound wagering max=100 limit=0 wager=- said=-",
                                                      "Bob< finalRound wagering max=0 limit=0 wager=- said=-",
                                                      "Cid< finalRound wagering max=100 limit=0 wager=- said=-"));

    // The final round: wagers held to each contender's score, answers, marks, and the wagers applied once.
    game.receiveFinalWager(ann, 100);
    // The wagers are held to the maximums: Ann 100 stays 100, Bob 50 becomes 0, and Cid 500
    // becomes 100.
    game.receiveFinalWager(bob, 50);
    game.receiveFinalWager(cid, 500);
    game.showFinalClue();
    advance(5s);
    game.receiveFinalAnswer(ann, QStringLiteral("the Nile"));
    game.receiveFinalAnswer(cid, QStringLiteral("the Amazon"));
    game.showFinalAnswer();
    game.judgeFinalAnswer(ann, true);
    game.judgeFinalAnswer(bob, false);
    game.judgeFinalAnswer(cid, false);
    ASSERT_TRUE(game.finalRound()->allJudged());
    students->takeMessages();
    game.finishFinalRound();
    // The second finish must not apply the wagers again.
    game.finishFinalRound();

    EXPECT_EQ(game.state(), GameState::gameOver);
    // Ann gains 100 to reach 200, Bob loses 0 and stays at −250, and Cid loses 100 to reach 0.
    EXPECT_EQ(game.scores(), (GameManager::ScoreTable{{ann, 200}, {bob, -250}, {cid, 0}}));
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("scores Ann=200,Cid=0,Bob=-250", "gameOver winner=Ann board=Ann=200,Cid=0,Bob=-250"));
    // Four clues were opened; the final round does not raise the serial.
    EXPECT_EQ(game.questionSerial(), 4);
    advance(1min);
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

} // namespace
} // namespace tallyhoop::test
