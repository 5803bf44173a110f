/*
 * Tests the results screen's model once a game has ended. Each test opens a lobby through the
 * fixture, admits students and sometimes plays. It then ends the game and builds a fresh
 * ResultsModel over the shared services. The rankings and pollLines helpers flatten the model's
 * row maps into one string per row, so a whole table can be compared in one expectation. The cases
 * cover how polls differ from scored games in every team mode, team and individual winner cards
 * and ties, per-letter poll counts, the rating ask and what it stores, and starting a new game.
 * Tests that loop over cases reset the game at the top of each pass and stop the server at its
 * end.
 */
#include "control/ResultsModel.h"
#include "ControlFixture.h"
#include "support/SettingKeys.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;

// Ranking rows as "rank name score *" (the star marks the yellow first rank); poll rows as "letter text votes".
QStringList rankings(const QVariantList& rows)
{
    QStringList lines;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        // Rank and score come from the model already formatted, for example "#1" and "300 pts".
        // The star is added with its leading space only when "first" is true, so a later row reads
        // "#2 Bo 200 pts" with no trailing space.
        lines.append(QStringLiteral("%1 %2 %3%4")
                         .arg(map[QStringLiteral("rank")].toString(), map[QStringLiteral("name")].toString(),
                              map[QStringLiteral("score")].toString(),
                              map[QStringLiteral("first")].toBool() ? QStringLiteral(" *") : QString()));
    }
    return lines;
}

QStringList pollLines(const QVariantList& rows)
{
    QStringList lines;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        // The votes value carries its own word, singular or plural, as the poll tests expect: "1
        // vote" but "0 votes" and "2 votes".
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(map[QStringLiteral("letter")].toString(), map[QStringLiteral("text")].toString(),
                              map[QStringLiteral("votes")].toString()));
    }
    return lines;
}

class ResultsModelTest : public ControlFixture
{
protected:
    // Builds a new model only after the game has reached gameOver. ASSERT_EQ returns from this
    // helper alone, so a failed end leaves `model` as it was and the calling test carries on.
    void showResults()
    {
        // settle() lets the work posted by endGame run before the state is checked.
        game.endGame();
        settle();
        ASSERT_EQ(game.state(), GameState::gameOver);
        model = std::make_unique<ResultsModel>();
        model->setServices(services.get());
    }

    // Stores 3 completed games, which the rating tests use to make the results screen offer the
    // rating ask.
    void makeRatingDue() { settings->write(setting::ratingCompletedGames, 3); }

    // Owned by the fixture and replaced by every call to showResults, so each pass of a looping
    // test reads a model built over that pass's game.
    std::unique_ptr<ResultsModel> model;
};

TEST_F(ResultsModelTest, APollShowsVotesInsteadOfScoresInEveryTeamMode)
{
    struct Case
    {
        GameType type;
        TeamMode mode;
    };
    // Six combinations: survey in all three team modes, regularQuiz in two, and teamQuiz only in
    // selfSelect.
    const QList<Case> cases = {
        {GameType::survey, TeamMode::individual},       {GameType::survey, TeamMode::presetTeams},
        {GameType::survey, TeamMode::selfSelect},       {GameType::regularQuiz, TeamMode::individual},
        {GameType::regularQuiz, TeamMode::presetTeams}, {GameType::teamQuiz, TeamMode::selfSelect},
    };
    for (const Case& c : cases) {
        // Joins the raw type and the team mode's integer, so a failing expectation names the case
        // it came from.
        const QString name = toRaw(c.type) + QStringLiteral(" mode ") + QString::number(static_cast<int>(c.mode));
        game.resetForNewGame();
        // An individual case opens the lobby with no team names and admits Ann with no team; a
        // team case puts her on Red.
        const bool teams = c.mode != TeamMode::individual;
        openLobby(c.type, deckOf(2), c.mode, teams ? QStringList{"Red", "Blue"} : QStringList());
        admit(QStringLiteral("Ann"), teams ? std::optional(QStringLiteral("Red")) : std::nullopt);
        showResults();
        const bool survey = c.type == GameType::survey;
        EXPECT_EQ(model->isSurvey(), survey) << name.toStdString();
        EXPECT_EQ(model->title(), survey ? "Poll Complete" : "Game Over") << name.toStdString();
        EXPECT_EQ(model->iconName(), survey ? "chart.bar.xaxis" : "flag.checkered") << name.toStdString();
        EXPECT_EQ(model->showsWinner(), !survey) << name.toStdString();
        // A survey has no individual rows even though Ann was admitted.
        EXPECT_EQ(model->individualRows().isEmpty(), survey) << name.toStdString();
        // Team scores need both a scored game and a team mode. For example, regularQuiz with
        // presetTeams shows them, while survey with presetTeams does not.
        EXPECT_EQ(model->showsTeamScores(), !survey && teams) << name.toStdString();
        network->stopServer();
    }
}

