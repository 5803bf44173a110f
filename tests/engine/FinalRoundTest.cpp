/*
 * Tests the Jeopardy final round from end to end: who contends, what each student is sent at each
 * stage, how wagers are clamped, how answers are trimmed, and how marked wagers settle the scores.
 * The fixture admits four students: two on Red, one on Blue and one with no team. startRound plays
 * a one-clue board through its only clue, so the final round opens in wagering with chosen
 * starting scores. The tests then step through the stages in order (wagering, clue, judging, then
 * finish or skip) and check that calls made out of that order change nothing.
 */
#include "EngineFixture.h"
#include "TestSupport.h"
#include "model/TextRules.h"
#include "support/SaturatingMath.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FinalRoundTest : public EngineFixture
{
protected:
    FinalRoundTest()
    {
        // The admit order fixes the ids S1 to S4; Dee is admitted without a team.
        ann = students->admit(QStringLiteral("Ann"), QStringLiteral("Red"));
        bob = students->admit(QStringLiteral("Bob"), QStringLiteral("Red"));
        cid = students->admit(QStringLiteral("Cid"), QStringLiteral("Blue"));
        dee = students->admit(QStringLiteral("Dee"));
    }

    void useTeams()
    {
        game.setTeamMode(TeamMode::presetTeams);
        game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Red"), 0, {}},
                       Team{QUuid::createUuid(), QStringLiteral("Blue"), 1, {}}});
    }

    // A one-clue board with a final round, played so far that the final round has started, with the individual
    // scores it starts from (they cap the wagers).
    void startRound(const GameManager::ScoreTable& scores = {}, TimingRules timing = limit(30))
    {
        // One category with one clue, so closing that clue empties the board and opens the final
        // round.
        JeopardyBoard board = makeBoard(1, 1);
        JeopardyFinalRound round = makeFinalRound();
        round.imagePath = QStringLiteral("/home/teacher/Pictures/nile.jpg");
        board.finalRound = round;
        startJeopardy(board, timing);
        // Scores are adjusted after the start and before the pick, so they are the scores the
        // final round starts from and caps the wagers with.
        for (auto it = scores.begin(); it != scores.end(); ++it) {
            game.adjustScore(it.key(), it.value());
        }
        game.pickClue(0, 0);
        game.closeClue();
        ASSERT_TRUE(game.finalRound());
        // Running pending work sends the stage messages; they and the sounds are then discarded so
        // each test sees only its own.
        scheduler.runPending();
        students->takeMessages();
        sounds->played.clear();
    }

    QString ann, bob, cid, dee;
};

TEST_F(FinalRoundTest, ContendersAreTheTeamsInATeamGameElseTheStudents)
{
    struct Case
    {
        const char* name;
        TeamMode mode;
        bool withTeams;
        QStringList ids;
    };
    // Team contenders get the id "team:<name>"; a team mode with no teams falls back to the
    // students.
    const Case cases[] = {
        {"individual game: every approved student", TeamMode::individual, true, {ann, bob, cid, dee}},
        {"team game: every team", TeamMode::presetTeams, true, {"team:Red", "team:Blue"}},
        {"team game without teams: the students", TeamMode::selfSelect, false, {ann, bob, cid, dee}},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        game.setTeamMode(c.mode);
        game.setTeams(c.withTeams ? QList<Team>{Team{QUuid::createUuid(), QStringLiteral("Red"), 0, {}},
                                                Team{QUuid::createUuid(), QStringLiteral("Blue"), 1, {}}}
                                  : QList<Team>{});
        LogCapture log;
        startRound({{ann, 250}});
        QStringList ids;
        for (const auto& contender : game.finalRound()->contenders) {
            ids.append(contender.id);
        }
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(game.state(), GameState::betweenQuestions) << c.name;
        EXPECT_EQ(game.finalRound()->stage, FinalRoundState::Stage::wagering) << c.name;
        EXPECT_THAT(log.texts(QStringLiteral("game")),
                    ::testing::Contains(QStringLiteral("final jeopardy — %1 contenders").arg(c.ids.size())))
            << c.name;
    }
    // After the loop the last case, which plays with students, is still running; Ann's entry
    // carries her starting 250.
    EXPECT_EQ(game.finalRound()->contenders.first(), (FinalContender{ann, QStringLiteral("Ann"), 250, false}));

    // Nobody to play: the game ends instead.
    game.resetForNewGame();
    // With no approved students there is nobody to contend, so closing the last clue ends the game
    // directly.
    students->students.clear();
    JeopardyBoard board = makeBoard(1, 1);
    board.finalRound = makeFinalRound();
    startJeopardy(board);
    game.pickClue(0, 0);
    game.closeClue();
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_FALSE(game.finalRound());
}

