/*
 * Tests Jeopardy play on a board. Picking a clue opens it to everyone, buzzes are collected for a
 * buzz window before one holder is chosen, and judging, the clock or closeClue marks the clue
 * answered and returns to the board. Players come from the Jeopardy fixture: ann, bob on team
 * Blue, and cid. makeBoard(categories, rows) names clues like C1R2 and values them at 100 per row.
 * answered(category, row) reads a clue's flag. students->takeMessages() returns the messages sent
 * as text and clears them, so each check sees only what was sent since the last one.
 */
#include "JeopardyFixture.h"
#include "TestSupport.h"

#include <gmock/gmock.h>

#include <functional>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using JeopardyBoardTest = JeopardyFixture;

TEST_F(JeopardyBoardTest, APickedClueOpensToEveryoneAndARightAnswerClosesIt)
{
    JeopardyBoard board = makeBoard(2, 2);
    board.categories[0].clues[1].imagePath = QStringLiteral("images/0A1B2C3D.png");
    // The game waits on the board in betweenQuestions, with the roster already locked.
    startJeopardy(board, limit(20));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_TRUE(game.rosterLocked());
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "showing the board sends nothing";

    game.pickClue(0, 1);
    // runPending fires the timers already due, so the question message and the first tick are sent
    // before the check.
    scheduler.runPending();
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_EQ(game.activeJeopardyCategory(), QStringLiteral("C1"));
    EXPECT_EQ(game.activeJeopardyClue()->text, QStringLiteral("C1R2"));
    EXPECT_THAT(students->takeMessages(), ElementsAre("question #1 \"C1R2\" limit=20 points=200", "tick 20"));
    const QuestionPayload question = students->payloads<QuestionPayload>().first();
    EXPECT_TRUE(question.choices.isEmpty());
    EXPECT_EQ(question.gameType, QStringLiteral("Jeopardy"));
    // The image path becomes a /deckimage/ URL that keeps only the file name.
    EXPECT_EQ(question.imageURL, QStringLiteral("/deckimage/0A1B2C3D.png"));

    advance(2s);
    // Ann buzzes with 1900 and Bob with 1500 within the window; when it ends, Bob, with the
    // smaller value, holds the clue.
    game.receiveBuzz(ann, 1900);
    game.receiveBuzz(bob, 1500);
    advance(GameManager::kBuzzWindow);
    sounds->played.clear();
    game.judgeBuzz(true);

    // Row 2 is worth 200 points, credited to Bob and to his team Blue.
    EXPECT_EQ(game.scores(), (GameManager::ScoreTable{{bob, 200}}));
    EXPECT_EQ(game.teamScores(), (GameManager::ScoreTable{{QStringLiteral("Blue"), 200}}));
    EXPECT_TRUE(answered(0, 1));
    EXPECT_FALSE(answered(0, 0));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_FALSE(game.activeJeopardyClue());
    EXPECT_FALSE(game.activeJeopardyCategory());
    EXPECT_FALSE(game.activeBuzzerId());
    EXPECT_THAT(sounds->played, ElementsAre("stopAll", "correct"));
    // Two seconds passed before the buzzes, hence ticks 19 and 18 before the judging messages.
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 19", "tick 18", "buzzResult held by Bob out=[]",
                                                      "Bob< ack ✓ - score=200 #-", "scores Bob=200,Ann=0,Cid=0"));
    // A minute later no tick arrives, because closing the clue stopped its clock.
    advance(1min);
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "the clue's clock stopped";
}

TEST_F(JeopardyBoardTest, TheBuzzersAcknowledgementCarriesTheCluesValueApartFromACorrection)
{
    startJeopardy(makeBoard(2, 2), limit(20));
    game.pickClue(0, 1);
    // A manual +50 correction before the buzz: the acknowledgement must report 200 awarded and a
    // new score of 250.
    game.adjustScore(bob, 50);
    game.scheduleScoreBroadcast(true);
    game.receiveBuzz(bob, 1500);
    advance(GameManager::kBuzzWindow);
    // Drop earlier messages so that only the judging's acknowledgement is counted.
    students->clearSent();

    game.judgeBuzz(true);
    const auto acks = students->payloads<AnswerAckPayload>();
    ASSERT_EQ(acks.size(), 1);
    EXPECT_EQ(acks.first().pointsAwarded, 200);
    EXPECT_EQ(acks.first().newScore, 250);
}

