/*
 * Tests starting, admitting, stopping and timing out connections on LocalWebServer, with settings
 * made per test in a temporary directory. Most tests start a server on loopback, open raw or
 * WebSocket clients from chosen 127.x source addresses, and watch liveConnectionCount,
 * connectionsPerAddress and the "server" log category. The liveness tests give the server a manual
 * clock and run sweepLiveness themselves, so they test timeouts at exact boundaries without
 * waiting.
 */
#include "ServerTestSupport.h"
#include "TestSupport.h"

#include "server/LocalWebServer.h"
#include "server/OpenFileLimit.h"
#include "server/WebSocketConnection.h"
#include "support/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tallyhoop::test {
namespace {

// Every test gets settings of its own: no user file of the machine, no administrator file, and the launch
// arguments it asks for.
class ServerLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { useLaunchArguments({}); }
    // Clears the shared settings so that none outlive the temporary directory they point into.
    void TearDown() override { Settings::setShared(nullptr); }

    // The user file lives in this test's directory, the launch arguments follow a program name,
    // and the administrator file named here does not exist.
    void useLaunchArguments(const QStringList& arguments)
    {
        Settings::setShared(std::make_shared<Settings>(m_dir.filePath(QStringLiteral("user.json")),
                                                       QStringList{QStringLiteral("tallyhoop")} + arguments,
                                                       m_dir.filePath(QStringLiteral("absent.json"))));
    }

    static std::string hello() { return "GET /hello HTTP/1.1\r\n\r\n"; }

    static void addRoutes(LocalWebServer& server)
    {
        server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/hello"),
                              [](const WebRequest&) { return WebResponse::okJSON(QStringLiteral("{}")); }));
        server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
    }

    QTemporaryDir m_dir;
};

TEST_F(ServerLifecycleTest, ConnectionQueueCount)
{
    // The queue count is the processor count held between 2 and 8: 0, 1 and 2 give 2, and 12 and
    // 128 give 8.
    const std::pair<unsigned, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {8, 8}, {12, 8}, {128, 8}};
    for (const auto& [processors, queues] : cases) {
        EXPECT_EQ(LocalWebServer::connectionQueueCount(processors), queues) << processors;
    }
    // The second field of Options is the processor count, so 12 gives 8 queues.
    LocalWebServer server(LocalWebServer::Options{{}, 12});
    EXPECT_EQ(server.connectionQueueCount(), 8);
}

TEST_F(ServerLifecycleTest, PortZeroReportsTheChosenPort)
{
    LocalWebServer server;
    addRoutes(server);
    const quint16 port = startOnLoopback(server);
    ASSERT_NE(port, 0);
    auto client = RawClient::connect(port);
    client->send(hello());
    const auto reply = client->readResponse();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 200);
}

TEST_F(ServerLifecycleTest, PortInUseIsReportedWithTheRequestedPort)
{
    LocalWebServer first;
    const quint16 port = startOnLoopback(first);
    ASSERT_NE(port, 0);

    LocalWebServer second;
    // The second server asks for the first one's port, which is still held.
    const LocalWebServer::StartResult result = startAndWait(second, QStringLiteral("127.0.0.1"), port);
    const auto* error = std::get_if<LocalWebServer::StartError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), LocalWebServer::StartError::Kind::addressInUse);
    EXPECT_EQ(error->port(), port);
    EXPECT_EQ(error->errorDescription(),
              QStringLiteral("Port %1 on this computer is already in use by another app. Quit whatever is using it "
                             "(for example a local web or dev server) and click Retry.")
                  .arg(port));
    second.stop(); // already stopped by the failure; harmless
    // A failed start leaves no connections behind.
    EXPECT_EQ(second.liveConnectionCount(), 0u);
}

