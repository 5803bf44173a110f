/*
 * Drives RelayServerManager against a FakeCloudRelay over loopback TLS, with a
 * VirtualMainScheduler for the client's timers so reconnect delays, pings and silence advance only
 * when a test moves time, while socket traffic is pumped through waitUntil. The fixture records
 * what the client reports through its callbacks (room tokens, student counts, readies, forwarded
 * messages) and reads the "relay" log lines, whose reconnect delays show the backoff exactly. The
 * tests cover the opening hello, reclaiming a room after a loss, backoff, quick reconnects after
 * an announced restart, pings and silence, how inbound messages are sorted, room lifetime,
 * replaced sockets, bad configuration, an untrusted certificate and a handshake that never
 * finishes.
 */
#include "FakeCloudRelay.h"
#include "TestCertificates.h"
#include "TestSupport.h"
#include "cloud/RelayServerManager.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace tallyhoop;
using namespace tallyhoop::test;
using namespace std::chrono_literals;

namespace {

QJsonObject parsed(const QString& text)
{
    // Anything that is not a JSON object parses to an empty object; comparing parsed objects makes
    // key order irrelevant.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

class RelayClientTest : public ::testing::Test
{
protected:
    RelayClientTest()
    {
        // The certificates must load, or every TLS connection below fails; the error text is
        // printed to explain why.
        EXPECT_TRUE(testCertificates().error.isEmpty()) << testCertificates().error.toStdString();
        // The callbacks only append to fixture fields, so tests can tell what the owner was told
        // apart from the notifier signals some tests spy on.
        client->setOnRoomToken([this](const QString& token) { announcedRooms.append(token); });
        client->setOnStudentCount([this](qint64 count) { reportedCounts.append(count); });
        client->setOnRelayReady([this] { ++readies; });
        client->setOnStudentMessage([this](const QString& text) { studentMessages.append(text); });
    }

    static CloudEndpoint trustingEndpoint(const FakeCloudRelay& fake)
    {
        // Trusts only the test authority, which lets the fake's certificate validate; the
        // untrusted-certificate test passes an empty list instead.
        return CloudEndpoint{QUrl(fake.origin()), {testCertificates().authority}};
    }

    void connectClient() { client->connect(QStringLiteral("relay.example"), 3001, kSecret, kLocalBase); }
    bool waitForState(RelayConnectionState state)
    {
        return waitUntil([&] { return client->connectionState() == state; });
    }
    bool waitForConnections(std::size_t count)
    {
        // Also waits for the latest socket's first message, so the hello is there before a test
        // reads it.
        return waitUntil([&] { return fake.connections().size() >= count && !fake.latest()->messages.isEmpty(); });
    }
    // Log lines of the relay category that start with `prefix`.
    QStringList relayLines(const QString& prefix) const
    {
        return log.texts(QStringLiteral("relay"))
            .filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
    }
    // Waits until the client has lost its socket and scheduled the next attempt; gives that attempt's log line.
    QString waitForReconnectLine(int count)
    {
        // The count is 1-based over all of the test's reconnect lines, which accumulate across
        // losses.
        EXPECT_TRUE(waitUntil([&] { return relayLines(QStringLiteral("reconnect attempt")).size() >= count; }));
        const QStringList lines = relayLines(QStringLiteral("reconnect attempt"));
        return lines.size() >= count ? lines.at(count - 1) : QString();
    }
    // The room the latest socket asked for in its address.
    QString roomAsked() const
    {
        // The room is compared decoded, so "ab%2Dc1" and "ab-c1" read the same.
        return QUrlQuery(fake.latest()->url).queryItemValue(QStringLiteral("room"), QUrl::FullyDecoded);
    }
    int connectingLines() const { return int(relayLines(QStringLiteral("connecting to")).size()); }

    static inline const QString kSecret = QStringLiteral("secret-session-token");
    static inline const QString kLocalBase = QStringLiteral("http://127.0.0.1:5555");

    LogCapture log;
    VirtualMainScheduler scheduler;
    // The fixed seed keeps any random value the client draws the same from run to run.
    SeededRandomSource random{7};
    // Members initialize in declaration order, so the fake must come before the client, whose
    // endpoint is built from fake.origin().
    FakeCloudRelay fake{testCertificates().serverCertificate, testCertificates().serverKey};
    std::shared_ptr<RelayServerManager> client =
        std::make_shared<RelayServerManager>(scheduler, random, trustingEndpoint(fake));
    QStringList announcedRooms;
    QList<qint64> reportedCounts;
    QStringList studentMessages;
    int readies = 0;
};

TEST_F(RelayClientTest, FirstConnectionOpensTheControlPathWithTheBearerAndSaysHello)
{
    connectClient();
    ASSERT_TRUE(waitForConnections(1));
    const FakeCloudRelay::Connection& first = *fake.latest();
    EXPECT_EQ(first.path(), QStringLiteral("/ctl"));
    // A first connection has no room to reclaim: no query, and the hello carries only the local
    // base.
    EXPECT_TRUE(first.query().isEmpty());
    EXPECT_EQ(first.headers.value("authorization"), QByteArray("Bearer ") + kSecret.toUtf8());
    EXPECT_EQ(parsed(first.messages.first()),
              parsed(QStringLiteral(R"({"type":"controllerHello","payload":{"macHTTPBase":"%1"}})").arg(kLocalBase)));

    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    // "room-1" is the fake's default next room.
    EXPECT_EQ(client->lastRoomToken(), QStringLiteral("room-1"));
    EXPECT_EQ(announcedRooms, QStringList{QStringLiteral("room-1")});
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(relayLines(QStringLiteral("connecting to")),
              QStringList{QStringLiteral("connecting to wss://127.0.0.1:%1/ctl").arg(fake.port())});
    EXPECT_TRUE(relayLines(QStringLiteral("websocket opened")).size() == 1);
    EXPECT_EQ(relayLines(QStringLiteral("connected")), QStringList{QStringLiteral("connected — room room-1")});
    // The session token travels in the header only.
    for (const QString& line : log.texts(QStringLiteral("relay"))) {
        EXPECT_FALSE(line.contains(kSecret)) << line.toStdString();
    }
}

TEST_F(RelayClientTest, AfterALossTheNextSocketReclaimsTheRoomTwoSecondsLater)
{
    // A hyphen makes the room show the percent-encoding in the logged address.
    fake.setNextRoom(QStringLiteral("ab-c1"));
    fake.students = 2;
    connectClient();
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    EXPECT_EQ(client->connectedStudents(), 2);
    EXPECT_EQ(reportedCounts, QList<qint64>{2});

    QSignalSpy stateChanges(&client->notifier(), &RelayNotifier::connectionStateChanged);
    fake.close(4001);
    // The first reconnect after a loss is due in exactly 2 s.
    EXPECT_EQ(waitForReconnectLine(1), QStringLiteral("reconnect attempt 1 in 2.000000s"));
    EXPECT_EQ(relayLines(QStringLiteral("websocket closed")),
              QStringList{QStringLiteral("websocket closed — code 4001")});
    EXPECT_EQ(relayLines(QStringLiteral("connection lost")),
              QStringList{QStringLiteral("connection lost — Relay disconnected (code 4001)")});
    // Failed, then at once connecting; the reason stays behind as the last error.
    EXPECT_EQ(stateChanges.count(), 2);
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connecting);
    EXPECT_EQ(client->lastError(), QStringLiteral("Relay disconnected (code 4001)"));
    // The count drops to 0 on the loss while the callback list stays at the earlier value.
    EXPECT_EQ(client->connectedStudents(), 0);
    EXPECT_EQ(reportedCounts, QList<qint64>{2}); // no callback is told of the loss
    EXPECT_EQ(client->lastRoomToken(), QStringLiteral("ab-c1"));

    // One millisecond short of 2 s nothing connects; the last millisecond starts the second
    // socket, so the delay is exact.
    scheduler.advance(1999ms);
    EXPECT_EQ(connectingLines(), 1);
    scheduler.advance(1ms);
    EXPECT_EQ(connectingLines(), 2);
    ASSERT_TRUE(waitForConnections(2));
    // Qt's URL type writes an encoded unreserved character back as itself, so the wire shows what the relay
    // decodes either way; the address as built (and logged) carries the encoded form.
    EXPECT_EQ(roomAsked(), QStringLiteral("ab-c1"));
    EXPECT_EQ(relayLines(QStringLiteral("connecting to")).last(),
              QStringLiteral("connecting to wss://127.0.0.1:%1/ctl?room=ab%2Dc1").arg(fake.port()));
    EXPECT_EQ(parsed(fake.latest()->messages.first()),
              parsed(QStringLiteral(R"({"type":"controllerHello","payload":{"macHTTPBase":"%1","roomToken":"ab-c1"}})")
                         .arg(kLocalBase)));
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    // A successful relayReady clears the last error.
    EXPECT_EQ(client->lastError(), std::nullopt);
}

TEST_F(RelayClientTest, RepeatedLossesWithoutReadyBackOffToSixteenSeconds)
{
    // The fake closes each socket on its hello, so no relayReady ever arrives and the attempt
    // count keeps climbing.
    fake.closeOnHello = 4002;
    connectClient();
    // The delay doubles from 2 s per attempt, 2, 4, 8, 16, and stays at 16 from then on.
    const std::vector<int> expectedSeconds = {2, 4, 8, 16, 16, 16};
    for (int attempt = 1; attempt <= int(expectedSeconds.size()); ++attempt) {
        const int seconds = expectedSeconds[attempt - 1];
        EXPECT_EQ(waitForReconnectLine(attempt),
                  QStringLiteral("reconnect attempt %1 in %2.000000s").arg(attempt).arg(seconds));
        const int opened = connectingLines();
        scheduler.advance(std::chrono::seconds(seconds) - 1ms);
        EXPECT_EQ(connectingLines(), opened) << "attempt " << attempt;
        scheduler.advance(1ms);
        EXPECT_EQ(connectingLines(), opened + 1) << "attempt " << attempt;
    }
    EXPECT_EQ(relayLines(QStringLiteral("websocket closed")).size(), qsizetype(expectedSeconds.size()));
    EXPECT_TRUE(relayLines(QStringLiteral("websocket closed")).first() ==
                QStringLiteral("websocket closed — code 4002"));

    // A "relayReady" starts the count again.
    fake.closeOnHello.reset();
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    EXPECT_EQ(client->reconnectAttempts(), 0);
    fake.close(4003);
    EXPECT_EQ(waitForReconnectLine(int(expectedSeconds.size()) + 1),
              QStringLiteral("reconnect attempt 1 in 2.000000s"));
}

TEST_F(RelayClientTest, AnnouncedRestartReconnectsQuicklyWithinTwentySeconds)
{
    struct Case
    {
        const char* status;
        std::chrono::milliseconds lossAfter;
        bool fast;
    };
    // Only the exact lower-case "restarting" counts, and only when the loss comes less than 20000
    // ms after it; at 20000 ms, with other case or another status, the normal 2 s backoff applies.
    const std::vector<Case> cases = {
        {"restarting", 0ms, true},  {"restarting", 19999ms, true}, {"restarting", 20000ms, false},
        {"Restarting", 0ms, false}, {"maintenance", 0ms, false},
    };
    int losses = 0;
    connectClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " then a loss after " + std::to_string(c.lossAfter.count()) + " ms");
        ASSERT_TRUE(waitForState(RelayConnectionState::connected));
        fake.answerPings = true;
        fake.send(relayMessage(QStringLiteral("relayStatus"), {{QStringLiteral("status"), QLatin1String(c.status)}}));
        // The next message shows the status was read; relayPong is answered by nothing.
        fake.send(relayMessage(QStringLiteral("probe")));
        ASSERT_TRUE(waitUntil([&] { return !studentMessages.isEmpty(); }));
        studentMessages.clear();
        scheduler.advance(c.lossAfter);
        fake.close(4000);
        const QString line = waitForReconnectLine(++losses);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^reconnect attempt (\\d+) in ([0-9.]+)s$")).match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const double delay = match.captured(2).toDouble();
        // A quick reconnect is logged as attempt 0 with a delay from 0.5 to 1.25 s; otherwise it
        // is attempt 1 at exactly 2 s, because each case starts from a ready connection with the
        // count reset.
        if (c.fast) {
            EXPECT_EQ(match.captured(1), QStringLiteral("0"));
            EXPECT_GE(delay, 0.5);
            EXPECT_LE(delay, 1.25);
        } else {
            EXPECT_EQ(match.captured(1), QStringLiteral("1"));
            EXPECT_EQ(delay, 2.0);
        }
        // Advancing by the logged delay lets the scheduled reconnect run, so the next case starts
        // from a fresh connected socket.
        scheduler.advance(std::chrono::milliseconds(qint64(delay * 1000)));
    }
    // Three lines for the three "restarting" cases, the 20000 ms one included: the announcement is
    // logged even when it lapses before the loss.
    EXPECT_EQ(relayLines(QStringLiteral("relay announced restart")).size(), 3);
}