// The card names the top of the teams' standings, not the top student; teams level at the top share it, even at 0.
TEST_F(ResultsModelTest, TheWinnerCardNamesTheTopTeamsInTeamPlayEvenAtZero)
{
    // Ann joins Falcons but nobody plays, so all three teams end at 0.
    openLobby(GameType::regularQuiz, deckOf(1), TeamMode::presetTeams, {"Otters", "Falcons", "Herons"});
    admit(QStringLiteral("Ann"), QStringLiteral("Falcons"));
    showResults();
    ASSERT_TRUE(model->showsWinner());
    EXPECT_EQ(model->winnerCaption(), "Tie");
    // A tied winner name joins the teams with commas and a final "and", in the order they were
    // given to openLobby.
    EXPECT_EQ(model->winnerName(), "Otters, Falcons and Herons");
    EXPECT_EQ(model->winnerScore(), "0 pts");
    EXPECT_THAT(rankings(model->teamRows()),
                ElementsAre("#1 Otters 0 pts *", "#1 Falcons 0 pts *", "#1 Herons 0 pts *"))
        << "tied at 0: all first, in team order";
    // Team play still ranks the students individually.
    EXPECT_THAT(rankings(model->individualRows()), ElementsAre("#1 Ann 0 pts *"));

    // The second half needs its own lobby, so the server is stopped and the game reset in between.
    network->stopServer();
    game.resetForNewGame();
    openLobby(GameType::teamQuiz, deckOf(1), TeamMode::presetTeams, {"Otters", "Falcons", "Herons"});
    const QString bo = admit(QStringLiteral("Bo"), QStringLiteral("Herons"));
    startQuestions();
    // Bo buzzes, and the scheduler is moved past the buzz window so the window has closed before
    // the buzz is marked correct.
    game.receiveBuzz(bo, 100);
    scheduler.advance(GameManager::kBuzzWindow);
    game.markBuzzCorrect();
    showResults();
    EXPECT_EQ(model->winnerCaption(), "Winner");
    EXPECT_EQ(model->winnerName(), "Herons");
    // The expected score comes from pointsText over Herons' actual team score, so it holds
    // whatever points a correct buzz awards.
    EXPECT_EQ(model->winnerScore(), ResultsModel::pointsText(game.teamScores().value(QStringLiteral("Herons"))));
}

// With no one admitted there is nothing to rank: no winner card, no rows and no team scores.
TEST_F(ResultsModelTest, AnIndividualGameWithoutStudentsHasNoWinnerAndAnEmptyRanking)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    showResults();
    EXPECT_FALSE(model->showsWinner());
    EXPECT_FALSE(model->showsTeamScores());
    EXPECT_TRUE(model->individualRows().isEmpty());
}