TEST_F(ServerLifecycleTest, UnusableHostsAndAddresses)
{
    LocalWebServer notAnAddress;
    const auto invalid = startAndWait(notAnAddress, QStringLiteral("not an address"), 0);
    ASSERT_TRUE(std::holds_alternative<LocalWebServer::StartError>(invalid));
    EXPECT_EQ(std::get<LocalWebServer::StartError>(invalid).errorDescription(),
              QStringLiteral("Not a usable local address: not an address"));

    // An address of another machine cannot be bound: the system's own description comes through.
    LocalWebServer foreign;
    const auto failed = startAndWait(foreign, QStringLiteral("192.0.2.1"), 0);
    ASSERT_TRUE(std::holds_alternative<LocalWebServer::StartError>(failed));
    EXPECT_EQ(std::get<LocalWebServer::StartError>(failed).kind(), LocalWebServer::StartError::Kind::listenerFailed);
    EXPECT_FALSE(std::get<LocalWebServer::StartError>(failed).errorDescription().isEmpty());

    LocalWebServer local;
    // A host name is resolved rather than refused.
    const auto byName = startAndWait(local, QStringLiteral("localhost"), 0);
    EXPECT_TRUE(std::holds_alternative<quint16>(byName));
}

TEST_F(ServerLifecycleTest, StopClosesEveryConnectionWithoutDisconnectCallbacks)
{
    std::atomic<int> connected{0};
    std::atomic<int> disconnected{0};
    LocalWebServer server;
    addRoutes(server);
    WebSocketHandlers handlers;
    handlers.connected = [&](const WebSocketHandlers::Socket&) { ++connected; };
    handlers.disconnected = [&](const WebSocketHandlers::Socket&) { ++disconnected; };
    server.setWebSocketHandlers(handlers);
    const quint16 port = startOnLoopback(server);

    auto socket = openWebSocket(port);
    auto http = RawClient::connect(port, "127.0.0.3");
    http->send(hello());
    ASSERT_TRUE(http->readResponse().has_value());
    // One WebSocket and one HTTP connection, from two different source addresses.
    ASSERT_TRUE(waitUntil([&] { return connected == 1 && server.liveConnectionCount() == 2; }));
    EXPECT_EQ(server.connectionsPerAddress().size(), 2u);

    server.stop();
    EXPECT_EQ(server.liveConnectionCount(), 0u);
    EXPECT_TRUE(server.connectionsPerAddress().empty());
    EXPECT_TRUE(socket->waitForClose());
    EXPECT_TRUE(http->waitForClose());
    // A second stop has no effect.
    server.stop();
    // Connections closed by stop never call the disconnected handler.
    EXPECT_EQ(disconnected, 0);

    // Nothing listens any more.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(probe);
}

TEST_F(ServerLifecycleTest, StopBeforeStartAndDestroyWithoutStop)
{
    LocalWebServer neverStarted;
    // Stopping a server that never started, once or twice, has no effect.
    neverStarted.stop();
    neverStarted.stop();

    auto client = std::unique_ptr<RawClient>();
    {
        LocalWebServer running;
        addRoutes(running);
        // The server is destroyed at the end of this block without a stop, and its socket must
        // still be closed.
        client = openWebSocket(startOnLoopback(running));
    }
    EXPECT_TRUE(client->waitForClose());
}

TEST_F(ServerLifecycleTest, ClosingTheLastConnectionOfAnAddressForgetsIt)
{
    LocalWebServer server;
    addRoutes(server);
    const quint16 port = startOnLoopback(server);
    auto a = RawClient::connect(port, "127.0.0.5");
    auto b = RawClient::connect(port, "127.0.0.5");
    auto c = RawClient::connect(port, "127.0.0.6");
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 3; }));
    EXPECT_EQ(server.connectionsPerAddress().at(QStringLiteral("127.0.0.5")), 2);
    a.reset();
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 2; }));
    EXPECT_EQ(server.connectionsPerAddress().at(QStringLiteral("127.0.0.5")), 1);
    b.reset();
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 1; }));
    // The address is removed from the map rather than left at zero.
    EXPECT_EQ(server.connectionsPerAddress().count(QStringLiteral("127.0.0.5")), 0u);
    EXPECT_EQ(server.connectionsPerAddress().at(QStringLiteral("127.0.0.6")), 1);
}