TEST_F(RelayClientTest, PingsEveryFifteenSecondsAndTreatsLongSilenceAsALoss)
{
    fake.students = 3;
    connectClient();
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    const int before = int(fake.latest()->messages.size());

    // At 15 s the first ping goes out; the fake's pong carries its current student count.
    scheduler.advance(15s);
    ASSERT_TRUE(waitUntil([&] { return fake.latest()->messages.size() == before + 1; }));
    EXPECT_EQ(fake.latest()->messages.last(), QStringLiteral(R"({"type":"relayPing","payload":{}})"));
    // The student count comes from the pong, so the change shows up after the next ping at 30 s.
    fake.students = 4;
    scheduler.advance(15s);
    ASSERT_TRUE(waitUntil([&] { return client->connectedStudents() == 4; }));
    EXPECT_EQ(fake.latest()->messages.mid(before),
              QStringList(2, QStringLiteral(R"({"type":"relayPing","payload":{}})")));
    EXPECT_EQ(reportedCounts.last(), 4);

    // The relay goes silent after the pong at 30 s: at 75 s exactly 45 s have passed, which is no loss yet.
    fake.answerPings = false;
    // Time reaches 75 s; pings at 15, 30, 45, 60 and 75 s make five in all, none answered after
    // the third.
    scheduler.advance(45s);
    ASSERT_TRUE(waitUntil([&] { return fake.latest()->messages.size() == before + 5; }));
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connected);
    // At 90 s, 60 s have passed since the last pong at 30 s, and the client counts the connection
    // lost.
    scheduler.advance(15s);
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connecting);
    EXPECT_EQ(client->lastError(), QStringLiteral("Relay stopped responding"));
    EXPECT_EQ(relayLines(QStringLiteral("connection lost")),
              QStringList{QStringLiteral("connection lost — Relay stopped responding")});

    // The relay's own close of that socket is a second loss before the reconnect: it schedules nothing more.
    fake.close(1001);
    ASSERT_TRUE(waitUntil([&] { return relayLines(QStringLiteral("websocket closed")).size() == 1; }));
    EXPECT_EQ(relayLines(QStringLiteral("reconnect attempt")).size(), 1);
    // The one reconnect scheduled at the silence loss fires after 2 s and asks for the kept room.
    scheduler.advance(2s);
    ASSERT_TRUE(waitForConnections(2));
    EXPECT_EQ(roomAsked(), QStringLiteral("room-1"));
}

