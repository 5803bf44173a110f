/*
 * Exercises the WebSocket server end to end over loopback TCP, with test clients that write raw
 * frames and read the server's frames back. EchoServer wraps a LocalWebServer whose /ws text
 * handler echoes; it records each connected socket under a lock and counts disconnects, so tests
 * can reach the server-side WebSocketConnection objects and send through them directly. A table of
 * frame sequences checks replies and close codes, and ManualClock tests check the message budgets
 * before and after joining. The sending tests cover the send-backlog cap, shared encoded frames,
 * broadcast order across two processing queues, server-side close and sockets that outlive their
 * server.
 */
#include "ServerTestSupport.h"
#include "TestSupport.h"

#include "server/LocalWebServer.h"
#include "server/WebSocketConnection.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace tallyhoop::test {
namespace {

// Opcode values as they appear in the frame header; the table's unknown-opcode cases use values
// outside this set.
constexpr std::uint8_t kContinuation = 0;
constexpr std::uint8_t kText = 1;
constexpr std::uint8_t kBinary = 2;
constexpr std::uint8_t kClose = 8;
constexpr std::uint8_t kPing = 9;
constexpr std::uint8_t kPong = 10;

// A socket server whose text handler echoes every message; "join" also moves the socket to the joined budget.
class EchoServer
{
public:
    // Handlers are set and the server started in the constructor, so clients can connect as soon
    // as the object exists.
    explicit EchoServer(LocalWebServer::Options options = {}) : m_server(std::move(options))
    {
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
        WebSocketHandlers handlers;
        // connected may run on a server thread while the test calls socket(), so the list is only
        // touched under m_lock.
        handlers.connected = [this](const WebSocketHandlers::Socket& socket) {
            std::lock_guard lock(m_lock);
            m_sockets.push_back(socket);
        };
        // A message of exactly join marks the socket joined and is still echoed, which budget
        // tests read back to know the switch happened.
        handlers.text = [](const WebSocketHandlers::Socket& socket, const QString& text) {
            if (text == QLatin1String("join")) {
                socket->markJoined();
            }
            socket->sendText(text);
        };
        handlers.disconnected = [this](const WebSocketHandlers::Socket&) { ++m_disconnects; };
        m_server.setWebSocketHandlers(handlers);
        m_port = startOnLoopback(m_server);
    }