// Admission at the caps, from many loopback source addresses.
TEST_F(ServerLifecycleTest, TotalCapRefusesThe1201stConnectionFromAnyone)
{
    // Both ends of 1200 loopback connections live in this process, so about 2400 descriptors plus
    // some spare are needed.
    adjustOpenFileLimit();
    rlimit limits{};
    ::getrlimit(RLIMIT_NOFILE, &limits);
    if (limits.rlim_cur < 2600) {
        GTEST_SKIP() << "needs about 2600 file descriptors, has " << limits.rlim_cur;
    }
    LocalWebServer server;
    addRoutes(server);
    const quint16 port = startOnLoopback(server);
    const LogCapture log;

    std::vector<std::unique_ptr<RawClient>> clients;
    // 60 addresses with 20 connections each make 1200, each address exactly at its own cap, so
    // only the total cap can refuse the next connection.
    for (int address = 0; address < 60; ++address) {
        const std::string source = "127.0.1." + std::to_string(address + 2);
        for (int i = 0; i < 20; ++i) {
            clients.push_back(RawClient::connect(port, source.c_str()));
            ASSERT_TRUE(clients.back());
        }
    }
    // A longer wait than the default, since 1200 connections take a while to be counted.
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 1200; }, 30s));

    auto stranger = RawClient::connect(port, "127.0.2.1");
    EXPECT_TRUE(stranger->waitForClose());
    auto self = RawClient::connect(port, "127.0.0.1"); // the bound host is not exempt from the total cap
    EXPECT_TRUE(self->waitForClose());
    // Both refusals are logged with the total at 1200 and a count of 0 for the new address.
    EXPECT_EQ(log.texts(QStringLiteral("server"))
                  .count(QStringLiteral("refusing a connection (total cap; total 1200, this address 0)")),
              2);

    // One leaves, one more gets in.
    clients.front().reset();
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 1199; }));
    auto next = RawClient::connect(port, "127.0.2.1");
    next->send(hello());
    const auto reply = next->readResponse();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 200);
    // Counted right after the reply, since the new connection was admitted before it was answered.
    EXPECT_EQ(server.liveConnectionCount(), 1200u);
}

TEST_F(ServerLifecycleTest, PerAddressCapExemptsTheBoundHost)
{
    LocalWebServer server;
    addRoutes(server);
    const quint16 port = startOnLoopback(server);
    const LogCapture log;

    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 20; ++i) {
        clients.push_back(RawClient::connect(port, "127.0.0.2"));
    }
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 20; }));
    // The 21st connection from one address is closed on arrival.
    auto twentyFirst = RawClient::connect(port, "127.0.0.2");
    EXPECT_TRUE(twentyFirst->waitForClose());
    EXPECT_TRUE(log.texts(QStringLiteral("server"))
                    .contains(QStringLiteral("refusing a connection (per-address cap; total 20, this address 20)")));

    // The server's own address (127.0.0.1, its bound host) has no per-address cap.
    for (int i = 0; i < 25; ++i) {
        clients.push_back(RawClient::connect(port, "127.0.0.1"));
    }
    // 20 + 25 = 45, all admitted.
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 45; }));
    clients.back()->send(hello());
    ASSERT_TRUE(clients.back()->readResponse().has_value());

    // Another address still has its own 20.
    auto other = RawClient::connect(port, "127.0.0.3");
    other->send(hello());
    ASSERT_TRUE(other->readResponse().has_value());
}

TEST_F(ServerLifecycleTest, DistrictPolicyAdmitsOnlyTheBoundHost)
{
    LocalWebServer::Options options;
    // Admits only connections from the address the server is bound to.
    options.onlyBoundHost = true;
    LocalWebServer server(options);
    addRoutes(server);
    const quint16 port = startOnLoopback(server);
    const LogCapture log;

    auto outsider = RawClient::connect(port, "127.0.0.9");
    EXPECT_TRUE(outsider->waitForClose());
    EXPECT_TRUE(log.texts(QStringLiteral("server"))
                    .contains(QStringLiteral("refusing a connection (district policy; total 0, this address 0)")));

    auto self = RawClient::connect(port, "127.0.0.1");
    self->send(hello());
    const auto reply = self->readResponse();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 200);
}

TEST_F(ServerLifecycleTest, PolicyIsReadOnceAtStart)
{
    LocalWebServer server;
    addRoutes(server);
    const quint16 port = startOnLoopback(server);
    // The launch arguments change after the server has started. The outsider is still answered, so
    // the policy the server read at start stays in force.
    useLaunchArguments({QStringLiteral("-district.requireCloudMode"), QStringLiteral("1")});
    auto outsider = RawClient::connect(port, "127.0.0.9");
    outsider->send(hello());
    EXPECT_TRUE(outsider->readResponse().has_value());
}

