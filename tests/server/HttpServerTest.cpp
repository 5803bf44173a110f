/*
 * Drives a LocalWebServer bound to loopback over raw TCP and checks how it parses request heads,
 * bodies and pipelines, and what it writes back. SetUp registers a fixed set of routes. Most are
 * answered by echo, whose reply body shows the method, path, query and path parameters, peer
 * address and body as the server parsed them. A table of raw inputs, each with the statuses, body
 * fragments and connection ending it expects, is replayed once whole and once split at every byte,
 * so each case also covers data arriving in two reads. The other tests cover error reply shape,
 * size limits, header replacement, peer addresses, delayed replies, concurrency across connections
 * and what reaches the log.
 */
#include "ServerTestSupport.h"
#include "TestSupport.h"

#include "server/LocalWebServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace tallyhoop::test {
namespace {

// The request as the handler saw it, one field a line, so a reply shows what the server parsed.
WebResponse echo(const WebRequest& request)
{
    // The first line is method and path. Table fragments match against it: the lower-case "get"
    // case expects "GET /echo\n", so the server upper-cases the method before the handler sees it.
    QString text = QStringLiteral("%1 %2\n").arg(request.method, request.path);
    // Query pairs come out in request order with repeats kept and values decoded, so "x=%41&x=2"
    // gives "q x=A" and then "q x=2", and "+" becomes a space.
    for (const auto& [key, value] : request.queryParams) {
        text += QStringLiteral("q %1=%2\n").arg(key, value);
    }
    // Path parameter keys keep the colon of their route segment, so /deckimage/:file with
    // "pic%201.png" gives "p :file=pic 1.png".
    for (auto it = request.params.cbegin(); it != request.params.cend(); ++it) {
        text += QStringLiteral("p %1=%2\n").arg(it.key(), it.value());
    }
    text += QStringLiteral("from %1\n").arg(request.address.value_or(QStringLiteral("?")));
    // The body goes last with no newline after it, so a reply's length is the fixed prefix plus
    // exactly the request body's bytes; HeadAndBodyLimits counts on that.
    text += QStringLiteral("body ") + QString::fromUtf8(request.body);
    WebResponse response;
    response.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("text/plain"));
    response.body = text.toUtf8();
    return response;
}

// Each test gets a fresh server with the routes below, listening on a loopback port that the
// system picks.
class HttpServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A route with no method matches any method, which is why PURGE reaches echo.
        m_server.addRoute(Route(std::nullopt, QStringLiteral("/echo"), echo));
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/only-get"), echo));
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/deckimage/:file"), echo));
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/r/:token/api/status"), echo));
        // A route with no handler is the WebSocket endpoint. The table expects a 400 and a close
        // for anything that is not a version-13 upgrade with a key, including a plain GET.
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
        // This handler sets its own Connection and Content-Length. The server must replace both:
        // the reply carries keep-alive and the real length of 16 instead of "upgrade-me" and 999.
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/json"), [](const WebRequest&) {
            WebResponse response = WebResponse::okJSON(QStringLiteral(R"({"state":"idle"})"));
            response.headers.insert(QStringLiteral("Connection"), QStringLiteral("upgrade-me"));
            response.headers.insert(QStringLiteral("Content-Length"), QStringLiteral("999"));
            return response;
        }));
        // The handler's Cache-Control survives here, while every reply in the table carries
        // no-store. The X-Evil value holds CR LF, and it must arrive with those bytes removed
        // rather than as a second header.
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/cached"), [](const WebRequest&) {
            WebResponse response;
            response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("max-age=60"));
            response.headers.insert(QStringLiteral("X-Evil"), QStringLiteral("a\r\nSet-Cookie: b"));
            return response;
        }));
        // The 300 ms is a delay before the 429 goes out. DelayedReplyHoldsTheConnection checks
        // that a request pipelined behind it waits for it.
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/slow"), [](const WebRequest&) {
            return WebResponse::json(429, QStringLiteral("Too Many Requests"), QStringLiteral("{}"), 300ms);
        }));
        // The exception must turn into a 500 and must not end the connection; the table expects
        // keep-alive after it.
        m_server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/throw"),
                                [](const WebRequest&) -> WebResponse { throw std::runtime_error("handler bug"); }));
        // A port of 0 counts as a failed start. A fatal assertion in SetUp skips the test body.
        m_port = startOnLoopback(m_server);
        ASSERT_NE(m_port, 0);
    }

    LocalWebServer m_server;
    quint16 m_port = 0;
};