    quint16 port() const { return m_port; }
    LocalWebServer& server() { return m_server; }
    int disconnects() const { return m_disconnects; }
    // Sockets are indexed in the order connected ran; nullptr until that many have connected,
    // which tests poll for with waitUntil.
    std::shared_ptr<WebSocketConnection> socket(std::size_t index)
    {
        std::lock_guard lock(m_lock);
        return index < m_sockets.size() ? m_sockets[index] : nullptr;
    }

private:
    // Declared before m_server, so m_server is destroyed first, ahead of the members its handlers
    // write to.
    std::mutex m_lock;
    std::vector<std::shared_ptr<WebSocketConnection>> m_sockets;
    std::atomic<int> m_disconnects{0};
    LocalWebServer m_server;
    quint16 m_port = 0;
};

// One frame the server must send, by opcode and payload.
struct Reply
{
    std::uint8_t opcode;
    std::string payload;
};

// One table case: the bytes written in a single send, the frames the server must answer with in
// order, and the close code that may follow them.
struct WsCase
{
    const char* name;
    std::string sent;
    std::vector<Reply> replies;
    std::optional<std::uint16_t> closeCode; // the server ends with a close frame carrying this code
};

std::string frames(std::initializer_list<std::string> parts)
{
    std::string all;
    for (const std::string& part : parts) {
        all += part;
    }
    return all;
}

// count copies of one frame back to back, handed to one send call so the server finds them
// together.
std::string repeated(std::size_t count, const std::string& frame)
{
    std::string all;
    for (std::size_t i = 0; i < count; ++i) {
        all += frame;
    }
    return all;
}

// The replies expected for count identical frames.
std::vector<Reply> echoes(std::size_t count, std::uint8_t opcode, const std::string& payload)
{
    return std::vector<Reply>(count, Reply{opcode, payload});
}

// A valid multi-byte text shared by the UTF-8 cases.
const std::string kKosme = "\xce\xba\xe1\xbd\xb9\xcf\x83\xce\xbc\xce\xb5";

// Case groups after the Autobahn|Testsuite (1 framing, 2 pings, 3 reserved bits, 4 opcodes, 5 fragmentation,
// 6 UTF-8, 7 close, 9 sizes), with this server's answers: binary messages are ignored and a client's close is
// answered with 1000 whatever it carried.
const std::vector<WsCase>& conformanceCases()
{
    // Built once on first call. A binary message gets no reply and no close, while reserved bits
    // or an undefined opcode on any frame close with 1002. One frame of 65537 bytes closes with
    // 1002 but fragments summing to 65537 close with 1009, and 65536 passes either way. UTF-8 is
    // judged on the assembled message, a bad one closing with 1007. Any client close, even empty,
    // one stray byte or an undefined code, is answered with 1000. Twenty text messages pass before
    // joining; the 21st closes with 1008, binary not counted.
    static const std::vector<WsCase> cases = {
        // 1: framing.
        {"1 empty text", clientFrame(kText, ""), {{kText, ""}}, std::nullopt},
        {"1 text of 125", clientFrame(kText, std::string(125, 'a')), {{kText, std::string(125, 'a')}}, std::nullopt},
        {"1 text of 126", clientFrame(kText, std::string(126, 'a')), {{kText, std::string(126, 'a')}}, std::nullopt},
        {"1 text of 65535",
         clientFrame(kText, std::string(65535, 'a')),
         {{kText, std::string(65535, 'a')}},
         std::nullopt},
        {"1 text of 65536",
         clientFrame(kText, std::string(65536, 'a')),
         {{kText, std::string(65536, 'a')}},
         std::nullopt},
        {"1 binary is ignored", clientFrame(kBinary, "\x00\x01\xff"), {}, std::nullopt},
        {"1 several messages in one packet",
         frames({clientFrame(kText, "a"), clientFrame(kText, "b")}),
         {{kText, "a"}, {kText, "b"}},
         std::nullopt},
        {"1 unmasked frame", clientFrame(kText, "x", true, 0, false), {}, 1002},
        // 2: pings and pongs.
        {"2 empty ping", clientFrame(kPing, ""), {{kPong, ""}}, std::nullopt},
        {"2 ping of 125 bytes",
         clientFrame(kPing, std::string(125, 'p')),
         {{kPong, std::string(125, 'p')}},
         std::nullopt},
        {"2 ping with binary payload",
         clientFrame(kPing, std::string("\x00\xff\xfe\xfd", 4)),
         {{kPong, std::string("\x00\xff\xfe\xfd", 4)}},
         std::nullopt},
        {"2 ping of 126 bytes", clientFrame(kPing, std::string(126, 'p')), {}, 1002},
        {"2 unsolicited pong is ignored", clientFrame(kPong, "unasked"), {}, std::nullopt},
        {"2 ten pings, ten pongs", repeated(10, clientFrame(kPing, "n")), echoes(10, kPong, "n"), std::nullopt},
        // 3: reserved bits.
        {"3 RSV1 on text", clientFrame(kText, "x", true, 4), {}, 1002},
        {"3 RSV2 after a good message",
         frames({clientFrame(kText, "ok"), clientFrame(kText, "x", true, 2)}),
         {{kText, "ok"}},
         1002},
        {"3 RSV3 on a ping", clientFrame(kPing, "x", true, 1), {}, 1002},
        {"3 all three on binary", clientFrame(kBinary, "x", true, 7), {}, 1002},
        // 4: opcodes.
        {"4 opcode 3", clientFrame(3, ""), {}, 1002},
        {"4 opcode 7 with payload", clientFrame(7, "abc"), {}, 1002},
        {"4 opcode 11", clientFrame(11, ""), {}, 1002},
        {"4 opcode 15 after a good message",
         frames({clientFrame(kText, "ok"), clientFrame(15, "")}),
         {{kText, "ok"}},
         1002},
        // 5: fragmentation.
        {"5 fragmented ping", clientFrame(kPing, "x", false), {}, 1002},
        {"5 fragmented pong", clientFrame(kPong, "x", false), {}, 1002},
        {"5 text in two fragments",
         frames({clientFrame(kText, "frag", false), clientFrame(kContinuation, "ment")}),
         {{kText, "fragment"}},
         std::nullopt},
        {"5 empty final continuation",
         frames({clientFrame(kText, "all", false), clientFrame(kContinuation, "")}),
         {{kText, "all"}},
         std::nullopt},
        {"5 one byte per fragment",
         frames({clientFrame(kText, "h", false), clientFrame(kContinuation, "e", false),
                 clientFrame(kContinuation, "l", false), clientFrame(kContinuation, "l", false),
                 clientFrame(kContinuation, "o")}),
         {{kText, "hello"}},
         std::nullopt},
        {"5 ping between fragments",
         frames({clientFrame(kText, "a", false), clientFrame(kPing, "mid"), clientFrame(kContinuation, "b", false),
                 clientFrame(kPing, "mid2"), clientFrame(kContinuation, "c")}),
         {{kPong, "mid"}, {kPong, "mid2"}, {kText, "abc"}},
         std::nullopt},
        {"5 pong between fragments",
         frames({clientFrame(kText, "a", false), clientFrame(kPong, "x"), clientFrame(kContinuation, "b")}),
         {{kText, "ab"}},
         std::nullopt},
        {"5 continuation with FIN and nothing started", clientFrame(kContinuation, "x"), {}, 1002},
        {"5 continuation without FIN and nothing started", clientFrame(kContinuation, "x", false), {}, 1002},
        {"5 new text while fragmenting", frames({clientFrame(kText, "a", false), clientFrame(kText, "b")}), {}, 1002},
        {"5 fragmented binary is ignored",
         frames({clientFrame(kBinary, "a", false), clientFrame(kContinuation, "b")}),
         {},
         std::nullopt},
        {"5 close between fragments",
         frames({clientFrame(kText, "a", false), clientFrame(kClose, closePayload(1000))}),
         {},
         1000},
        // 6: UTF-8.
        {"6 valid multi-byte text", clientFrame(kText, kKosme), {{kText, kKosme}}, std::nullopt},
        {"6 four-byte code point", clientFrame(kText, "\xf0\x9f\x98\x80"), {{kText, "\xf0\x9f\x98\x80"}}, std::nullopt},
        {"6 code point split across fragments",
         frames({clientFrame(kText, "\xce\xba\xe1", false), clientFrame(kContinuation, "\xbd\xb9")}),
         {{kText, "\xce\xba\xe1\xbd\xb9"}},
         std::nullopt},
        {"6 overlong form", clientFrame(kText, "\xc0\xaf"), {}, 1007},
        {"6 UTF-16 surrogate", clientFrame(kText, "\xed\xa0\x80"), {}, 1007},
        {"6 above U+10FFFF", clientFrame(kText, "\xf4\x90\x80\x80"), {}, 1007},
        {"6 truncated sequence", clientFrame(kText, "ab\xce"), {}, 1007},
        {"6 invalid once assembled",
         frames({clientFrame(kText, "\xce", false), clientFrame(kContinuation, "a")}),
         {},
         1007},
        {"6 valid message then an invalid one",
         frames({clientFrame(kText, kKosme), clientFrame(kText, "\xff")}),
         {{kText, kKosme}},
         1007},
        // 7: close.
        {"7 close without payload", clientFrame(kClose, ""), {}, 1000},
        {"7 close 1000", clientFrame(kClose, closePayload(1000)), {}, 1000},
        {"7 close 1001 with a reason", clientFrame(kClose, closePayload(1001) + "bye"), {}, 1000},
        {"7 close with one byte of payload", clientFrame(kClose, "\x03"), {}, 1000},
        {"7 close with an undefined code", clientFrame(kClose, closePayload(999)), {}, 1000},
        {"7 frames after the close are not read",
         frames({clientFrame(kClose, ""), clientFrame(kText, "late")}),
         {},
         1000},
        {"7 fragmented close", clientFrame(kClose, closePayload(1000), false), {}, 1002},
        {"7 close of 126 bytes", clientFrame(kClose, closePayload(1000) + std::string(124, 'r')), {}, 1002},
        // 9: sizes.
        {"9 one frame of 65537 bytes", clientFrame(kText, std::string(65537, 'a')), {}, 1002},
        {"9 64-bit length with its top bit set", clientFrameAnnouncing(kText, 0x8000000000000001ull, 0), {}, 1002},
        {"9 fragments of 65536 in all",
         frames(
             {clientFrame(kText, std::string(40000, 'a'), false), clientFrame(kContinuation, std::string(25536, 'b'))}),
         {{kText, std::string(40000, 'a') + std::string(25536, 'b')}},
         std::nullopt},
        {"9 fragments of 65537 in all",
         frames(
             {clientFrame(kText, std::string(40000, 'a'), false), clientFrame(kContinuation, std::string(25537, 'b'))}),
         {},
         1009},
        // Budgets before joining.
        {"20 messages before joining pass, the 21st closes", repeated(21, clientFrame(kText, "m")),
         echoes(20, kText, "m"), 1008},
        {"binary messages do not count against the pre-join budget",
         repeated(25, clientFrame(kBinary, "b")) + repeated(20, clientFrame(kText, "t")), echoes(20, kText, "t"),
         std::nullopt},
    };
    return cases;
}

TEST(WebSocketConformance, FrameSequenceTable)
{
    EchoServer echo;
    // One server for the whole table but a fresh connection per case, so per-socket state such as
    // the pre-join budget starts at zero each time.
    for (const WsCase& c : conformanceCases()) {
        SCOPED_TRACE(c.name);
        auto client = openWebSocket(echo.port());
        ASSERT_TRUE(client);
        client->send(c.sent);
        // Each expected reply must be the next frame, final and unmasked; an extra or missing
        // frame shows up as a mismatch on a later one.
        for (const Reply& expected : c.replies) {
            const auto frame = client->readFrame();
            ASSERT_TRUE(frame.has_value());
            EXPECT_TRUE(frame->fin);
            EXPECT_FALSE(frame->masked);
            EXPECT_EQ(frame->opcode, expected.opcode);
            EXPECT_EQ(frame->payload, expected.payload);
        }
        // The close payload must be exactly the two-byte code with no reason, and the server must
        // then end the TCP connection.
        if (c.closeCode) {
            const auto close = client->readFrame();
            ASSERT_TRUE(close.has_value());
            EXPECT_EQ(close->opcode, kClose);
            EXPECT_EQ(close->payload, closePayload(*c.closeCode));
            EXPECT_TRUE(client->waitForClose());
        } else {
            // With no close expected, the pong must be the very next frame: this proves the
            // connection survived and that nothing was sent after the listed replies.
            client->send(clientFrame(kPing, "alive?"));
            const auto pong = client->readFrame();
            ASSERT_TRUE(pong.has_value());
            EXPECT_EQ(pong->opcode, kPong);
            EXPECT_EQ(pong->payload, "alive?");
        }
    }
}

TEST(WebSocketConformance, UpgradeHandshake)
{
    EchoServer echo;
    auto client = RawClient::connect(echo.port());
    // Header names and tokens in other cases, a Connection list, and the first frame right behind the request.
    client->send("GET /ws HTTP/1.1\r\nHost: x\r\nUPGRADE: WebSocket\r\nConnection: keep-alive, Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                 "Sec-WebSocket-Extensions: permessage-deflate\r\nSec-WebSocket-Protocol: chat\r\n\r\n" +
                 clientFrame(kText, "first"));
    // The server must grant neither the requested extension nor the subprotocol, which leaves
    // exactly three headers.
    const auto reply = client->readResponse();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 101);
    EXPECT_EQ(reply->reason, "Switching Protocols");
    EXPECT_EQ(reply->header("sec-websocket-accept"), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    EXPECT_EQ(reply->header("upgrade"), "websocket");
    EXPECT_EQ(reply->header("connection"), "Upgrade");
    EXPECT_EQ(reply->headers.size(), 3u); // no extension, no subprotocol
    // The frame written in the same send as the request must not be lost: its echo follows the 101
    // response.
    const auto first = client->readFrame();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->payload, "first");
    // connected need not have run yet when the echo arrives, so socket(0) is polled before its
    // address is read.
    ASSERT_TRUE(waitUntil([&] { return echo.socket(0) != nullptr; }));
    EXPECT_EQ(echo.socket(0)->remoteAddress(), QStringLiteral("127.0.0.1"));
}