TEST_F(FinalRoundTest, EveryStudentGetsItsOwnViewOfEachStage)
{
    // Two members of Red (Ann, Bob), one of Blue (Cid) and a student without a team (Dee), who only watches.
    useTeams();
    JeopardyBoard board = makeBoard(1, 1);
    JeopardyFinalRound round = makeFinalRound();
    round.imagePath = QStringLiteral("/home/teacher/Pictures/nile.jpg");
    board.finalRound = round;
    startJeopardy(board, limit(30));
    game.pickClue(0, 0);
    // Cid buzzes alone; advancing by kBuzzWindow closes the buzz window so Cid holds the buzzer.
    game.receiveBuzz(cid, std::nullopt);
    advance(GameManager::kBuzzWindow);
    game.judgeBuzz(true); // Blue 100
    scheduler.runPending();
    // Each student gets its own finalRound message. Its max is the starting score of the student's
    // contender: Red has 0, so Ann and Bob get 0, Blue has 100 for Cid, and Dee only watches. The
    // limit reads 0 while wagering.
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("question #1 \"C1R1\" limit=30 points=100", "tick 30", "buzzResult held by Cid out=[]",
                            "Cid< ack ✓ - score=100 #-", "scores Cid=100,Ann=0,Bob=0,Dee=0 teams Blue=100,Red=0",
                            "Ann< finalRound wagering max=0 limit=0 wager=- said=-",
                            "Bob< finalRound wagering max=0 limit=0 wager=- said=-",
                            "Cid< finalRound wagering max=100 limit=0 wager=- said=-",
                            "Dee< finalRound wagering max=0 limit=0 wager=- said=- watching"));
    // The payload built on demand matches what was sent; during wagering it reveals only the
    // category.
    const FinalRoundPayload wagering = *game.finalRoundPayload(cid);
    EXPECT_EQ(wagering.category, QStringLiteral("Rivers"));
    EXPECT_FALSE(wagering.clue);
    EXPECT_FALSE(wagering.answer);
    EXPECT_FALSE(wagering.imageURL);

    game.receiveFinalWager(cid, 60);
    // Dee has no team in a team game, so Dee is not a contender.
    game.receiveFinalWager(dee, 10); // watches: ignored
    // Only the student who wagered is sent a new message, now showing 60.
    EXPECT_THAT(students->takeMessages(), ElementsAre("Cid< finalRound wagering max=100 limit=0 wager=60 said=-"));

    game.showFinalClue();
    // The per-student clue messages go out first; running pending work then adds the first tick.
    scheduler.runPending();
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("Ann< finalRound clue max=0 limit=30 wager=- said=-",
                            "Bob< finalRound clue max=0 limit=30 wager=- said=-",
                            "Cid< finalRound clue max=100 limit=30 wager=60 said=-",
                            "Dee< finalRound clue max=0 limit=30 wager=- said=- watching", "tick 30"));
    const FinalRoundPayload clue = *game.finalRoundPayload(ann);
    EXPECT_EQ(clue.clue, QStringLiteral("Longest river in Africa"));
    // The image URL keeps only the file name of the round's image path.
    EXPECT_EQ(clue.imageURL, QStringLiteral("/deckimage/nile.jpg"));
    EXPECT_FALSE(clue.answer);

    advance(20s);
    students->takeMessages();
    // After 20 s the payload still reports 30, the configured limit rather than the time left.
    EXPECT_EQ(game.finalRoundPayload(ann)->timeLimit, 30) << "a student who reconnects gets the whole limit again";

    // A team answers with the last answer any member sent.
    game.receiveFinalAnswer(ann, QStringLiteral("Nile"));
    // Bob's answer replaces Ann's for Red, and both members are then shown "the Nile".
    game.receiveFinalAnswer(bob, QStringLiteral("the Nile"));
    EXPECT_THAT(students->takeMessages(), ElementsAre("Ann< finalRound clue max=0 limit=30 wager=- said=Nile",
                                                      "Bob< finalRound clue max=0 limit=30 wager=- said=the Nile"));

    // Judging moves the game to revealing and stops the clue's clock.
    game.showFinalAnswer();
    EXPECT_EQ(game.state(), GameState::revealing);
    EXPECT_THAT(students->takeMessages(), ElementsAre("Ann< finalRound judging max=0 limit=0 wager=- said=the Nile",
                                                      "Bob< finalRound judging max=0 limit=0 wager=- said=the Nile",
                                                      "Cid< finalRound judging max=100 limit=0 wager=60 said=-",
                                                      "Dee< finalRound judging max=0 limit=0 wager=- said=- watching"));
    // Every student, a watcher included, sees the correct answer once judging starts.
    EXPECT_EQ(game.finalRoundPayload(dee)->answer, QStringLiteral("the Nile"));
    game.receiveFinalAnswer(cid, QStringLiteral("Amazon"));
    EXPECT_FALSE(game.finalRound()->answers.contains(QStringLiteral("team:Blue"))) << "too late";
    EXPECT_THAT(students->takeMessages(), IsEmpty());
    advance(1min);
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "the clue's clock stopped";
}

