/*
 * Acts as the updater's delegate, answering each check request and recording each update found.
 * Every kind of check except userInitiated is refused while the game's state is live, from the
 * lobby to game over; without a game, every check is allowed. setGameManager follows the game's
 * stateChanged, and a move from a live state to idle or setup starts one background check.
 * canCheckForUpdates mirrors the updater's own flag and emits only when it changes.
 */
#include "app/UpdateManager.h"

#include "engine/GameManager.h"
#include "support/AutomatedRun.h"
#include "support/Log.h"

namespace tallyhoop {

namespace {

// From the lobby to game over a class is watching.
bool isLive(GameState state)
{
    switch (state) {
    case GameState::lobby:
    case GameState::inQuestion:
    case GameState::revealing:
    case GameState::betweenQuestions:
    case GameState::gameOver:
        return true;
    default:
        return false;
    }
}

} // namespace

UpdateManager::UpdateManager(std::unique_ptr<Updater> updater, QObject* parent)
    : QObject(parent), m_updater(std::move(updater))
{
    // The delegate is set before start, so the updater asks about even its first check.
    m_updater->setDelegate(this);
    if (!isAutomatedTestRun()) {
        m_updater->start();
    }
    const auto mirror = [this] {
        if (m_canCheckForUpdates != m_updater->canCheckForUpdates()) {
            m_canCheckForUpdates = m_updater->canCheckForUpdates();
            Q_EMIT canCheckForUpdatesChanged();
        }
    };
    connect(m_updater.get(), &Updater::canCheckForUpdatesChanged, this, mirror);
    // Run once here so the mirror takes the updater's value before any signal arrives.
    mirror();
}

UpdateManager::~UpdateManager()
{
    // Cleared so the updater, which as a member is destroyed after this body, holds no pointer to
    // a delegate being torn down.
    m_updater->setDelegate(nullptr);
}

void UpdateManager::setGameManager(GameManager* game)
{
    disconnect(m_gameStateSubscription);
    m_gameManager = game;
    // Seeded with the game's current state, so the immediate call below sees no transition and
    // starts no check.
    m_lastKnownGameState = game ? game->state() : GameState::idle;
    if (game) {
        m_gameStateSubscription =
            connect(game, &GameManager::stateChanged, this, [this, game] { handleGameStateChange(game->state()); });
        // The current value, delivered at once as a subscription does.
        handleGameStateChange(game->state());
    }
}

void UpdateManager::handleGameStateChange(GameState state)
{
    // Example: gameOver followed by setup starts a check; idle followed by setup does not, since
    // idle is not live.
    if (isLive(m_lastKnownGameState) && isGameIdleOrSetup(state)) {
        qCInfo(Log::app, "Game returned to idle/setup — triggering a proactive background update check");
        m_updater->checkInBackground();
    }
    m_lastKnownGameState = state;
}

bool UpdateManager::isGameIdleOrSetup(GameState state)
{
    return state == GameState::idle || state == GameState::setup;
}

QString UpdateManager::refusalText()
{
    return QStringLiteral("A game is in progress — the update check is deferred until the game ends.");
}

bool UpdateManager::mayPerformUpdateCheck(UpdateCheckKind kind, QString* refusal)
{
    if (kind == UpdateCheckKind::userInitiated) {
        return true;
    }
    if (m_gameManager && isLive(m_gameManager->state())) {
        qCInfo(Log::app, "Deferred a scheduled update check: a game is live");
        if (refusal) {
            *refusal = refusalText();
        }
        return false;
    }
    return true;
}

void UpdateManager::didFindValidUpdate(const FoundUpdate& update)
{
    m_updateAvailable = update;
    Q_EMIT updateAvailableChanged();
}

void UpdateManager::clearUpdateAvailable()
{
    if (m_updateAvailable) {
        m_updateAvailable.reset();
        Q_EMIT updateAvailableChanged();
    }
}

} // namespace tallyhoop