TEST_F(RelayClientTest, AnyMessageIsASignOfLifeButOnlyRelayTypesAreTheRelays)
{
    // With pongs off, only the binary message can refresh the time of the last inbound message.
    fake.answerPings = false;
    connectClient();
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));

    // A binary message at 40 s moves the silence limit; nothing else comes of it.
    scheduler.advance(40s);
    fake.sendBinary(QByteArray("\x01\x02", 2));
    ASSERT_TRUE(waitUntil([&] { return client->lastInboundAt() == scheduler.now(); }));
    // Time is now 85 s, only 45 s after the binary message; measured from the ready at the start
    // it would be 85 s, beyond the 60 s of silence that ended the previous test's connection.
    scheduler.advance(45s);
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connected);
    EXPECT_TRUE(studentMessages.isEmpty());

    // A "student" message typed "relayPong" is the relay's pong; counts are integral numbers only.
    struct Case
    {
        const char* text;
        qint64 count;
        bool toStudents;
    };
    // A relayPong count is taken only when it is an integral number, otherwise the earlier 5
    // stays; 0 is accepted. A differently cased or other string type goes to the students; a
    // non-string type or text that is not JSON goes nowhere.
    const std::vector<Case> cases = {
        {R"({"type":"relayPong","payload":{"students":5}})", 5, false},
        {R"({"type":"relayPong","payload":{"students":2.5}})", 5, false},
        {R"({"type":"relayPong","payload":{"students":"3"}})", 5, false},
        {R"({"type":"relayPong","payload":"x"})", 5, false},
        {R"({"type":"relayPong","payload":{"students":0}})", 0, false},
        {R"({"type":"RelayPong","payload":{"students":9}})", 0, true},
        {R"({"type":"answer","payload":{"studentId":"s1"},"relayKey":1})", 0, true},
        {R"({"type":7,"payload":{}})", 0, false},
        {R"(not json)", 0, false},
    };
    for (const Case& c : cases) {
        studentMessages.clear();
        fake.send(QByteArray(c.text));
        // The marker is forwarded and comes after the case's message, so its arrival shows the
        // case has been handled.
        fake.send(relayMessage(QStringLiteral("marker")));
        ASSERT_TRUE(waitUntil([&] { return studentMessages.contains(QString::fromUtf8(relayMessage("marker"))); }))
            << c.text;
        EXPECT_EQ(client->connectedStudents(), c.count) << c.text;
        EXPECT_EQ(studentMessages.contains(QString::fromUtf8(c.text)), c.toStudents) << c.text;
    }
}

