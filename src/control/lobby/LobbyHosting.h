#pragma once

#include "server/HostingAddress.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>

namespace tallyhoop {

class DisplayPreferences;
class GameManager;
class MainScheduler;
class NetworkManager;
class RandomSource;

// Brings the student server and the cloud relay into the state the lobby's network mode asks for, each time the lobby
// comes on screen and on Retry. On the LAN: the hosting address and its port, with a room token of our own. Through
// the cloud: a loopback server on a port the system picks, and the relay connected to it with the teacher's session
// token, the room token following the relay.
//
// Main thread only. Every failure ends as the student service's server error. The cloud wait outlives this object:
// it holds only the managers, which live as long as the application.
class LobbyHosting
{
public:
    struct Parts
    {
        GameManager& game;
        NetworkManager& network;
        DisplayPreferences& preferences;
        HostingAddress hosting;
        MainScheduler& scheduler;
        RandomSource& random;
    };

    static constexpr int kRoomTokenLength = 6;
    static constexpr std::chrono::milliseconds kPortPollInterval{50};
    static constexpr std::chrono::seconds kPortWaitLimit{5};
    // Used when the relay host preference is empty.
    static constexpr char kDefaultRelayHost[] = "relay.tallyhoop.app";
    static constexpr char kSessionTokenKey[] = "cloud.jwt";

    static constexpr char kNoNetworkMessage[] = "No Wi-Fi network found. Connect to Wi-Fi and try again.";
    static constexpr char kServerDidNotStartMessage[] =
        "The local server didn't start. Return to Setup and start the game again.";
    static constexpr char kSignInMessage[] = "Sign in to Tallyhoop Cloud to host in cloud mode.";
    // The keyring's own reason (often D-Bus wording) goes to the log, not to the teacher.
    static constexpr char kKeyringFailureMessage[] =
        "Tallyhoop couldn't read your Tallyhoop Cloud sign-in from this computer's password keyring. Make sure you "
        "are signed in to the desktop and the keyring is unlocked, then return to Setup and start the game again.";

    explicit LobbyHosting(Parts parts);

    // Starts or reuses the server, copies the PIN and the lobby's lock into the student service and, through the
    // cloud, starts the wait that connects the relay. Returns at once.
    void startHosting(bool rosterLocked);

    // Calls `done` on the main thread with the running server's port once there is one, or with none as soon as a
    // server error is set or when `limit` has passed, polling every kPortPollInterval.
    static void waitForServerPort(NetworkManager& network, MainScheduler& scheduler, std::chrono::milliseconds limit,
                                  std::function<void(std::optional<quint16>)> done);

private:
    void hostLocally();
    void hostThroughCloud();
    static void connectRelay(NetworkManager& network, DisplayPreferences& preferences, std::optional<quint16> port);

    Parts m_parts;
};

} // namespace tallyhoop
