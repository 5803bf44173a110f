/*
 * Test fixture for the lobby screen on the real engine and student service. The constructor points
 * the shared Settings at files in the test's home directory and the destructor drops the lobby
 * model before clearing them. showLobby() must run first: it opens the game, presents the lobby,
 * waits for the server and records the port that post(), join() and connect() use. join() posts
 * the game's PIN to the join endpoint and keeps the returned student id and session token, which
 * connect() hands to a student socket.
 */
#pragma once

#include "ControlFixture.h"
#include "StudentSocket.h"

#include "control/lobby/LobbyModel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <future>

namespace tallyhoop::test {

using namespace std::chrono_literals;

// id and token stay empty when the reply body is not a JSON object carrying them.
struct Joined
{
    HttpReply reply;
    QString id;
    QString token;
};

// The lobby on the real engine and student service, hosting on loopback; students join over HTTP and hold
// WebSockets as phones do.
class LobbyFixture : public ControlFixture
{
protected:
    LobbyFixture()
    {
        Settings::setShared(std::make_shared<Settings>(home.path() + QStringLiteral("/shared.json"), QStringList(),
                                                       home.path() + QStringLiteral("/managed-shared.json")));
    }
    ~LobbyFixture() override
    {
        // The lobby model is destroyed while the shared Settings are still set.
        lobby.reset();
        Settings::setShared(nullptr);
    }

    // Opens a game's lobby and shows the lobby screen's model: hosting starts and the server listens.
    void showLobby(GameType type = GameType::regularQuiz, TeamMode mode = TeamMode::individual,
                   const QStringList& teams = {})
    {
        openLobby(type, deckOf(2), mode, teams);
        lobby = std::make_unique<LobbyModel>();
        lobby->setServices(services.get());
        lobby->appear();
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
        // Port 0 is kept when no port is reported; post() then fails to connect and returns an
        // empty HttpReply.
        port = network->serverPort().value_or(0);
    }

    HttpReply post(const std::string& target, const std::string& body)
    {
        // Content-Length is the body's byte count and "Connection: close" makes the server end the
        // reply, so the read ends with it.
        const std::string bytes =
            "POST " + target +
            " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        // The request runs on another thread so this thread can keep settling, which the server
        // needs to answer; any connect, send or 10-second read failure yields an empty HttpReply.
        auto reply = std::async(std::launch::async, [this, bytes] {
            const auto client = RawClient::connect(port);
            if (!client || !client->send(bytes)) {
                return HttpReply{};
            }
            return client->readResponse(10s).value_or(HttpReply{});
        });
        // If settling times out the failure is recorded, but get() still blocks until the thread
        // finishes.
        EXPECT_TRUE(settleUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }));
        return reply.get();
    }

    Joined join(const QString& name, const QString& team = {})
    {
        // The PIN is the game's current one; preferredTeam is added only when a team is given.
        QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("pin"), game.currentPIN()}};
        if (!team.isEmpty()) {
            body.insert(QStringLiteral("preferredTeam"), team);
        }
        Joined joined;
        joined.reply = post("/api/join", QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
        const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(joined.reply.body)).object();
        joined.id = answer.value(QStringLiteral("studentId")).toString();
        joined.token = answer.value(QStringLiteral("sessionToken")).toString();
        return joined;
    }

    // A student that joined and holds its page's socket.
    std::unique_ptr<StudentSocket> connect(const Joined& joined)
    {
        return StudentSocket::openJoined(port, scheduler, joined.id, joined.token);
    }

    // Reads one role of the row with this student id from the lobby's pending or admitted rows.
    QVariant pendingValue(const QString& id, const char* role) const { return lobby->pendingRows()->value(id, role); }
    QVariant admittedValue(const QString& id, const char* role) const { return lobby->admittedRows()->value(id, role); }

    std::unique_ptr<LobbyModel> lobby;
    quint16 port = 0;
};

} // namespace tallyhoop::test
