/*
 * Checks the end-of-game page model against final standings. Each test drives the fixture's game
 * through lobby, questions and endGame, then lets queued notices settle. It then attaches the page
 * with setServices and reads its entryList rows and winnerLine, with cellsOf flattening the rows
 * to strings so a whole leaderboard compares at once. The reveal and its confetti run on the
 * fixture's scheduler, so they happen only as the test advances it. Poll games take a separate
 * path with isPoll, a response count and no reveal.
 */
#include "display/GameOverModel.h"
#include "DisplayFixture.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

class GameOverModelTest : public DisplayFixture
{
protected:
    QStringList cells() const { return cellsOf(finale); }
    // Joins badge, name and scoreText with spaces and appends " first" when isFirst holds, so one
    // list comparison covers order, medals and highlights; the top row of the nine-student test
    // ends "Bob 900 first".
    static QStringList cellsOf(const GameOverModel& page)
    {
        QStringList rows;
        for (int i = 0; i < page.entryList().rowCount(); ++i) {
            rows.append(page.entryList().value(i, "badge").toString() + QLatin1Char(' ') +
                        page.entryList().value(i, "name").toString() + QLatin1Char(' ') +
                        page.entryList().value(i, "scoreText").toString() +
                        (page.entryList().value(i, "isFirst").toBool() ? QStringLiteral(" first") : QString()));
        }
        return rows;
    }

    // Attached once per test; TiesShareAMedal builds its own page per case instead, so no case
    // reads another case's standings.
    GameOverModel finale;
};

TEST_F(GameOverModelTest, NineStudentsShowEightWithMedalsAndBadges)
{
    openLobby(GameType::regularQuiz, deckOf(2));
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    // In roster order Ann to Ivy. Sorted, Bob 900 and Gus 700 come first, then Cid and Dee at 500
    // share bronze in roster order, so Ann's 300 is #5, then Hal, Eve and Ivy; Fay's 0 is ninth
    // and falls off the eight rows.
    const qint64 scores[] = {300, 900, 500, 500, 100, 0, 700, 200, 50};
    for (int i = 0; i < 9; ++i) {
        game.adjustScore(ids[i], scores[i]);
    }
    game.endGame();
    settle();
    // Attached only after settle, so the page reads standings that are already final.
    finale.setServices(services.get());
    EXPECT_FALSE(finale.isPoll());
    EXPECT_EQ(cells(), QStringList({"🥇 Bob 900 first", "🥈 Gus 700", "🥉 Cid 500", "🥉 Dee 500", "#5 Ann 300",
                                    "#6 Hal 200", "#7 Eve 100", "#8 Ivy 50"}));
    EXPECT_EQ(finale.winnerLine(), "Bob wins with 900 pts!");
}

