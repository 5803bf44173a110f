#include "ControlFixture.h"
#include "FakeCloudRelay.h"
#include "TestCertificates.h"

#include "app/ManagerWiring.h"
#include "cloud/RelayServerManager.h"
#include "control/lobby/LobbyHosting.h"
#include "student/AccessControlService.h"
#include "ui/CloudStatusModel.h"

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

// Hosting through the cloud with the application's real relay client, wired as the application wires its managers,
// against the fake cloud relay over real loopback sockets; the relay's timers run on virtual time.
class LobbyCloudRelayTest : public ControlFixture
{
protected:
    LobbyCloudRelayTest()
    {
        fake.setNextRoom(QStringLiteral("room-7"));
        fake.students = 3;
        client = std::make_shared<RelayServerManager>(
            scheduler, random, CloudEndpoint{QUrl(fake.origin()), {testCertificates().authority}});
        network->setRelay(client);
        wireManagers(game, network, access);
        preferences->setStoredNetworkMode(NetworkMode::cloud);
        openLobby(GameType::regularQuiz, deckOf(2));
    }
    ~LobbyCloudRelayTest() override
    {
        client->disconnect();
        network->stopServer();
    }

    void hostThroughTheCloud()
    {
        LobbyHosting({.game = game,
                      .network = *network,
                      .preferences = *preferences,
                      .hosting = hosting,
                      .scheduler = scheduler,
                      .random = random})
            .startHosting(false);
    }

    // Moves virtual time on in the cloud task's own steps while the sockets work.
    bool driveUntil(const std::function<bool()>& done)
    {
        for (int turn = 0; turn < 400; ++turn) {
            if (waitUntil(done, 10ms)) {
                return true;
            }
            scheduler.advance(LobbyHosting::kPortPollInterval);
        }
        return done();
    }

    FakeCloudRelay fake{testCertificates().serverCertificate, testCertificates().serverKey};
    AccessControlService access;
    std::shared_ptr<RelayServerManager> client;
};

TEST_F(LobbyCloudRelayTest, TheCloudTaskConnectsTheRealClientAndTheRoomAndCountReachTheTeacher)
{
    keychain->put(QStringLiteral("cloud.jwt"), "teacher-session");
    hostThroughTheCloud();

    // The task waits for the server's port in 50 ms steps, then connects.
    ASSERT_TRUE(driveUntil([this] { return game.currentRoomToken() == QLatin1String("room-7"); }));
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connected);
    EXPECT_EQ(network->connectedCount(), 3);
    ASSERT_NE(fake.latest(), nullptr);
    EXPECT_EQ(fake.latest()->headers.value("authorization"), QByteArray("Bearer teacher-session"));
    ASSERT_TRUE(network->serverPort());
    EXPECT_EQ(client->lastConnectArgs()->localServerBase,
              QStringLiteral("http://127.0.0.1:%1").arg(*network->serverPort()));
    EXPECT_FALSE(network->serverError());
}

TEST_F(LobbyCloudRelayTest, TheBannerReadsReconnectingAfterMoreThan45SecondsOfSilence)
{
    keychain->put(QStringLiteral("cloud.jwt"), "teacher-session");
    CloudStatusModel banner;
    banner.setNetwork(network.get());
    banner.setForProjector(false);
    // A loopback server already up: the task connects at its first check, so the relay's clock starts now.
    network->startServer(QStringLiteral("127.0.0.1"), 0);
    ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
    hostThroughTheCloud();
    ASSERT_TRUE(settleUntil([this] { return client->connectionState() == RelayConnectionState::connected; }));
    EXPECT_FALSE(banner.shown());

    // The relay answers its first ping at 15 s and then goes silent: at 60 s exactly 45 s have passed.
    scheduler.advance(15s);
    ASSERT_TRUE(settleUntil([this] { return client->lastInboundAt() == scheduler.now(); }));
    fake.answerPings = false;
    scheduler.advance(45s);
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connected);
    EXPECT_FALSE(banner.shown());
    scheduler.advance(15s);
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connecting);
    EXPECT_TRUE(banner.shown());
    EXPECT_EQ(banner.text(), QStringLiteral("Reconnecting to Tallyhoop Cloud…"));
}

} // namespace
} // namespace tallyhoop::test