TEST_F(JeopardyBoardTest, AWrongBuzzOnAnOrdinaryClueReopensBuzzing)
{
    struct Case
    {
        const char* name;
        qint64 penalty;
        bool lockOut;
        QStringList messages;
        std::optional<QString> holderAfterRebuzz;
    };
    // With lock-out on, Bob's rebuzz is ignored and nobody holds the clue. With lock-out off and a
    // penalty of 50, Bob drops to -50 and wins the clue again. Scores are listed highest first, so
    // Bob at -50 comes last.
    const Case cases[] = {
        {"penalty 0, lock-out on",
         0,
         true,
         {"Bob< ack ✗ - score=0 #-", "buzzResult open out=[Bob]", "scores Ann=0,Bob=0,Cid=0"},
         std::nullopt},
        {"penalty 50, lock-out off",
         50,
         false,
         {"Bob< ack ✗ - score=-50 #-", "buzzResult open out=[]", "scores Ann=0,Cid=0,Bob=-50"},
         bob},
    };
    for (const auto& c : cases) {
        // Each row starts from a reset, so the rules and lock-outs of the previous row don't carry
        // over.
        game.resetForNewGame();
        ScoringRules rules;
        rules.wrongAnswerPenalty = c.penalty;
        rules.lockOutWrongBuzzers = c.lockOut;
        game.setScoringRules(rules);
        start(makeBoard(2, 2), limit(20));
        game.pickClue(1, 0);
        // buzzAndWin makes Bob the holder of the clue.
        buzzAndWin(bob);
        students->takeMessages();
        sounds->played.clear();
        LogCapture log;

        // A wrong answer keeps the clue open with its clock running and leaves it unanswered.
        game.judgeBuzz(false);
        EXPECT_EQ(students->takeMessages(), c.messages) << c.name;
        EXPECT_EQ(game.scores().value(bob), -c.penalty) << c.name;
        EXPECT_EQ(game.teamScores().value(QStringLiteral("Blue")), -c.penalty) << c.name;
        EXPECT_THAT(sounds->played, ElementsAre("wrong")) << c.name;
        EXPECT_EQ(game.state(), GameState::inQuestion) << c.name;
        EXPECT_TRUE(game.activeJeopardyClue()) << c.name;
        EXPECT_FALSE(game.timerPaused()) << c.name;
        EXPECT_FALSE(answered(1, 0)) << c.name;
        if (c.lockOut) {
            EXPECT_THAT(log.texts(QStringLiteral("game")),
                        ElementsAre("buzz judged wrong — S2 locked out, 1 locked out on this clue"));
        }

        game.receiveBuzz(bob, std::nullopt);
        advance(GameManager::kBuzzWindow);
        EXPECT_EQ(game.activeBuzzerId(), c.holderAfterRebuzz) << c.name;

        // The next clue lets everyone buzz again.
        game.closeClue();
        // A new clue clears the lock-out, so Bob can win it even in the lock-out row.
        game.pickClue(1, 1);
        buzzAndWin(bob);
    }
}

TEST_F(JeopardyBoardTest, PicksThatDoNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        int category;
        int row;
    };
    // Each case has a setUp that runs before the pick under test, and the pick's coordinates.
    const Case cases[] = {
        {"an answered clue",
         [&] {
             // Opening and then closing clue 0,0 marks it answered, so picking it again must do
             // nothing.
             game.pickClue(0, 0);
             game.closeClue();
         },
         0, 0},
        {"a negative column", [] {}, -1, 0},
        {"a column past the board", [] {}, 2, 0},
        {"a row past the column", [] {}, 0, 2},
        {"another game type", [&] { game.setSelectedGameType(GameType::teamQuiz); }, 0, 1},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        start(makeBoard(2, 2));
        c.setUp();
        // Take the serial and state after setUp, so that any change made by the pick shows up.
        const qint64 serial = game.questionSerial();
        const GameState state = game.state();
        students->takeMessages();
        sounds->played.clear();

        game.pickClue(c.category, c.row);
        EXPECT_FALSE(game.activeJeopardyClue()) << c.name;
        EXPECT_FALSE(game.pendingDailyDouble()) << c.name;
        EXPECT_EQ(game.questionSerial(), serial) << c.name;
        EXPECT_EQ(game.state(), state) << c.name;
        EXPECT_THAT(students->takeMessages(), IsEmpty()) << c.name;
        EXPECT_THAT(sounds->played, IsEmpty()) << c.name;
    }
}