// Equal scores get the same medal and the same highlight, in the roster's order; the place after a tie skips. A
// shared first place is named in full above them, never as one student's win.
TEST_F(GameOverModelTest, TiesShareAMedal)
{
    struct Case
    {
        const char* name;
        QList<qint64> scores; // Ann, Bob, Cid, Dee, in roster order
        QStringList rows;
        QString winnerLine;
    };
    // Places follow the count of higher scores, not the medal sequence. In "tie at the top" two
    // share first, so Cid is third and takes bronze with no silver given; in "tie in the middle"
    // two share second and Dee is #4.
    const Case cases[] = {
        {"no ties",
         {100, 400, 300, 200},
         {"🥇 Bob 400 first", "🥈 Cid 300", "🥉 Dee 200", "#4 Ann 100"},
         "Bob wins with 400 pts!"},
        {"all tied",
         {80, 80, 80, 80},
         {"🥇 Ann 80 first", "🥇 Bob 80 first", "🥇 Cid 80 first", "🥇 Dee 80 first"},
         "Ann, Bob, Cid and Dee tie with 80 pts!"},
        {"tie at the top",
         {1000, 1000, 500, 0},
         {"🥇 Ann 1000 first", "🥇 Bob 1000 first", "🥉 Cid 500", "#4 Dee 0"},
         "Ann and Bob tie with 1000 pts!"},
        {"three at the top in roster order",
         {100, 80, 100, 100},
         {"🥇 Ann 100 first", "🥇 Cid 100 first", "🥇 Dee 100 first", "#4 Bob 80"},
         "Ann, Cid and Dee tie with 100 pts!"},
        {"tie in the middle",
         {100, 80, 80, 40},
         {"🥇 Ann 100 first", "🥈 Bob 80", "🥈 Cid 80", "#4 Dee 40"},
         "Ann wins with 100 pts!"},
    };
    for (const Case& c : cases) {
        GameOverModel page;
        openLobby(GameType::regularQuiz, deckOf(1));
        QStringList ids;
        for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
            ids.append(admit(QString::fromLatin1(name)));
        }
        startQuestions();
        for (int i = 0; i < 4; ++i) {
            game.adjustScore(ids[i], c.scores[i]);
        }
        game.endGame();
        settle();
        page.setServices(services.get());
        EXPECT_EQ(cellsOf(page), c.rows) << c.name;
        EXPECT_EQ(page.winnerLine(), c.winnerLine) << c.name;
        // Detaches the page, empties the roster and resets the game so the next case admits four
        // fresh students into a new lobby.
        page.setServices(nullptr);
        network->stopServer();
        game.resetForNewGame();
        settle();
    }
}

TEST_F(GameOverModelTest, NewGameLeavesTheStandingsTheGameEndedWith)
{
    openLobby(GameType::regularQuiz, deckOf(2));
    const QString ann = admit(QStringLiteral("Ann"));
    // Bob's 200 comes while still in the lobby and still counts in the final standings.
    game.adjustScore(admit(QStringLiteral("Bob")), 200);
    startQuestions();
    game.adjustScore(ann, 500);
    game.endGame();
    settle();
    finale.setServices(services.get());
    const QStringList ended{"🥇 Ann 500 first", "🥈 Bob 200"};
    ASSERT_EQ(cells(), ended);
    // As "New Game" does: the server stops, taking the roster with it, then the game starts over.
    network->stopServer();
    game.resetForNewGame();
    settle();
    // The page keeps the rows it read at the end even though the roster is gone and the game has
    // started over.
    EXPECT_EQ(cells(), ended);
    EXPECT_EQ(finale.winnerLine(), "Ann wins with 500 pts!");
}

TEST_F(GameOverModelTest, TeamsInTeamPlay)
{
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), "Falcons", 0, {}}, Team{QUuid::createUuid(), "Otters", 1, {}}});
    openLobby(GameType::teamQuiz, deckOf(1));
    const QString ann = admit("Ann", QStringLiteral("Otters"));
    admit("Bob", QStringLiteral("Falcons"));
    startQuestions();
    game.receiveBuzz(ann, 100);
    scheduler.advance(GameManager::kBuzzWindow);
    game.markBuzzCorrect();
    game.endGame();
    settle();
    finale.setServices(services.get());
    ASSERT_EQ(finale.entryList().rowCount(), 2);
    EXPECT_EQ(finale.entryList().value(0, "name").toString(), "Otters");
    // Only the prefix is checked, because this test does not fix the points a correct buzz earns.
    EXPECT_TRUE(finale.winnerLine().startsWith(QStringLiteral("Otters wins with ")));
}

