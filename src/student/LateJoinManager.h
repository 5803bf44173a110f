#pragma once

#include "support/MainScheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <optional>

namespace tallyhoop {

class GameManager;
class NetworkManager;

// The late-join window of a running game: the live controls open the locked roster for about a minute so that a late
// student can join, show the seconds left, and the roster locks again by itself when the time is up, or at once when
// the teacher asks. Both roster locks move together, the student service's first. Main thread only.
//
// A window belongs to the game that opened it. It closes without touching either lock as soon as that game leaves
// the live states (a question open, revealed or between questions) or another game starts, and its countdown never
// outlives the manager: a countdown left over from one game can therefore never lock the next game's lobby.
class LateJoinManager final : public QObject
{
    Q_OBJECT

    Q_PROPERTY(bool isTemporarilyUnlocked READ isTemporarilyUnlocked NOTIFY isTemporarilyUnlockedChanged)
    Q_PROPERTY(int secondsRemaining READ secondsRemaining NOTIFY secondsRemainingChanged)

public:
    // The countdown starts here and shows each value for one step, 0 included: the roster stays open for about 61 s.
    static constexpr int kUnlockSeconds = 60;
    static constexpr auto kCountdownStep = std::chrono::seconds(1);

    explicit LateJoinManager(MainScheduler& scheduler, QObject* parent = nullptr);
    // A window still open for a live game locks the roster again: nothing would be left to show it or close it.
    ~LateJoinManager() override;

    bool isTemporarilyUnlocked() const { return m_isTemporarilyUnlocked; }
    int secondsRemaining() const { return m_secondsRemaining; }

    // Opens both roster locks and (re)starts the countdown at kUnlockSeconds.
    Q_INVOKABLE void unlock(tallyhoop::NetworkManager* network, tallyhoop::GameManager* game);
    // Closes the window at once and locks both rosters; while a window is open, only when `game` is still the game
    // that opened it.
    Q_INVOKABLE void relock(tallyhoop::NetworkManager* network, tallyhoop::GameManager* game);

Q_SIGNALS:
    void isTemporarilyUnlockedChanged();
    void secondsRemainingChanged();

private:
    struct Window
    {
        QPointer<NetworkManager> network;
        QPointer<GameManager> game;
        QUuid gameSessionId;
        TaskHandle nextStep;
        QMetaObject::Connection stateWatch;
        QMetaObject::Connection gameGone;
    };

    void setTemporarilyUnlocked(bool unlocked);
    void setSecondsRemaining(int seconds);
    void countdownStep(int remaining);
    void countdownEnded();
    // True while the window's game (if it had one) still exists, plays the same game and is in a live state.
    bool windowGameIsLive() const;
    // Cancels the countdown and forgets the window; the published state is left to the caller.
    std::optional<Window> takeWindow();
    // The window's game stopped being live: the strip goes away, the locks stay as they are.
    void abandonWindow();

    MainScheduler& m_scheduler;
    bool m_isTemporarilyUnlocked = false;
    int m_secondsRemaining = 0;
    std::optional<Window> m_window;
};

} // namespace tallyhoop
