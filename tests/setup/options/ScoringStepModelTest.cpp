/*
 * Tests the scoring page model against the fixture's real GameManager. The page reads the game's
 * selected type and scoring rules, and each setter writes back through the game. The tests
 * therefore check results through game.scoringRules() and the game's scoringRulesChanged signal.
 * The page must be given its services before anything on it is read, which the constructor does.
 */
#include "ScoringStepModel.h"
#include "SetupFixture.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

class ScoringStepModelTest : public SetupFixture
{
protected:
    // The base fixture has already built services, entered setup and settled the scheduler, so the
    // pointer passed here is non-null.
    ScoringStepModelTest() { page.setServices(services.get()); }

    // Declared in the derived class, so the page is destroyed before the fixture's destructor
    // resets the services it refers to.
    ScoringStepModel page;
};

TEST_F(ScoringStepModelTest, WhatShowsForEachGameType)
{
    struct Case
    {
        std::optional<GameType> type;
        bool surveyNotice;
        bool rules;
        bool lockOut;
        bool jeopardyNote;
    };
    // Rules show for every row except survey, which shows only its notice. Lock-out shows only for
    // jeopardy and teamQuiz, and only jeopardy adds its note.
    const Case cases[] = {
        {std::nullopt, false, true, false, false},
        {GameType::regularQuiz, false, true, false, false},
        {GameType::jeopardy, false, true, true, true},
        {GameType::teamQuiz, false, true, true, false},
        {GameType::flashcardRace, false, true, false, false},
        {GameType::spinTheWheel, false, true, false, false},
        {GameType::survey, true, false, false, false},
    };
    for (const Case& c : cases) {
        game.setSelectedGameType(c.type);
        // Streamed into each failure message so that a failing row names its type; no selection
        // prints "none".
        const std::string type = c.type ? toRaw(*c.type).toStdString() : "none";
        EXPECT_EQ(page.showsSurveyNotice(), c.surveyNotice) << type;
        EXPECT_EQ(page.showsRules(), c.rules) << type;
        EXPECT_EQ(page.showsLockOut(), c.lockOut) << type;
        EXPECT_EQ(page.showsJeopardyNote(), c.jeopardyNote) << type;
    }
    // The lock-out wording differs by type: jeopardy ends with "clue", teamQuiz with "question".
    game.setSelectedGameType(GameType::jeopardy);
    EXPECT_TRUE(page.lockOutDescription().endsWith(QStringLiteral("on the same clue")));
    game.setSelectedGameType(GameType::teamQuiz);
    EXPECT_TRUE(page.lockOutDescription().endsWith(QStringLiteral("on the same question")));
}

TEST_F(ScoringStepModelTest, StartsFromTheGamesRulesAndKeepsHiddenFieldsThroughAPoll)
{
    // A fresh fixture's rules give speed bonus on, 100 points, no penalty and lock-out on.
    EXPECT_TRUE(page.speedBonus());
    EXPECT_EQ(page.defaultPoints(), 100);
    EXPECT_FALSE(page.penaltyOn());
    EXPECT_TRUE(page.lockOut());

    page.setLockOut(false);
    page.setDefaultPoints(250);
    // Survey hides the scoring fields, then teamQuiz shows them again; the values set above must
    // come back unchanged rather than reset by the type change.
    game.setSelectedGameType(GameType::survey);
    game.setSelectedGameType(GameType::teamQuiz);
    EXPECT_FALSE(page.lockOut());
    EXPECT_EQ(page.defaultPoints(), 250);
}

TEST_F(ScoringStepModelTest, EachWriteChangesOneFieldInOnePublication)
{
    // Counts publications from the game, not the page: four setters, each expected to emit exactly
    // once.
    QSignalSpy published(&game, &GameManager::scoringRulesChanged);
    page.setSpeedBonus(false);
    page.setDefaultPoints(1000);
    page.setPenaltyOn(true);
    page.setLockOut(false);
    EXPECT_EQ(published.count(), 4);
    const ScoringRules rules = game.scoringRules();
    EXPECT_FALSE(rules.speedBonusEnabled);
    EXPECT_EQ(rules.defaultPoints, 1000);
    // Turning the penalty on writes the fixed 25 points.
    EXPECT_EQ(rules.wrongAnswerPenalty, 25);
    EXPECT_FALSE(rules.lockOutWrongBuzzers);
    EXPECT_EQ(page.defaultPointsLabel(), QStringLiteral("1000")) << "no grouping separator";
}

TEST_F(ScoringStepModelTest, ThePenaltySwitchWritesTwentyFiveOrNothingAndForgetsTheAmount)
{
    page.setPenaltyOn(true);
    EXPECT_TRUE(page.penaltyOn());
    EXPECT_EQ(page.penaltyLabel(), QStringLiteral("25 pts"));
    EXPECT_EQ(page.penaltyAccessibleValue(), QStringLiteral("25 points"));
    // While the penalty is on, any amount can be written, and the label follows it.
    page.setPenalty(500);
    EXPECT_EQ(page.penaltyLabel(), QStringLiteral("500 pts"));
    // Off writes 0, and turning it on again writes 25, not the 500 set before.
    page.setPenaltyOn(false);
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 0);
    EXPECT_FALSE(page.penaltyOn());
    page.setPenaltyOn(true);
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 25);
}

} // namespace
} // namespace tallyhoop::test
