/*
 * Checks how LobbyHosting starts the student server for an open lobby. It covers which address the
 * server binds, when a running server is reused or restarted, and how the PIN, roster lock and
 * room token reach the network manager and the game. In cloud mode it also covers how the relay
 * connects after the wait for the server's port. Each test builds a LobbyHosting with hostingAt,
 * whose HostingAddress always yields one fixed optional address, calls startHosting, then settles
 * or drives the scheduler's virtual time before asserting on the network manager, the game and the
 * relay object. Failures are read back as serverError texts: no address, no sign-in, a keyring
 * read error, a server that never starts, or a port already taken.
 */
#include "ControlFixture.h"

#include "app/ManagerWiring.h"
#include "control/lobby/LobbyHosting.h"
#include "student/AccessControlService.h"
#include "student/JoinCodes.h"
#include "support/Log.h"

#include <QTcpServer>

#include <algorithm>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

// kLan and kOtherLan are two different loopback addresses, so a move to another host can be tested
// on one machine; kLoopback is where cloud mode binds, as
// AModeChangeRestartsTheServerInBothDirections checks.
const QString kLan = QStringLiteral("127.0.0.2");
const QString kOtherLan = QStringLiteral("127.0.0.3");
const QString kLoopback = QStringLiteral("127.0.0.1");

// Hosting with the real student server on loopback addresses, the relay stand-in and the keyring in memory.
class LobbyHostingTest : public ControlFixture
{
protected:
    LobbyHostingTest()
    {
        // As the application wires its managers: the relay's room token becomes the game's.
        wireManagers(game, network, access);
        // Every test begins with the managers wired and a regular-quiz lobby built from deckOf(2)
        // already open.
        openLobby(GameType::regularQuiz, deckOf(2));
    }

    // Moves virtual time on in the cloud wait's own steps while the server's start lands.
    bool driveUntil(const std::function<bool()>& done)
    {
        // Each of at most 200 turns polls done for up to 10 ms of real time, running the
        // scheduler's due tasks between polls, and only then moves virtual time on by one port
        // poll interval, so the cloud wait gets at most 200 of its checks before this gives up.
        for (int turn = 0; turn < 200; ++turn) {
            if (waitUntil(
                    [&] {
                        scheduler.runPending();
                        return done();
                    },
                    10ms)) {
                return true;
            }
            scheduler.advance(LobbyHosting::kPortPollInterval);
        }
        // One last check after the final advance, so a condition met by the 200th step still
        // counts.
        return done();
    }

    // The address is captured by value, so the HostingAddress hands back the same optional on
    // every call; passing std::nullopt makes the hosting find no address at all.
    LobbyHosting hostingAt(std::optional<QString> address, quint16 port = 0)
    {
        return LobbyHosting({.game = game,
                             .network = *network,
                             .preferences = *preferences,
                             .hosting = HostingAddress([address] { return address; }, port),
                             .scheduler = scheduler,
                             .random = random});
    }

    // Hosts and lets the server's start land.
    void host(LobbyHosting hosting, bool locked = false)
    {
        // startHosting only begins the start; the wait ends on either outcome, so failure tests
        // can use host too and then read serverError.
        hosting.startHosting(locked);
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning() || network->serverError(); }));
    }

    // Only the stored preference changes; the next startHosting reads it, which is how the tests
    // switch between LAN and cloud hosting.
    void useCloud(bool cloud) { preferences->setStoredNetworkMode(cloud ? NetworkMode::cloud : NetworkMode::direct); }

    QString joinWaiting(const QString& name)
    {
        // Joins with the network's own current PIN from a fixed client address; an ok outcome
        // leaves the student in the pending list, as the reuse test counts.
        const auto outcome =
            network->decideJoin(name, network->currentPIN(), std::nullopt, false, QStringLiteral("127.0.0.9"));
        EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
        return outcome.studentId;
    }

    // Handed to wireManagers in the constructor; as a member it is built before the constructor
    // body runs.
    AccessControlService access;
};

