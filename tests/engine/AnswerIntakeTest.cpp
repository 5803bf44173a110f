/*
 * Tests how GameManager takes a student's answer in the four-student class ClassroomFixture sets
 * up. It covers which answers are refused, the timing window, the think time stored, the points
 * awarded under the scoring rules, the acknowledgement sent back and when the last answer reveals
 * the question. Each test starts questions on virtual time, sends answers built by answer() and
 * reads the game's scores, tallies and the messages the fake student service recorded.
 * Table-driven tests call resetForNewGame before each row, so no score or answer carries over.
 */
#include "ClassroomFixture.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using AnswerIntakeTest = ClassroomFixture;

TEST_F(AnswerIntakeTest, AnswerMustNameTheOpenQuestionOrNone)
{
    // After the reveal the next question opens, so its serial is 2.
    startQuestions(GameType::regularQuiz, makeDeck(3), noLimit());
    game.reveal();
    game.openNextQuestion();
    ASSERT_EQ(game.questionSerial(), 2);

    // The last argument names the question the answer is for: serial 1 is refused, 2 is taken, and
    // an answer naming none goes to the open question.
    EXPECT_FALSE(game.receiveAnswer(answer(ann, QStringLiteral("B"), std::nullopt, 1))) << "previous question";
    EXPECT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"), std::nullopt, 2)));
    EXPECT_TRUE(game.receiveAnswer(answer(bob, QStringLiteral("B"))));
    EXPECT_EQ(game.answersThisQuestion().size(), 2);
}

TEST_F(AnswerIntakeTest, RefusedAnswersLeaveNoTrace)
{
    struct Case
    {
        const char* name;
        std::optional<GameType> type;
        QString student;
        bool revealFirst;
    };
    // Each row has exactly one reason to refuse: an unknown student, a question already revealed,
    // or a game type this intake does not score.
    const Case cases[] = {
        {"not admitted", GameType::regularQuiz, QStringLiteral("S99"), false},
        {"after the reveal", GameType::regularQuiz, QStringLiteral("S1"), true},
        {"team quiz", GameType::teamQuiz, QStringLiteral("S1"), false},
        {"jeopardy", GameType::jeopardy, QStringLiteral("S1"), false},
        {"spin the wheel", GameType::spinTheWheel, QStringLiteral("S1"), false},
        {"no type", std::nullopt, QStringLiteral("S1"), false},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        startQuestions(GameType::regularQuiz, makeDeck(2), noLimit());
        if (c.revealFirst) {
            game.reveal();
        }
        // The type is swapped after the questions started, so these rows show the intake reads the
        // selected type when the answer arrives.
        game.setSelectedGameType(c.type);
        // Messages are cleared here so the empty check below sees only what the refused answer
        // would have sent.
        students->takeMessages();
        EXPECT_FALSE(game.receiveAnswer(answer(c.student, QStringLiteral("B")))) << c.name;
        EXPECT_THAT(students->takeMessages(), IsEmpty()) << c.name;
        EXPECT_TRUE(game.answersThisQuestion().isEmpty()) << c.name;
        EXPECT_TRUE(game.scores().isEmpty()) << c.name;
        EXPECT_TRUE(game.answerTallies().isEmpty()) << c.name;
    }

    game.resetForNewGame();
    // startGame stops in the lobby, where no question is open.
    startGame(GameType::regularQuiz, makeDeck(2));
    EXPECT_FALSE(game.receiveAnswer(answer(ann, QStringLiteral("B")))) << "lobby";

    game.startFromLobby();
    // With an empty student service the game has nowhere to check or answer the sender, and it
    // refuses the answer.
    game.setStudentService({});
    EXPECT_FALSE(game.receiveAnswer(answer(ann, QStringLiteral("B")))) << "student service gone";
}

// The clock reveals the question the moment its pass reaches 0, so in virtual time the half-second grace only shows
// while no clock runs: the limit is set after the question opened without one.
TEST_F(AnswerIntakeTest, AnswersAreTakenUpToHalfASecondPastTheLimitNotCountingPauses)
{
    startQuestions(GameType::regularQuiz, makeDeck(2), noLimit());
    // Trace: 4 s counted, 30 s paused and not counted, 6.5 s more, giving exactly 10.5 s against a
    // 10 s limit.
    game.setTimingRules(limit(10));
    advance(4s);
    game.togglePause();
    advance(30s);
    game.togglePause();
    advance(6500ms);
    ASSERT_DOUBLE_EQ(game.elapsedQuestionSeconds(), 10.5);
    // The 10.5 s edge is still inside; one nanosecond later is out.
    EXPECT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"))));
    advance(1ns);
    EXPECT_FALSE(game.receiveAnswer(answer(bob, QStringLiteral("B"))));
    // A repeat after the window gets nothing either: the window is tested before the repeat.
    EXPECT_FALSE(game.receiveAnswer(answer(ann, QStringLiteral("B"))));
}

