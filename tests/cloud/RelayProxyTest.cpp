/*
 * Runs proxied calls end to end: the fake relay sends apiProxy messages to the real relay client,
 * which replays each one on the local student server and answers with apiProxyResponse. The
 * fixture stores those answers by id in proxyResponses, and each test compares them with a direct
 * HTTP request to the same server. Refused calls, a stopped server and a call that starts from the
 * relay's student side are covered as well.
 */
#include "RelayServiceFixture.h"

#include <QTcpSocket>

#include <future>

#include <gtest/gtest.h>

using namespace tallyhoop;
using namespace tallyhoop::test;

namespace {

class RelayedCalls : public RelayServiceFixture
{
protected:
    // Every test starts with the server hosting and the relay client already connected.
    void SetUp() override { hostThroughRelay(); }

    // Waits for the answer carrying the same id. On a timeout the test is marked failed and an
    // empty object comes back, so later expectations fail as well instead of crashing.
    QJsonObject replay(const QJsonObject& payload)
    {
        const QString id = payload.value(QStringLiteral("id")).toString();
        fake.send(relayMessage(QStringLiteral("apiProxy"), payload));
        EXPECT_TRUE(waitUntil([&] { return proxyResponses.contains(id); })) << id.toStdString();
        return proxyResponses.value(id);
    }

    // A missing bodyB64 reads as an empty string and so decodes to an empty body.
    static QByteArray body(const QJsonObject& response)
    {
        return QByteArray::fromBase64(response.value(QStringLiteral("bodyB64")).toString().toLatin1());
    }
};

TEST_F(RelayedCalls, AStatusCallIsReplayedOnTheLocalServerAndAnsweredWithItsTypeAndBody)
{
    // The direct reply is the reference that every relayed answer must match.
    const HttpReply direct = request("GET", "/api/status");
    ASSERT_EQ(direct.status, 200);

    const QJsonObject response = replay({{"id", "r1"}, {"method", "get"}, {"path", "/api/status"}});
    // An answer has exactly these four keys; QJsonObject lists keys in sorted order.
    EXPECT_EQ(response.keys(), (QStringList{"bodyB64", "contentType", "id", "status"}));
    EXPECT_EQ(response.value("id"), "r1");
    EXPECT_EQ(response.value("status"), 200);
    EXPECT_EQ(response.value("contentType").toString().toStdString(), direct.header("content-type"));
    EXPECT_EQ(body(response).toStdString(), direct.body);

    // The room prefix reaches the same routes.
    const QJsonObject underRoom =
        replay({{"id", "r2"}, {"method", "GET"}, {"path", "/r/" + fake.roomToken() + "/api/status"}});
    EXPECT_EQ(underRoom.value("status"), 200);
    EXPECT_EQ(body(underRoom).toStdString(), direct.body);

    // HEAD reads no body; a missing route keeps the server's own status.
    const QJsonObject head = replay({{"id", "r3"}, {"method", "HEAD"}, {"path", "/api/status"}});
    // HEAD gets the same status as a direct HEAD, with an empty Base64 body.
    EXPECT_EQ(head.value("status").toInt(), request("HEAD", "/api/status").status);
    EXPECT_EQ(head.value("bodyB64"), "");
    // A route that does not exist keeps whatever status the server gives it rather than being
    // replaced.
    EXPECT_EQ(replay({{"id", "r4"}, {"method", "GET"}, {"path", "/api/nothing-here"}}).value("status"),
              request("GET", "/api/nothing-here").status);
}

TEST_F(RelayedCalls, AStudentsCallToTheRelayIsAnsweredByTheLocalServer)
{
    const quint16 studentPort = fake.startStudentSide();
    ASSERT_NE(studentPort, 0);
    const HttpReply direct = request("GET", "/api/status");
    // The student's side blocks on its socket; the relay and the client need the main loop meanwhile.
    auto relayed = std::async(std::launch::async, [&] {
        const auto client = RawClient::connect(studentPort);
        const std::string target = "/r/" + fake.roomToken().toStdString() + "/api/status";
        if (!client || !client->send("GET " + target + " HTTP/1.1\r\nHost: relay\r\nConnection: close\r\n\r\n")) {
            // A failed connect or send returns a default reply, so the status check below fails
            // instead of hanging.
            return HttpReply{};
        }
        return client->readResponse(10s).value_or(HttpReply{});
    });
    // wait_for(0s) only polls the future, so the main loop is never blocked.
    ASSERT_TRUE(waitUntil([&] { return relayed.wait_for(0s) == std::future_status::ready; }));
    const HttpReply reply = relayed.get();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("content-type"), direct.header("content-type"));
    EXPECT_EQ(reply.body, direct.body);
    const std::vector<QJsonObject> calls = fake.latest()->messagesOfType(QStringLiteral("apiProxyResponse"));
    // Exactly one proxied answer shows the student's request went through the relay once.
    ASSERT_EQ(calls.size(), 1u);
}

