/*
 * Tests the server's HTTP request handling. parseHead turns a head (request line plus header
 * lines, without the closing blank line) into a method, an undecoded path, query pairs,
 * lower-cased headers and a keep-alive flag, or into nothing when refused. readContentLength
 * classifies a head's Content-Length. HttpRequestReader scans a growing buffer and returns one
 * request with its consumed byte count, a request for more bytes, or a rejection with a status.
 * The feed helper plays the connection: it appends each part, drains every complete request,
 * erases what was consumed and stops at the first rejection. matchRoute picks a route by method
 * and path.
 */
#include "server/HttpParser.h"
#include "server/HttpRequestReader.h"
#include "server/Route.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyhoop::http {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

TEST(HttpHeadParsing, RequestLineAndKeepAlive)
{
    struct Case
    {
        const char* name;
        std::string head;
        std::string method;
        std::string path;
        bool keepAlive;
    };
    // Keep-alive defaults to on for HTTP/1.1, and for a missing or unknown version. It defaults to
    // off for 1.0. The Connection value is split into comma-separated tokens compared without
    // case, so "close" or "keep-alive" anywhere overrides the default. The method is upper-cased,
    // and the path ends at '?'.
    const Case cases[] = {
        {"1.1 without Connection stays open", "GET /api/status?studentId=abc HTTP/1.1", "GET", "/api/status", true},
        {"1.0 closes by default", "GET /api/status?studentId=abc HTTP/1.0", "GET", "/api/status", false},
        {"1.0 with keep-alive stays open", "GET / HTTP/1.0\r\nConnection: Keep-Alive", "GET", "/", true},
        {"1.1 with close closes", "GET / HTTP/1.1\r\nConnection: close", "GET", "/", false},
        {"Connection tokens are searched, any case", "GET / HTTP/1.1\r\nconnection: Upgrade, CLOSE", "GET", "/", false},
        {"lower-case method, no version", "get /x", "GET", "/x", true},
        {"extra spaces between pieces are dropped", "POST   /a   HTTP/1.1", "POST", "/a", true},
        {"further pieces are ignored", "GET /a HTTP/1.1 extra", "GET", "/a", true},
        {"unknown version is not checked", "GET /a HTTP/9.9", "GET", "/a", true},
        {"path is kept undecoded", "GET /deckimage/pic%201.png HTTP/1.1", "GET", "/deckimage/pic%201.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto head = parseHead(c.head);
        ASSERT_TRUE(head.has_value());
        EXPECT_EQ(head->method, c.method);
        EXPECT_EQ(head->path, c.path);
        EXPECT_EQ(head->keepAlive, c.keepAlive);
    }
}

TEST(HttpHeadParsing, RefusedHeads)
{
    // The NUL cases give an explicit length because a std::string built from a C string stops at
    // the first NUL and would drop the rest of the head. Obsolete line folding, bare CR or LF,
    // control characters, DEL and malformed or overlong UTF-8 are all refused.
    const std::pair<const char*, std::string> cases[] = {
        {"empty head", ""},
        {"one piece only", "GET"},
        {"blank request line before the request", "\r\nGET / HTTP/1.1"},
        {"NUL in a header name", std::string("GET / HTTP/1.1\r\nHo\0st: a", 24)},
        {"NUL in the target", std::string("GET /a\0b HTTP/1.1", 17)},
        {"bare LF ends a header line", "GET / HTTP/1.1\r\nHost: a\nX: b"},
        {"bare CR inside a value", "GET / HTTP/1.1\r\nHost: a\rb"},
        {"control character in a value", "GET / HTTP/1.1\r\nX: a\x01"},
        {"DEL in the request line", "GET /\x7f HTTP/1.1"},
        {"folded header line (space)", "GET / HTTP/1.1\r\nX: a\r\n b"},
        {"folded header line (tab)", "GET / HTTP/1.1\r\nX: a\r\n\tContent-Length: 5"},
        {"not UTF-8", "GET /\xff HTTP/1.1"},
        {"overlong UTF-8", "GET /\xc0\xaf HTTP/1.1"},
    };
    for (const auto& [name, head] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(parseHead(head).has_value());
    }
}

TEST(HttpHeadParsing, HeadersAreTrimmedLowerCasedAndTheLaterWins)
{
    // A header name is trimmed before the colon, so "Content-Length " becomes "content-length". A
    // value loses spaces and tabs at both ends but keeps an inner tab. The later "x-a" replaces
    // the earlier one without regard to case. The line without a colon is dropped, leaving four
    // headers.
    const auto head = parseHead("GET / HTTP/1.1\r\nContent-Length : 7\r\nX-A:\t one \t\r\nx-a: two\r\nno colon line\r\n"
                                "Empty:\r\nTab:\tin\tvalue");
    ASSERT_TRUE(head.has_value());
    ASSERT_NE(head->header("content-length"), nullptr);
    EXPECT_EQ(*head->header("content-length"), "7");
    EXPECT_EQ(*head->header("x-a"), "two");
    EXPECT_EQ(*head->header("empty"), "");
    EXPECT_EQ(*head->header("tab"), "in\tvalue");
    EXPECT_EQ(head->header("no colon line"), nullptr);
    EXPECT_EQ(head->headers.size(), 4u);
}

TEST(HttpHeadParsing, QueryPairs)
{
    struct Case
    {
        const char* target;
        Query expected;
    };
    // '+' becomes a space and %XX is decoded in keys and values. Only the first '=' splits a pair,
    // empty pairs between '&' are skipped, and a key without '=' gets an empty value. When
    // decoding fails, or yields bytes that are not UTF-8, the raw text is kept. Only the first '?'
    // starts the query.
    const Case cases[] = {
        {"/p?name=Ann+Lee&x=%41&x=2", {{"name", "Ann Lee"}, {"x", "A"}, {"x", "2"}}},
        {"/p?flag", {{"flag", ""}}},
        {"/p?a=b=c", {{"a", "b=c"}}},
        {"/p?=b", {{"b", ""}}},
        {"/p?a=", {{"a", ""}}},
        {"/p?&&a=1&&", {{"a", "1"}}},
        {"/p?", {}},
        {"/p?k%20ey=v+1%2B", {{"k ey", "v 1+"}}},
        {"/p?bad=%zz+x", {{"bad", "%zz+x"}}}, // decoding fails: the value stays as it came, plus signs included
        {"/p?bad%=1", {{"bad%", "1"}}},
        {"/p?v=%ff", {{"v", "%ff"}}}, // decodes to bytes that are not UTF-8
        {"/p?a=1?b=2", {{"a", "1?b=2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto head = parseHead(std::string("GET ") + c.target + " HTTP/1.1");
        ASSERT_TRUE(head.has_value());
        EXPECT_EQ(head->path, "/p");
        EXPECT_EQ(head->query, c.expected);
    }
}

TEST(HttpHeadParsing, ContentLengthReading)
{
    struct Case
    {
        const char* value; // nullptr: no header
        ContentLength::Kind kind;
        std::uint64_t bytes;
    };
    // A leading '+' or '-' and leading zeros are allowed, and "-0" is the value 0. Any other minus
    // is negative, even past 64 bits. 2^64-1 = 18446744073709551615 is the largest value; one more
    // is tooLarge. Digits followed by anything else are none, not tooLarge, even when the digits
    // alone would overflow.
    const Case cases[] = {
        {nullptr, ContentLength::Kind::none, 0},
        {"0", ContentLength::Kind::value, 0},
        {"262144", ContentLength::Kind::value, 262144},
        {"+5", ContentLength::Kind::value, 5},
        {"-0", ContentLength::Kind::value, 0},
        {"007", ContentLength::Kind::value, 7},
        {"-1", ContentLength::Kind::negative, 0},
        {"-99999999999999999999999", ContentLength::Kind::negative, 0},
        {"18446744073709551615", ContentLength::Kind::value, 18446744073709551615ull},
        {"18446744073709551616", ContentLength::Kind::tooLarge, 0},
        {"99999999999999999999999999", ContentLength::Kind::tooLarge, 0},
        {"", ContentLength::Kind::none, 0},
        {"+", ContentLength::Kind::none, 0},
        {"abc", ContentLength::Kind::none, 0},
        {"5 5", ContentLength::Kind::none, 0},
        {"5, 5", ContentLength::Kind::none, 0},
        {"0x10", ContentLength::Kind::none, 0},
        {"1e3", ContentLength::Kind::none, 0},
        {"99999999999999999999x", ContentLength::Kind::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        std::string text = "POST / HTTP/1.1";
        if (c.value) {
            text += std::string("\r\nContent-Length: ") + c.value;
        }
        const auto head = parseHead(text);
        ASSERT_TRUE(head.has_value());
        const ContentLength length = readContentLength(*head);
        EXPECT_EQ(length.kind, c.kind);
        EXPECT_EQ(length.bytes, c.bytes);
    }
}

// What the reader makes of a byte stream, fed in two parts split at every position.
struct ReaderOutcome
{
    std::vector<std::string> requests; // "METHOD path body"
    int rejectedWith = 0;
    bool operator==(const ReaderOutcome&) const = default;
};

// read is always given the buffer from its start. Erasing the consumed bytes stops the same
// request from being returned again. The inner loop drains requests that arrived together.
// Returning on the first rejection means later bytes are never looked at.
ReaderOutcome feed(const std::vector<std::string_view>& parts)
{
    HttpRequestReader reader;
    std::string buffer;
    ReaderOutcome outcome;
    for (std::string_view part : parts) {
        buffer.append(part);
        while (true) {
            HttpRequestReader::Result result = reader.read(buffer);
            if (result.kind == HttpRequestReader::Result::Kind::needMore) {
                break;
            }
            if (result.kind == HttpRequestReader::Result::Kind::reject) {
                outcome.rejectedWith = result.status;
                return outcome;
            }
            outcome.requests.push_back(result.head.method + " " + result.head.path + " " + result.body);
            buffer.erase(0, result.consumed);
        }
    }
    return outcome;
}

TEST(HttpRequestReading, SameOutcomeWholeAndSplitAtEveryByte)
{
    struct Case
    {
        const char* name;
        std::string input;
        ReaderOutcome expected;
    };
    // An unreadable Content-Length is treated as no body, so the bytes after the head form the
    // next request. Chunked bodies are not decoded, so the size line "5" fails as a request of its
    // own (400). A negative length gives 400, while a length past 64 bits or over the 262144-byte
    // body limit gives 413.
    const Case cases[] = {
        {"simple request", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", {{"GET /a "}, 0}},
        {"body by Content-Length", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", {{"POST /a hello"}, 0}},
        {"two pipelined requests",
         "GET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 2\r\n\r\nok",
         {{"GET /a ", "POST /b ok"}, 0}},
        {"unreadable length: the body becomes the next request",
         "POST /a HTTP/1.1\r\nContent-Length: x\r\n\r\nGET /b HTTP/1.1\r\n\r\n",
         {{"POST /a ", "GET /b "}, 0}},
        {"chunked body is not read: its size line is a bad request",
         "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         {{"POST /a "}, 400}},
        {"negative length", "POST /a HTTP/1.1\r\nContent-Length: -5\r\n\r\nhello", {{}, 400}},
        {"length beyond 64 bits", "POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", {{}, 413}},
        {"length over the body limit", "POST /a HTTP/1.1\r\nContent-Length: 262145\r\n\r\n", {{}, 413}},
        {"missing CR", "GET /a HTTP/1.1\nHost: x\n\n", {{}, 400}},
        {"bare CR", "GET /a HTTP/1.1\rHost: x\r\n\r\n", {{}, 400}},
        {"NUL in a header", std::string("GET /a HTTP/1.1\r\nX: ") + '\0' + "\r\n\r\n", {{}, 400}},
        {"LF LF after CR LF", "GET /a HTTP/1.1\r\n\n\n", {{}, 400}},
        {"a request then a bad one", "GET /a HTTP/1.1\r\n\r\nGET\r\n\r\n", {{"GET /a "}, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed({c.input}), c.expected) << "whole";
        // Splitting at every interior position, and then byte by byte, covers a CR LF or a header
        // torn across reads. The outcome must not depend on where reads end.
        for (std::size_t split = 1; split < c.input.size(); ++split) {
            const std::string_view input(c.input);
            EXPECT_EQ(feed({input.substr(0, split), input.substr(split)}), c.expected) << "split at " << split;
        }
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < c.input.size(); ++i) {
            bytes.push_back(std::string_view(c.input).substr(i, 1));
        }
        EXPECT_EQ(feed(bytes), c.expected) << "one byte at a time";
    }
}

TEST(HttpRequestReading, HeadSizeLimit)
{
    // 16384 bytes without CR LF CR LF keep waiting; one more is refused.
    const std::string almost(16384, 'a');
    HttpRequestReader reader;
    // The same reader is fed a buffer of 16384 bytes with no terminator and keeps waiting; 16385
    // bytes are refused with 431.
    EXPECT_EQ(reader.read(almost).kind, HttpRequestReader::Result::Kind::needMore);
    const HttpRequestReader::Result over = reader.read(almost + "a");
    EXPECT_EQ(over.kind, HttpRequestReader::Result::Kind::reject);
    EXPECT_EQ(over.status, 431);
    EXPECT_STREQ(over.reason, "Request Header Fields Too Large");

    // A terminator that arrives in the read that takes the buffer past the limit still makes a head.
    HttpRequestReader late;
    const std::string start = "GET /a HTTP/1.1\r\nX: " + std::string(16363, 'b');
    ASSERT_EQ(start.size(), 16383u);
    EXPECT_EQ(late.read(start).kind, HttpRequestReader::Result::Kind::needMore);
    // The buffer grows from 16383 to 16389 bytes in one read, past the limit, but it already holds
    // CR LF CR LF, so the head is parsed instead of refused.
    EXPECT_EQ(late.read(start + "bb\r\n\r\n").kind, HttpRequestReader::Result::Kind::request);
}

TEST(HttpRequestReading, BodyLimitIsInclusive)
{
    const std::string head = "POST /a HTTP/1.1\r\nContent-Length: 262144\r\n\r\n";
    HttpRequestReader reader;
    const HttpRequestReader::Result waiting = reader.read(head);
    EXPECT_EQ(waiting.kind, HttpRequestReader::Result::Kind::needMore);
    // With only the head in, the reader reports needMore with headParsed set, meaning it has
    // accepted the 262144-byte length and is waiting for the body. One byte more is refused with
    // 413, as in the earlier case.
    EXPECT_TRUE(waiting.headParsed);
    const HttpRequestReader::Result whole = reader.read(head + std::string(262144, 'x'));
    ASSERT_EQ(whole.kind, HttpRequestReader::Result::Kind::request);
    EXPECT_EQ(whole.body.size(), 262144u);
}

// Every handler returns an empty response. Only the position in the vector matters, because
// matchRoute reports that index.
std::vector<Route> routesNamed(const std::vector<std::pair<std::optional<QString>, QString>>& patterns)
{
    std::vector<Route> routes;
    for (const auto& [method, pattern] : patterns) {
        routes.emplace_back(method, pattern, [](const WebRequest&) { return WebResponse{}; });
    }
    return routes;
}

TEST(RouteMatching, PatternsParametersAndPrecedence)
{
    const std::vector<Route> routes = routesNamed({
        {QStringLiteral("GET"), QStringLiteral("/")},                    // 0
        {QStringLiteral("GET"), QStringLiteral("/deckimage/:file")},     // 1
        {QStringLiteral("GET"), QStringLiteral("/r/:token/api/status")}, // 2
        {QStringLiteral("POST"), QStringLiteral("/api/join")},           // 3
        {std::nullopt, QStringLiteral("/any")},                          // 4
        {QStringLiteral("GET"), QStringLiteral("/a/:x")},                // 5
        {QStringLiteral("GET"), QStringLiteral("/a/:y")},                // 6
        {QStringLiteral("GET"), QStringLiteral("/:p/b")},                // 7
        {QStringLiteral("GET"), QStringLiteral("/a/b")},                 // 8
        {QStringLiteral("GET"), QStringLiteral("/files/:rest")},         // 9
    });
    struct Case
    {
        const char* name;
        const char* method;
        const char* path;
        std::optional<std::size_t> index;
        Route::Params params;
    };
    // Empty segments are dropped, so doubled and trailing slashes don't matter. Parameters are
    // stored under their ':' name and percent-decoded, or kept raw if decoding fails. A route
    // without a method accepts every method, and the method and literal case must match exactly.
    // More literal segments win, so "/a/b" beats "/a/:x" and "/:p/b". Among equals, the earlier
    // route wins. When no route fits the segment count exactly, a route ending in a parameter
    // takes the remaining segments joined by '/'.
    const Case cases[] = {
        {"root", "GET", "/", 0, {}},
        {"doubled and trailing slashes split the same", "GET", "//deckimage///x.png/", 1, {{":file", "x.png"}}},
        {"parameter is percent-decoded", "GET", "/deckimage/pic%201.png", 1, {{":file", "pic 1.png"}}},
        {"undecodable parameter stays as it came", "GET", "/deckimage/100%", 1, {{":file", "100%"}}},
        {"room token route", "GET", "/r/k3m9qz/api/status", 2, {{":token", "k3m9qz"}}},
        {"method must match", "GET", "/api/join", std::nullopt, {}},
        {"method compare is exact", "POST", "/api/join", 3, {}},
        {"no method answers every method", "DELETE", "/any", 4, {}},
        {"literal case matters", "GET", "/ANY", std::nullopt, {}},
        {"more literals beat an earlier route", "GET", "/a/b", 8, {}},
        {"equal literals: the earlier route wins", "GET", "/a/c", 5, {{":x", "c"}}},
        {"catch-all joins the rest", "GET", "/files/one/two%20three", 9, {{":rest", "one/two three"}}},
        {"catch-all only when nothing matched exactly", "GET", "/deckimage/a/b", 1, {{":file", "a/b"}}},
        {"no segments only match the root route", "GET", "/nothing/here/at/all", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto match = matchRoute(routes, c.method, c.path);
        ASSERT_EQ(match.has_value(), c.index.has_value());
        if (match) {
            EXPECT_EQ(match->index, *c.index);
            EXPECT_EQ(match->params, c.params);
        }
    }
}

TEST(RouteMatching, PatternSegments)
{
    const Route route(QStringLiteral("GET"), QStringLiteral("/r/:token/ws"));
    // The pattern splits into 3 segments. The parameter keeps its leading ':' in its text, and the
    // two literals are counted. This pattern, ending in "ws", reports itself as a WebSocket
    // endpoint. An empty pattern yields no segments.
    ASSERT_EQ(route.segments().size(), 3u);
    EXPECT_EQ(route.segments()[1].kind, Route::Segment::Kind::param);
    EXPECT_EQ(route.segments()[1].text, ":token");
    EXPECT_EQ(route.literalCount(), 2);
    EXPECT_TRUE(route.isWebSocketEndpoint());
    EXPECT_TRUE(Route(std::nullopt, QString()).segments().empty());
}

} // namespace
} // namespace tallyhoop::http