TEST_F(FinalRoundTest, WagersAreHeldBetweenZeroAndTheScoreAtTheStart)
{
    struct Case
    {
        const char* name;
        QString contender;
        qint64 wager;
        std::optional<qint64> stored;
    };
    // Ann starts with 300, Bob with -100; Cid and Dee have no score.
    const Case cases[] = {
        {"inside the cap", ann, 200, 200},
        {"above the score: cut to it", ann, 500, 300},
        {"negative: 0", ann, -5, 0},
        {"the largest wager: the score", ann, kInt64Max, 300},
        {"a negative score can only wager 0", bob, 50, 0},
        {"no score: 0", cid, 50, 0},
        {"not a contender", QStringLiteral("team:Red"), 50, std::nullopt},
    };
    // Ann starts at 300 and Bob at -100; Cid and Dee start with no score.
    startRound({{ann, 300}, {bob, -100}});
    EXPECT_EQ(game.maxFinalWager(ann), 300);
    EXPECT_EQ(game.maxFinalWager(bob), 0);
    // An id that is no contender has a cap of 0.
    EXPECT_EQ(game.maxFinalWager(QStringLiteral("nobody")), 0);
    for (const auto& c : cases) {
        // Wagers are held between 0 and the larger of 0 and the starting score: Ann's 500 becomes
        // 300, and Bob's -100 start allows only 0. "team:Red" is no contender in an individual
        // game, so nothing is stored for it.
        game.setFinalWager(c.contender, c.wager);
        const auto& wagers = game.finalRound()->wagers;
        // Presence in the map is turned into an optional so "nothing stored" and "stored 0" can be
        // told apart.
        EXPECT_EQ(wagers.contains(c.contender) ? std::optional(wagers.value(c.contender)) : std::nullopt, c.stored)
            << c.name;
    }

    // Wagers count only while wagering.
    game.showFinalClue();
    students->takeMessages();
    game.setFinalWager(ann, 100);
    game.receiveFinalWager(ann, 100);
    // Ann keeps the 300 left by the kInt64Max case; both the host's and the student's later wagers
    // were ignored.
    EXPECT_EQ(game.finalRound()->wagers.value(ann), 300);
    EXPECT_THAT(students->takeMessages(), IsEmpty());
}

TEST_F(FinalRoundTest, AnAnswerIsCutTo200CharactersAsTheStudentSeesThem)
{
    startRound();
    game.showFinalClue();
    // The flag is one visible character made of several UTF-16 units, so cutting 201 flags to 200
    // shows that the limit counts what the student sees rather than code units.
    const QString flag = QStringLiteral("🇳🇱");
    game.receiveFinalAnswer(ann, QString(250, QLatin1Char('x')));
    game.receiveFinalAnswer(bob, flag.repeated(201));
    game.receiveFinalAnswer(cid, QString());
    // "S99" is no contender, so its answer is not stored, while Cid's empty answer is kept as an
    // empty string.
    game.receiveFinalAnswer(QStringLiteral("S99"), QStringLiteral("not playing"));
    EXPECT_EQ(game.finalRound()->answers,
              (QMap<QString, QString>{{ann, QString(200, QLatin1Char('x'))}, {bob, flag.repeated(200)}, {cid, {}}}));
}

