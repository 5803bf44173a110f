/*
 * Maps the engine's state and selected game type onto the Game Display's screen, its title and QML
 * file, a spoken state sentence, and the visibility of the join strip and overlay. The static
 * functions are pure mappings. attach connects the game's signals to three update methods, each of
 * which recomputes from the game and emits only when its value changes. updateScreen also advances
 * screenKey on every state change, even when the screen stays the same.
 */
#include "display/GameDisplayModel.h"

namespace tallyhoop {

GameDisplayModel::Screen GameDisplayModel::screenFor(GameState state, std::optional<GameType> type)
{
    switch (state) {
    case GameState::idle:
    case GameState::setup:
        return Screen::idle;
    case GameState::lobby:
        return Screen::lobby;
    case GameState::inQuestion:
        // An empty type compares unequal to every GameType, so with no type chosen a running
        // question shows the generic question screen.
        if (type == GameType::spinTheWheel) {
            return Screen::spinWheel;
        }
        return type == GameType::jeopardy ? Screen::jeopardy : Screen::question;
    case GameState::revealing:
        // Jeopardy keeps its board through question, reveal and pause alike; the other types
        // switch to the reveal screen.
        return type == GameType::jeopardy ? Screen::jeopardy : Screen::reveal;
    case GameState::betweenQuestions:
        // The engine never pauses between questions of a survey; should it, the pause screen still fits.
        return type == GameType::jeopardy ? Screen::jeopardy : Screen::betweenQuestions;
    case GameState::gameOver:
        return Screen::gameOver;
    }
    // Reached only for a value outside the enumerators, which an enum class can still hold through
    // a cast.
    return Screen::idle;
}

QString GameDisplayModel::screenTitle(Screen screen)
{
    switch (screen) {
    case Screen::idle:
        return QStringLiteral("Idle");
    case Screen::lobby:
        return QStringLiteral("Lobby");
    case Screen::spinWheel:
        return QStringLiteral("Spin the Wheel");
    case Screen::jeopardy:
        return QStringLiteral("Jeopardy");
    case Screen::question:
        return QStringLiteral("Question");
    case Screen::reveal:
        return QStringLiteral("Reveal");
    case Screen::betweenQuestions:
        return QStringLiteral("Between Questions");
    case Screen::gameOver:
        return QStringLiteral("Game Over");
    }
    return {};
}

QString GameDisplayModel::screenFileFor(Screen screen)
{
    switch (screen) {
    case Screen::idle:
        return QStringLiteral("IdleScreen.qml");
    case Screen::question:
        return QStringLiteral("QuestionScreen.qml");
    case Screen::lobby:
        return QStringLiteral("LobbyScreen.qml");
    case Screen::reveal:
        return QStringLiteral("RevealScreen.qml");
    case Screen::betweenQuestions:
        return QStringLiteral("BetweenQuestionsScreen.qml");
    // Spin the Wheel, Jeopardy and Game Over all fall through to the placeholder here.
    default:
        return QStringLiteral("PlaceholderScreen.qml");
    }
}

QString GameDisplayModel::stateTextFor(GameState state, const QString& pin, qint64 questionIndex, qint64 questionCount)
{
    switch (state) {
    case GameState::idle:
    case GameState::setup:
        return QStringLiteral("Waiting for teacher to start");
    case GameState::lobby:
        return QStringLiteral("Lobby, PIN ") + pin;
    case GameState::inQuestion:
        // The index is shown as given: index 3 with 10 questions reads "Question 3 of 10".
        return QStringLiteral("Question %1 of %2").arg(questionIndex).arg(questionCount);
    case GameState::revealing:
        return QStringLiteral("Showing correct answer");
    case GameState::betweenQuestions:
        return QStringLiteral("Between questions");
    case GameState::gameOver:
        return QStringLiteral("Game over");
    }
    return {};
}

bool GameDisplayModel::joinStripShownIn(GameState state)
{
    return state == GameState::inQuestion || state == GameState::revealing || state == GameState::betweenQuestions;
}

void GameDisplayModel::attach()
{
    GameManager& game = services()->game();
    // A state change can alter all three outputs, so one handler runs every update.
    track(connect(&game, &GameManager::stateChanged, this, [this] {
        updateScreen();
        updateStateText();
        updateLayers();
    }));
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, &GameDisplayModel::updateScreen));
    track(connect(&game, &GameManager::currentPINChanged, this, &GameDisplayModel::updateStateText));
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, &GameDisplayModel::updateStateText));
    track(connect(&game, &GameManager::activeDeckChanged, this, &GameDisplayModel::updateStateText));
    track(connect(&game, &GameManager::showJoinOverlayChanged, this, &GameDisplayModel::updateLayers));
    // Clearing the remembered state makes the next updateScreen treat the current state as new, so
    // it emits screenChanged and bumps screenKey even when the screen matches the one shown under
    // earlier services.
    m_state.reset();
    updateScreen();
    updateStateText();
    updateLayers();
}

void GameDisplayModel::updateScreen()
{
    const GameManager& game = services()->game();
    const Screen screen = screenFor(game.state(), game.selectedGameType());
    // Compares the state as well as the screen: going from revealing to betweenQuestions in
    // Jeopardy keeps Screen::jeopardy but still bumps the key, so the board is rebuilt.
    if (m_state == game.state() && screen == m_screen) {
        return;
    }
    m_state = game.state();
    m_screen = screen;
    ++m_screenKey;
    Q_EMIT screenChanged();
}

void GameDisplayModel::updateStateText()
{
    const GameManager& game = services()->game();
    // With no active deck the count falls back to 0, giving "Question 3 of 0".
    const qint64 count = game.activeDeck() ? game.activeDeck()->questions.size() : 0;
    QString text = stateTextFor(game.state(), game.currentPIN(), game.currentQuestionIndex(), count);
    if (text != m_stateText) {
        m_stateText = std::move(text);
        Q_EMIT stateTextChanged();
    }
}

void GameDisplayModel::updateLayers()
{
    const GameManager& game = services()->game();
    const bool strip = joinStripShownIn(game.state());
    if (strip != m_showsJoinStrip) {
        m_showsJoinStrip = strip;
        Q_EMIT showsJoinStripChanged();
    }
    // Copies the game's flag only when it differs, so the signal fires only on a real change.
    if (game.showJoinOverlay() != m_showsJoinOverlay) {
        m_showsJoinOverlay = game.showJoinOverlay();
        Q_EMIT showsJoinOverlayChanged();
    }
}

} // namespace tallyhoop
