/*
 * Implements the live fixture's helpers: building the services around the fixture's key registry,
 * opening a timed lobby through the setup steps, hosting a loopback server and letting students
 * in. joinOverHttp and connectStudent both use the port that host() records, so they need host()
 * to have run first. admitPlayer decides the join on the network manager directly and skips the
 * wire, while joinOverHttp sends a real request from another thread.
 */
#include "LiveFixture.h"

#include "GameSetupSteps.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <future>

namespace tallyhoop::test {

using namespace std::chrono_literals;

LiveFixture::LiveFixture()
{
    // Hands makeServices the registry member, which is already constructed before this body runs,
    // so screens built from these services register their keys in `keys`.
    makeServices(&keys);
}

LiveFixture::~LiveFixture()
{
    // The server is stopped at teardown only when a network manager exists.
    if (network) {
        network->stopServer();
    }
}

void LiveFixture::openLobbyTimed(GameType type, const Deck& deck, std::optional<int> secondsPerQuestion)
{
    TimingRules timing;
    timing.secondsPerQuestion = secondsPerQuestion;
    walkSetupAndStart(game, type, deck, timing);
    settle();
    ASSERT_EQ(game.state(), GameState::lobby);
}

void LiveFixture::host()
{
    // Port 0 lets the system pick a free port; the real port is read back once the server reports
    // running.
    network->startServer(QStringLiteral("127.0.0.1"), 0);
    ASSERT_TRUE(waitUntil([this] { return network->serverRunning(); }));
    port = network->serverPort().value_or(0);
    ASSERT_NE(port, 0);
}

HttpReply LiveFixture::joinOverHttp(const QString& name)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("pin"), network->currentPIN()}})
            .toJson(QJsonDocument::Compact);
    // Content-Length is the byte size of the compact JSON body, and Connection: close asks the
    // server to end the connection after one reply.
    const std::string bytes = "POST /api/join HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                              "Content-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body.toStdString();
    // The request runs on another thread so this thread can keep turning its loop in waitUntil
    // while the reply is on its way. Port and bytes are captured by value, so the thread holds no
    // reference into the fixture.
    auto reply = std::async(std::launch::async, [port = port, bytes] {
        const auto client = RawClient::connect(port);
        if (!client || !client->send(bytes)) {
            // A failed connect or send gives a default HttpReply rather than throwing, and the
            // caller's status check then fails.
            return HttpReply{};
        }
        return client->readResponse(10s).value_or(HttpReply{});
    });
    // The 15s wait outlasts the 10s read timeout, so the thread has normally finished by the time
    // get() collects its result.
    EXPECT_TRUE(waitUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }, 15s));
    return reply.get();
}

LiveFixture::Player LiveFixture::admitPlayer(const QString& name)
{
    // Decides the join with the current PIN and a fixed address, then approves the new id at once,
    // so the player is admitted without any socket.
    const auto outcome =
        network->decideJoin(name, network->currentPIN(), std::nullopt, false, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
    network->approveStudent(outcome.studentId);
    return {outcome.studentId, outcome.sessionToken};
}

std::unique_ptr<StudentSocket> LiveFixture::connectStudent(const Player& player)
{
    return StudentSocket::openJoined(port, scheduler, player.id, player.token);
}

std::unique_ptr<LiveQuizModel> LiveFixture::makeLiveModel()
{
    auto model = std::make_unique<LiveQuizModel>();
    model->setServices(services.get());
    return model;
}

} // namespace tallyhoop::test