TEST(WebSocketBudgets, PreJoinBudgetIsLoggedOnce)
{
    EchoServer echo;
    const LogCapture log;
    auto client = openWebSocket(echo.port());
    // 22 rather than 21, so a message arriving after the limit is in the same stream and must not
    // log the budget a second time.
    client->send(repeated(22, clientFrame(kText, "m")));
    EXPECT_TRUE(client->waitForClose());
    ASSERT_TRUE(waitUntil([&] { return echo.disconnects() == 1; }));
    EXPECT_EQ(log.texts(QStringLiteral("server"))
                  .count(QStringLiteral("closing a socket that exceeded its 20-message pre-join budget")),
              1);
}

TEST(WebSocketBudgets, JoinedSocketsGetBurstsOfTenAndFiveASecond)
{
    ManualClock clock;
    // The manual clock moves only when the test advances it, so no tokens refill while the burst
    // is read.
    EchoServer echo(LocalWebServer::Options{clock.clock(), 0});
    const LogCapture log;
    auto client = openWebSocket(echo.port());
    // Reading back the echoed join confirms the socket is on the joined budget before the burst.
    client->send(clientFrame(kText, "join"));
    ASSERT_EQ(client->readFrame()->payload, "join");

    // A burst of 15 in one instant: the bucket has 10.
    std::string burst;
    for (int i = 1; i <= 15; ++i) {
        burst += clientFrame(kText, "m" + std::to_string(i));
    }
    client->send(burst);
    // Only m1 to m10 come back; m11 to m15 are dropped, not queued for later.
    for (int i = 1; i <= 10; ++i) {
        const auto frame = client->readFrame();
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->payload, "m" + std::to_string(i));
    }
    // One message every 200 ms is never dropped; the next echo after the burst is the first of these.
    for (int i = 1; i <= 25; ++i) {
        // Five per second is one token per 200 ms, so each step refills the one token the next
        // message spends, from an empty bucket after the burst.
        clock.advance(200ms);
        client->send(clientFrame(kText, "steady" + std::to_string(i)));
        const auto frame = client->readFrame();
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->payload, "steady" + std::to_string(i));
    }
    // The burst's drops yield a log line counting 1 and none counting 2.
    EXPECT_TRUE(log.texts(QStringLiteral("server"))
                    .contains(QStringLiteral("dropping messages from a socket over its rate budget (1 so far)")));
    EXPECT_FALSE(log.texts(QStringLiteral("server"))
                     .contains(QStringLiteral("dropping messages from a socket over its rate budget (2 so far)")));
}

