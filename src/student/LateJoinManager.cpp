/*
 * Runs the late-join window as an optional Window that records which game opened it, plus two
 * published properties. unlock opens the locks and starts a countdown that reschedules itself on
 * the MainScheduler once per step. Each step, and each state change of the game, checks that the
 * game is still live and abandons the window if not. The step after zero calls relock. takeWindow
 * is the one place that cancels the pending step and drops the game connections.
 */
#include "student/LateJoinManager.h"

#include "engine/GameManager.h"
#include "student/NetworkManager.h"

namespace tallyhoop {

namespace {

bool isLiveState(GameState state)
{
    // Only these three states count as live for a window.
    return state == GameState::inQuestion || state == GameState::revealing || state == GameState::betweenQuestions;
}

// The engine owns the lock and hands it on to the student service itself; without an engine the service is told
// directly.
void setRosterLocks(NetworkManager* network, GameManager* game, bool locked)
{
    if (game) {
        game->setRosterLocked(locked);
    } else if (network) {
        network->setRosterLocked(locked);
    }
}

} // namespace

LateJoinManager::LateJoinManager(MainScheduler& scheduler, QObject* parent) : QObject(parent), m_scheduler(scheduler)
{}

LateJoinManager::~LateJoinManager()
{
    // Checked before takeWindow, which clears the m_window that windowGameIsLive reads; lockAgain
    // also guarantees that window holds a value below.
    const bool lockAgain = m_window && windowGameIsLive();
    const std::optional<Window> window = takeWindow();
    if (lockAgain) {
        setRosterLocks(window->network, window->game, true);
    }
}

void LateJoinManager::setTemporarilyUnlocked(bool unlocked)
{
    if (m_isTemporarilyUnlocked != unlocked) {
        m_isTemporarilyUnlocked = unlocked;
        Q_EMIT isTemporarilyUnlockedChanged();
    }
}

void LateJoinManager::setSecondsRemaining(int seconds)
{
    if (m_secondsRemaining != seconds) {
        m_secondsRemaining = seconds;
        Q_EMIT secondsRemainingChanged();
    }
}

void LateJoinManager::unlock(NetworkManager* network, GameManager* game)
{
    setTemporarilyUnlocked(true);
    setSecondsRemaining(kUnlockSeconds);
    setRosterLocks(network, game, false);
    // Drops any earlier window and cancels its countdown, so a second unlock restarts at
    // kUnlockSeconds instead of running two countdowns.
    takeWindow();

    Window window;
    window.network = network;
    window.game = game;
    if (game) {
        // The session id ties the window to this game; once another game starts, the id no longer
        // matches and the window stops counting as live.
        window.gameSessionId = game->currentGameSessionId();
        window.stateWatch = connect(game, &GameManager::stateChanged, this, [this] {
            if (!windowGameIsLive()) {
                abandonWindow();
            }
        });
        // If the engine is destroyed, the window goes without touching the locks.
        window.gameGone = connect(game, &QObject::destroyed, this, [this] { abandonWindow(); });
    }
    m_window = std::move(window);
    // Shows kUnlockSeconds at once and schedules the next step one kCountdownStep later.
    countdownStep(kUnlockSeconds);
}

void LateJoinManager::relock(NetworkManager* network, GameManager* game)
{
    // Taken first, so its countdown cannot fire again whatever happens below.
    const std::optional<Window> window = takeWindow();
    setTemporarilyUnlocked(false);
    setSecondsRemaining(0);
    // The teacher's Re-lock of an open window, like its countdown's end, concerns the game that opened it.
    if (window && window->gameSessionId != QUuid() &&
        (!game || game != window->game || game->currentGameSessionId() != window->gameSessionId)) {
        // Another game now runs, or none does: this window's re-lock must not touch it, though the
        // strip has already been cleared above.
        return;
    }
    // With no window, or one opened without a game, both locks are set.
    setRosterLocks(network, game, true);
}

void LateJoinManager::countdownStep(int remaining)
{
    if (!m_window) {
        return;
    }
    if (!windowGameIsLive()) {
        abandonWindow();
        return;
    }
    setSecondsRemaining(remaining);
    const QPointer<LateJoinManager> self(this);
    // The handle is kept in the window so takeWindow can cancel it; the QPointer drops the step if
    // the manager is gone before it fires.
    m_window->nextStep = m_scheduler.after(kCountdownStep, [self, remaining] {
        if (!self) {
            return;
        }
        if (remaining > 0) {
            self->countdownStep(remaining - 1);
        } else {
            self->countdownEnded();
        }
    });
}

void LateJoinManager::countdownEnded()
{
    if (!m_window) {
        return;
    }
    if (!windowGameIsLive()) {
        abandonWindow();
        return;
    }
    // Copied out before relock, which takes the window away.
    const QPointer<NetworkManager> network = m_window->network;
    const QPointer<GameManager> game = m_window->game;
    relock(network, game);
}

bool LateJoinManager::windowGameIsLive() const
{
    if (!m_window || m_window->gameSessionId == QUuid()) {
        // Opened without a game: nothing to follow.
        return m_window.has_value();
    }
    const GameManager* game = m_window->game;
    return game && game->currentGameSessionId() == m_window->gameSessionId && isLiveState(game->state());
}

std::optional<LateJoinManager::Window> LateJoinManager::takeWindow()
{
    // m_window is empty from here on, whatever the caller then does with the returned window.
    std::optional<Window> window = std::exchange(m_window, std::nullopt);
    if (window) {
        window->nextStep.cancel();
        disconnect(window->stateWatch);
        disconnect(window->gameGone);
    }
    return window;
}

void LateJoinManager::abandonWindow()
{
    takeWindow();
    setTemporarilyUnlocked(false);
    setSecondsRemaining(0);
}

} // namespace tallyhoop