TEST_F(RelayClientTest, RoomTokenLivesUntilAnExplicitDisconnect)
{
    fake.students = 6;
    connectClient();
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    ASSERT_EQ(client->lastRoomToken(), QStringLiteral("room-1"));

    // An empty token, or none, leaves the room as it was.
    fake.send(relayMessage(QStringLiteral("relayReady"), {{QStringLiteral("roomToken"), QString()}}));
    fake.send(relayMessage(QStringLiteral("relayReady"), {{QStringLiteral("students"), 8}}));
    ASSERT_TRUE(waitUntil([&] { return readies == 3; }));
    EXPECT_EQ(client->lastRoomToken(), QStringLiteral("room-1"));
    EXPECT_EQ(announcedRooms, QStringList{QStringLiteral("room-1")});
    EXPECT_EQ(client->connectedStudents(), 8);

    // The lobby connecting again without a disconnect keeps the room.
    connectClient();
    ASSERT_TRUE(waitForConnections(2));
    EXPECT_EQ(roomAsked(), QStringLiteral("room-1"));
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));

    QSignalSpy countChanges(&client->notifier(), &RelayNotifier::connectedStudentsChanged);
    const qsizetype countsBefore = reportedCounts.size();
    // The explicit disconnect forgets the room and zeroes the count, which fires the notifier
    // signal once but not the student-count callback.
    client->disconnect();
    EXPECT_EQ(client->connectionState(), RelayConnectionState::disconnected);
    EXPECT_EQ(client->lastRoomToken(), std::nullopt);
    EXPECT_EQ(client->connectedStudents(), 0);
    EXPECT_EQ(countChanges.count(), 1);
    EXPECT_EQ(reportedCounts.size(), countsBefore);
    ASSERT_TRUE(waitUntil([&] { return fake.latest()->closed; }));
    // The client closes its socket with the normal code, 1000.
    EXPECT_EQ(fake.latest()->socket->closeCode(), QWebSocketProtocol::CloseCodeNormal);
    // Nothing reconnects after a disconnect.
    scheduler.advance(60s);
    // Still only the two earlier connecting lines after a minute.
    EXPECT_EQ(connectingLines(), 2);

    connectClient();
    ASSERT_TRUE(waitForConnections(3));
    // With the room forgotten, the new socket has no query and its hello has no roomToken.
    EXPECT_TRUE(fake.latest()->query().isEmpty());
    EXPECT_FALSE(parsed(fake.latest()->messages.first())
                     .value(QStringLiteral("payload"))
                     .toObject()
                     .contains(QStringLiteral("roomToken")));
}