TEST_F(AnswerIntakeTest, AnswerJustBeforeTheClocksLastPassIsTaken)
{
    // With the clock running, 9999 ms is taken; at 10000 ms the clock reveals, and a later answer
    // finds the question closed.
    startQuestions(GameType::regularQuiz, makeDeck(2), limit(10));
    advance(9999ms);
    EXPECT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"))));
    advance(1ms);
    ASSERT_EQ(game.state(), GameState::revealing);
    EXPECT_FALSE(game.receiveAnswer(answer(bob, QStringLiteral("B"))));
}

TEST_F(AnswerIntakeTest, ThinkTimeIsHeldNearTheHostsOwnMeasure)
{
    struct Case
    {
        Duration elapsed;
        std::optional<qint64> thinkMs;
        std::optional<double> thinkSeconds;
    };
    // Worked rows at 5 s elapsed: a claimed 2 s is raised to 5 − 0.75 = 4.25, a claimed 9 s is
    // capped at 5, and 4.6 s lies between the bounds and is kept. At 0.5 s, a claim of 0 stays 0
    // because the lower bound 0.5 − 0.75 is floored.
    const Case cases[] = {
        {5s, 2000, 4.25},       // claims too fast: at most 0.75 s below the host's measure
        {5s, 9000, 5.0},        // claims longer than the question has run
        {5s, 4600, 4.6},        // plausible: kept
        {5s, -1, std::nullopt}, // negative: none
        {5s, std::nullopt, std::nullopt},
        {500ms, 0, 0.0}, // both bounds floored at 0
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
        advance(c.elapsed);
        ASSERT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("A"), c.thinkMs)));
        const auto stored = game.answersThisQuestion().first().thinkSeconds;
        ASSERT_EQ(stored.has_value(), c.thinkSeconds.has_value()) << c.thinkMs.value_or(-99);
        if (stored) {
            EXPECT_NEAR(*stored, *c.thinkSeconds, 1e-9) << c.thinkMs.value_or(-99);
        }
    }
}

TEST_F(AnswerIntakeTest, FasterRightAnswersEarnMoreAndEqualThinkersShareARank)
{
    // With ten students counted as active, four answers never reach the last active student, so
    // the question stays open throughout.
    students->activeCount = 10; // nobody reveals the question by answering
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(cid, QStringLiteral("A"), 500)); // wrong answers never count for speed
    advance(1500ms);
    // Ann and Bob claim the same think time, so neither is faster and both earn the full 100.
    game.receiveAnswer(answer(ann, QStringLiteral("B"), 1200));
    game.receiveAnswer(answer(bob, QStringLiteral("B"), 1200));
    advance(2s);
    // Points drop by 20 % of the base per faster right answer: Eve has two ahead and gets 60, and
    // Dee, with no think time, ranks after all three and gets 40.
    const auto third = game.receiveAnswer(answer(students->admit(QStringLiteral("Eve")), QStringLiteral("B"), 3000));
    const auto fourth = game.receiveAnswer(answer(dee, QStringLiteral("B")));

    EXPECT_EQ(game.scores().value(ann), 100);
    EXPECT_EQ(game.scores().value(bob), 100);
    ASSERT_TRUE(third && fourth);
    EXPECT_EQ(third->newScore, 60);  // two faster right answers: rank 2
    EXPECT_EQ(fourth->newScore, 40); // no think time: ranked by arrival, after three right answers
    EXPECT_EQ(game.scores().value(cid), 0);
}

