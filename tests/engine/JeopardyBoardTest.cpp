#include "EngineFixture.h"
#include "TestSupport.h"
#include "support/SaturatingMath.h"

#include <gmock/gmock.h>

#include <functional>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class JeopardyBoardTest : public EngineFixture
{
protected:
    JeopardyBoardTest()
    {
        ann = students->admit(QStringLiteral("Ann"), QStringLiteral("Red"));
        bob = students->admit(QStringLiteral("Bob"), QStringLiteral("Blue"));
        cid = students->admit(QStringLiteral("Cid"));
    }

    // Two columns of five clues (100 … 500); the third clue of the first column is a Daily Double worth 300.
    static JeopardyBoard boardWithDailyDouble()
    {
        JeopardyBoard board = makeBoard(2, 5);
        board.categories[0].clues[2].isDailyDouble = true;
        return board;
    }

    void start(const JeopardyBoard& board, TimingRules timing = noLimit())
    {
        startJeopardy(board, timing);
        scheduler.runPending();
        students->takeMessages();
        sounds->played.clear();
    }

    void buzzAndWin(const QString& studentId)
    {
        game.receiveBuzz(studentId, std::nullopt);
        advance(GameManager::kBuzzWindow);
        ASSERT_EQ(game.activeBuzzerId(), studentId);
    }

    bool answered(int category, int row) const { return game.activeJeopardyBoard()->clue(category, row)->answered; }

    QString ann, bob, cid;
};

TEST_F(JeopardyBoardTest, APickedClueOpensToEveryoneAndARightAnswerClosesIt)
{
    JeopardyBoard board = makeBoard(2, 2);
    board.categories[0].clues[1].imagePath = QStringLiteral("images/0A1B2C3D.png");
    startJeopardy(board, limit(20));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_TRUE(game.rosterLocked());
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "showing the board sends nothing";

    game.pickClue(0, 1);
    scheduler.runPending();
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_EQ(game.activeJeopardyCategory(), QStringLiteral("C1"));
    EXPECT_EQ(game.activeJeopardyClue()->text, QStringLiteral("C1R2"));
    EXPECT_THAT(students->takeMessages(), ElementsAre("question #1 \"C1R2\" limit=20 points=200", "tick 20"));
    const QuestionPayload question = students->payloads<QuestionPayload>().first();
    EXPECT_TRUE(question.choices.isEmpty());
    EXPECT_EQ(question.gameType, QStringLiteral("Jeopardy"));
    EXPECT_EQ(question.imageURL, QStringLiteral("/deckimage/0A1B2C3D.png"));

    advance(2s);
    game.receiveBuzz(ann, 1900);
    game.receiveBuzz(bob, 1500);
    advance(GameManager::kBuzzWindow);
    sounds->played.clear();
    game.judgeBuzz(true);

    EXPECT_EQ(game.scores(), (GameManager::ScoreTable{{bob, 200}}));
    EXPECT_EQ(game.teamScores(), (GameManager::ScoreTable{{QStringLiteral("Blue"), 200}}));
    EXPECT_TRUE(answered(0, 1));
    EXPECT_FALSE(answered(0, 0));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_FALSE(game.activeJeopardyClue());
    EXPECT_FALSE(game.activeJeopardyCategory());
    EXPECT_FALSE(game.activeBuzzerId());
    EXPECT_THAT(sounds->played, ElementsAre("stopAll", "correct"));
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 19", "tick 18", "buzzResult held by Bob out=[]",
                                                      "Bob< ack ✓ - score=200 #-", "scores Bob=200,Ann=0,Cid=0"));
    advance(1min);
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "the clue's clock stopped";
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
        game.resetForNewGame();
        ScoringRules rules;
        rules.wrongAnswerPenalty = c.penalty;
        rules.lockOutWrongBuzzers = c.lockOut;
        game.setScoringRules(rules);
        start(makeBoard(2, 2), limit(20));
        game.pickClue(1, 0);
        buzzAndWin(bob);
        students->takeMessages();
        sounds->played.clear();
        LogCapture log;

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
        game.pickClue(1, 1);
        buzzAndWin(bob);
    }
}