// Equal scores share a rank and the yellow of the first rank; tied names keep admission order; the rank after a tie
// counts everyone ahead. A shared first place makes the winner card a tie that names everyone in it.
TEST_F(ResultsModelTest, TiesShareARankInAdmissionOrder)
{
    struct Case
    {
        const char* name;
        QList<qint64> scores; // Zed, Amy, Bo, Cy, in admission order
        QStringList rows;
        QString winnerCard; // caption, name, score
    };
    // In "tie in the middle" (100, 80, 80, 40), Amy and Bo share #2, and Cy is #4 because three
    // students score above her. Only Zed has the first rank, so only his row carries the star.
    const Case cases[] = {
        {"no ties",
         {50, 300, 200, 100},
         {"#1 Amy 300 pts *", "#2 Bo 200 pts", "#3 Cy 100 pts", "#4 Zed 50 pts"},
         "Winner: Amy (300 pts)"},
        {"all tied",
         {80, 80, 80, 80},
         {"#1 Zed 80 pts *", "#1 Amy 80 pts *", "#1 Bo 80 pts *", "#1 Cy 80 pts *"},
         "Tie: Zed, Amy, Bo and Cy (80 pts)"},
        {"tie at the top",
         {300, 300, 50, 0},
         {"#1 Zed 300 pts *", "#1 Amy 300 pts *", "#3 Bo 50 pts", "#4 Cy 0 pts"},
         "Tie: Zed and Amy (300 pts)"},
        {"tie in the middle",
         {100, 80, 80, 40},
         {"#1 Zed 100 pts *", "#2 Amy 80 pts", "#2 Bo 80 pts", "#4 Cy 40 pts"},
         "Winner: Zed (100 pts)"},
    };
    for (const Case& c : cases) {
        game.resetForNewGame();
        openLobby(GameType::regularQuiz, deckOf(1));
        QStringList ids;
        // `ids` keeps admission order, so scores[i] lands on the student at the same position in
        // the score list.
        for (const char* name : {"Zed", "Amy", "Bo", "Cy"}) {
            ids.append(admit(QString::fromLatin1(name)));
        }
        // Scores are adjusted only after the questions have started.
        startQuestions();
        for (int i = 0; i < 4; ++i) {
            game.adjustScore(ids[i], c.scores[i]);
        }
        showResults();
        EXPECT_EQ(rankings(model->individualRows()), c.rows) << c.name;
        // Folds caption, name and score into "caption: name (score)" so the whole winner card is
        // compared as one string.
        EXPECT_EQ(QStringLiteral("%1: %2 (%3)").arg(model->winnerCaption(), model->winnerName(), model->winnerScore()),
                  c.winnerCard)
            << c.name;
        network->stopServer();
    }
}

TEST_F(ResultsModelTest, PollCountsEachChoiceByItsUpperCasedLetter)
{
    Deck deck = deckOf(1);
    deck.questions[0].text = QStringLiteral("Best season?");
    // A fifth choice, Monsoon, is offered but gets no row: the expected rows stop at D.
    deck.questions[0].choices = {"Spring", "Summer", "Autumn", "Winter", "Monsoon"};
    openLobby(GameType::survey, deck);
    const QString ann = admit(QStringLiteral("Ann"));
    const QString bob = admit(QStringLiteral("Bob"));
    const QString cid = admit(QStringLiteral("Cid"));
    // Dee is admitted but never answers, which makes the count "3 of 4 students responded".
    admit(QStringLiteral("Dee"));
    startQuestions();
    // Ann's lowercase "b" is counted with Bob's "B", giving Summer 2 votes.
    answer(ann, QStringLiteral("b"));
    answer(bob, QStringLiteral("B"));
    answer(cid, QStringLiteral("C"));
    showResults();
    EXPECT_TRUE(model->hasPollQuestion());
    EXPECT_EQ(model->pollQuestion(), "Best season?");
    EXPECT_THAT(pollLines(model->pollRows()),
                ElementsAre("A Spring 0 votes", "B Summer 2 votes", "C Autumn 1 vote", "D Winter 0 votes"));
    EXPECT_EQ(model->respondedText(), "3 of 4 students responded. Polls aren't scored, so there's no leaderboard.");
}