TEST_F(ServerLifecycleTest, StopWithRequestsInFlightAnswersOrClosesEach)
{
    // Handlers that answer later: one keeps its responder (an answer that has not come by the stop), one drops it
    // unanswered (the work it hopped to was thrown away, as when the main loop ends first).
    std::mutex lock;
    std::vector<Responder> kept;
    LocalWebServer server;
    server.addRoute(
        Route(QStringLiteral("GET"), QStringLiteral("/held"), [&](const WebRequest&, const Responder& respond) {
            std::lock_guard guard(lock);
            kept.push_back(respond);
        }));
    server.addRoute(
        Route(QStringLiteral("GET"), QStringLiteral("/dropped"), [](const WebRequest&, const Responder&) {}));
    const quint16 port = startOnLoopback(server);

    auto dropped = RawClient::connect(port);
    dropped->send("GET /dropped HTTP/1.1\r\n\r\n");
    const auto gone = dropped->readResponse();
    ASSERT_TRUE(gone.has_value());
    // A responder released without an answer produces a 500 with an empty body.
    EXPECT_EQ(gone->status, 500);
    EXPECT_TRUE(gone->body.empty());

    auto held = RawClient::connect(port);
    held->send("GET /held HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(lock);
        return !kept.empty();
    }));
    // Nothing arrives within 50 ms, since the handler still holds its responder.
    EXPECT_TRUE(held->isQuiet(50ms)); // still waiting for its answer
    server.stop();
    EXPECT_TRUE(held->waitForClose());
    // The answer that comes after the stop finds nothing to write to.
    std::lock_guard guard(lock);
    // Calling the responder after stop still marks it answered, with no connection left to write
    // to.
    kept.front()(WebResponse::okJSON(QStringLiteral("{}")));
    EXPECT_TRUE(kept.front().answered());
}

TEST_F(ServerLifecycleTest, AnAnswerFromAnotherThreadKeepsTheOrderOfOneConnection)
{
    // The first request is answered from a thread of its own while the second already waits in the buffer; the
    // second is read only after the first reply went out.
    std::mutex lock;
    std::vector<std::thread> answerers;
    LocalWebServer server;
    server.addRoute(
        Route(QStringLiteral("GET"), QStringLiteral("/later"), [&](const WebRequest&, const Responder& respond) {
            std::lock_guard guard(lock);
            // The thread gets its own copy of the responder and answers after the handler has
            // returned.
            answerers.emplace_back([respond] { respond(WebResponse::okJSON(QStringLiteral(R"({"n":1})"))); });
        }));
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/now"),
                          [](const WebRequest&) { return WebResponse::okJSON(QStringLiteral(R"({"n":2})")); }));
    const quint16 port = startOnLoopback(server);
    auto client = RawClient::connect(port);
    client->send("GET /later HTTP/1.1\r\n\r\nGET /now HTTP/1.1\r\n\r\n");
    const auto first = client->readResponse();
    const auto second = client->readResponse();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->body, R"({"n":1})");
    EXPECT_EQ(second->body, R"({"n":2})");
    // The lock keeps the vector safe while the threads are joined.
    std::lock_guard guard(lock);
    for (std::thread& answerer : answerers) {
        answerer.join();
    }
}

// Liveness, with the server's clock in the test's hand.
class LivenessTest : public ServerLifecycleTest
{
protected:
    // Asks the server to run one liveness pass and waits up to 10 s for its completion callback.
    void sweep(LocalWebServer& server)
    {
        std::promise<void> done;
        server.sweepLiveness([&] { done.set_value(); });
        ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    }

    ManualClock m_clock;
};

