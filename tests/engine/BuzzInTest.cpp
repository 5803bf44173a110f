/*
 * Drives the game engine through Team Quiz buzz-ins on a fake clock. The tests check who wins each
 * race, what is logged and sent to students, and how scores and the countdown respond once the
 * teacher judges the answer. Each test opens a question with openTeamQuiz, feeds receiveBuzz calls
 * spaced out by advance, then lets the buzz window close so the engine announces a winner in a
 * buzzResult message. The fixture's constructor puts Ann in Red, Bob in Blue and Cid in no team.
 * Table-driven tests reset the engine and the students fake at the top of each case, because both
 * persist from one case to the next.
 */
#include "EngineFixture.h"
#include "TestSupport.h"

#include <gmock/gmock.h>

#include <functional>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BuzzInTest : public EngineFixture
{
protected:
    BuzzInTest()
    {
        ann = students->admit(QStringLiteral("Ann"), QStringLiteral("Red"));
        bob = students->admit(QStringLiteral("Bob"), QStringLiteral("Blue"));
        cid = students->admit(QStringLiteral("Cid"));
    }

    // A Team Quiz of `questions` questions worth `points`, question 1 open, nothing sent yet.
    void openTeamQuiz(int questions = 3, qint64 points = 100, TimingRules timing = limit(30))
    {
        startQuestions(GameType::teamQuiz, makeDeck(questions, {QStringLiteral("B")}, {points}), timing);
        // The start's own messages and sounds are dropped, so each test's assertions see only what
        // its own steps cause.
        students->takeMessages();
        sounds->played.clear();
    }

    // Buzz, then let the window run out.
    void buzzAndWin(const QString& studentId)
    {
        // The buzz carries no think time. Because ASSERT_EQ sits in a helper, a failure returns
        // only from this helper and the calling test carries on.
        game.receiveBuzz(studentId, std::nullopt);
        advance(GameManager::kBuzzWindow);
        ASSERT_EQ(game.activeBuzzerId(), studentId);
    }

    QString ann, bob, cid;
};

TEST_F(BuzzInTest, TheRaceIsDecidedByThinkTimeInsideTheWindow)
{
    struct Buzz
    {
        int student;    // 0 Ann, 1 Bob, 2 Cid
        Duration after; // since the previous buzz (the first: since the question opened)
        // The student's claimed think time in milliseconds; nullopt means the buzz claims none.
        std::optional<qint64> thinkMs;
    };
    struct Case
    {
        const char* name;
        QList<Buzz> buzzes;
        int winner;
    };
    // Taken together, the cases show the rule. The host's time is what passed from the question
    // opening to the first buzz. Each claim is clamped to at most that time and at least 0.75 s
    // below it, and the lowest counted time wins. Ties, and any race holding a buzz without a
    // claim, go by arrival order. Only buzzes within 150 ms of the first one join.
    const Case cases[] = {
        // The clock stops at Ann's buzz, so both count against 3.0 s: Ann 2.9 s, Bob 2.5 s.
        {"a shorter think time beats an earlier arrival", {{0, 3s, 2900}, {1, 100ms, 2500}}, 1},
        {"equal think times go to the earlier arrival", {{0, 2s, 1500}, {1, 50ms, 1500}}, 0},
        {"a buzz without think time makes arrival decide", {{0, 2s, 1900}, {1, 10ms, 100}, {2, 10ms, std::nullopt}}, 0},
        // Ann claims 3.0 s with only 1.0 s gone: she counts 1.0 s, the same as Bob, and arrived first.
        {"a claim above the host's time counts as that time", {{0, 1s, 3000}, {1, 100ms, 1000}}, 0},
        // Ann claims 0 at 2.0 s and counts 1.25 s, just under Bob's 1.26 s.
        {"a claim more than 0.75 s short is lengthened", {{0, 2s, 0}, {1, 50ms, 1260}}, 0},
        {"the last moment of the window still counts", {{0, 2s, 1900}, {1, 149ms, 100}}, 1},
        {"150 ms after the first buzz is too late", {{0, 2s, 1900}, {1, 150ms, 100}}, 0},
    };
    // Indexed by Buzz::student and Case::winner.
    const QString ids[] = {ann, bob, cid};
    for (const auto& c : cases) {
        // Resetting and clearing the sent messages leaves no held buzzer and no buzzResult from an
        // earlier case to count below.
        game.resetForNewGame();
        students->clearSent();
        openTeamQuiz();
        for (const auto& buzz : c.buzzes) {
            advance(buzz.after);
            game.receiveBuzz(ids[buzz.student], buzz.thinkMs);
        }
        // One second is well past the window, so the race is decided by now.
        advance(1s);
        EXPECT_EQ(game.activeBuzzerId(), ids[c.winner]) << c.name;
        const auto results = students->payloads<BuzzResultPayload>();
        // Exactly one buzzResult per race, however many students joined it.
        ASSERT_EQ(results.size(), 1) << c.name;
        EXPECT_EQ(results.first().winnerId, ids[c.winner]) << c.name;
    }
}

