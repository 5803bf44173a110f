/*
 * Tests the Daily Double flow on a Jeopardy board. Picking the clue holds it pending, with a wager
 * that defaults to the clue's value. The host then sets a contender and a wager, and revealing
 * clamps the wager and opens the clue to that contender alone. Judging moves the contender's score
 * by the wager. Each case-table test resets the game and replays the whole pick–reveal–judge
 * sequence, then checks engine state, student messages, sounds and the "game" log together.
 */
#include "JeopardyFixture.h"
#include "TestSupport.h"
#include "support/SaturatingMath.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using DailyDoubleTest = JeopardyFixture;

TEST_F(DailyDoubleTest, TheDailyDoubleWagerIsCappedAtBothBounds)
{
    struct Case
    {
        const char* name;
        // Nothing leaves the contender at zero; a value is applied with adjustScore before the
        // game starts, so it is the score the cap is computed from.
        std::optional<qint64> contenderScore;
        qint64 typed;
        qint64 expected;
    };
    // The cap is the larger of the board's largest clue (500) and the contender's own score. A
    // score of 800 with a typed wager of 5000 gives 800, while a score of -200 still allows 500.
    // kInt64Max for both score and wager must come back unchanged, and kInt64Min clamps to 0, so
    // the clamp must not overflow at either end.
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
        // Resetting first keeps the previous case's score and wager from carrying into this one.
        game.resetForNewGame();
        if (c.contenderScore) {
            game.adjustScore(ann, *c.contenderScore);
        }
        start(boardWithDailyDouble(), limit(30));
        // Created after start, so only the pick and reveal lines land in the capture.
        LogCapture log;

        // Picking the Daily Double at (0, 2) does not open the question: the state stays
        // betweenQuestions, only the "question" sound plays, and students are sent nothing until
        // the reveal.
        game.pickClue(0, 2);
        EXPECT_EQ(game.pendingDailyDouble(), (PendingDailyDouble{0, 2, QStringLiteral("C1"), 300})) << c.name;
        EXPECT_EQ(game.dailyDoubleWager(), 300) << c.name;
        EXPECT_FALSE(game.dailyDoubleContenderId()) << c.name;
        EXPECT_EQ(game.state(), GameState::betweenQuestions) << c.name;
        EXPECT_THAT(sounds->played, ElementsAre("question")) << c.name;
        EXPECT_THAT(students->takeMessages(), IsEmpty()) << c.name;
        // With no contender the cap is just the board's largest clue.
        EXPECT_EQ(game.dailyDoubleMaxWager(std::nullopt), 500) << c.name;

        game.setDailyDoubleContenderId(ann);
        game.setDailyDoubleWager(c.typed);
        // The clamped value previewed here is the one the reveal puts in play.
        EXPECT_EQ(game.clampedDailyDoubleWager(), c.expected) << c.name;
        game.revealDailyDouble();
        // Running pending work sends the question, the buzz result and the first tick that the
        // reveal scheduled.
        scheduler.runPending();

        EXPECT_FALSE(game.pendingDailyDouble()) << c.name;
        EXPECT_EQ(game.activeWager(), c.expected) << c.name;
        EXPECT_EQ(game.activeBuzzerId(), ann) << c.name;
        // The contender holds the buzzer at once and the clock waits paused, so the only tick sent
        // is the full 30.
        EXPECT_TRUE(game.timerPaused()) << c.name;
        // The question's points carry the clamped wager rather than the clue's 300.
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

TEST_F(DailyDoubleTest, TheDailyDoubleBelongsToItsContenderAlone)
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
        // Lock-out is switched off to show that a wrong Daily Double answer still costs the wager
        // and closes the clue.
        rules.lockOutWrongBuzzers = false;
        game.setScoringRules(rules);
        start(boardWithDailyDouble(), limit(30));
        game.pickClue(0, 2);
        game.setDailyDoubleContenderId(ann);
        game.setDailyDoubleWager(c.wager);
        game.revealDailyDouble();
        // Time passes so Bob's buzz arrives while Ann already holds the buzzer from the reveal.
        advance(5s);

        LogCapture log;
        game.receiveBuzz(bob, 100);
        EXPECT_THAT(log.texts(QStringLiteral("game")),
                    ElementsAre("buzz ignored — S2 lost the race, buzzer already held"))
            << c.name;
        // Earlier messages are discarded so only the two sent by judging are counted below.
        students->takeMessages();

        game.judgeBuzz(c.correct);
        EXPECT_EQ(game.scores().value(ann), c.change) << c.name;
        // Ann's team moves by the same amount, so a Daily Double result reaches the contender's
        // team score too.
        EXPECT_EQ(game.teamScores().value(QStringLiteral("Red")), c.change) << c.name;
        EXPECT_TRUE(answered(0, 2)) << c.name;
        EXPECT_EQ(game.state(), GameState::betweenQuestions) << c.name;
        // The wager is cleared after judging, so the next clue is worth its own points.
        EXPECT_FALSE(game.activeWager()) << c.name;
        const QStringList messages = students->takeMessages();
        ASSERT_EQ(messages.size(), 2) << c.name;
        // The ack prints "-" for the answer value and the serial, since a buzz answer carries
        // neither.
        EXPECT_EQ(messages.at(0), QStringLiteral("Ann< ack %1 - score=%2 #-")
                                      .arg(c.correct ? QStringLiteral("✓") : QStringLiteral("✗"))
                                      .arg(c.change))
            << c.name;
        EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("scores "))) << c.name;
        EXPECT_EQ(students->payloads<AnswerAckPayload>().last().pointsAwarded, c.change) << c.name;
    }
}