TEST_F(LobbyHostingTest, LocalHostingServesTheLanAddressWithThePinTheLockAndANewToken)
{
    host(hostingAt(kLan));

    EXPECT_TRUE(network->serverRunning());
    EXPECT_EQ(network->bindAddress(), kLan);
    EXPECT_FALSE(network->serverError());
    EXPECT_FALSE(game.currentPIN().isEmpty());
    EXPECT_EQ(network->currentPIN(), game.currentPIN());
    EXPECT_FALSE(network->rosterLocked());
    EXPECT_EQ(game.currentRoomToken().size(), LobbyHosting::kRoomTokenLength);

    // No settle here: with the server already running on kLan, the lock reaches the network
    // manager within the startHosting call itself.
    hostingAt(kLan).startHosting(true);
    EXPECT_TRUE(network->rosterLocked());
}

TEST_F(LobbyHostingTest, AServerOnTheSameHostIsReusedAndAnotherHostRestartsIt)
{
    host(hostingAt(kLan));
    const auto port = network->serverPort();
    const QString token = game.currentRoomToken();
    joinWaiting(QStringLiteral("Ada"));

    // Hosting again on the same address keeps the running server: same port, the waiting student
    // still listed, the room token unchanged.
    host(hostingAt(kLan));
    EXPECT_EQ(network->serverPort(), port);
    EXPECT_EQ(network->pendingStudents().size(), 1);
    EXPECT_EQ(game.currentRoomToken(), token);

    // Another network: every student connection ends and the lists empty.
    host(hostingAt(kOtherLan));
    EXPECT_TRUE(network->serverRunning());
    EXPECT_EQ(network->bindAddress(), kOtherLan);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    // The room token survives the restart; only the server and its students are replaced.
    EXPECT_EQ(game.currentRoomToken(), token);
}

TEST_F(LobbyHostingTest, AModeChangeRestartsTheServerInBothDirections)
{
    host(hostingAt(kLan));
    // A session token stored under cloud.jwt lets the relay connect; without it the cloud start
    // ends at the sign-in message, as CloudHostingWithoutASignInOrKeyringSaysSo shows.
    keychain->put(QStringLiteral("cloud.jwt"), "session");

    useCloud(true);
    host(hostingAt(kLan));
    EXPECT_EQ(network->bindAddress(), kLoopback);
    ASSERT_TRUE(network->serverPort());
    // The relay connects only after the cloud wait has seen the server's port, which takes
    // scheduler steps, hence driveUntil rather than a plain settle.
    ASSERT_TRUE(driveUntil([this] { return !relay->connects.isEmpty(); }));
    ASSERT_EQ(relay->connects.size(), 1);
    // The announced room becomes the game's room token through the wiring made in the constructor.
    relay->announceReady(QStringLiteral("cloudy"));
    EXPECT_EQ(game.currentRoomToken(), QStringLiteral("cloudy"));

    // Back on the LAN: the connected relay is closed and its room token gives way to one of our own.
    useCloud(false);
    host(hostingAt(kLan));
    EXPECT_EQ(network->bindAddress(), kLan);
    EXPECT_EQ(relay->disconnects, 1);
    EXPECT_EQ(relay->state, RelayConnectionState::disconnected);
    EXPECT_NE(game.currentRoomToken(), QStringLiteral("cloudy"));
    EXPECT_EQ(game.currentRoomToken().size(), LobbyHosting::kRoomTokenLength);
}