TEST_F(BuzzInTest, TheFirstBuzzStopsTheClockAndTheWinnerIsAnnouncedWhenTheWindowCloses)
{
    // A 10-second countdown, so three seconds of play give the ticks 9, 8 and 7.
    openTeamQuiz(3, 100, limit(10));
    advance(3s);
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 9", "tick 8", "tick 7"));

    game.receiveBuzz(bob, 2000);
    EXPECT_TRUE(game.timerPaused()) << "the countdown stops before the race is decided";
    EXPECT_FALSE(game.activeBuzzerId());
    // The winner is announced only once the full 150 ms window after the first buzz has passed,
    // not at 149 ms.
    advance(149ms);
    EXPECT_THAT(students->takeMessages(), IsEmpty());
    advance(1ms);
    EXPECT_THAT(students->takeMessages(), ElementsAre("buzzResult held by Bob out=[]"));
    EXPECT_EQ(game.activeBuzzerName(), QStringLiteral("Bob"));

    // Twenty seconds with Bob holding the buzzer: no tick, 7 seconds still remaining, and the
    // question still open.
    advance(20s);
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "the clock stands while the buzzer is held";
    EXPECT_EQ(game.timerSecondsRemaining(), 7);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_THAT(sounds->played, ElementsAre("tick", "tick", "tick")) << "no tick sound while paused or held";
}

TEST_F(BuzzInTest, AWindowCutShortChoosesNoWinner)
{
    openTeamQuiz();
    game.receiveBuzz(ann, 500);
    // Ending the game inside the window cuts the race short before anyone is chosen.
    game.endGame();
    students->takeMessages();
    // Time runs well past where the window would have closed, yet no winner and no buzzResult
    // appear.
    advance(1s);
    EXPECT_FALSE(game.activeBuzzerId());
    EXPECT_TRUE(students->payloads<BuzzResultPayload>().isEmpty());
}

