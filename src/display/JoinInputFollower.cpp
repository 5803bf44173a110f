/*
 * Calls one callback whenever a join input may have changed, by watching the engine, the
 * preferences, the student service and its current relay. The scope chosen at construction fixes
 * which engine and preference notices are connected; both scopes watch the network mode and the
 * relay host. Because the service can replace its relay, followRelay rewires the relay's notices
 * whenever the service's pointer differs from the one held weakly. In joinInputs scope, a
 * one-second poll repeats for the follower's life and is cancelled in the destructor.
 */
#include "display/JoinInputFollower.h"

#include "student/StudentRelay.h"

#include <QPointer>

namespace tallyhoop {

JoinInputFollower::JoinInputFollower(DisplayServices& services, Scope scope, std::function<void()> onChange,
                                     QObject* parent)
    : QObject(parent), m_services(services), m_scope(scope), m_onChange(std::move(onChange))
{
    GameManager& game = services.game();
    DisplayPreferences& preferences = services.preferences();
    const auto changed = [this] { m_onChange(); };
    if (scope == Scope::everyNotice) {
        connect(&game, &GameManager::changed, this, changed);
        connect(&preferences, &DisplayPreferences::themeChanged, this, changed);
        connect(&preferences, &DisplayPreferences::fontSizeChanged, this, changed);
        connect(&preferences, &DisplayPreferences::relayControllerPortChanged, this, changed);
    } else {
        connect(&game, &GameManager::currentRoomTokenChanged, this, changed);
        connect(&game, &GameManager::currentPINChanged, this, changed);
    }
    connect(&preferences, &DisplayPreferences::storedNetworkModeChanged, this, changed);
    connect(&preferences, &DisplayPreferences::relayHostChanged, this, changed);
    // The student service announces no replaced relay of its own; any of its changes is a moment to look.
    connect(&services.network(), &NetworkManager::changed, this, [this] {
        // followRelay runs first, so a replaced relay is rewired before the callback. In
        // joinInputs scope, other service changes are left to the poll.
        if (followRelay() || m_scope == Scope::everyNotice) {
            m_onChange();
        }
    });
    // Connects the current relay's notices at once, without calling back.
    followRelay();
    if (scope == Scope::joinInputs) {
        schedulePoll();
    }
}

JoinInputFollower::~JoinInputFollower()
{
    // Cancels the pending poll so its closure, which captures this, does not run after
    // destruction.
    m_poll.cancel();
}

bool JoinInputFollower::followRelay()
{
    const std::shared_ptr<StudentRelay>& relay = m_services.network().relay();
    // Compares by identity. An expired weak pointer locks to null and so differs from the new
    // relay. An unchanged relay returns early and keeps its connections.
    if (m_followedRelay.lock() == relay) {
        return false;
    }
    // Old connections are cut first, so a replaced relay's notices no longer reach the callback.
    for (const auto& connection : std::as_const(m_relayConnections)) {
        disconnect(connection);
    }
    m_relayConnections.clear();
    m_followedRelay = relay;
    const auto changed = [this] { m_onChange(); };
    const RelayNotifier* notifier = &relay->notifier();
    m_relayConnections.append(connect(notifier, &RelayNotifier::connectionStateChanged, this, [this] {
        m_onChange();
        // The relay stores the room it announces only after telling of its new state, and the room has no notice of
        // its own: look again once the announcement has been handled.
        m_services.scheduler().post([follower = QPointer<JoinInputFollower>(this)] {
            if (follower) {
                follower->m_onChange();
            }
        });
    }));
    if (m_scope == Scope::everyNotice) {
        m_relayConnections.append(connect(notifier, &RelayNotifier::connectedStudentsChanged, this, changed));
        m_relayConnections.append(connect(notifier, &RelayNotifier::lastErrorChanged, this, changed));
    }
    return true;
}

void JoinInputFollower::schedulePoll()
{
    // Each run schedules the next, so the poll repeats every second. m_poll always holds the
    // latest handle for the destructor to cancel.
    m_poll = m_services.scheduler().after(kPollInterval, [this] {
        m_onChange();
        schedulePoll();
    });
}

} // namespace tallyhoop