TEST(WebSocketBudgets, TheBucketRefillsAtFivePerSecond)
{
    ManualClock clock;
    EchoServer echo(LocalWebServer::Options{clock.clock(), 0});
    auto client = openWebSocket(echo.port());
    client->send(clientFrame(kText, "join"));
    ASSERT_EQ(client->readFrame()->payload, "join");
    // Ten messages at one instant empty the ten-token bucket.
    client->send(repeated(10, clientFrame(kText, "a")));
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(client->readFrame()->payload, "a");
    }
    // Empty now; one second later five more pass, the sixth is dropped.
    clock.advance(1s);
    client->send(repeated(6, clientFrame(kText, "b")));
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(client->readFrame()->payload, "b");
    }
    // 200 ms buys one token, and c being the next frame read shows the sixth b was dropped rather
    // than held back.
    clock.advance(200ms);
    client->send(clientFrame(kText, "c"));
    EXPECT_EQ(client->readFrame()->payload, "c");
}

TEST(WebSocketSending, ASlowReaderLosesItsSocketPastOneMebibyte)
{
    EchoServer echo;
    auto client = openWebSocket(echo.port());
    // A small receive buffer on a client that never reads fills the kernel buffers early, so the
    // server's backlog grows with each send.
    client->setReceiveBuffer(4096);
    ASSERT_TRUE(waitUntil([&] { return echo.socket(0) != nullptr; }));
    const auto socket = echo.socket(0);
    // 4000 sends of a 64 KiB frame, about 250 MiB, bound the loop if the cap never fires.
    const QByteArray payload(65536, 'x');
    const auto frame = WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, payload);
    int sends = 0;
    while (!socket->isClosed() && sends < 4000) {
        // The cap is checked before a frame is added, so the backlog passes 1 MiB by one frame at most.
        EXPECT_LE(socket->backlogBytes(), 1048576 + static_cast<std::int64_t>(frame->size()));
        socket->sendFrame(frame);
        ++sends;
    }
    EXPECT_TRUE(socket->isClosed());
    // The disconnect count and the server's live connection count may lag isClosed, so both are
    // polled.
    ASSERT_TRUE(waitUntil([&] { return echo.disconnects() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return echo.server().liveConnectionCount() == 0; }));
    socket->sendText(QStringLiteral("after close")); // does nothing
}