TEST_F(FinalRoundTest, FinishingAppliesEachMarkedWagerOnceAndEndsTheGame)
{
    // Individual contenders, some of them in teams: a student's wager moves its team's score too.
    startRound({{ann, 500}, {bob, 300}, {cid, 200}, {dee, 100}});
    game.setFinalWager(ann, 400);
    game.setFinalWager(bob, 300);
    game.setFinalWager(cid, 0);
    game.setFinalWager(dee, 100);
    game.showFinalClue();
    game.showFinalAnswer();
    game.judgeFinalAnswer(ann, false);
    game.judgeFinalAnswer(ann, true); // a later mark replaces the earlier one
    game.judgeFinalAnswer(bob, false);
    game.judgeFinalAnswer(cid, false);
    // Finishing does not require every mark; a contender without one keeps their score.
    EXPECT_FALSE(game.finalRound()->allJudged()) << "Dee has no mark";
    students->takeMessages();

    // Ann, marked right, goes 500 + 400 = 900, and Bob, wrong, goes 300 − 300 = 0. Cid is wrong
    // with a wager of 0 and stays at 200, while Dee has no mark and stays at 100. Red moves by
    // Ann's +400 and Bob's −300, giving 100.
    game.finishFinalRound();
    EXPECT_EQ(game.scores(), (GameManager::ScoreTable{{ann, 900}, {bob, 0}, {cid, 200}, {dee, 100}}));
    EXPECT_EQ(game.teamScores(), (GameManager::ScoreTable{{QStringLiteral("Red"), 100}}));
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_FALSE(game.finalRound());
    // The board lists students from the highest score to the lowest.
    EXPECT_THAT(students->takeMessages(), ElementsAre("scores Ann=900,Cid=200,Dee=100,Bob=0",
                                                      "gameOver winner=Ann board=Ann=900,Cid=200,Dee=100,Bob=0"));
    EXPECT_TRUE(std::none_of(students->sent.begin(), students->sent.end(), [](const auto& sent) {
        const auto* round = std::get_if<FinalRoundPayload>(&sent.message);
        return round && round->stage == QStringLiteral("done");
    })) << "done is never sent";

    // The round was cleared by the first finish, so a second call changes nothing.
    game.finishFinalRound();
    EXPECT_EQ(game.scores().value(ann), 900) << "applied once";
}

TEST_F(FinalRoundTest, ATeamWagerMovesOnlyTheTeamScore)
{
    useTeams();
    JeopardyBoard board = makeBoard(1, 1);
    // The only clue is worth 300, so Red starts the final round at 300.
    board.categories[0].clues[0].points = 300;
    board.finalRound = makeFinalRound();
    startJeopardy(board);
    game.pickClue(0, 0);
    game.receiveBuzz(ann, std::nullopt);
    advance(GameManager::kBuzzWindow);
    game.judgeBuzz(true); // Ann and Red: 300
    ASSERT_EQ(game.finalRound()->contenders.first(),
              (FinalContender{QStringLiteral("team:Red"), QStringLiteral("Red"), 300, true}));

    // A member's wager is stored under the team's contender id.
    game.receiveFinalWager(bob, 300);
    EXPECT_EQ(game.finalRound()->wagers.value(QStringLiteral("team:Red")), 300) << "any member wagers for the team";
    game.showFinalClue();
    game.showFinalAnswer();
    // Red, wrong, drops from 300 to 0, and Ann's own 300 is left untouched because a team wager
    // moves only the team score.
    game.judgeFinalAnswer(QStringLiteral("team:Red"), false);
    game.judgeFinalAnswer(QStringLiteral("team:Blue"), true);
    EXPECT_TRUE(game.finalRound()->allJudged());
    game.finishFinalRound();
    EXPECT_EQ(game.teamScores(), (GameManager::ScoreTable{{QStringLiteral("Red"), 0}}));
    EXPECT_EQ(game.scores(), (GameManager::ScoreTable{{ann, 300}}));
}