TEST_F(RelayClientTest, AReplacedSocketHasNoEffect)
{
    connectClient();
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    // Sent on the first socket, which the lobby's next connect replaces before the message can be read.
    fake.send(relayMessage(QStringLiteral("relayReady"), {{QStringLiteral("roomToken"), QStringLiteral("stale")}}));
    fake.send(relayMessage(QStringLiteral("answer")));
    fake.answerHello = false;
    connectClient();
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(waitUntil([&] { return fake.connections().front()->closed; }));
    EXPECT_EQ(client->connectionState(), RelayConnectionState::connecting);
    EXPECT_EQ(client->lastRoomToken(), QStringLiteral("room-1"));
    EXPECT_EQ(announcedRooms, QStringList{QStringLiteral("room-1")});
    EXPECT_TRUE(studentMessages.isEmpty());
    EXPECT_EQ(readies, 1);
}

TEST_F(RelayClientTest, AnEmptyHostFailsAndLeavesTheOpenSocketAlone)
{
    connectClient();
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    // An empty host fails at once, yet the connected socket stays and the last connect arguments
    // keep the earlier host.
    client->connect(QString(), 3001, kSecret, kLocalBase);
    EXPECT_EQ(client->connectionState(), RelayConnectionState::failed);
    EXPECT_EQ(client->failureReason(), QStringLiteral("No relay host configured."));
    EXPECT_TRUE(client->hasOpenSocket());
    EXPECT_EQ(client->lastConnectArgs()->host, QStringLiteral("relay.example"));
    // The socket still works: the next "relayReady" makes the state connected again.
    fake.send(relayMessage(QStringLiteral("relayReady")));
    ASSERT_TRUE(waitForState(RelayConnectionState::connected));
    EXPECT_EQ(fake.connections().size(), 1u);
}