TEST_F(DailyDoubleTest, ADailyDoubleWithoutAContenderOnTheRosterIsOpenToAnyBuzz)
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
        // Nothing means no contender was chosen; "S99" is an id that was never admitted, standing
        // for a student who left.
        game.setDailyDoubleContenderId(c.contender);
        game.setDailyDoubleWager(250);
        LogCapture log;
        game.revealDailyDouble();

        // Without a contender no wager is in play; an absent contender still leaves the typed 250
        // as the stake.
        EXPECT_EQ(game.activeWager(), c.wager) << c.name;
        EXPECT_FALSE(game.activeBuzzerId()) << c.name;
        EXPECT_FALSE(game.timerPaused()) << c.name;
        // The question falls back to the clue's 300 points when there is no wager.
        EXPECT_EQ(students->payloads<QuestionPayload>().first().pointValue, c.wager.value_or(300)) << c.name;
        // No buzz result is sent because nobody holds the buzzer after the reveal.
        EXPECT_TRUE(students->payloads<BuzzResultPayload>().isEmpty()) << c.name;
        EXPECT_THAT(log.texts(QStringLiteral("game")), ElementsAre(c.log)) << c.name;

        buzzAndWin(bob);
        game.judgeBuzz(false);
        // A wrong answer costs the wager when one is in play, and otherwise the 50
        // wrongAnswerPenalty set above.
        const qint64 lost = c.wager.value_or(50);
        EXPECT_EQ(game.scores().value(bob), -lost) << c.name;
        // A wager in play closes the clue on a wrong answer; an ordinary clue reopens.
        EXPECT_EQ(game.state(), c.wager ? GameState::betweenQuestions : GameState::inQuestion) << c.name;
        // Clearing matters because payloads() reads every message ever sent, and first() must see
        // this case's question.
        students->clearSent();
    }
}

TEST_F(DailyDoubleTest, APendingDailyDoubleHoldsTheBoardUntilRevealedOrPutBack)
{
    start(boardWithDailyDouble());
    game.pickClue(0, 2);
    game.setDailyDoubleContenderId(bob);
    game.setDailyDoubleWager(450);

    // A second pick, of another clue or of the same one, is ignored while a Daily Double is
    // pending.
    game.pickClue(1, 0);
    game.pickClue(0, 2);
    EXPECT_FALSE(game.activeJeopardyClue()) << "a second pick waits for the first";
    EXPECT_EQ(game.dailyDoubleWager(), 450);

    // Cancelling clears the contender and wager, leaves the clue unanswered and sends nothing.
    game.cancelDailyDouble();
    EXPECT_FALSE(game.pendingDailyDouble());
    EXPECT_FALSE(game.dailyDoubleContenderId());
    EXPECT_EQ(game.dailyDoubleWager(), 0);
    EXPECT_FALSE(answered(0, 2));
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_THAT(students->takeMessages(), IsEmpty());

    game.pickClue(0, 2);
    EXPECT_TRUE(game.pendingDailyDouble()) << "put back, it can be picked again";
    // Picking again starts over from the clue's value, not from the 450 typed before.
    EXPECT_EQ(game.dailyDoubleWager(), 300);
}

} // namespace
} // namespace tallyhoop::test
