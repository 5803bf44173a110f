/*
 * Tests when the engine ranks scores and when it broadcasts them. Score broadcasts are throttled
 * to one per second, followed by a single trailing message. A reveal or a reset replaces a pending
 * broadcast. Question types whose answers students cannot see hold back the standings until the
 * reveal. Scores saturate at the 64-bit limits instead of overflowing. The classroom fixture
 * provides Ann, Bob, Cid and Dee, whose ids run S1 to S4 in that order.
 */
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
    // The first score change goes out at once, right after the answer's acknowledgement.
    EXPECT_THAT(students->takeMessages(), ElementsAre("Ann< ack ✓ B score=100 #1", "scores Ann=100,Bob=0,Cid=0,Dee=0"));

    advance(300ms);
    game.receiveAnswer(answer(bob, QStringLiteral("B")));
    advance(200ms);
    game.receiveAnswer(answer(cid, QStringLiteral("B")));
    // Later correct answers earn less (100, then 80, then 60). These changes come within the
    // second after the last broadcast, so only the acknowledgements are sent now.
    EXPECT_THAT(students->takeMessages(), ElementsAre("Bob< ack ✓ B score=80 #1", "Cid< ack ✓ B score=60 #1"));

    advance(499ms);
    EXPECT_THAT(students->takeMessages(), IsEmpty());
    advance(1ms); // one second after the first broadcast: one message carrying both changes
    EXPECT_THAT(students->takeMessages(), ElementsAre("scores Ann=100,Bob=80,Cid=60,Dee=0"));

    advance(5s);
    game.adjustScore(dee, 7);
    // Five seconds after the last broadcast the throttle window has passed, so this broadcast goes
    // out at once.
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
    // The reveal sends its own standings straight after the reveal message. The trailing broadcast
    // Bob's answer had queued never fires in the following 5 s.
    EXPECT_THAT(students->takeMessages(), ElementsAre("reveal B", "scores Ann=100,Bob=0,Cid=0,Dee=0"));
}

// "Ann=100,Bob=0" for the individual standings of a scores message; "-" for none.
QString standings(const std::optional<ScoresPayload>& payload)
{
    // Returning a dash keeps "no held payload" distinct from an empty standings list.
    if (!payload) {
        return QStringLiteral("-");
    }
    QStringList entries;
    for (const auto& entry : payload->individuals) {
        entries.append(QStringLiteral("%1=%2").arg(entry.name).arg(entry.score));
    }
    return entries.join(QLatin1Char(','));
}

TEST_F(ScoreboardTest, AQuestionGoesOutBehindTheStandingsItHoldsUntilItsReveal)
{
    startGame(GameType::regularQuiz, makeDeck(2), noLimit());
    // Dee's 50 points are given in the lobby, before any standings have been sent.
    game.adjustScore(dee, 50);
    students->takeMessages();

    // Nobody has heard Dee's lead yet: the opening tells everyone, ahead of the question.
    game.startFromLobby();
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("scores Dee=50,Ann=0,Bob=0,Cid=0 held by #1", "question #1 \"Q1\" limit=0 points=100"));

    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    game.adjustScore(bob, 500);
    // Live standings already include the answers and adjustments made during the question.
    EXPECT_EQ(standings(game.scoresPayload()), "Bob=500,Ann=100,Dee=50,Cid=0");
    EXPECT_EQ(standings(game.heldScoresPayload()), "Dee=50,Ann=0,Bob=0,Cid=0") << "as the question opened";

    game.reveal();
    EXPECT_EQ(standings(game.heldScoresPayload()), "-") << "the reveal lets the standings move";

    students->takeMessages();
    game.openNextQuestion();
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("scores Bob=500,Ann=100,Dee=50,Cid=0 held by #2", "question #2 \"Q2\" limit=0 points=100"));
    game.receiveAnswer(answer(cid, QStringLiteral("B")));
    // The new hold captures the standings as question 2 opened and ignores Cid's answer made
    // during it.
    EXPECT_EQ(standings(game.heldScoresPayload()), "Bob=500,Ann=100,Dee=50,Cid=0");
}