TEST_F(JeopardyBoardTest, PickingOverAnOpenClueReplacesItAndLeavesItOnTheBoard)
{
    start(makeBoard(2, 2), limit(10));
    game.pickClue(0, 0);
    // Four seconds into a ten-second clue.
    advance(4s);
    // The new pick replaces the open clue, the serial moves to 2, and clue 0,0 stays unanswered.
    game.pickClue(1, 1);
    EXPECT_EQ(game.activeJeopardyClue()->text, QStringLiteral("C2R2"));
    EXPECT_EQ(game.questionSerial(), 2);
    EXPECT_FALSE(answered(0, 0));
    // Thirteen seconds in total, nine of them on the new clue, and it is still open; one more
    // second closes it by its clock.
    advance(9s);
    EXPECT_EQ(game.state(), GameState::inQuestion) << "the new clue has a whole clock of its own";
    advance(1s);
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_TRUE(answered(1, 1));
    EXPECT_FALSE(answered(0, 0));
}

TEST_F(JeopardyBoardTest, TheClockAndSkipCloseAClueWithoutScoringOrMessages)
{
    start(makeBoard(2, 2), limit(5));
    game.pickClue(0, 0);
    // At 4999 ms the clue is still open; one more millisecond reaches the 5-second limit and the
    // clock closes it.
    advance(4999ms);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    advance(1ms);
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_TRUE(answered(0, 0));
    // Ticks count down from 5 to 0, one per second, with no score message after them.
    QStringList expected{
        "question #1 \"C1R1\" limit=5 points=100", "tick 5", "tick 4", "tick 3", "tick 2", "tick 1", "tick 0"};
    EXPECT_EQ(students->takeMessages(), expected) << "no score broadcast after the clock";

    game.pickClue(0, 1);
    advance(1s);
    students->takeMessages();
    sounds->played.clear();
    // closeClue marks the clue answered while sending, playing and scoring nothing.
    game.closeClue();
    EXPECT_TRUE(answered(0, 1));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_THAT(students->takeMessages(), IsEmpty());
    EXPECT_THAT(sounds->played, IsEmpty());
    EXPECT_TRUE(game.scores().isEmpty());
}

TEST_F(JeopardyBoardTest, JudgingWithNobodyHoldingTheClueClosesItAndSendsScores)
{
    start(makeBoard(2, 2));
    game.pickClue(1, 1);
    students->takeMessages();
    // Nobody buzzed, so judging awards no one, yet it still closes the clue and sends scores with
    // every player at 0.
    game.judgeBuzz(true);
    EXPECT_TRUE(answered(1, 1));
    EXPECT_TRUE(game.scores().isEmpty());
    EXPECT_THAT(students->takeMessages(), ElementsAre("scores Ann=0,Bob=0,Cid=0"));
}

TEST_F(JeopardyBoardTest, ClosingTheLastClueEndsTheBoard)
{
    struct Case
    {
        const char* name;
        std::optional<JeopardyFinalRound> finalRound;
        GameState after;
    };
    // A final round whose category is only whitespace counts as empty.
    JeopardyFinalRound blank;
    blank.id = QUuid::createUuid();
    blank.category = QStringLiteral("  ");
    const Case cases[] = {
        {"no final round: game over", std::nullopt, GameState::gameOver},
        {"an empty final round: game over", blank, GameState::gameOver},
        {"a final round: it starts", makeFinalRound(), GameState::betweenQuestions},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        JeopardyBoard board = makeBoard(1, 2);
        board.finalRound = c.finalRound;
        start(board);
        game.pickClue(0, 0);
        game.closeClue();
        EXPECT_EQ(game.state(), GameState::betweenQuestions) << c.name;
        game.pickClue(0, 1);
        game.closeClue();
        EXPECT_EQ(game.state(), c.after) << c.name;
        // finalRound() and hasFinalRound() are set only when a final round actually starts.
        EXPECT_EQ(game.finalRound().has_value(), c.after != GameState::gameOver) << c.name;
        EXPECT_EQ(game.hasFinalRound(), c.after != GameState::gameOver) << c.name;
    }

    // Every clue with the open clue's id is marked, so two copies of one clue close together.
    game.resetForNewGame();
    JeopardyBoard board = makeBoard(2, 1);
    // The second category's clue is given the first one's id, so closing one marks both and leaves
    // nothing on the board.
    board.categories[1].clues[0].id = board.categories[0].clues[0].id;
    start(board);
    game.pickClue(0, 0);
    game.closeClue();
    EXPECT_TRUE(answered(1, 0));
    EXPECT_EQ(game.state(), GameState::gameOver);
}

} // namespace
} // namespace tallyhoop::test