// The local port of a socket, in host order.
int localPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Whether the kernel still holds a TCP socket from serverPort to clientPort, in any state (FIN-WAIT-1 included).
bool kernelHoldsSocket(int serverPort, int clientPort)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column titles
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        std::string remote;
        fields >> slot >> local >> remote;
        // Each address is hex ADDR:PORT, so the port after the colon is parsed in base 16; a field
        // ending in :1F90 gives 8080. Only ports are compared, and only the IPv4 table is read.
        const int localPortHere = std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
        const int remotePortHere = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
        if (localPortHere == serverPort && remotePortHere == clientPort) {
            return true;
        }
    }
    return false;
}

// The kernel's TCP state for fd from TCP_INFO, or -1 if the query fails; compared with TCP_CLOSE
// below.
int tcpState(int fd)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 ? info.tcpi_state : -1;
}

TEST(WebSocketSending, TheBacklogCapDropIsLoggedAndResetsTheConnectionAtOnce)
{
    const LogCapture log;
    EchoServer echo;
    auto client = openWebSocket(echo.port(), "/ws", "127.0.0.7");
    client->setReceiveBuffer(4096);
    ASSERT_TRUE(waitUntil([&] { return echo.socket(0) != nullptr; }));
    const int clientPort = localPort(client->fd());
    // The server's end is in the kernel table before the cap, so its later absence means it was
    // freed.
    ASSERT_TRUE(kernelHoldsSocket(echo.port(), clientPort));
    const auto socket = echo.socket(0);
    const auto frame = WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, QByteArray(65536, 'x'));
    for (int sends = 0; !socket->isClosed() && sends < 4000; ++sends) {
        socket->sendFrame(frame);
    }
    ASSERT_TRUE(socket->isClosed());

    // An orderly close would leave the server's side in FIN-WAIT-1 with megabytes queued for a peer that never
    // reads; a reset frees it, and the client sees the reset although it read nothing.
    EXPECT_TRUE(waitUntil([&] { return !kernelHoldsSocket(echo.port(), clientPort); }));
    EXPECT_TRUE(waitUntil([&] { return tcpState(client->fd()) == TCP_CLOSE; }));

    const QStringList lines = log.texts(QStringLiteral("server"));
    const QString prefix = QStringLiteral("dropping a socket at the send-backlog cap (127.0.0.7, ");
    // Exactly one cap line for the one dropped socket.
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(prefix); }),
              1)
        << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : lines) {
        if (line.startsWith(prefix)) {
            bool isNumber = false;
            // The first space-separated token after the prefix is the byte count: a tail of
            // "1114112 bytes unsent)" gives 1114112, which must exceed 1048576.
            const qint64 backlog = line.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toLongLong(&isNumber);
            EXPECT_TRUE(isNumber) << line.toStdString();
            EXPECT_GT(backlog, 1048576) << line.toStdString();
            EXPECT_TRUE(line.endsWith(QStringLiteral(" bytes unsent)"))) << line.toStdString();
        }
    }
}