TEST_F(JeopardyBoardTest, TheDailyDoubleWagerIsCappedAtBothBounds)
{
    struct Case
    {
        const char* name;
        std::optional<qint64> contenderScore;
        qint64 typed;
        qint64 expected;
    };
    const Case cases[] = {
        {"cut to the board's largest clue", 300, 5000, 500},
        {"cut to a larger own score", 800, 5000, 800},
        {"a negative wager becomes 0", 300, -20, 0},
        {"a negative score may still wager the board's largest clue", -200, 5000, 500},
        {"a wager inside the cap stands", std::nullopt, 400, 400},
        {"the largest score and wager", kInt64Max, kInt64Max, kInt64Max},
        {"the smallest wager", kInt64Max, kInt64Min, 0},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        if (c.contenderScore) {
            game.adjustScore(ann, *c.contenderScore);
        }
        start(boardWithDailyDouble(), limit(30));
        LogCapture log;

        game.pickClue(0, 2);
        EXPECT_EQ(game.pendingDailyDouble(), (PendingDailyDouble{0, 2, QStringLiteral("C1"), 300})) << c.name;
        EXPECT_EQ(game.dailyDoubleWager(), 300) << c.name;
        EXPECT_FALSE(game.dailyDoubleContenderId()) << c.name;
        EXPECT_EQ(game.state(), GameState::betweenQuestions) << c.name;
        EXPECT_THAT(sounds->played, ElementsAre("question")) << c.name;
        EXPECT_THAT(students->takeMessages(), IsEmpty()) << c.name;
        EXPECT_EQ(game.dailyDoubleMaxWager(std::nullopt), 500) << c.name;

        game.setDailyDoubleContenderId(ann);
        game.setDailyDoubleWager(c.typed);
        EXPECT_EQ(game.clampedDailyDoubleWager(), c.expected) << c.name;
        game.revealDailyDouble();
        scheduler.runPending();

        EXPECT_FALSE(game.pendingDailyDouble()) << c.name;
        EXPECT_EQ(game.activeWager(), c.expected) << c.name;
        EXPECT_EQ(game.activeBuzzerId(), ann) << c.name;
        EXPECT_TRUE(game.timerPaused()) << c.name;
        EXPECT_EQ(students->takeMessages(),
                  (QStringList{QStringLiteral("question #1 \"C1R3\" limit=30 points=%1").arg(c.expected),
                               "buzzResult held by Ann out=[]", "tick 30"}))
            << c.name;
        EXPECT_THAT(log.texts(QStringLiteral("game")),
                    ElementsAre("daily double picked — category=0 row=2",
                                QStringLiteral("daily double revealed — wager=%1 contender=S1").arg(c.expected)))
            << c.name;
    }
}

TEST_F(JeopardyBoardTest, TheDailyDoubleBelongsToItsContenderAlone)
{
    struct Case
    {
        const char* name;
        bool correct;
        qint64 wager;
        qint64 change;
    };
    const Case cases[] = {
        {"right adds the wager", true, 400, 400},
        {"wrong takes the wager, even with lock-out off", false, 400, -400},
        {"a wager of 0 right changes nothing", true, 0, 0},
        {"a wager of 0 wrong changes nothing", false, 0, 0},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        ScoringRules rules;
        rules.lockOutWrongBuzzers = false;
        game.setScoringRules(rules);
        start(boardWithDailyDouble(), limit(30));
        game.pickClue(0, 2);
        game.setDailyDoubleContenderId(ann);
        game.setDailyDoubleWager(c.wager);
        game.revealDailyDouble();
        advance(5s);

        LogCapture log;
        game.receiveBuzz(bob, 100);
        EXPECT_THAT(log.texts(QStringLiteral("game")),
                    ElementsAre("buzz ignored — S2 lost the race, buzzer already held"))
            << c.name;
        students->takeMessages();

        game.judgeBuzz(c.correct);
        EXPECT_EQ(game.scores().value(ann), c.change) << c.name;
        EXPECT_EQ(game.teamScores().value(QStringLiteral("Red")), c.change) << c.name;
        EXPECT_TRUE(answered(0, 2)) << c.name;
        EXPECT_EQ(game.state(), GameState::betweenQuestions) << c.name;
        EXPECT_FALSE(game.activeWager()) << c.name;
        const QStringList messages = students->takeMessages();
        ASSERT_EQ(messages.size(), 2) << c.name;
        EXPECT_EQ(messages.at(0), QStringLiteral("Ann< ack %1 - score=%2 #-")
                                      .arg(c.correct ? QStringLiteral("✓") : QStringLiteral("✗"))
                                      .arg(c.change))
            << c.name;
        EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("scores "))) << c.name;
    }
}