TEST_F(BuzzInTest, IgnoredAndRefusedBuzzesOnlyWriteTheirLogLine)
{
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        QString buzzer;
        // The log level the single line is expected at: debug for an ignored buzz, error for a
        // refused one.
        QString level;
        QString line;
        std::optional<QString> holderAfter; // the buzz changes nothing: whoever held the buzzer still does
        int results = 0;                    // buzzResult messages still due from the set-up
    };
    // Never admitted, so this id is off the roster; the expected log line shows it shortened.
    const QString stranger = QStringLiteral("0F2C9A1B-77D4-4E0A-9C8E-5B1D2E3F4A5B");
    const Case cases[] = {
        {"regular quiz", [&] { startQuestions(GameType::regularQuiz, makeDeck(2)); }, ann, QStringLiteral("debug"),
         QStringLiteral("buzz ignored — state=inQuestion type=Regular Quiz"), std::nullopt},
        {"lobby", [&] { startGame(GameType::teamQuiz, makeDeck(2)); }, ann, QStringLiteral("debug"),
         QStringLiteral("buzz ignored — state=lobby type=Team Quiz"), std::nullopt},
        {"after the clock ran out",
         [&] {
             startQuestions(GameType::teamQuiz, makeDeck(2), limit(5));
             advance(5s);
         },
         ann, QStringLiteral("debug"), QStringLiteral("buzz ignored — state=revealing type=Team Quiz"), std::nullopt},
        {"no game type",
         [&] {
             startQuestions(GameType::teamQuiz, makeDeck(2));
             game.setSelectedGameType(std::nullopt);
         },
         ann, QStringLiteral("debug"), QStringLiteral("buzz ignored — state=inQuestion type=?"), std::nullopt},
        {"not on the roster", [&] { startQuestions(GameType::teamQuiz, makeDeck(2)); }, stranger,
         QStringLiteral("error"), QStringLiteral("buzz REFUSED — 0F2C9A1B is not on the roster"), std::nullopt},
        {"student service gone",
         [&] {
             startQuestions(GameType::teamQuiz, makeDeck(2));
             // With the student service removed, even Ann is refused with the same roster line as
             // an unknown student.
             game.setStudentService({});
         },
         ann, QStringLiteral("error"), QStringLiteral("buzz REFUSED — S1 is not on the roster"), std::nullopt},
        {"buzzer already held",
         [&] {
             startQuestions(GameType::teamQuiz, makeDeck(2));
             buzzAndWin(bob);
         },
         ann, QStringLiteral("debug"), QStringLiteral("buzz ignored — S1 lost the race, buzzer already held"), bob},
        {"twice in one window",
         [&] {
             startQuestions(GameType::teamQuiz, makeDeck(2));
             advance(2s);
             // At 2.0 s Ann counts 1.9 s and Bob 1.3 s (0.7 s under the host's time, so not
             // lengthened), so Bob wins. Ann's second buzz is the one under test, and the race's
             // buzzResult is still due.
             game.receiveBuzz(ann, 1900);
             game.receiveBuzz(bob, 1300);
         },
         ann, QStringLiteral("debug"), QStringLiteral("buzz ignored — S1 already in this race"), bob, 1},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        // The service goes back in each time, because the "student service gone" case removes it
        // and every case shares one engine.
        game.setStudentService(students);
        c.setUp();
        students->takeMessages();
        // Captured only after set-up, so the set-up's own log lines are not counted.
        LogCapture log;
        // A 0 think time would win any race it joined.
        game.receiveBuzz(c.buzzer, 0);
        const auto entries = log.entries(QStringLiteral("game"));
        ASSERT_EQ(entries.size(), 1) << c.name;
        EXPECT_EQ(entries.front().text, c.line) << c.name;
        EXPECT_EQ(entries.front().level, c.level) << c.name;

        // Closes any window still open, so a race the tested buzz had wrongly joined would show up
        // in the holder below.
        advance(1s);
        EXPECT_EQ(game.activeBuzzerId(), c.holderAfter) << c.name;
        const QStringList messages = students->takeMessages();
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [](const QString& line) { return line.startsWith(QStringLiteral("buzzResult")); }),
                  c.results)
            << c.name;
    }
}

TEST_F(BuzzInTest, AcceptedBuzzLogsTheCutId)
{
    const QString uma = QStringLiteral("8C1F0A2E-5B6D-4C3B-9A1E-0D2F4B6A8C0E");
    // Appended straight to the roster so the buzzer has an id in this long form; the accepted-buzz
    // line logs it shortened.
    students->students.append(StudentInfo{uma, QStringLiteral("Uma"), std::nullopt});
    openTeamQuiz();
    LogCapture log;
    game.receiveBuzz(uma, 100);
    EXPECT_THAT(log.texts(QStringLiteral("game")), ElementsAre("buzz accepted — 8C1F0A2E into the race"));
}

// A buzzer judged wrong stays out for the rest of the question in Team Quiz as in Jeopardy, so a student who reloads
// the page cannot buzz again; with lock-out off it may.
TEST_F(BuzzInTest, TeamQuizWrongBuzzerIsLockedOutUntilTheNextQuestion)
{
    // Runs once with lock-out on and once with it off. The engine is reset for each run, so the
    // rules and the roster state start fresh.
    for (const bool lockOut : {true, false}) {
        game.resetForNewGame();
        ScoringRules rules;
        rules.lockOutWrongBuzzers = lockOut;
        game.setScoringRules(rules);
        openTeamQuiz();

        buzzAndWin(ann);
        // A wrong answer leaves the question open for others to buzz.
        game.markBuzzWrong();
        EXPECT_EQ(game.state(), GameState::inQuestion);
        LogCapture log;
        game.receiveBuzz(ann, 100);
        advance(GameManager::kBuzzWindow);
        if (lockOut) {
            EXPECT_FALSE(game.activeBuzzerId());
            EXPECT_THAT(log.texts(QStringLiteral("game")), ElementsAre("buzz ignored — S1 is locked out on this clue"));
            // A locked-out retry logs at notice level, unlike the debug lines of the other ignored
            // buzzes.
            EXPECT_EQ(log.entries(QStringLiteral("game")).front().level, QStringLiteral("notice"));
            buzzAndWin(bob);
            // In order: Ann wins, her answer is judged wrong at score 0, scores go out, the buzzer
            // reopens with Ann out, and Bob wins with Ann still out.
            EXPECT_THAT(students->takeMessages(),
                        ElementsAre("buzzResult held by Ann out=[]", "Ann< ack ✗ - score=0 #-",
                                    "scores Ann=0,Bob=0,Cid=0", "buzzResult open out=[Ann]",
                                    "buzzResult held by Bob out=[Ann]"));
            EXPECT_EQ(game.currentBuzzResultPayload()->lockedOutIds, QStringList{ann});
        } else {
            EXPECT_EQ(game.activeBuzzerId(), ann) << "lock-out off: the same student may buzz again";
        }
    }

    // The next question lets everyone buzz again.
    game.resetForNewGame();
    openTeamQuiz();
    buzzAndWin(ann);
    game.markBuzzWrong();
    buzzAndWin(bob);
    game.markBuzzCorrect();
    // After a correct answer the engine waits between questions, and opening the next one clears
    // the lock-out; buzzAndWin asserts that Ann can win again.
    game.openNextQuestion();
    buzzAndWin(ann);
}