TEST_F(RelayClientTest, ARelayWithAnUntrustedCertificateIsNotConnectedTo)
{
    // No trusted authority: the TLS handshake fails, the fake records no connection, and the
    // failure goes through the ordinary 2 s, then 4 s backoff.
    const auto untrusting =
        std::make_shared<RelayServerManager>(scheduler, random, CloudEndpoint{QUrl(fake.origin()), {}});
    untrusting->connect(QStringLiteral("relay.example"), 3001, kSecret, kLocalBase);
    EXPECT_EQ(waitForReconnectLine(1), QStringLiteral("reconnect attempt 1 in 2.000000s"));
    EXPECT_EQ(untrusting->connectionState(), RelayConnectionState::connecting);
    EXPECT_TRUE(untrusting->lastError().has_value());
    scheduler.advance(2s);
    EXPECT_EQ(waitForReconnectLine(2), QStringLiteral("reconnect attempt 2 in 4.000000s"));
    EXPECT_TRUE(fake.connections().empty());
}

TEST_F(RelayClientTest, AnOpeningThatNeverCompletesIsAbandonedAfterTenSeconds)
{
    // A listener that takes the connection and never answers the handshake.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const auto stuck = std::make_shared<RelayServerManager>(
        scheduler, random, CloudEndpoint{QUrl(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort())), {}});
    stuck->connect(QStringLiteral("relay.example"), 3001, kSecret, kLocalBase);
    // Time moves only once the client's connection has reached the listener.
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    // At 9999 ms the attempt is still connecting with nothing scheduled; the 10000th ms abandons
    // it with a timeout error and schedules attempt 1 at 2 s.
    scheduler.advance(9999ms);
    EXPECT_EQ(stuck->connectionState(), RelayConnectionState::connecting);
    EXPECT_TRUE(relayLines(QStringLiteral("reconnect attempt")).isEmpty());
    scheduler.advance(1ms);
    EXPECT_EQ(stuck->lastError(), QStringLiteral("The request timed out."));
    EXPECT_EQ(relayLines(QStringLiteral("reconnect attempt")),
              QStringList{QStringLiteral("reconnect attempt 1 in 2.000000s")});
}

} // namespace
