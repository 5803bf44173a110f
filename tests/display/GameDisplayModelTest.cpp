/*
 * Tests the model that turns engine state into the display's screen, its state text and its join
 * layers. It does so first through the model's static functions over every state and game type,
 * then live on the fixture's services. In the live tests the model is handed the services at
 * construction, and its values are read straight after each engine call, with no settle between.
 * screenKey grows at every screen rebuild, and the full-game test checks that screenChanged fires
 * once for each step of that key.
 */
#include "display/GameDisplayModel.h"
#include "DisplayFixture.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using Screen = GameDisplayModel::Screen;

// The screen expected for one state under one game type, where an empty type means none is set.
struct RouteCase
{
    GameState state;
    std::optional<GameType> type;
    Screen screen;
};

// Every state with every game type and with none.
TEST(GameDisplayRouter, ChoosesTheScreenForEveryStateAndGameType)
{
    const std::optional<GameType> none;
    const auto regular = GameType::regularQuiz, jeopardy = GameType::jeopardy, team = GameType::teamQuiz,
               flash = GameType::flashcardRace, wheel = GameType::spinTheWheel, survey = GameType::survey;
    const std::vector<std::optional<GameType>> allTypes{none, regular, jeopardy, team, flash, wheel, survey};

    // Idle, setup, lobby and game over route the same whatever the type.
    for (const auto& type : allTypes) {
        EXPECT_EQ(GameDisplayModel::screenFor(GameState::idle, type), Screen::idle);
        EXPECT_EQ(GameDisplayModel::screenFor(GameState::setup, type), Screen::idle);
        EXPECT_EQ(GameDisplayModel::screenFor(GameState::lobby, type), Screen::lobby);
        EXPECT_EQ(GameDisplayModel::screenFor(GameState::gameOver, type), Screen::gameOver);
    }
    // While a game runs, GameType::jeopardy keeps its own screen in all three states, the wheel
    // has its own only in inQuestion, and every other type, empty included, uses the shared
    // screens.
    const RouteCase playing[] = {
        {GameState::inQuestion, none, Screen::question},
        {GameState::inQuestion, regular, Screen::question},
        {GameState::inQuestion, jeopardy, Screen::jeopardy},
        {GameState::inQuestion, team, Screen::question},
        {GameState::inQuestion, flash, Screen::question},
        {GameState::inQuestion, wheel, Screen::spinWheel},
        {GameState::inQuestion, survey, Screen::question},
        {GameState::revealing, none, Screen::reveal},
        {GameState::revealing, regular, Screen::reveal},
        {GameState::revealing, jeopardy, Screen::jeopardy}, // the final round's judging
        {GameState::revealing, team, Screen::reveal},
        {GameState::revealing, flash, Screen::reveal},
        {GameState::revealing, wheel, Screen::reveal},
        {GameState::revealing, survey, Screen::reveal},
        {GameState::betweenQuestions, none, Screen::betweenQuestions},
        {GameState::betweenQuestions, regular, Screen::betweenQuestions},
        {GameState::betweenQuestions, jeopardy, Screen::jeopardy},
        {GameState::betweenQuestions, team, Screen::betweenQuestions},
        {GameState::betweenQuestions, flash, Screen::betweenQuestions},
        {GameState::betweenQuestions, wheel, Screen::betweenQuestions},
        // Never entered by the engine; the pause screen is the harmless answer.
        {GameState::betweenQuestions, survey, Screen::betweenQuestions},
    };
    for (const RouteCase& c : playing) {
        // The message names the state and the type, or none, so a failing row can be told apart.
        EXPECT_EQ(GameDisplayModel::screenFor(c.state, c.type), c.screen)
            << gameStateName(c.state).toStdString() << " " << (c.type ? toRaw(*c.type).toStdString() : "none");
    }
}