TEST(WebSocketSending, OneEncodedFrameForManySockets)
{
    EchoServer echo;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(openWebSocket(echo.port()));
    }
    // socket(4) existing means all five have connected.
    ASSERT_TRUE(waitUntil([&] { return echo.socket(4) != nullptr; }));
    // One encoded frame is handed to all five sockets; each client must still read the full
    // payload, and the backlog must drain to zero.
    const auto frame = WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, "{\"type\":\"tick\"}");
    for (std::size_t i = 0; i < 5; ++i) {
        echo.socket(i)->sendFrame(frame);
    }
    for (auto& client : clients) {
        const auto received = client->readFrame();
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(received->payload, "{\"type\":\"tick\"}");
    }
    ASSERT_TRUE(waitUntil([&] { return echo.socket(0)->backlogBytes() == 0; }));
}

// An echo server on two queues, each holding more sockets than one turn of a broadcast writes, and its clients, from
// addresses of twenty each.
class BroadcastClass : public ::testing::Test
{
protected:
    // 60 sockets, twenty per source address.
    static constexpr std::size_t kSockets = 60;

    static LocalWebServer::Options twoQueues()
    {
        LocalWebServer::Options options;
        // Two processors give the two queues the sockets are spread over.
        options.processors = 2;
        return options;
    }