// Teams level at the top are named together in the teams' order, whichever scored first.
TEST_F(GameOverModelTest, TeamsLevelAtTheTopTie)
{
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), "Red", 0, {}}, Team{QUuid::createUuid(), "Blue", 1, {}},
                   Team{QUuid::createUuid(), "Green", 2, {}}});
    openLobby(GameType::teamQuiz, deckOf(2));
    const QString ann = admit("Ann", QStringLiteral("Blue"));
    const QString bob = admit("Bob", QStringLiteral("Red"));
    startQuestions();
    for (const QString& buzzer : {ann, bob}) {
        // After the first correct answer the game is no longer in a question, so the second buzz
        // needs the next one opened; Blue scores before Red.
        if (game.state() != GameState::inQuestion) {
            game.openNextQuestion();
        }
        game.receiveBuzz(buzzer, 100);
        scheduler.advance(GameManager::kBuzzWindow);
        game.markBuzzCorrect();
    }
    game.endGame();
    settle();
    // Both teams' points are read from the game rather than assumed, and must be equal and above
    // zero for the tie to be tested at all.
    const qint64 points = game.teamScores().value(QStringLiteral("Red"));
    ASSERT_GT(points, 0);
    ASSERT_EQ(game.teamScores().value(QStringLiteral("Blue")), points);
    finale.setServices(services.get());
    // Red is listed before Blue because Red comes first in the teams' order, and Green at 0 is
    // third, so it takes bronze.
    EXPECT_EQ(cells(), QStringList({"🥇 Red " + QString::number(points) + " first",
                                    "🥇 Blue " + QString::number(points) + " first", "🥉 Green 0"}));
    EXPECT_EQ(finale.winnerLine(), "Red and Blue tie with " + QString::number(points) + " pts!");
}

TEST_F(GameOverModelTest, RevealOnceWithConfettiAfterThreeTenths)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    // No student was admitted, so the game ends with nothing to rank.
    game.endGame();
    settle();
    finale.setServices(services.get());
    // An empty leaderboard: no winner line and no cells, but the reveal and the confetti still run.
    EXPECT_EQ(finale.winnerLine(), "");
    EXPECT_EQ(finale.entryList().rowCount(), 0);
    EXPECT_FALSE(finale.showLeaderboard());

    QSignalSpy revealed(&finale, &GameOverModel::showLeaderboardChanged);
    QSignalSpy confetti(&finale, &GameOverModel::showConfettiChanged);
    finale.startReveal();
    EXPECT_TRUE(finale.showLeaderboard());
    EXPECT_FALSE(finale.showConfetti());
    // One millisecond short of kConfettiDelay nothing shows and the last millisecond brings it, so
    // the delay is measured from startReveal.
    scheduler.advance(GameOverModel::kConfettiDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(finale.showConfetti());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(finale.showConfetti());

    finale.startReveal(); // once shown, running it again changes nothing
    scheduler.advance(std::chrono::seconds(1));
    // Each spy saw exactly one change despite the second startReveal and the extra second.
    EXPECT_EQ(revealed.count(), 1);
    EXPECT_EQ(confetti.count(), 1);
}

TEST_F(GameOverModelTest, APageGoneBeforeItsConfettiLeavesNothingBehind)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    game.endGame();
    auto page = std::make_unique<GameOverModel>();
    page->setServices(services.get());
    page->startReveal();
    page.reset();
    // The test has no expectation: it passes when the pending confetti step, due within this
    // second, does not run on the destroyed page.
    scheduler.advance(std::chrono::seconds(1)); // would reach a deleted page without the cancel
}

TEST_F(GameOverModelTest, PollPageCountsAnswersToTheFinalQuestion)
{
    openLobby(GameType::survey, deckOf(1), std::nullopt);
    startQuestions();
    game.endGame();
    settle();
    finale.setServices(services.get());
    EXPECT_TRUE(finale.isPoll());
    // No student answered, so the count is zero and there is no chart.
    EXPECT_EQ(finale.responsesText(), "0 responses on final question");
    EXPECT_FALSE(finale.showsChart());
    finale.startReveal();
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_FALSE(finale.showLeaderboard()); // no reveal and no confetti for a poll
    EXPECT_FALSE(finale.showConfetti());

    // The same page stays attached through the reset and the new lobby, and its counts follow the
    // new game without another setServices.
    game.resetForNewGame();
    openLobby(GameType::survey, deckOf(1), std::nullopt);
    const QString cid = admit("Cid");
    startQuestions();
    answer(cid, "C");
    game.endGame();
    settle();
    // One answer from Cid makes the count 1 and turns the chart on.
    EXPECT_EQ(finale.responsesText(), "1 responses on final question");
    EXPECT_TRUE(finale.showsChart());
}

} // namespace
} // namespace tallyhoop::test
