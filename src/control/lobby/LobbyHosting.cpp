#include "control/lobby/LobbyHosting.h"

#include "app/DisplayPreferences.h"
#include "cloud/Keychain.h"
#include "engine/GameManager.h"
#include "student/JoinCodes.h"
#include "student/NetworkManager.h"
#include "student/StudentRelay.h"
#include "support/Log.h"
#include "support/MainScheduler.h"

#include <memory>

namespace tallyhoop {

namespace {

const QString kLoopbackHost = QStringLiteral("127.0.0.1");

// One poll of the port wait; reschedules itself until it has an answer.
void pollServerPort(NetworkManager& network, MainScheduler& scheduler, MonoTime deadline,
                    std::shared_ptr<std::function<void(std::optional<quint16>)>> done)
{
    if (scheduler.now() >= deadline) {
        (*done)(std::nullopt);
        return;
    }
    if (network.serverRunning() && network.serverPort()) {
        (*done)(network.serverPort());
        return;
    }
    if (network.serverError()) {
        (*done)(std::nullopt);
        return;
    }
    scheduler.after(LobbyHosting::kPortPollInterval,
                    [&network, &scheduler, deadline, done] { pollServerPort(network, scheduler, deadline, done); });
}

} // namespace

LobbyHosting::LobbyHosting(Parts parts) : m_parts(std::move(parts))
{}

void LobbyHosting::startHosting(bool rosterLocked)
{
    NetworkManager& network = m_parts.network;
    const bool cloud = m_parts.preferences.networkMode() == NetworkMode::cloud;
    // Also through the cloud, although the server binds loopback there: without a network nobody can join anyway.
    const std::optional<QString> lanAddress = m_parts.hosting.lanAddress();
    if (!lanAddress) {
        network.setServerError(QString::fromUtf8(kNoNetworkMessage));
        return;
    }
    const QString host = cloud ? kLoopbackHost : *lanAddress;
    const quint16 port = cloud ? 0 : m_parts.hosting.port();
    // A server on the same host is reused with its port; another host (a mode change, another network) restarts it.
    if (network.serverRunning() && network.bindAddress() != host) {
        network.stopServer();
    }
    if (!network.serverRunning()) {
        network.startServer(host, port);
    }
    network.setCurrentPIN(m_parts.game.currentPIN());
    network.setRosterLocked(rosterLocked);
    if (cloud) {
        hostThroughCloud();
    } else {
        hostLocally();
    }
}

void LobbyHosting::hostThroughCloud()
{
    NetworkManager& network = m_parts.network;
    const std::optional<QString> relayToken = network.relay()->lastRoomToken();
    if (relayToken != m_parts.game.currentRoomToken()) {
        m_parts.game.setCurrentRoomToken(relayToken.value_or(QString()));
    }
    DisplayPreferences& preferences = m_parts.preferences;
    waitForServerPort(
        network, m_parts.scheduler, kPortWaitLimit,
        [&network, &preferences](std::optional<quint16> port) { connectRelay(network, preferences, port); });
}

void LobbyHosting::hostLocally()
{
    StudentRelay& relay = *m_parts.network.relay();
    const std::optional<QString> relayToken = relay.lastRoomToken();
    if (relay.connectionState() == RelayConnectionState::connected) {
        relay.disconnect();
    }
    // A room token of our own survives from lobby to lobby; a cloud game's token gives way to a new one.
    const QString& token = m_parts.game.currentRoomToken();
    if (token.isEmpty() || (relayToken && *relayToken == token)) {
        m_parts.game.setCurrentRoomToken(randomToken(kRoomTokenLength, m_parts.random));
    }
}

void LobbyHosting::waitForServerPort(NetworkManager& network, MainScheduler& scheduler, std::chrono::milliseconds limit,
                                     std::function<void(std::optional<quint16>)> done)
{
    pollServerPort(network, scheduler, scheduler.now() + limit,
                   std::make_shared<std::function<void(std::optional<quint16>)>>(std::move(done)));
}

void LobbyHosting::connectRelay(NetworkManager& network, DisplayPreferences& preferences, std::optional<quint16> port)
{
    if (!port) {
        if (!network.serverError()) {
            network.setServerError(QString::fromUtf8(kServerDidNotStartMessage));
        }
        return;
    }
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(*port);
    StudentRelay& relay = *network.relay();
    if (relay.connectionState() == RelayConnectionState::connected) {
        // No reconnect and no new hello: the relay only forwards the students' calls to the new base.
        relay.setLocalServerBase(base);
        return;
    }
    // Without a session token the relay cannot connect, and a lobby that looks open while nobody can join would
    // mislead the teacher: say so through the server error.
    const KeychainText token = keychainReadChecked(QString::fromUtf8(kSessionTokenKey));
    if (token.error) {
        qCWarning(Log::account, "cloud sign-in unreadable for hosting — %s", qUtf8Printable(*token.error));
        network.setServerError(QString::fromUtf8(kKeyringFailureMessage));
        return;
    }
    if (!token.value) {
        network.setServerError(QString::fromUtf8(kSignInMessage));
        return;
    }
    const QString host =
        preferences.relayHost().isEmpty() ? QString::fromUtf8(kDefaultRelayHost) : preferences.relayHost();
    relay.connect(host, preferences.relayControllerPort(), *token.value, base, false);
}

} // namespace tallyhoop
