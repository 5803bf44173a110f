#include "EngineFixture.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;

// Judged Jeopardy answers count toward the answering student's tally, as answers do in the other game types, so a
// Jeopardy game's results show real counts and the finished game is reported for rating.
class JeopardyTallyTest : public EngineFixture
{
protected:
    JeopardyTallyTest()
    {
        ann = students->admit(QStringLiteral("Ann"), QStringLiteral("Red"));
        bob = students->admit(QStringLiteral("Bob"), QStringLiteral("Red"));
        cid = students->admit(QStringLiteral("Cid"), QStringLiteral("Blue"));
    }

    // One column: an ordinary clue, then a Daily Double; with a final round.
    void startBoard()
    {
        JeopardyBoard board = makeBoard(1, 2);
        board.categories[0].clues[1].isDailyDouble = true;
        board.finalRound = makeFinalRound();
        startJeopardy(board);
    }

    void buzz(const QString& studentId)
    {
        game.receiveBuzz(studentId, std::nullopt);
        advance(GameManager::kBuzzWindow);
    }

    QString ann, bob, cid;
};

TEST_F(JeopardyTallyTest, CluesDailyDoublesAndFinalAnswersCountForTheStudentWhoAnswered)
{
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Red"), 0, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Blue"), 1, {}}});
    startBoard();

    game.pickClue(0, 0);
    buzz(bob);
    game.judgeBuzz(false);
    buzz(ann);
    game.judgeBuzz(true);
    EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{ann, {1, 1}}, {bob, {0, 1}}}));

    game.pickClue(0, 1);
    game.setDailyDoubleContenderId(cid);
    game.setDailyDoubleWager(100);
    game.revealDailyDouble();
    game.judgeBuzz(false);
    EXPECT_EQ(game.answerTallies().value(cid), (GameManager::AnswerTally{0, 1}));

    // The final round is played by teams: the answer that stands is the last teammate's, and a team that sent no
    // answer adds nothing even when marked.
    ASSERT_TRUE(game.finalRound());
    game.showFinalClue();
    game.receiveFinalAnswer(ann, QStringLiteral("the Amazon"));
    game.receiveFinalAnswer(bob, QStringLiteral("the Nile"));
    game.showFinalAnswer();
    game.judgeFinalAnswer(QStringLiteral("team:Red"), true);
    game.judgeFinalAnswer(QStringLiteral("team:Blue"), false);
    game.finishFinalRound();
    game.finishFinalRound();

    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{ann, {1, 1}}, {bob, {1, 2}}, {cid, {0, 1}}}));
    scheduler.runPending();
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 3", "registerInstall false"));
}

TEST_F(JeopardyTallyTest, UnjudgedOrSkippedPlayAddsNothing)
{
    startBoard();
    game.pickClue(0, 0);
    buzz(ann);
    game.closeClue(); // "Skip Clue" while Ann holds the buzzer
    game.pickClue(0, 1);
    game.setDailyDoubleContenderId(bob);
    game.revealDailyDouble();
    game.closeClue();
    ASSERT_TRUE(game.finalRound());
    game.showFinalClue();
    game.receiveFinalAnswer(cid, QStringLiteral("the Nile"));
    game.showFinalAnswer();
    game.judgeFinalAnswer(cid, true);
    game.skipFinalRound();

    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_TRUE(game.answerTallies().isEmpty());
    scheduler.runPending();
    EXPECT_TRUE(ratings->calls.isEmpty()) << "a game in which nobody's answer was judged is not reported";
}

} // namespace
} // namespace tallyhoop::test