TEST_F(LobbyHostingTest, TheLocalRoomTokenIsKeptMadeOrReplacedAfterACloudGame)
{
    struct Case
    {
        const char* name;
        QString before;
        std::optional<QString> relayToken;
        bool kept;
    };
    // The token is kept when the game has one that differs from the relay's room, and replaced by
    // a new one of kRoomTokenLength when the game has none or holds the relay's: "abcdef" beside
    // relay room "zzzzzz" stays, "cloud1" with relay room "cloud1" is replaced.
    const Case cases[] = {
        {"our own token", QStringLiteral("abcdef"), std::nullopt, true},
        {"our own token beside another relay room", QStringLiteral("abcdef"), QStringLiteral("zzzzzz"), true},
        {"no token", QString(), std::nullopt, false},
        {"the cloud game's token", QStringLiteral("cloud1"), QStringLiteral("cloud1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.setCurrentRoomToken(c.before);
        // A failed relay is not disconnected, so only the token rule is under test; the cases run
        // in turn in one lobby, each setting its own starting token and relay room.
        relay->state = RelayConnectionState::failed;
        relay->roomToken = c.relayToken;
        hostingAt(kLan).startHosting(false);
        if (c.kept) {
            EXPECT_EQ(game.currentRoomToken(), c.before);
        } else {
            EXPECT_NE(game.currentRoomToken(), c.before);
            EXPECT_EQ(game.currentRoomToken().size(), LobbyHosting::kRoomTokenLength);
        }
    }
}

TEST_F(LobbyHostingTest, TheRelayIsDisconnectedOnlyWhenItIsConnected)
{
    for (const auto state : {RelayConnectionState::disconnected, RelayConnectionState::connecting,
                             RelayConnectionState::failed, RelayConnectionState::connected}) {
        relay->moveTo(state);
        // The counter is reset each round, so the expected count is 1 for the connected state and
        // 0 for the other three.
        relay->disconnects = 0;
        hostingAt(kLan).startHosting(false);
        EXPECT_EQ(relay->disconnects, state == RelayConnectionState::connected ? 1 : 0) << int(state);
    }
}

TEST_F(LobbyHostingTest, ThroughTheCloudTheRelayConnectsWithTheStoredTokenToTheLoopbackServer)
{
    useCloud(true);
    keychain->put(QStringLiteral("cloud.jwt"), "session-token");
    preferences->setRelayControllerPort(4010);
    // A token left over from local hosting is cleared in cloud mode until the relay announces its
    // own room.
    game.setCurrentRoomToken(QStringLiteral("abcdef"));

    host(hostingAt(kLan));
    // No room from the relay yet: the join address waits for its announcement.
    EXPECT_EQ(game.currentRoomToken(), QString());
    ASSERT_TRUE(driveUntil([this] { return !relay->connects.isEmpty(); }));
    const RelayConnectArgs args = relay->connects.constFirst();
    EXPECT_EQ(args.host, QString::fromUtf8(LobbyHosting::kDefaultRelayHost));
    EXPECT_EQ(args.port, 4010);
    EXPECT_EQ(args.secret, QStringLiteral("session-token"));
    EXPECT_EQ(args.localServerBase, QStringLiteral("http://127.0.0.1:%1").arg(*network->serverPort()));
    EXPECT_EQ(relay->reconnectFlags, QList<bool>{false});
    EXPECT_FALSE(network->serverError());

    // The relay host changes and the recorded base is spoiled on purpose: a connected relay must
    // keep its host and be handed the right base again, with no second connect.
    preferences->setRelayHost(QStringLiteral("relay.example"));
    relay->connectArgs->localServerBase = QStringLiteral("http://127.0.0.1:1");
    relay->announceReady(QStringLiteral("room42"));

    // Reused server, port at the first check, and a connected relay only learns the base again.
    hostingAt(kLan).startHosting(false);
    EXPECT_EQ(relay->connects.size(), 1);
    EXPECT_EQ(relay->connectArgs->localServerBase, args.localServerBase);
    EXPECT_EQ(game.currentRoomToken(), QStringLiteral("room42"));

    // Once the relay has failed, the next start connects again and now uses the changed host.
    relay->moveTo(RelayConnectionState::failed);
    hostingAt(kLan).startHosting(false);
    ASSERT_EQ(relay->connects.size(), 2);
    EXPECT_EQ(relay->connects.constLast().host, QStringLiteral("relay.example"));
}

TEST_F(LobbyHostingTest, CloudHostingWithoutASignInOrKeyringSaysSo)
{
    useCloud(true);
    host(hostingAt(kLan));
    // The sign-in error is awaited with driveUntil, while the keyring failure below is already set
    // when startHosting returns.
    EXPECT_TRUE(driveUntil([this] { return network->serverError().has_value(); }));
    EXPECT_EQ(network->serverError(), QString::fromUtf8(LobbyHosting::kSignInMessage));
    EXPECT_TRUE(relay->connects.isEmpty());

    // The earlier error is cleared first, so the next expectation sees only the keyring's text.
    network->setServerError(std::nullopt);
    keychain->put(QStringLiteral("cloud.jwt"), "session-token");
    keychain->setReadsFail(true);
    installLogHandler();
    // Only log entries after this sequence number are read, so older lines cannot satisfy the
    // check.
    const quint64 logged = logRing().lastSequence();
    hostingAt(kLan).startHosting(false);
    // The keyring's own reason stays in the log; the teacher reads what to do.
    EXPECT_EQ(network->serverError(), QString::fromUtf8(LobbyHosting::kKeyringFailureMessage));
    const std::vector<LogEntry> entries = logRing().entriesAfter(logged);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const LogEntry& entry) {
        return entry.text.contains(QStringLiteral("the keyring is locked"));
    }));
    EXPECT_TRUE(relay->connects.isEmpty());
}