TEST_F(LivenessTest, ConnectionsWithoutARequestHeadAreDroppedAfterFifteenSeconds)
{
    // With 0 processors the server uses 2 queues, and it reads time from the test's clock.
    LocalWebServer server(LocalWebServer::Options{m_clock.clock(), 0});
    addRoutes(server);
    const quint16 port = startOnLoopback(server);
    const LogCapture log;

    auto silent = RawClient::connect(port);
    auto slowloris = RawClient::connect(port);
    slowloris->send("GET /hello HTTP/1.1\r\nX-Slow: a"); // a head that never ends
    auto served = RawClient::connect(port);
    served->send(hello());
    ASSERT_TRUE(served->readResponse().has_value());
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 3; }));

    m_clock.advance(15s); // exactly the limit: kept
    sweep(server);
    EXPECT_EQ(server.liveConnectionCount(), 3u);

    // One millisecond past the limit drops both the silent connection and the one with an
    // unfinished head.
    m_clock.advance(1ms);
    sweep(server);
    EXPECT_TRUE(silent->waitForClose());
    EXPECT_TRUE(slowloris->waitForClose());
    EXPECT_EQ(server.liveConnectionCount(), 1u);
    // One log line for each dropped connection, and none for the served one.
    EXPECT_EQ(log.texts(QStringLiteral("server"))
                  .count(QStringLiteral("dropping a connection that never sent a request head in 15s")),
              2);

    // A connection that completed a head is never dropped by this check, however long it idles.
    m_clock.advance(600s);
    sweep(server);
    served->send(hello());
    ASSERT_TRUE(served->readResponse().has_value());
}

TEST_F(LivenessTest, SocketsSilentForMoreThanNinetySecondsAreClosedWith1001)
{
    std::atomic<int> disconnected{0};
    LocalWebServer server(LocalWebServer::Options{m_clock.clock(), 0});
    addRoutes(server);
    WebSocketHandlers handlers;
    handlers.disconnected = [&](const WebSocketHandlers::Socket&) { ++disconnected; };
    server.setWebSocketHandlers(handlers);
    const quint16 port = startOnLoopback(server);
    const LogCapture log;

    auto quiet = openWebSocket(port);
    auto chatty = openWebSocket(port);
    ASSERT_TRUE(waitUntil([&] { return server.liveConnectionCount() == 2; }));

    m_clock.advance(60s);
    chatty->send(clientFrame(9, "ping")); // any inbound bytes keep a socket alive
    // A ping (opcode 9) must be answered with a pong (opcode 10).
    ASSERT_EQ(chatty->readFrame()->opcode, 10);

    m_clock.advance(30s); // quiet: exactly 90 s
    sweep(server);
    quiet->send(clientFrame(9, "still here?"));
    // The quiet socket is still open at exactly 90 s; its own ping now resets its clock and is
    // echoed back.
    ASSERT_EQ(quiet->readFrame()->payload, "still here?");

    // Now quiet has been silent for 91 s and chatty for 121 s, both over 90.
    m_clock.advance(91s); // both past the limit now
    sweep(server);
    for (auto* client : {quiet.get(), chatty.get()}) {
        const auto close = client->readFrame();
        ASSERT_TRUE(close.has_value());
        EXPECT_EQ(close->opcode, 8);
        // The close frame carries code 1001 before the server closes the TCP connection.
        EXPECT_EQ(close->payload, closePayload(1001));
        EXPECT_TRUE(client->waitForClose());
    }
    // Unlike stop, a liveness close does call the disconnected handler, once per socket.
    EXPECT_TRUE(waitUntil([&] { return disconnected == 2 && server.liveConnectionCount() == 0; }));
    EXPECT_EQ(log.texts(QStringLiteral("server")).count(QStringLiteral("dropping a student socket silent for 90s")), 2);
}

TEST_F(ServerLifecycleTest, OpenFileLimitIsRaisedToTheTarget)
{
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    if (original.rlim_max < 8192) {
        GTEST_SKIP() << "hard limit below 8192";
    }
    rlimit lowered = original;
    // Lowers only the soft limit; the hard limit stays, so raising it again to 8192 is allowed.
    lowered.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    const LogCapture log;
    // The first call raises the limit and the second finds it already at 8192; each call logs its
    // own line.
    adjustOpenFileLimit();
    adjustOpenFileLimit();
    rlimit after{};
    ::getrlimit(RLIMIT_NOFILE, &after);
    EXPECT_EQ(after.rlim_cur, 8192u);
    EXPECT_EQ(log.texts(QStringLiteral("server")), QStringList({QStringLiteral("file descriptors 1024 → 8192"),
                                                                QStringLiteral("file descriptor limit already 8192")}));
    ::setrlimit(RLIMIT_NOFILE, &original);
}

} // namespace
} // namespace tallyhoop::test