// The default empty fragment matches any body, because find("") returns 0.
struct Expected
{
    int status;
    std::string bodyContains = {};
};

// One row of the table: the raw bytes to send, the replies to read in order, and how the
// connection ends.
struct HttpCase
{
    const char* name;
    std::string input;
    std::vector<Expected> replies;
    bool closes; // after the replies the server closes the connection; otherwise it answers another request
};

std::string big(std::size_t bytes)
{
    return std::string(bytes, 'x');
}

// Built by push_back because a string literal holding a NUL would be cut short at it when turned
// into std::string.
std::string withNul(std::string before, std::string after)
{
    before.push_back('\0');
    return before + after;
}

const std::vector<HttpCase>& httpCases()
{
    // Built once and shared by every run. Several rows pin exact boundaries. 262145 is one byte
    // over the 262144 body limit. An unreadable Content-Length such as "2x" means an empty body,
    // and the bytes after the head parse as the next request. A chunked body is not read either:
    // its first line "2" becomes the next request line, which gets a 400 and a close. With bare LF
    // or a bare CR the head is refused outright.
    static const std::vector<HttpCase> cases = {
        // Request lines and versions.
        {"simple GET", "GET /echo HTTP/1.1\r\nHost: a\r\n\r\n", {{200, "GET /echo\n"}}, false},
        {"query kept apart from the path",
         "GET /echo?name=Ann+Lee&x=%41&x=2 HTTP/1.1\r\n\r\n",
         {{200, "GET /echo\nq name=Ann Lee\nq x=A\nq x=2\n"}},
         false},
        {"lower-case method, no version", "get /echo\r\n\r\n", {{200, "GET /echo\n"}}, false},
        {"unknown method reaches a route without a method",
         "PURGE /echo HTTP/1.1\r\n\r\n",
         {{200, "PURGE /echo"}},
         false},
        {"HTTP/1.0 closes by default", "GET /echo HTTP/1.0\r\n\r\n", {{200}}, true},
        {"HTTP/1.0 with keep-alive stays", "GET /echo HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", {{200}}, false},
        {"Connection: close closes", "GET /echo HTTP/1.1\r\nConnection: close\r\n\r\n", {{200}}, true},
        {"one piece only", "GET\r\n\r\n", {{400}}, true},
        {"empty head", "\r\n\r\n", {{400}}, true},
        {"absolute target matches nothing", "GET http://a/echo HTTP/1.1\r\n\r\n", {{404}}, false},
        {"asterisk target matches nothing", "OPTIONS * HTTP/1.1\r\n\r\n", {{404}}, false},
        // Routes.
        {"no route: 404, kept alive", "GET /nowhere HTTP/1.1\r\n\r\n", {{404}}, false},
        {"404 closes when asked", "GET /nowhere HTTP/1.0\r\n\r\n", {{404}}, true},
        {"route for GET refuses POST", "POST /only-get HTTP/1.1\r\nContent-Length: 0\r\n\r\n", {{404}}, false},
        {"decoded path parameter", "GET /deckimage/pic%201.png HTTP/1.1\r\n\r\n", {{200, "p :file=pic 1.png"}}, false},
        {"room token parameter", "GET /r/k3m9qz/api/status HTTP/1.1\r\n\r\n", {{200, "p :token=k3m9qz"}}, false},
        // Bodies.
        {"body by Content-Length",
         "POST /echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello",
         {{200, "body hello"}},
         false},
        {"Content-Length with a plus sign",
         "POST /echo HTTP/1.1\r\nContent-Length: +2\r\n\r\nok",
         {{200, "body ok"}},
         false},
        {"space before the colon", "POST /echo HTTP/1.1\r\nContent-Length : 2\r\n\r\nok", {{200, "body ok"}}, false},
        {"the later Content-Length wins",
         "POST /echo HTTP/1.1\r\nContent-Length: 9\r\nContent-Length: 2\r\n\r\nok",
         {{200, "body ok"}},
         false},
        {"unreadable Content-Length: no body, the rest is the next request",
         "POST /echo HTTP/1.1\r\nContent-Length: 2x\r\n\r\nGET /echo?second HTTP/1.1\r\n\r\n",
         {{200, "body "}, {200, "q second="}},
         false},
        {"negative Content-Length", "POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n", {{400}}, true},
        {"Content-Length beyond 64 bits",
         "POST /echo HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
         {{413}},
         true},
        {"Content-Length over the limit", "POST /echo HTTP/1.1\r\nContent-Length: 262145\r\n\r\n", {{413}}, true},
        {"chunked body is not read",
         "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         {{200, "body "}, {400}},
         true},
        // Pipelining.
        {"two requests in one packet, answered in order",
         "GET /echo?n=1 HTTP/1.1\r\n\r\nGET /echo?n=2 HTTP/1.1\r\n\r\n",
         {{200, "q n=1"}, {200, "q n=2"}},
         false},
        {"a 404 does not stop the pipeline",
         "GET /nowhere HTTP/1.1\r\n\r\nGET /echo HTTP/1.1\r\n\r\n",
         {{404}, {200}},
         false},
        {"pipeline ends at Connection: close",
         "GET /echo HTTP/1.1\r\nConnection: close\r\n\r\nGET /echo HTTP/1.1\r\n\r\n",
         {{200}},
         true},
        {"a good request then a bad one",
         "GET /echo HTTP/1.1\r\n\r\nGET /echo HTTP/1.1\nX: y\n\n",
         {{200}, {400}},
         true},
        // Unsafe bytes in the head.
        {"NUL in a header name", withNul("GET /echo HTTP/1.1\r\nHo", "st: a\r\n\r\n"), {{400}}, true},
        {"NUL in a header value", withNul("GET /echo HTTP/1.1\r\nHost: a", "\r\n\r\n"), {{400}}, true},
        {"NUL in the target", withNul("GET /ec", "ho HTTP/1.1\r\n\r\n"), {{400}}, true},
        {"missing CR (bare LF lines)", "GET /echo HTTP/1.1\nHost: a\n\n", {{400}}, true},
        {"bare CR", "GET /echo HTTP/1.1\r\nHost: a\rX: b\r\n\r\n", {{400}}, true},
        {"folded header line", "GET /echo HTTP/1.1\r\nX-A: one\r\n two\r\n\r\n", {{400}}, true},
        {"control character in a value", "GET /echo HTTP/1.1\r\nX-A: \x1b[31m\r\n\r\n", {{400}}, true},
        {"head not UTF-8", "GET /echo?\xff HTTP/1.1\r\n\r\n", {{400}}, true},
        {"blank line before the request line", "\r\nGET /echo HTTP/1.1\r\n\r\n", {{400}}, true},
        {"tab inside a header value is fine", "GET /echo HTTP/1.1\r\nX-A: a\tb\r\n\r\n", {{200}}, false},
        {"odd header names are only trimmed, not refused",
         "GET /echo HTTP/1.1\r\nBad Name@: x\r\n: empty\r\n\r\n",
         {{200}},
         false},
        // Reply headers.
        {"handler's Connection and Content-Length are replaced",
         "GET /json HTTP/1.1\r\n\r\n",
         {{200, R"({"state":"idle"})"}},
         false},
        // WebSocket upgrade refusals.
        {"upgrade with version 8",
         "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: a2V5\r\n"
         "Sec-WebSocket-Version: 8\r\n\r\n",
         {{400}},
         true},
        {"upgrade without a key",
         "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n\r\n",
         {{400}},
         true},
        {"plain GET on a socket route", "GET /ws HTTP/1.1\r\n\r\n", {{400}}, true},
        // A handler that throws.
        {"a throwing handler answers 500", "GET /throw HTTP/1.1\r\n\r\n", {{500}}, false},
    };
    return cases;
}