// A quick poll of two or three options pads its choices with empty strings: those letters are no choices and get no
// "0 votes" row.
TEST_F(ResultsModelTest, APollListsOnlyTheOptionsItOffered)
{
    struct Case
    {
        const char* name;
        QStringList choices;
        QStringList rows;
    };
    // The empty strings in the first two cases drop their rows. In "four options", C and D keep
    // rows even at 0 votes.
    const Case cases[] = {
        {"three options", {"Cat", "Dog", "Fish", ""}, {"A Cat 1 vote", "B Dog 2 votes", "C Fish 0 votes"}},
        {"two options", {"Yes", "No", "", ""}, {"A Yes 1 vote", "B No 2 votes"}},
        {"four options", {"N", "E", "S", "W"}, {"A N 1 vote", "B E 2 votes", "C S 0 votes", "D W 0 votes"}},
    };
    for (const Case& c : cases) {
        game.resetForNewGame();
        Deck deck = deckOf(1);
        deck.questions[0].choices = c.choices;
        openLobby(GameType::survey, deck);
        const QString ann = admit(QStringLiteral("Ann"));
        const QString bob = admit(QStringLiteral("Bob"));
        const QString cid = admit(QStringLiteral("Cid"));
        startQuestions();
        // The same answers in every case: one vote for A and two for B.
        answer(ann, QStringLiteral("A"));
        answer(bob, QStringLiteral("B"));
        answer(cid, QStringLiteral("B"));
        showResults();
        EXPECT_EQ(pollLines(model->pollRows()), c.rows) << c.name;
        network->stopServer();
    }
}

TEST_F(ResultsModelTest, APollEndedBeforeAnyQuestionShowsOnlyTheRespondedLine)
{
    openLobby(GameType::survey, deckOf(3));
    admit(QStringLiteral("Ann"));
    showResults();
    // No question was reached, so there is no question text and no rows. The responded line still
    // counts the one admitted student.
    EXPECT_FALSE(model->hasPollQuestion());
    EXPECT_TRUE(model->pollRows().isEmpty());
    EXPECT_EQ(model->respondedText(), "0 of 1 students responded. Polls aren't scored, so there's no leaderboard.");
}

TEST_F(ResultsModelTest, NotNowRecordsADeclineAndRatingDoesNot)
{
    makeRatingDue();
    openLobby(GameType::regularQuiz, deckOf(1));
    showResults();
    ASSERT_TRUE(model->showRatingAsk());
    // Opening the rating hides the ask without touching the decline count, and opens exactly one
    // window with the rating id.
    model->openRating();
    EXPECT_FALSE(model->showRatingAsk());
    EXPECT_EQ(settings->read(setting::ratingDeclineCount), 0);
    ASSERT_EQ(windows->windows().size(), 1);
    EXPECT_EQ(windows->idOf(windows->windows().first()), "rate-tallyhoop");

    // A new model over the same services offers the ask again, because opening the rating recorded
    // no decline.
    model = std::make_unique<ResultsModel>();
    model->setServices(services.get());
    ASSERT_TRUE(model->showRatingAsk()) << "asked again each time the screen is shown";
    // Declining raises the stored decline count to 1 and stores the version that was last asked.
    model->declineRating();
    EXPECT_FALSE(model->showRatingAsk());
    EXPECT_EQ(settings->read(setting::ratingDeclineCount), 1);
    EXPECT_EQ(settings->read(setting::ratingLastAskedVersion), "1.4.0");
}

TEST_F(ResultsModelTest, TheRatingCardWaitsForTheRatingWindow)
{
    makeRatingDue();
    windows = std::make_unique<WindowController>(windowEngine); // declares nothing: the rating window cannot open
    // The services are rebuilt over the new window controller, because the model reaches the
    // windows only through the services.
    services = std::make_unique<ControlServices>(ControlServices::Parts{.game = game,
                                                                        .network = *network,
                                                                        .library = *library,
                                                                        .onboarding = *onboarding,
                                                                        .inbox = inbox,
                                                                        .ratings = *ratings,
                                                                        .windows = *windows,
                                                                        .scheduler = scheduler});
    openLobby(GameType::regularQuiz, deckOf(1));
    showResults();
    // The rating is due, but no ask is shown because its window cannot open.
    EXPECT_FALSE(model->showRatingAsk());
}

TEST_F(ResultsModelTest, NewGameStopsHostingAndResetsTheEngine)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    admit(QStringLiteral("Ann"));
    showResults();
    // Starting a new game from results leaves the engine idle, with no approved students and an
    // empty PIN.
    model->newGame();
    EXPECT_EQ(game.state(), GameState::idle);
    EXPECT_TRUE(network->approvedStudentRecords().isEmpty());
    EXPECT_TRUE(game.currentPIN().isEmpty());
}

} // namespace
} // namespace tallyhoop::test