TEST_F(ScoreboardTest, OnlyQuestionsWhoseAnswersAreUnseenHoldTheStandings)
{
    const struct
    {
        GameType type;
        bool holds;
    } cases[] = {
        {GameType::regularQuiz, true},
        {GameType::flashcardRace, true},
        {GameType::teamQuiz, false}, // every score change is judged aloud
        {GameType::survey, false},   // nothing is scored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toRaw(c.type).toStdString());
        game.resetForNewGame();
        students->takeMessages();
        startQuestions(c.type, makeDeck(2), noLimit());
        const QStringList opening = students->takeMessages();
        ASSERT_FALSE(opening.isEmpty());
        // A holding type sends the standings first, marked as held for question 1; any other type
        // opens directly with the question.
        EXPECT_EQ(opening.first(),
                  c.holds ? "scores Ann=0,Bob=0,Cid=0,Dee=0 held by #1" : "question #1 \"Q1\" limit=0 points=100");
        EXPECT_EQ(game.heldScoresPayload().has_value(), c.holds);
        EXPECT_EQ(GameManager::holdsStandingsDuringQuestion(c.type), c.holds);
    }
}

TEST_F(ScoreboardTest, ResetLetsTheNextGamesFirstScoreGoOutAtOnce)
{
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    advance(100ms);
    game.receiveAnswer(answer(bob, QStringLiteral("B")));
    // The reset comes while Bob's change is still waiting for its trailing broadcast.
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
    // Together with the fixture's four students this makes 25: the scores message lists 20 but
    // counts all 25.
    for (int i = 0; i < 21; ++i) {
        students->admit(QStringLiteral("P%1").arg(i + 1));
    }
    const auto payload = game.scoresPayload();
    EXPECT_EQ(payload.individuals.size(), 20);
    EXPECT_EQ(payload.totalPlayers, 25);
}

TEST_F(ScoreboardTest, LeaderboardsSortByScoreKeepingTiesInOrder)
{
    // Ann and Dee tie at 10; the expected order keeps Ann (S1) ahead of Dee (S4).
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
    // Without team mode, the general leaderboard is the individual one.
    EXPECT_EQ(game.leaderboard(), game.individualLeaderboard());

    game.setTeamMode(TeamMode::selfSelect);
    game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Owls"), 0, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Foxes"), 1, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Bees"), 2, {}}});
    // Ann joins Bees; Bob joins a team name that is not in the game's list.
    students->students[0].teamName = QStringLiteral("Bees");
    students->students[1].teamName = QStringLiteral("Ghosts"); // not a team of the game
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    game.receiveAnswer(answer(bob, QStringLiteral("B")));

    // Team scores still total Bob's 80 under Ghosts, but the leaderboard lists only the game's
    // three teams, with the tied Owls and Foxes kept in their set order.
    EXPECT_EQ(game.teamScores().value(QStringLiteral("Ghosts")), 80);
    EXPECT_THAT(names(game.leaderboard()), ElementsAre("Bees:100", "Owls:0", "Foxes:0"));
    EXPECT_EQ(game.leaderboard().first().name, QStringLiteral("Bees"));
}

TEST_F(ScoreboardTest, ScoresSaturateInsteadOfOverflowing)
{
    // kInt64Max minus 10 plus 100 stops at kInt64Max, and kInt64Min minus 1 stops at kInt64Min.
    game.adjustScore(ann, kInt64Max - 10);
    game.adjustScore(ann, 100);
    EXPECT_EQ(game.scores().value(ann), kInt64Max);
    game.adjustScore(bob, kInt64Min);
    game.adjustScore(bob, -1);
    EXPECT_EQ(game.scores().value(bob), kInt64Min);

    // A file's absurd question value and penalty stay in range too.
    ScoringRules scoring;
    // The maximum penalty makes Bob's wrong answer push him to the lower bound.
    scoring.wrongAnswerPenalty = kInt64Max;
    game.setScoringRules(scoring);
    startQuestions(GameType::regularQuiz, makeDeck(1, {QStringLiteral("B")}, {kInt64Max}), noLimit());
    game.receiveAnswer(answer(cid, QStringLiteral("B")));
    game.receiveAnswer(answer(dee, QStringLiteral("B")));
    game.receiveAnswer(answer(bob, QStringLiteral("A")));
    EXPECT_EQ(game.scores().value(cid), kInt64Max);
    // Dee answers second and gets 0.8 of the value. The product is computed as a double and then
    // cast, so the expected value uses the same arithmetic.
    EXPECT_EQ(game.scores().value(dee), static_cast<qint64>(static_cast<double>(kInt64Max) * 0.8));
    EXPECT_EQ(game.scores().value(bob), kInt64Min);
}

} // namespace
} // namespace tallyhoop::test
