#include "ClassroomFixture.h"
#include "support/SaturatingMath.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ScoreboardTest = ClassroomFixture;

TEST_F(ScoreboardTest, ScoreBroadcastsAreSpacedOneSecondWithOneTrailingMessage)
{
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    students->takeMessages();

    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    EXPECT_THAT(students->takeMessages(), ElementsAre("Ann< ack ✓ B score=100 #1", "scores Ann=100,Bob=0,Cid=0,Dee=0"));

    advance(300ms);
    game.receiveAnswer(answer(bob, QStringLiteral("B")));
    advance(200ms);
    game.receiveAnswer(answer(cid, QStringLiteral("B")));
    EXPECT_THAT(students->takeMessages(), ElementsAre("Bob< ack ✓ B score=80 #1", "Cid< ack ✓ B score=60 #1"));

    advance(499ms);
    EXPECT_THAT(students->takeMessages(), IsEmpty());
    advance(1ms); // one second after the first broadcast: one message carrying both changes
    EXPECT_THAT(students->takeMessages(), ElementsAre("scores Ann=100,Bob=80,Cid=60,Dee=0"));

    advance(5s);
    game.adjustScore(dee, 7);
    game.scheduleScoreBroadcast(true);
    EXPECT_THAT(students->takeMessages(), ElementsAre("scores Ann=100,Bob=80,Cid=60,Dee=7"));
}

TEST_F(ScoreboardTest, RevealReplacesTheWaitingScoreBroadcast)
{
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    advance(100ms);
    game.receiveAnswer(answer(bob, QStringLiteral("C")));
    students->takeMessages();
    game.reveal();
    advance(5s);
    EXPECT_THAT(students->takeMessages(), ElementsAre("reveal B", "scores Ann=100,Bob=0,Cid=0,Dee=0"));
}

TEST_F(ScoreboardTest, ResetLetsTheNextGamesFirstScoreGoOutAtOnce)
{
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    advance(100ms);
    game.receiveAnswer(answer(bob, QStringLiteral("B")));
    game.resetForNewGame();
    students->takeMessages();

    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    students->takeMessages();
    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    EXPECT_THAT(students->takeMessages(), ElementsAre("Ann< ack ✓ B score=100 #1", "scores Ann=100,Bob=0,Cid=0,Dee=0"));
    advance(5s);
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "the old game's trailing broadcast was cancelled";
}

TEST_F(ScoreboardTest, ScoresMessageCutsTheBoardToTwentyButCountsEveryone)
{
    for (int i = 0; i < 21; ++i) {
        students->admit(QStringLiteral("P%1").arg(i + 1));
    }
    const auto payload = game.scoresPayload();
    EXPECT_EQ(payload.individuals.size(), 20);
    EXPECT_EQ(payload.totalPlayers, 25);
}

TEST_F(ScoreboardTest, LeaderboardsSortByScoreKeepingTiesInOrder)
{
    game.adjustScore(cid, 50);
    game.adjustScore(ann, 10);
    game.adjustScore(dee, 10);
    auto names = [](const QList<IndividualScoreEntry>& entries) {
        QStringList result;
        for (const auto& entry : entries) {
            result.append(QStringLiteral("%1:%2").arg(entry.studentId).arg(entry.score));
        }
        return result;
    };
    EXPECT_THAT(names(game.individualLeaderboard()), ElementsAre("S3:50", "S1:10", "S4:10", "S2:0"));
    EXPECT_EQ(game.leaderboard(), game.individualLeaderboard());

    game.setTeamMode(TeamMode::selfSelect);
    game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Owls"), 0, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Foxes"), 1, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Bees"), 2, {}}});
    students->students[0].teamName = QStringLiteral("Bees");
    students->students[1].teamName = QStringLiteral("Ghosts"); // not a team of the game
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    game.receiveAnswer(answer(bob, QStringLiteral("B")));

    EXPECT_EQ(game.teamScores().value(QStringLiteral("Ghosts")), 80);
    EXPECT_THAT(names(game.leaderboard()), ElementsAre("Bees:100", "Owls:0", "Foxes:0"));
    EXPECT_EQ(game.leaderboard().first().name, QStringLiteral("Bees"));
}

TEST_F(ScoreboardTest, ScoresSaturateInsteadOfOverflowing)
{
    game.adjustScore(ann, kInt64Max - 10);
    game.adjustScore(ann, 100);
    EXPECT_EQ(game.scores().value(ann), kInt64Max);
    game.adjustScore(bob, kInt64Min);
    game.adjustScore(bob, -1);
    EXPECT_EQ(game.scores().value(bob), kInt64Min);

    // A file's absurd question value and penalty stay in range too.
    ScoringRules scoring;
    scoring.wrongAnswerPenalty = kInt64Max;
    game.setScoringRules(scoring);
    startQuestions(GameType::regularQuiz, makeDeck(1, {QStringLiteral("B")}, {kInt64Max}), noLimit());
    game.receiveAnswer(answer(cid, QStringLiteral("B")));
    game.receiveAnswer(answer(dee, QStringLiteral("B")));
    game.receiveAnswer(answer(bob, QStringLiteral("A")));
    EXPECT_EQ(game.scores().value(cid), kInt64Max);
    EXPECT_EQ(game.scores().value(dee), static_cast<qint64>(static_cast<double>(kInt64Max) * 0.8));
    EXPECT_EQ(game.scores().value(bob), kInt64Min);
}

} // namespace
} // namespace tallyhoop::test