TEST(GameDisplayRouter, StateTextsForTheAssistiveDescription)
{
    // Setup shares idle's text.
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::idle, {}, 0, 0), "Waiting for teacher to start");
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::setup, {}, 0, 0), "Waiting for teacher to start");
    // The PIN is passed as a string, so its leading zero survives into the text.
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::lobby, QStringLiteral("0427"), 0, 0), "Lobby, PIN 0427");
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::inQuestion, {}, 3, 10), "Question 3 of 10");
    // A question count of zero is printed as is; nothing checks it against the index.
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::inQuestion, {}, 1, 0), "Question 1 of 0"); // no active deck
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::revealing, {}, 3, 10), "Showing correct answer");
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::betweenQuestions, {}, 3, 10), "Between questions");
    EXPECT_EQ(GameDisplayModel::stateTextFor(GameState::gameOver, {}, 3, 10), "Game over");
}

TEST(GameDisplayRouter, JoinStripOnlyWhileQuestionsRun)
{
    // Shown exactly in the three states where questions run: inQuestion, revealing and
    // betweenQuestions.
    const std::pair<GameState, bool> cases[] = {
        {GameState::idle, false},      {GameState::setup, false},    {GameState::lobby, false},
        {GameState::inQuestion, true}, {GameState::revealing, true}, {GameState::betweenQuestions, true},
        {GameState::gameOver, false},
    };
    for (const auto& [state, shown] : cases) {
        EXPECT_EQ(GameDisplayModel::joinStripShownIn(state), shown) << gameStateName(state).toStdString();
    }
}

class GameDisplayModelTest : public DisplayFixture
{
protected:
    // Set in the constructor, after DisplayFixture has built the services, so the model starts on
    // the engine's idle state.
    GameDisplayModelTest() { model.setServices(services.get()); }

    GameDisplayModel model;
};

TEST_F(GameDisplayModelTest, FollowsAGameThroughItsStatesAndRebuildsTheScreenAtEachChange)
{
    EXPECT_EQ(model.screen(), Screen::idle);
    EXPECT_EQ(model.stateText(), "Waiting for teacher to start");
    // Made after the first reads, so only the changes that follow are counted.
    QSignalSpy screens(&model, &GameDisplayModel::screenChanged);
    const int firstKey = model.screenKey();

    openLobby(GameType::regularQuiz, deckOf(2));
    EXPECT_EQ(model.screen(), Screen::lobby);
    EXPECT_EQ(model.stateText(), QStringLiteral("Lobby, PIN ") + game.currentPIN());
    EXPECT_FALSE(model.showsJoinStrip());

    startQuestions();
    EXPECT_EQ(model.screen(), Screen::question);
    EXPECT_EQ(model.stateText(), "Question 1 of 2");
    EXPECT_TRUE(model.showsJoinStrip());

    game.reveal();
    EXPECT_EQ(model.screen(), Screen::reveal);
    game.openNextQuestion();
    EXPECT_EQ(model.screen(), Screen::question);
    EXPECT_EQ(model.stateText(), "Question 2 of 2");
    // Question → reveal → question: each state change builds its screen anew.
    EXPECT_GE(model.screenKey(), firstKey + 4);

    game.endGame();
    EXPECT_EQ(model.screen(), Screen::gameOver);
    EXPECT_FALSE(model.showsJoinStrip());
    game.resetForNewGame();
    EXPECT_EQ(model.screen(), Screen::idle);
    EXPECT_EQ(model.stateText(), "Waiting for teacher to start");
    // Each rebuild emitted screenChanged once: the spy's count equals the key's total growth.
    EXPECT_EQ(screens.count(), model.screenKey() - firstKey);
}

TEST_F(GameDisplayModelTest, OverlayFollowsItsSwitchInAnyState)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    game.setShowJoinOverlay(true);
    EXPECT_TRUE(model.showsJoinOverlay());
    // Ending the game leaves the overlay as its switch set it.
    game.endGame();
    EXPECT_TRUE(model.showsJoinOverlay());
    game.setShowJoinOverlay(false);
    EXPECT_FALSE(model.showsJoinOverlay());
}

} // namespace
} // namespace tallyhoop::test