TEST_F(FinalRoundTest, ATeamNameMatchesInEitherUnicodeSpelling)
{
    // The same word spelled two ways: with a precomposed é, and with e followed by a combining
    // accent.
    const QString composed = QStringLiteral("Caf\u00E9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    struct Case
    {
        const char* name;
        QString listed;
        QString joined;
    };
    const Case cases[] = {
        {"team listed composed, student joined decomposed", composed, decomposed},
        {"team listed decomposed, student joined composed", decomposed, composed},
    };
    for (const auto& c : cases) {
        game.resetForNewGame();
        const QString eve = students->admit(QStringLiteral("Eve"), c.joined);
        game.setTeamMode(TeamMode::presetTeams);
        game.setTeams({Team{QUuid::createUuid(), c.listed, 0, {}}});
        JeopardyBoard board = makeBoard(1, 1);
        board.finalRound = makeFinalRound();
        startJeopardy(board);
        game.pickClue(0, 0);
        game.receiveBuzz(eve, std::nullopt);
        advance(GameManager::kBuzzWindow);
        game.judgeBuzz(true);

        // The point from Eve's correct answer must land on the listed team whichever spelling she
        // joined with.
        const auto teams = game.teamLeaderboard();
        ASSERT_EQ(teams.size(), 1) << c.name;
        EXPECT_TRUE(textEquals(teams.first().name, composed)) << c.name;
        EXPECT_EQ(teams.first().score, 100) << c.name << ": one team score, not a second key";
        ASSERT_TRUE(game.finalRound()) << c.name;
        EXPECT_EQ(game.finalRound()->contenders.first().score, 100) << c.name;
        // Matching the team name lets Eve's id resolve to her team's contender, so her wager and
        // her playing view follow from it.
        const auto contender = game.contenderId(eve);
        ASSERT_TRUE(contender) << c.name << ": the student plays for its team";
        game.receiveFinalWager(eve, 60);
        EXPECT_EQ(game.finalRound()->wagers.value(*contender), 60) << c.name;
        EXPECT_TRUE(game.finalRoundPayload(eve)->isPlaying) << c.name;
    }
}

TEST_F(FinalRoundTest, TheClockAtZeroShowsTheAnswer)
{
    startRound({}, limit(10));
    game.showFinalClue();
    // One millisecond short of the 10 s limit the clue is still showing; the last millisecond
    // moves the round to judging.
    advance(9999ms);
    EXPECT_EQ(game.finalRound()->stage, FinalRoundState::Stage::clue);
    advance(1ms);
    EXPECT_EQ(game.finalRound()->stage, FinalRoundState::Stage::judging);
    EXPECT_EQ(game.state(), GameState::revealing);
}

TEST_F(FinalRoundTest, SkippingEndsTheGameWithoutScoresOrRoundMessages)
{
    startRound({{ann, 300}});
    game.setFinalWager(ann, 300);
    game.showFinalClue();
    students->takeMessages();
    // Skipping applies no wager, so Ann keeps 300, and the only message sent is the game-over
    // message.
    game.skipFinalRound();
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_FALSE(game.finalRound());
    EXPECT_EQ(game.scores().value(ann), 300);
    EXPECT_THAT(students->takeMessages(), ElementsAre("gameOver winner=Ann board=Ann=300,Bob=0,Cid=0,Dee=0"));
    EXPECT_FALSE(game.finalRoundPayload(ann));
}

TEST_F(FinalRoundTest, OutOfTurnCallsAndLateStudentsChangeNothing)
{
    startRound({{ann, 300}});
    // A copy of the round at the start, to compare against after the out-of-turn calls.
    const FinalRoundState atStart = *game.finalRound();
    // During wagering, showing the answer, judging, finishing, answering and picking a clue are
    // all out of turn and leave the round as it was.
    game.showFinalAnswer();
    game.judgeFinalAnswer(ann, true);
    game.finishFinalRound();
    game.receiveFinalAnswer(ann, QStringLiteral("early"));
    game.pickClue(0, 0);
    EXPECT_EQ(*game.finalRound(), atStart);

    // Buzzing belongs to clues, not to the final round.
    game.showFinalClue();
    LogCapture log;
    game.receiveBuzz(ann, 100);
    EXPECT_THAT(log.texts(QStringLiteral("game")), ElementsAre("buzz ignored — state=inQuestion type=Jeopardy"));

    // A student approved after the round started watches.
    const QString eve = students->admit(QStringLiteral("Eve"));
    EXPECT_FALSE(game.contenderId(eve));
    EXPECT_FALSE(game.finalRoundPayload(eve)->isPlaying);
    EXPECT_EQ(game.finalRoundPayload(eve)->maxWager, 0);
}

} // namespace
} // namespace tallyhoop::test