// The buzzer's device shows what its spoken answer earned, whatever the teacher corrected while the question was open.
TEST_F(BuzzInTest, TheBuzzersAcknowledgementCarriesWhatTheAnswerEarned)
{
    struct Case
    {
        const char* name;
        bool correct;
        qint64 penalty;
        qint64 earned;
    };
    const Case cases[] = {
        {"right", true, 0, 300},
        {"wrong with a penalty", false, 40, -40},
        {"wrong without a penalty", false, 0, 0},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        ScoringRules rules;
        rules.wrongAnswerPenalty = c.penalty;
        game.setScoringRules(rules);
        openTeamQuiz(3, 300);
        // A teacher correction made before the buzz. The acknowledgement's new score must include
        // it.
        game.adjustScore(ann, 50);
        game.scheduleScoreBroadcast(true);
        buzzAndWin(ann);
        // Cleared so the single acknowledgement counted below is the one caused by the judgment.
        students->clearSent();

        if (c.correct) {
            game.markBuzzCorrect();
        } else {
            game.markBuzzWrong();
        }
        const auto acks = students->payloads<AnswerAckPayload>();
        ASSERT_EQ(acks.size(), 1) << c.name;
        EXPECT_EQ(acks.first().pointsAwarded, c.earned) << c.name;
        // For example, wrong with a 40-point penalty gives 50 − 40 = 10.
        EXPECT_EQ(acks.first().newScore, 50 + c.earned) << c.name;
    }
}

TEST_F(BuzzInTest, CorrectScoresTheQuestionWithoutSpeedBonusAndStopsTheClock)
{
    struct Case
    {
        const char* name;
        qint64 points;
        int questions;
        qint64 expected;
        GameState after;
        QStringList messages;
    };
    const Case cases[] = {
        {"worth its points",
         300,
         3,
         300,
         GameState::betweenQuestions,
         {"Ann< ack ✓ - score=300 #-", "scores Ann=300,Bob=0,Cid=0 teams Red=300,Blue=0"}},
        {"worth 0: the default points",
         0,
         3,
         100,
         GameState::betweenQuestions,
         {"Ann< ack ✓ - score=100 #-", "scores Ann=100,Bob=0,Cid=0 teams Red=100,Blue=0"}},
        {"the last question ends the game",
         200,
         1,
         200,
         GameState::gameOver,
         {"Ann< ack ✓ - score=200 #-", "scores Ann=200,Bob=0,Cid=0 teams Red=200,Blue=0",
          "gameOver winner=Red board=Ann=200,Bob=0,Cid=0 teams Red=200,Blue=0"}},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        // Preset teams make the scores lines carry team totals. Ann joins Red through the
        // fixture's admit call.
        game.setTeamMode(TeamMode::presetTeams);
        game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Red"), 0, {}},
                       Team{QUuid::createUuid(), QStringLiteral("Blue"), 1, {}}});
        openTeamQuiz(c.questions, c.points);
        advance(4s);
        // The host's time is 4.0 s, so Bob counts 3.9 s and Ann 3.3 s (0.7 s under, not
        // lengthened). Ann wins although Bob arrived first.
        game.receiveBuzz(bob, 3900);
        game.receiveBuzz(ann, 3300);
        advance(GameManager::kBuzzWindow);
        ASSERT_EQ(game.activeBuzzerId(), ann);
        students->takeMessages();
        sounds->played.clear();

        game.markBuzzCorrect();
        // The award equals the question's points (or 100 for a question worth 0), with nothing
        // added for answering at 4 s.
        EXPECT_EQ(game.scores().value(ann), c.expected) << c.name;
        EXPECT_EQ(game.teamScores().value(QStringLiteral("Red")), c.expected) << c.name;
        // After one correct answer Ann's tally is {1, 1}; the wrong-answer test shows {0, 1}, so
        // only the first count depends on being right.
        EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{ann, {1, 1}}})) << c.name;
        EXPECT_EQ(game.state(), c.after) << c.name;
        EXPECT_FALSE(game.activeBuzzerId()) << c.name;
        EXPECT_FALSE(game.timerPaused()) << c.name;
        EXPECT_EQ(students->takeMessages(), c.messages) << c.name;
        EXPECT_EQ(sounds->played.mid(0, 2), (QStringList{"stopAll", "correct"})) << c.name;

        // A full minute with no tick shows a correct answer stops the countdown rather than
        // pausing it.
        advance(1min);
        EXPECT_THAT(students->takeMessages(), IsEmpty()) << c.name << ": the clock stopped for good";
    }
}