TEST_F(AnswerIntakeTest, PointsFollowTheScoringRules)
{
    struct Case
    {
        const char* name;
        bool speedBonus;
        qint64 questionPoints;
        qint64 penalty;
        QStringList values; // answers of Ann, Bob, Cid in turn
        QList<qint64> expected;
    };
    // Rows trace the rules: by arrival, 100, 80 and 60; a base of 0 takes the default 300; base 7
    // gives 7, 5.6→5 and 4.2→4; "b" matches B; a wrong answer costs the 50 penalty.
    const Case cases[] = {
        {"speed bonus off", false, 100, 0, {"B", "B", "B"}, {100, 100, 100}},
        {"speed bonus by arrival", true, 100, 0, {"B", "B", "B"}, {100, 80, 60}},
        {"0 points use the default", true, 0, 0, {"B", "A", "A"}, {300, 0, 0}},
        {"odd base truncates", true, 7, 0, {"B", "B", "B"}, {7, 5, 4}},
        {"lower-case letter is right", true, 100, 0, {"b", "x", ""}, {100, 0, 0}},
        {"penalty", true, 100, 50, {"C", "B", "D"}, {-50, 100, -50}},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        ScoringRules scoring;
        scoring.speedBonusEnabled = c.speedBonus;
        scoring.defaultPoints = 300;
        scoring.wrongAnswerPenalty = c.penalty;
        game.setScoringRules(scoring);
        // One question whose right answer is B and whose points come from the row.
        startQuestions(GameType::regularQuiz, makeDeck(1, {QStringLiteral("B")}, {c.questionPoints}), noLimit());
        const QStringList ids{ann, bob, cid};
        for (int i = 0; i < 3; ++i) {
            game.receiveAnswer(answer(ids[i], c.values[i]));
            // The −999 fallback tells a missing score entry apart from a real 0.
            EXPECT_EQ(game.scores().value(ids[i], -999), c.expected[i]) << c.name << " answer " << i;
            EXPECT_EQ(game.answersThisQuestion().last().pointsAwarded, c.expected[i]) << c.name;
            EXPECT_EQ(game.answersThisQuestion().last().value, c.values[i]) << c.name << ": stored as sent";
        }
    }
}

TEST_F(AnswerIntakeTest, AcknowledgementGoesToTheSenderAlone)
{
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    students->takeMessages();
    const auto ack = game.receiveAnswer(answer(bob, QStringLiteral("C")));
    ASSERT_TRUE(ack);
    EXPECT_EQ(*ack, (AnswerAckPayload{true, false, 0, QStringLiteral("C"), 1, 0}));
    // The acknowledgement goes to Bob alone, followed by one score broadcast to every student.
    EXPECT_THAT(students->takeMessages(), ElementsAre("Bob< ack ✗ C score=0 #1", "scores Ann=0,Bob=0,Cid=0,Dee=0"));
    EXPECT_TRUE(game.scores().contains(bob)) << "a wrong answer without penalty still makes a score entry";
    // A wrong answer leaves the tally's first count at 0 and its second at 1.
    EXPECT_EQ(game.answerTallies().value(bob), (GameManager::AnswerTally{0, 1}));
}

TEST_F(AnswerIntakeTest, SecondAnswerRepeatsTheFirstAcknowledgement)
{
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    // Ann's first answer "b" is right and earns 100, and the +5 correction brings her to 105
    // before she answers again.
    const auto first = game.receiveAnswer(answer(ann, QStringLiteral("b")));
    game.adjustScore(ann, 5);
    students->takeMessages();

    const auto again = game.receiveAnswer(answer(ann, QStringLiteral("D")));
    ASSERT_TRUE(first && again);
    // The repeat returns the first answer's value and points with the current score, and the
    // stored answer is not replaced.
    EXPECT_EQ(*again, (AnswerAckPayload{true, true, 105, QStringLiteral("b"), 1, 100}));
    // A repeat sends only the acknowledgement, with no score broadcast.
    EXPECT_THAT(students->takeMessages(), ElementsAre("Ann< ack ✓ b score=105 #1"));
    EXPECT_EQ(game.answersThisQuestion().size(), 1);
    EXPECT_EQ(game.answerTallies().value(ann), (GameManager::AnswerTally{1, 1}));
}

// The teacher's correction while the question is open changes the score the acknowledgement carries, not what the
// answer earned, which the student's device shows as its verdict.
TEST_F(AnswerIntakeTest, AcknowledgementCarriesWhatTheAnswerEarnedApartFromACorrection)
{
    struct Case
    {
        const char* name;
        qint64 correction;
        QString value;
        qint64 earned;
        qint64 newScore;
    };
    const Case cases[] = {
        {"right after +50", 50, QStringLiteral("B"), 100, 150},
        {"right after -30", -30, QStringLiteral("B"), 100, 70},
        {"wrong after +50: the penalty", 50, QStringLiteral("C"), -25, 25},
        {"right without a correction", 0, QStringLiteral("B"), 100, 100},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        ScoringRules scoring;
        scoring.wrongAnswerPenalty = 25;
        game.setScoringRules(scoring);
        startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
        game.adjustScore(ann, c.correction);
        // The correction's broadcast is flushed and the sent log cleared, so the only payload
        // recorded below is the answer's acknowledgement.
        game.scheduleScoreBroadcast(true);
        students->clearSent();

        const auto ack = game.receiveAnswer(answer(ann, c.value));
        ASSERT_TRUE(ack) << c.name;
        // Trace of the wrong row: a +50 correction, then the 25 penalty, gives −25 earned and a
        // new score of 25.
        EXPECT_EQ(ack->pointsAwarded, c.earned) << c.name;
        EXPECT_EQ(ack->newScore, c.newScore) << c.name;
        const auto sent = students->payloads<AnswerAckPayload>();
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(sent.first(), *ack) << c.name << ": the device hears what the post would answer";

        // Another +5 before the repeat changes the score the acknowledgement carries, but not what
        // the answer earned.
        game.adjustScore(ann, 5);
        const auto again = game.receiveAnswer(answer(ann, QStringLiteral("D")));
        ASSERT_TRUE(again) << c.name;
        EXPECT_EQ(again->pointsAwarded, c.earned) << c.name << ": a repeated acknowledgement";
        EXPECT_EQ(again->newScore, c.newScore + 5) << c.name;
    }
}