    void SetUp() override
    {
        for (std::size_t i = 0; i < kSockets; ++i) {
            const std::string source = "127.0.1." + std::to_string(2 + i / 20);
            clients.push_back(openWebSocket(echo.port(), "/ws", source.c_str()));
        }
        // Waiting for the last index means all 60 are recorded before the list is copied.
        ASSERT_TRUE(waitUntil([&] { return echo.socket(kSockets - 1) != nullptr; }));
        for (std::size_t i = 0; i < kSockets; ++i) {
            sockets.push_back(echo.socket(i));
        }
    }

    // True once every socket's send backlog is empty, so all queued bytes have been written.
    bool allSent() const
    {
        return std::all_of(sockets.begin(), sockets.end(),
                           [](const auto& socket) { return socket->backlogBytes() == 0; });
    }

    EchoServer echo{twoQueues()};
    std::vector<std::unique_ptr<RawClient>> clients;
    // The server-side connections in the order connected ran; tests send to every one, so their
    // order need not match clients.
    std::vector<WebSocketConnection::Socket> sockets;
};

// A broadcast is written a few sockets at a time, so that a queue's other work runs in between; a frame sent to a
// socket after the broadcast must still arrive after it, also on the sockets whose turn comes last.
TEST_F(BroadcastClass, ABroadcastReachesEverySocketAheadOfWhatIsSentAfterIt)
{
    const auto frame = WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, "{\"type\":\"tick\"}");
    // The per-socket sends follow with no wait between them; each client must still read tick
    // before after.
    WebSocketConnection::broadcast(frame, sockets);
    for (const auto& socket : sockets) {
        socket->sendText(QStringLiteral("after"));
    }
    for (std::size_t i = 0; i < kSockets; ++i) {
        const auto first = clients[i]->readFrame();
        const auto second = clients[i]->readFrame();
        ASSERT_TRUE(first.has_value() && second.has_value()) << "socket " << i;
        EXPECT_EQ(first->payload, "{\"type\":\"tick\"}") << "socket " << i;
        EXPECT_EQ(second->payload, "after") << "socket " << i;
    }
    EXPECT_TRUE(waitUntil([&] { return allSent(); }));
}