// Sends the input in the given parts and checks replies and the connection's end against the case.
void runCase(quint16 port, const HttpCase& c, const std::vector<std::string_view>& parts, const std::string& how)
{
    // Labels every failure with the case name and how the input was split, because each case runs
    // many times.
    SCOPED_TRACE(std::string(c.name) + " — " + how);
    // A new connection for each run, so a case that closes cannot disturb the next one.
    auto client = RawClient::connect(port);
    ASSERT_TRUE(client);
    for (std::string_view part : parts) {
        client->send(part); // a send after the server closed may fail; the replies decide
    }
    for (const Expected& expected : c.replies) {
        const auto reply = client->readResponse();
        ASSERT_TRUE(reply.has_value()) << "expected a " << expected.status;
        EXPECT_EQ(reply->status, expected.status);
        // Fragments are searched anywhere in the body, so "q n=2" passes even though the method
        // line comes first.
        EXPECT_NE(reply->body.find(expected.bodyContains.c_str()), std::string::npos) << reply->body;
        // Every reply in the table must carry no-store, errors and 404s included.
        EXPECT_EQ(reply->header("cache-control"), "no-store");
        // Only the last reply of a closing case says close. In "a good request then a bad one",
        // the 200 says keep-alive and the 400 says close.
        EXPECT_EQ(reply->header("connection"), c.closes && &expected == &c.replies.back() ? "close" : "keep-alive");
    }
    if (c.closes) {
        // The server must close on its own after the last reply; any reply still expected was
        // already read above.
        EXPECT_TRUE(client->waitForClose());
    } else {
        // A further request after the expected replies proves the connection still reads and
        // answers, including after a pipeline that was cut short by an unreadable Content-Length.
        client->send("GET /echo?still=open HTTP/1.1\r\n\r\n");
        const auto reply = client->readResponse();
        ASSERT_TRUE(reply.has_value()) << "the connection should have stayed open";
        EXPECT_EQ(reply->status, 200);
    }
}