TEST_F(AnswerIntakeTest, TeamEarnsWhatItsStudentEarnsEvenWithoutTeamMode)
{
    ScoringRules scoring;
    scoring.wrongAnswerPenalty = 30;
    game.setScoringRules(scoring);
    // Ann and Bob share a team; Cid has none, so his 100 goes to no team.
    students->students[0].teamName = QStringLiteral("Owls");
    students->students[1].teamName = QStringLiteral("Owls");
    startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
    game.receiveAnswer(answer(ann, QStringLiteral("B")));
    game.receiveAnswer(answer(bob, QStringLiteral("A")));
    game.receiveAnswer(answer(cid, QStringLiteral("B")));

    // The team's score is Ann's 100 plus Bob's −30 penalty.
    EXPECT_EQ(game.teamScores(), (GameManager::ScoreTable{{QStringLiteral("Owls"), 100 - 30}}));
    EXPECT_TRUE(game.teamLeaderboard().isEmpty()) << "individual mode shows no team board";
}

TEST_F(AnswerIntakeTest, SurveyVoteIsCountedButNotScored)
{
    // In a survey the answer is tallied and acknowledged without a score, and the claimed think
    // time is not stored.
    startQuestions(GameType::survey, makeDeck(1), noLimit());
    students->takeMessages();
    const auto ack = game.receiveAnswer(answer(ann, QStringLiteral("C"), 800));
    ASSERT_TRUE(ack);
    EXPECT_EQ(*ack, (AnswerAckPayload{true, false, std::nullopt, QStringLiteral("C"), 1}));
    EXPECT_THAT(students->takeMessages(), ElementsAre("Ann< ack ✗ C score=- #1"));
    EXPECT_TRUE(game.scores().isEmpty());
    EXPECT_EQ(game.answerTallies().value(ann), (GameManager::AnswerTally{0, 1}));
    EXPECT_FALSE(game.answersThisQuestion().first().thinkSeconds);

    // The repeat keeps the first vote, C, and still carries no score.
    const auto again = game.receiveAnswer(answer(ann, QStringLiteral("A")));
    EXPECT_EQ(again->newScore, std::nullopt);
    EXPECT_EQ(again->value, QStringLiteral("C"));
}

TEST_F(AnswerIntakeTest, LastActiveStudentsAnswerRevealsAtOnce)
{
    // With two active students, the second answer reveals at once in each of these game types,
    // even with the 20 s limit left to run.
    for (const auto type : {GameType::regularQuiz, GameType::flashcardRace, GameType::survey}) {
        game.resetForNewGame();
        students->activeCount = 2; // Cid and Dee left more than 30 seconds ago
        startQuestions(type, makeDeck(2), limit(20));
        game.receiveAnswer(answer(ann, QStringLiteral("A")));
        EXPECT_EQ(game.state(), GameState::inQuestion) << qPrintable(toRaw(type));
        game.receiveAnswer(answer(bob, QStringLiteral("B")));
        EXPECT_EQ(game.state(), GameState::revealing) << qPrintable(toRaw(type));
    }

    game.resetForNewGame();
    // With no active student, the all-answered check has nobody to wait for and does not reveal.
    students->activeCount = 0;
    startQuestions(GameType::regularQuiz, makeDeck(2), noLimit());
    game.receiveAnswer(answer(ann, QStringLiteral("A")));
    game.revealIfAllAnswered();
    EXPECT_EQ(game.state(), GameState::inQuestion) << "nobody active: answering never reveals";
}

TEST_F(AnswerIntakeTest, StudentLeavingLetsTheQuestionReveal)
{
    startQuestions(GameType::regularQuiz, makeDeck(2), noLimit());
    for (const auto& id : {ann, bob, cid}) {
        game.receiveAnswer(answer(id, QStringLiteral("A")));
    }
    ASSERT_EQ(game.state(), GameState::inQuestion);
    // Three answers are in, and once only three students are active the check finds everyone
    // answered and reveals.
    students->activeCount = 3; // Dee has been gone 30 seconds
    game.revealIfAllAnswered();
    EXPECT_EQ(game.state(), GameState::revealing);
}

} // namespace
} // namespace tallyhoop::test
