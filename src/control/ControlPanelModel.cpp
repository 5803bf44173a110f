/*
 * Routes the Control Panel window to one screen, chosen from the game engine's state and selected
 * game type, and maps that screen to a QML file. attach runs when services are set. It tracks
 * connections to the engine, the onboarding manager, the window controller and the application's
 * focus changes, then computes the first screen and label. Engine state changes pass through
 * stateChanged, which moves an idle engine into setup before recomputing; type changes recompute
 * directly. The tour flag and the Game Display button label come from the onboarding manager and
 * from whether a window titled "Game Display" exists.
 */
#include "control/ControlPanelModel.h"

#include <QGuiApplication>
#include <QWindow>

namespace tallyhoop {

ControlPanelModel::Screen ControlPanelModel::screenFor(GameState state, std::optional<GameType> type)
{
    switch (state) {
    case GameState::idle:
    case GameState::setup:
        return Screen::setup;
    case GameState::lobby:
        return Screen::lobby;
    case GameState::inQuestion:
    case GameState::revealing:
    case GameState::betweenQuestions:
        // Spin the Wheel is tested first, then Jeopardy; every other type, none included, gets the general controls.
        if (type == GameType::spinTheWheel) {
            return Screen::spinWheel;
        }
        // For example, inQuestion with teamQuiz or with no type at all gives liveControls.
        return type == GameType::jeopardy ? Screen::jeopardy : Screen::liveControls;
    case GameState::gameOver:
        return Screen::results;
    }
    return Screen::setup;
}

QString ControlPanelModel::screenFileFor(Screen screen)
{
    switch (screen) {
    case Screen::setup:
        return QStringLiteral("SetupScreen.qml");

    case Screen::lobby:
        return QStringLiteral("lobby/LobbyScreen.qml");

    case Screen::liveControls:
        return QStringLiteral("live/LiveQuizScreen.qml");

    case Screen::jeopardy:
        return QStringLiteral("jeopardy/JeopardyControlScreen.qml");

    case Screen::spinWheel:
        return QStringLiteral("wheel/SpinWheelControlScreen.qml");

    case Screen::results:
        return QStringLiteral("ResultsScreen.qml");
    }
    return QStringLiteral("SetupScreen.qml");
}

void ControlPanelModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::stateChanged, this, &ControlPanelModel::stateChanged));
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, &ControlPanelModel::updateScreen));
    track(connect(&services()->onboarding(), &OnboardingManager::isPresentedChanged, this,
                  &ControlPanelModel::tourShownChanged));
    track(connect(&services()->windows(), &WindowController::windowShown, this,
                  &ControlPanelModel::refreshGameDisplayLabel));
    // The label is recomputed whenever a window is shown and whenever focus moves, since both can
    // follow the Game Display opening or closing.
    track(connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ControlPanelModel::refreshGameDisplayLabel));
    m_screen = screenFor(game.state(), game.selectedGameType());
    // Emitted unconditionally, unlike in updateScreen, so QML bound before services arrived
    // re-reads the screen even when it stays setup.
    Q_EMIT screenChanged();
    Q_EMIT tourShownChanged();
    refreshGameDisplayLabel();
}

void ControlPanelModel::stateChanged()
{
    // The teacher never sees an idle engine: "New Game" resets it to idle and the wizard takes over at once.
    if (services()->game().state() == GameState::idle) {
        // Called before updateScreen, so the screen is computed from the state that enterSetup
        // leaves.
        services()->game().enterSetup();
    }
    updateScreen();
}

void ControlPanelModel::updateScreen()
{
    const GameManager& game = services()->game();
    const Screen screen = screenFor(game.state(), game.selectedGameType());
    // Emits only on a real change. For example, a type change during the lobby still maps to the
    // lobby screen and emits nothing.
    if (screen != m_screen) {
        m_screen = screen;
        Q_EMIT screenChanged();
    }
}

void ControlPanelModel::setHasTour(bool hasTour)
{
    if (hasTour != m_hasTour) {
        m_hasTour = hasTour;
        Q_EMIT hasTourChanged();
        Q_EMIT tourShownChanged();
    }
}

bool ControlPanelModel::tourShown() const
{
    // services is null until set; until then the tour counts as not shown.
    return m_hasTour && services() && services()->onboarding().isPresented();
}

void ControlPanelModel::appear()
{
    if (!services()) {
        return;
    }
    services()->game().enterSetup();
    // Without a tour the onboarding manager is never asked, so it records nothing.
    if (m_hasTour) {
        services()->onboarding().presentIfNeeded();
    }
    refreshGameDisplayLabel();
}

void ControlPanelModel::showGameDisplay()
{
    if (!services()) {
        return;
    }
    // An existing window is looked up by title first, so a second click fronts it instead of
    // opening another.
    if (QWindow* open = WindowController::findWindow(QLatin1String(kGameDisplayTitle))) {
        WindowController::front(open);
    } else {
        services()->windows().openWindow(QLatin1String(WindowController::kGameDisplay));
    }
    refreshGameDisplayLabel();
}

void ControlPanelModel::refreshGameDisplayLabel()
{
    // An open window gives "Show Game Display"; none gives "Open Game Display". The signal fires
    // only when the text changes.
    const bool open = WindowController::findWindow(QLatin1String(kGameDisplayTitle)) != nullptr;
    QString label = open ? QStringLiteral("Show Game Display") : QStringLiteral("Open Game Display");
    if (label != m_gameDisplayLabel) {
        m_gameDisplayLabel = std::move(label);
        Q_EMIT gameDisplayLabelChanged();
    }
}

void ControlPanelModel::finishTour()
{
    if (services()) {
        services()->onboarding().finish();
    }
}

void ControlPanelModel::closeTour()
{
    if (services()) {
        services()->onboarding().setPresented(false);
    }
}

} // namespace tallyhoop