TEST_F(LobbyHostingTest, TheCloudWaitEndsAtTheFirstCheckAfterAStartFailureAndKeepsThatText)
{
    useCloud(true);
    keychain->put(QStringLiteral("cloud.jwt"), "session-token");
    const QString failure = QStringLiteral("Server failed to start: address in use");
    // An error already present at the start ends the wait at its first check, and that text is not
    // replaced by kServerDidNotStartMessage.
    network->setServerError(failure);
    hostingAt(kLan).startHosting(false);
    EXPECT_EQ(network->serverError(), failure);
    EXPECT_TRUE(relay->connects.isEmpty());

    // The same for an error that comes up between two checks.
    network->stopServer();
    std::vector<std::optional<quint16>> answers;
    // Called directly with no server running: two intervals pass with no answer, then an error set
    // between checks yields a single std::nullopt at the next check.
    LobbyHosting::waitForServerPort(*network, scheduler, LobbyHosting::kPortWaitLimit,
                                    [&answers](std::optional<quint16> port) { answers.push_back(port); });
    scheduler.advance(LobbyHosting::kPortPollInterval * 2);
    EXPECT_TRUE(answers.empty());
    network->setServerError(failure);
    scheduler.advance(LobbyHosting::kPortPollInterval);
    EXPECT_EQ(answers, (std::vector<std::optional<quint16>>{std::nullopt}));
}

TEST_F(LobbyHostingTest, TheCloudWaitGivesUpAfterFiveSeconds)
{
    useCloud(true);
    keychain->put(QStringLiteral("cloud.jwt"), "session-token");
    hostingAt(kLan).startHosting(false);
    // A start abandoned before it landed: no server, no error, so the wait runs to its limit.
    network->stopServer();
    // One interval short of the limit there is still no error; the last interval brings
    // kServerDidNotStartMessage and no relay connect.
    scheduler.advance(LobbyHosting::kPortWaitLimit - LobbyHosting::kPortPollInterval);
    EXPECT_FALSE(network->serverError());
    scheduler.advance(LobbyHosting::kPortPollInterval);
    EXPECT_EQ(network->serverError(), QString::fromUtf8(LobbyHosting::kServerDidNotStartMessage));
    EXPECT_TRUE(relay->connects.isEmpty());
}

TEST_F(LobbyHostingTest, WithoutALanAddressNothingStartsInEitherMode)
{
    for (const bool cloud : {false, true}) {
        SCOPED_TRACE(cloud ? "cloud" : "local");
        useCloud(cloud);
        // Each round clears the previous error and sets a marker PIN, so a PIN copied from the
        // game would show up as a change.
        network->setServerError(std::nullopt);
        network->setCurrentPIN(QStringLiteral("0000"));
        hostingAt(std::nullopt).startHosting(false);
        settle();
        EXPECT_EQ(network->serverError(), QString::fromUtf8(LobbyHosting::kNoNetworkMessage));
        EXPECT_FALSE(network->serverRunning());
        EXPECT_EQ(network->currentPIN(), QStringLiteral("0000")) << "the game's PIN is not copied";
        EXPECT_TRUE(relay->connects.isEmpty());
    }
}

TEST_F(LobbyHostingTest, APortTakenByAnotherSocketIsAServerFailure)
{
    QTcpServer squatter;
    // Port 0 lets the system pick a free port on kLan; hosting on that same port must then report
    // the start failure with its prefix.
    ASSERT_TRUE(squatter.listen(QHostAddress(kLan), 0));
    host(hostingAt(kLan, squatter.serverPort()));
    EXPECT_FALSE(network->serverRunning());
    ASSERT_TRUE(network->serverError());
    EXPECT_TRUE(network->serverError()->startsWith(QStringLiteral("Server failed to start: ")));
}

} // namespace
} // namespace tallyhoop::test