TEST_F(BuzzInTest, WrongCountsInTheTallyTakesThePenaltyAndTheClockRunsOn)
{
    struct Case
    {
        qint64 penalty;
        QString scores;
    };
    const Case cases[] = {
        {0, QStringLiteral("scores Ann=0,Bob=0,Cid=0")},
        {50, QStringLiteral("scores Bob=0,Cid=0,Ann=-50")},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        ScoringRules rules;
        rules.wrongAnswerPenalty = c.penalty;
        game.setScoringRules(rules);
        openTeamQuiz(3, 100, limit(10));
        // Ann's buzz stops the clock at 2.5 s, and the five seconds she then holds the buzzer do
        // not count.
        advance(2500ms);
        buzzAndWin(ann);
        advance(5s);
        students->takeMessages();
        sounds->played.clear();

        game.markBuzzWrong();
        EXPECT_EQ(game.scores().value(ann), -c.penalty);
        EXPECT_EQ(game.teamScores().value(QStringLiteral("Red")), -c.penalty);
        EXPECT_EQ(game.answerTallies().value(ann), (GameManager::AnswerTally{0, 1}));
        EXPECT_EQ(game.state(), GameState::inQuestion);
        EXPECT_FALSE(game.timerPaused());
        EXPECT_THAT(sounds->played, ElementsAre("wrong"));
        EXPECT_THAT(students->takeMessages(), ElementsAre(QStringLiteral("Ann< ack ✗ - score=%1 #-").arg(-c.penalty),
                                                          c.scores, "buzzResult open out=[Ann]"));

        // The countdown goes on from where Ann's buzz stopped it.
        EXPECT_NEAR(game.elapsedQuestionSeconds(), 2.5, 1e-9);
        // 10 − 2.5 = 7.5 seconds left, reported as 8.
        EXPECT_EQ(game.timerSecondsRemaining(), 8);
        // 600 ms more brings the elapsed time to 3.1 s, past the 3-second mark, so tick 7 is sent.
        advance(600ms);
        EXPECT_THAT(students->takeMessages(), ElementsAre("tick 7"));
    }
}

TEST_F(BuzzInTest, ARejoiningStudentLearnsWhoHoldsTheBuzzer)
{
    openTeamQuiz();
    // The payload is empty until a race has a holder, so a rejoining student gets nothing while no
    // one holds the buzzer or while a race is still open.
    EXPECT_FALSE(game.currentBuzzResultPayload()) << "nobody holds the buzzer";
    game.receiveBuzz(ann, 100);
    EXPECT_FALSE(game.currentBuzzResultPayload()) << "the race is not decided yet";
    advance(GameManager::kBuzzWindow);
    game.markBuzzWrong();
    buzzAndWin(bob);
    // Bob holds the buzzer, and Ann stays listed as locked out from her wrong answer.
    EXPECT_EQ(game.currentBuzzResultPayload(), (BuzzResultPayload{bob, QStringLiteral("Bob"), true, {ann}}));
}

} // namespace
} // namespace tallyhoop::test