TEST_F(HttpServerTest, RequestTableFedWholeAndSplitAtEveryByte)
{
    for (const HttpCase& c : httpCases()) {
        runCase(m_port, c, {c.input}, "whole");
        // Every split from 1 to size - 1, so an input of n bytes runs n times in all. For
        // "GET\r\n\r\n" (7 bytes) that is once whole plus six splits.
        for (std::size_t split = 1; split < c.input.size(); ++split) {
            const std::string_view input(c.input);
            runCase(m_port, c, {input.substr(0, split), input.substr(split)}, "split at " + std::to_string(split));
        }
    }
}

// Error replies of each kind must have no body and exactly three headers.
TEST_F(HttpServerTest, ErrorRepliesHaveNoBodyAndTheNamedReasons)
{
    struct Case
    {
        std::string input;
        int status;
        const char* reason;
    };
    const Case cases[] = {
        {"GET\r\n\r\n", 400, "Bad Request"},
        {"GET /nowhere HTTP/1.1\r\n\r\n", 404, "Not Found"},
        {"POST /echo HTTP/1.1\r\nContent-Length: 262145\r\n\r\n", 413, "Payload Too Large"},
        {big(16385), 431, "Request Header Fields Too Large"},
    };
    // A new connection for each case, since each of these errors closes its connection.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto client = RawClient::connect(m_port);
        client->send(c.input);
        const auto reply = client->readResponse();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->reason, c.reason);
        EXPECT_EQ(reply->body, "");
        EXPECT_EQ(reply->headers.size(), 3u); // Content-Length, Connection, Cache-Control
        EXPECT_EQ(reply->header("content-length"), "0");
    }
}

TEST_F(HttpServerTest, HeadAndBodyLimits)
{
    // 16384 bytes without a terminator keep waiting: the terminator arriving later still makes a request.
    auto waiting = RawClient::connect(m_port);
    // The start plus the padding is exactly 16384 bytes.
    const std::string start = "GET /echo HTTP/1.1\r\nX-Pad: ";
    waiting->send(start + big(16384 - start.size()));
    // With the terminator the head grows to 16388 bytes and is still answered with 200, so the
    // limit applies to what has arrived while no terminator has been seen.
    waiting->send("\r\n\r\n");
    const auto late = waiting->readResponse();
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->status, 200);

    // 16385 bytes without one are refused.
    auto over = RawClient::connect(m_port);
    over->send(big(16385));
    const auto refused = over->readResponse();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->status, 431);
    // The 431 ends the connection as well.
    EXPECT_TRUE(over->waitForClose());

    // A body of exactly 262144 bytes is read whole.
    auto largest = RawClient::connect(m_port);
    // The head and the whole body go in one send, so the server must keep reading until it has all
    // 262144 bytes before it calls the handler.
    largest->send("POST /echo HTTP/1.1\r\nContent-Length: 262144\r\n\r\n" + big(262144));
    const auto accepted = largest->readResponse();
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->status, 200);
    // No "q" or "p" lines appear because the request has neither a query nor path parameters, so
    // the body is that fixed prefix plus 262144 bytes.
    EXPECT_EQ(accepted->body.size(), std::string("POST /echo\nfrom 127.0.0.1\nbody ").size() + 262144);
}