TEST_F(JeopardyBoardTest, ADailyDoubleWithoutAContenderOnTheRosterIsOpenToAnyBuzz)
{
    struct Case
    {
        const char* name;
        std::optional<QString> contender;
        std::optional<qint64> wager;
        QString log;
    };
    const Case cases[] = {
        {"no one: read to the room, worth its points", std::nullopt, std::nullopt,
         QStringLiteral("daily double revealed — wager=-1 contender=none")},
        {"a contender who left: open, worth the wager", QStringLiteral("S99"), 250,
         QStringLiteral("daily double revealed — wager=250 contender=S99")},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        ScoringRules rules;
        rules.wrongAnswerPenalty = 50;
        game.setScoringRules(rules);
        start(boardWithDailyDouble());
        game.pickClue(0, 2);
        game.setDailyDoubleContenderId(c.contender);
        game.setDailyDoubleWager(250);
        LogCapture log;
        game.revealDailyDouble();

        EXPECT_EQ(game.activeWager(), c.wager) << c.name;
        EXPECT_FALSE(game.activeBuzzerId()) << c.name;
        EXPECT_FALSE(game.timerPaused()) << c.name;
        EXPECT_EQ(students->payloads<QuestionPayload>().first().pointValue, c.wager.value_or(300)) << c.name;
        EXPECT_TRUE(students->payloads<BuzzResultPayload>().isEmpty()) << c.name;
        EXPECT_THAT(log.texts(QStringLiteral("game")), ElementsAre(c.log)) << c.name;

        buzzAndWin(bob);
        game.judgeBuzz(false);
        const qint64 lost = c.wager.value_or(50);
        EXPECT_EQ(game.scores().value(bob), -lost) << c.name;
        // A wager in play closes the clue on a wrong answer; an ordinary clue reopens.
        EXPECT_EQ(game.state(), c.wager ? GameState::betweenQuestions : GameState::inQuestion) << c.name;
        students->clearSent();
    }
}

TEST_F(JeopardyBoardTest, APendingDailyDoubleHoldsTheBoardUntilRevealedOrPutBack)
{
    start(boardWithDailyDouble());
    game.pickClue(0, 2);
    game.setDailyDoubleContenderId(bob);
    game.setDailyDoubleWager(450);

    game.pickClue(1, 0);
    game.pickClue(0, 2);
    EXPECT_FALSE(game.activeJeopardyClue()) << "a second pick waits for the first";
    EXPECT_EQ(game.dailyDoubleWager(), 450);

    game.cancelDailyDouble();
    EXPECT_FALSE(game.pendingDailyDouble());
    EXPECT_FALSE(game.dailyDoubleContenderId());
    EXPECT_EQ(game.dailyDoubleWager(), 0);
    EXPECT_FALSE(answered(0, 2));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_THAT(students->takeMessages(), IsEmpty());

    game.pickClue(0, 2);
    EXPECT_TRUE(game.pendingDailyDouble()) << "put back, it can be picked again";
    EXPECT_EQ(game.dailyDoubleWager(), 300);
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
    const Case cases[] = {
        {"an answered clue",
         [&] {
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
    advance(4s);
    game.pickClue(1, 1);
    EXPECT_EQ(game.activeJeopardyClue()->text, QStringLiteral("C2R2"));
    EXPECT_EQ(game.questionSerial(), 2);
    EXPECT_FALSE(answered(0, 0));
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
    advance(4999ms);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    advance(1ms);
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_TRUE(answered(0, 0));
    QStringList expected{
        "question #1 \"C1R1\" limit=5 points=100", "tick 5", "tick 4", "tick 3", "tick 2", "tick 1", "tick 0"};
    EXPECT_EQ(students->takeMessages(), expected) << "no score broadcast after the clock";

    game.pickClue(0, 1);
    advance(1s);
    students->takeMessages();
    sounds->played.clear();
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
        EXPECT_EQ(game.finalRound().has_value(), c.after != GameState::gameOver) << c.name;
        EXPECT_EQ(game.hasFinalRound(), c.after != GameState::gameOver) << c.name;
    }

    // Every clue with the open clue's id is marked, so two copies of one clue close together.
    game.resetForNewGame();
    JeopardyBoard board = makeBoard(2, 1);
    board.categories[1].clues[0].id = board.categories[0].clues[0].id;
    start(board);
    game.pickClue(0, 0);
    game.closeClue();
    EXPECT_TRUE(answered(1, 0));
    EXPECT_EQ(game.state(), GameState::gameOver);
}

} // namespace
} // namespace tallyhoop::test