TEST_F(RelayedCalls, APostCarriesItsBodyAndContentType)
{
    openLobby();
    // Built with the lobby's current PIN, so the join is one the server should accept.
    const QByteArray join = QByteArray::fromStdString(joinBody(QStringLiteral("Ada"), network->currentPIN()));
    const QJsonObject joined = replay({{"id", "j1"},
                                       {"method", "POST"},
                                       {"path", "/api/join"},
                                       {"contentType", "application/json"},
                                       {"bodyB64", QString::fromLatin1(join.toBase64())}});
    EXPECT_EQ(joined.value("status"), 200);
    EXPECT_TRUE(QJsonDocument::fromJson(body(joined)).object().contains("studentId"));
    ASSERT_EQ(network->pendingStudents().size(), 1);
    EXPECT_EQ(network->pendingStudents().first().name, QStringLiteral("Ada"));

    // A body that is not Base64 is left out: the server sees a join without one.
    const QJsonObject unreadable = replay({{"id", "j2"},
                                           {"method", "POST"},
                                           {"path", "/api/join"},
                                           {"contentType", "application/json"},
                                           {"bodyB64", "*not base64*"}});
    // The undecodable body is dropped, so the relayed join gets the same status as a direct join
    // with no body.
    EXPECT_EQ(unreadable.value("status"), request("POST", "/api/join").status);
    // Still one pending student: the join without a body admitted nobody.
    EXPECT_EQ(network->pendingStudents().size(), 1);
}

TEST_F(RelayedCalls, RefusedCallsGetNoAnswerAndOneLogLine)
{
    LogCapture log;
    const QJsonObject allowed{{"method", "GET"}, {"path", "/api/status"}};
    struct Case
    {
        const char* name;
        const char* key;
        QJsonValue value;
    };
    const std::vector<Case> cases = {
        {"PUT", "method", "PUT"},
        {"upper-case prefix", "path", "/API/status"},
        {"dot dot", "path", "/api/../deckimage/x"},
        {"encoded dot dot", "path", "/api/%2E%2E/x"},
        {"broken escape", "path", "/api/%zz/status"},
        {"CR in the content type", "contentType", "text/plain\r\nX-Forwarded-For: 10.0.0.9"},
        {"oversize body", "bodyB64", QString(RelayProtocol::kMaxProxyBodyBase64 + 4, QLatin1Char('A'))},
    };
    // Counts every refused message, including the two sent outside the loop, for the log check.
    int sent = 0;
    for (const Case& c : cases) {
        QJsonObject payload = allowed;
        // Each refused call gets its own id, so any answer that did arrive would show up as its
        // own key.
        payload.insert("id", QStringLiteral("refused-%1").arg(sent++));
        payload.insert(QLatin1String(c.key), c.value);
        fake.send(relayMessage(QStringLiteral("apiProxy"), payload));
    }
    // A numeric id and, next, a missing payload are refused before any id can be read.
    fake.send(relayMessage(QStringLiteral("apiProxy"), {{"id", 7}, {"method", "GET"}, {"path", "/api/status"}}));
    ++sent;
    fake.send(relayMessage(QStringLiteral("apiProxy")));
    ++sent;

    // A call that passes, sent last, is answered after every refused one was read.
    EXPECT_EQ(replay({{"id", "last"}, {"method", "GET"}, {"path", "/api/status"}}).value("status"), 200);
    // Only "last" was answered, so none of the refused calls got a reply.
    EXPECT_EQ(proxyResponses.keys(), QStringList{"last"});
    // One identical log line for each refused call, no more and no fewer.
    EXPECT_EQ(log.texts(QStringLiteral("relay")),
              QStringList(sent, QStringLiteral("refusing a proxied request outside the allowed routes")));
    EXPECT_EQ(log.entries(QStringLiteral("relay")).front().level, QStringLiteral("error"));
}

TEST_F(RelayedCalls, WithTheLocalServerStoppedTheAnswerIs502WithAnEmptyBody)
{
    network->stopServer();
    // The fake scheduler is moved past the retired server's stop delay so that the stop is carried
    // out.
    scheduler.advance(NetworkManager::kRetiredServerStopDelay);
    // The retired server stops on its own queue: a refused connection is what the call must meet.
    ASSERT_TRUE(waitUntil([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        // Ready once a connect attempt fails within a second, that is, the port no longer accepts
        // connections.
        return !probe.waitForConnected(1000);
    }));
    const QJsonObject response = replay({{"id", "gone"}, {"method", "GET"}, {"path", "/api/status"}});
    // With nothing listening, the answer is 502 with a JSON content type and an empty body.
    EXPECT_EQ(response.value("status"), 502);
    EXPECT_EQ(response.value("contentType"), "application/json");
    EXPECT_EQ(response.value("bodyB64"), "");
}

} // namespace