// Broadcasts back to back, each followed by a frame to every socket, while the clients' own messages are read and
// answered on the same queues: every socket gets every frame once and in the order sent, the last one included (a
// page that missed the last standings would keep stale ones).
TEST_F(BroadcastClass, BackToBackBroadcastsAmidRepliesLoseNothingAndKeepTheirOrder)
{
    // Four pings per socket keep every client well under the 20-message pre-join budget, which
    // would otherwise close sockets mid-test.
    constexpr int kRounds = 25;
    constexpr int kPings = 4;

    // Clients send from another thread while broadcasts go out here, so the server reads and
    // echoes their messages on the same queues during the broadcasts.
    std::thread pinging([&] {
        for (int k = 0; k < kPings; ++k) {
            for (auto& client : clients) {
                client->send(clientFrame(kText, "ping"));
            }
        }
    });
    // Two frames per round, the news and then after with the round number, 50 in all, which every
    // client must read in exactly this order.
    std::vector<std::string> expected;
    for (int round = 0; round < kRounds; ++round) {
        const std::string news = "{\"scores\":" + std::to_string(round) + "}";
        WebSocketConnection::broadcast(
            WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, QByteArray::fromStdString(news)), sockets);
        for (const auto& socket : sockets) {
            socket->sendText(QStringLiteral("after %1").arg(round));
        }
        expected.push_back(news);
        expected.push_back("after " + std::to_string(round));
    }
    pinging.join();

    for (std::size_t i = 0; i < kSockets; ++i) {
        std::vector<std::string> received;
        int pings = 0;
        // Echoed pings can land anywhere among the frames, so they are counted apart, and reading
        // goes on until all 50 frames and 4 pings have arrived.
        while (received.size() < expected.size() || pings < kPings) {
            const auto frame = clients[i]->readFrame();
            ASSERT_TRUE(frame.has_value()) << "socket " << i << " stopped after " << received.size() << " frames";
            if (frame->payload == "ping") {
                ++pings;
            } else {
                received.push_back(frame->payload);
            }
        }
        EXPECT_EQ(received, expected) << "socket " << i;
        // Nothing more arrives within 5 ms, so no frame was sent twice.
        EXPECT_TRUE(clients[i]->isQuiet(5ms)) << "socket " << i;
    }
    // Then one on idle sockets, with nothing in their queues to carry it out.
    WebSocketConnection::broadcast(WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, "last"), sockets);
    // Every socket must still get last, though it carries nothing else to send.
    for (std::size_t i = 0; i < kSockets; ++i) {
        const auto frame = clients[i]->readFrame();
        ASSERT_TRUE(frame.has_value()) << "socket " << i;
        EXPECT_EQ(frame->payload, "last") << "socket " << i;
    }
    EXPECT_TRUE(waitUntil([&] { return allSent(); }));
}

TEST(WebSocketSending, ServerCloseSendsTheCodeThenEnds)
{
    EchoServer echo;
    auto client = openWebSocket(echo.port());
    ASSERT_TRUE(waitUntil([&] { return echo.socket(0) != nullptr; }));
    echo.socket(0)->close(1001);
    echo.socket(0)->close(1000); // a second close does nothing
    // Only the first close counts: the client sees one close frame, carrying 1001.
    const auto close = client->readFrame();
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->opcode, kClose);
    EXPECT_EQ(close->payload, closePayload(1001));
    EXPECT_TRUE(client->waitForClose());
    EXPECT_TRUE(waitUntil([&] { return echo.disconnects() == 1; }));
}

TEST(WebSocketSending, SocketsOutliveTheirServer)
{
    std::shared_ptr<WebSocketConnection> kept;
    {
        EchoServer echo;
        auto client = openWebSocket(echo.port());
        ASSERT_TRUE(waitUntil([&] { return echo.socket(0) != nullptr; }));
        // kept shares ownership with the server's list, so it stays valid after EchoServer is
        // destroyed at the end of this block.
        kept = echo.socket(0);
    }
    // Each call on a socket whose server is gone must return, and the socket must then report
    // closed.
    kept->sendText(QStringLiteral("into the void"));
    kept->markJoined();
    kept->close(1000);
    EXPECT_TRUE(kept->isClosed());
}

} // namespace
} // namespace tallyhoop::test