TEST_F(HttpServerTest, ReplyHeadersAreTheServersOwn)
{
    auto client = RawClient::connect(m_port);
    // Two requests pipelined on one connection, read back in order.
    client->send("GET /json HTTP/1.1\r\n\r\nGET /cached HTTP/1.1\r\n\r\n");
    const auto json = client->readResponse();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->header("content-type"), "application/json; charset=utf-8");
    // 16 is the length of {"state":"idle"}, so the server counts the bytes rather than keeping the
    // handler's 999.
    EXPECT_EQ(json->header("content-length"), "16");
    EXPECT_EQ(json->header("connection"), "keep-alive");

    const auto cached = client->readResponse();
    ASSERT_TRUE(cached.has_value());
    // A handler's own Cache-Control replaces the default no-store.
    EXPECT_EQ(cached->header("cache-control"), "max-age=60");
    EXPECT_EQ(cached->header("x-evil"), "aSet-Cookie: b"); // no header of its own can be smuggled in
    // No separate Set-Cookie header is produced from the value that held CR LF.
    EXPECT_EQ(cached->headers.count("set-cookie"), 0u);
}

TEST_F(HttpServerTest, PeerAddressReachesTheHandler)
{
    auto client = RawClient::connect(m_port, "127.0.0.7");
    ASSERT_TRUE(client);
    client->send("GET /echo HTTP/1.1\r\n\r\n");
    const auto reply = client->readResponse();
    ASSERT_TRUE(reply.has_value());
    EXPECT_NE(reply->body.find("from 127.0.0.7\n"), std::string::npos);
}

TEST_F(HttpServerTest, DelayedReplyHoldsTheConnection)
{
    auto client = RawClient::connect(m_port);
    const auto sent = std::chrono::steady_clock::now();
    // The second request is already buffered while the first reply is held back by its delay.
    client->send("GET /slow HTTP/1.1\r\n\r\nGET /echo?after HTTP/1.1\r\n\r\n");
    const auto delayed = client->readResponse();
    ASSERT_TRUE(delayed.has_value());
    EXPECT_EQ(delayed->status, 429);
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms); // a timer never fires early
    const auto next = client->readResponse();
    ASSERT_TRUE(next.has_value());
    // The pipelined request is still answered after the delayed one, on the same connection.
    EXPECT_NE(next->body.find("q after="), std::string::npos);
}

TEST_F(HttpServerTest, HandlersOfDifferentConnectionsRunAtTheSameTime)
{
    // Each handler waits until the other one is running too; run one after the other, both would time out.
    std::mutex lock;
    std::condition_variable changed;
    int inside = 0;
    int most = 0;
    // A server of its own, because its route captures this test's locals.
    LocalWebServer server;
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/busy"), [&](const WebRequest&) {
        std::unique_lock guard(lock);
        // most records the highest number of handlers that were inside at once.
        most = std::max(most, ++inside);
        changed.notify_all();
        // Returns as soon as both handlers have been inside together, or after 5 s if they run one
        // after the other, in which case most stays 1.
        changed.wait_for(guard, 5s, [&] { return most >= 2; });
        --inside;
        return WebResponse{};
    }));
    const quint16 port = startOnLoopback(server);
    auto first = RawClient::connect(port);
    auto second = RawClient::connect(port);
    first->send("GET /busy HTTP/1.1\r\n\r\n");
    second->send("GET /busy HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(first->readResponse().has_value());
    ASSERT_TRUE(second->readResponse().has_value());
    // Read most under the lock that the handlers wrote it under.
    std::lock_guard guard(lock);
    EXPECT_EQ(most, 2);
}

TEST_F(HttpServerTest, QueryStringsAndBodiesNeverReachTheLog)
{
    const LogCapture log;
    auto client = RawClient::connect(m_port);
    // A marker in the query and one in the body.
    client->send("POST /echo?sessionToken=SECRET-Q HTTP/1.1\r\nContent-Length: 8\r\n\r\nSECRET-B");
    ASSERT_TRUE(client->readResponse().has_value());
    // A 404 path with a marker in its query.
    client->send("GET /nowhere?sessionToken=SECRET-Q HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(client->readResponse().has_value());
    // A bare-LF head, refused with 400, with a marker on its second line.
    client->send("GET /echo HTTP/1.1\nSECRET-H\n\n");
    ASSERT_TRUE(client->readResponse().has_value());
    // Only the "server" log category is searched, and any line containing the marker fails the
    // test.
    for (const QString& line : log.texts(QStringLiteral("server"))) {
        EXPECT_FALSE(line.contains(QStringLiteral("SECRET"))) << line.toStdString();
    }
}

} // namespace
} // namespace tallyhoop::test
