/*
 * Tests the HTTP and WebSocket client codec the capacity probes write by hand, and CapacityProbe's
 * rule that it only probes this machine. Wherever possible, the server's own WebSocketFrame and
 * webSocketAccept judge the output, so client and server must agree byte for byte. Response heads,
 * upgrade acceptance, server-frame decoding and join replies are driven by tables of good and
 * malformed input. The last two tests show that a foreign host is refused through the probe's
 * callback without any connection being opened.
 */
#include "student/CapacityProbeWire.h"
#include "TestSupport.h"
#include "model/StrictJson.h"
#include "server/NetworkAddress.h"
#include "server/WebSocketAccept.h"
#include "server/WebSocketFrame.h"
#include "student/CapacityProbe.h"

#include <gtest/gtest.h>

#include <future>

using namespace tallyhoop;
namespace Wire = tallyhoop::CapacityProbeWire;

namespace {

// The status line must be HTTP/1.0 or HTTP/1.1 followed by exactly three digits, and the reason
// text is optional. Every header line needs a colon and a non-empty name, otherwise the whole head
// is refused.
TEST(CapacityProbeWire, ResponseHeads)
{
    struct Case
    {
        const char* name;
        std::string head;
        int status; // -1: refused as not HTTP
    };
    const std::vector<Case> cases = {
        {"ok", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nContent-Type: application/json", 200},
        {"no headers", "HTTP/1.1 404 Not Found", 404},
        {"empty reason", "HTTP/1.1 204 ", 204},
        {"no reason at all", "HTTP/1.0 503", 503},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2", -1},
        {"two-digit status", "HTTP/1.1 20 OK", -1},
        {"four-digit status", "HTTP/1.1 2000 OK", -1},
        {"letters in the status", "HTTP/1.1 2x0 OK", -1},
        {"HTTP/2 status line", "HTTP/2 200", -1},
        {"header without colon", "HTTP/1.1 200 OK\r\nbroken", -1},
        {"empty header name", "HTTP/1.1 200 OK\r\n: x", -1},
    };
    for (const Case& c : cases) {
        const auto head = Wire::parseResponseHead(c.head);
        EXPECT_EQ(head ? head->status : -1, c.status) << c.name;
    }

    // Header names match case-insensitively and values lose surrounding spaces, so " 12 " reads as
    // 12. An empty value comes back as an empty string, not a null pointer.
    const auto head = Wire::parseResponseHead("HTTP/1.1 200 OK\r\nCONTENT-LENGTH:  12 \r\nX-Empty:");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->contentLength(), 12u);
    ASSERT_NE(head->header("x-empty"), nullptr);
    EXPECT_EQ(*head->header("x-empty"), "");

    // A bad Content-Length does not refuse the head. contentLength returns an empty optional and
    // clears valid, including for a value that overflows the integer type.
    for (const char* bad : {"-1", "12a", "", "0x10", "99999999999999999999999"}) {
        bool valid = true;
        const auto parsed = Wire::parseResponseHead(std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + bad);
        ASSERT_TRUE(parsed) << bad;
        EXPECT_FALSE(parsed->contentLength(&valid)) << bad;
        EXPECT_FALSE(valid) << bad;
    }
}

// The request states the body's exact byte count and Connection: close, and an IPv6 host is
// bracketed in the authority. The join body sends _isTest true and an explicit null preferredTeam
// rather than leaving it out.
TEST(CapacityProbeWire, RequestsCarryTheirLengthAndHost)
{
    const QByteArray body = Wire::joinBody(QStringLiteral("T7"), QStringLiteral("482913"));
    EXPECT_EQ(Wire::postJsonRequest(Wire::authority(QStringLiteral("127.0.0.1"), 8080), "/api/join", body),
              "POST /api/join HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Type: application/json\r\n"
              "Content-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body.toStdString());
    EXPECT_EQ(Wire::authority(QStringLiteral("::1"), 80), "[::1]:80");

    const JsonValue parsed = JsonValue::parse(body);
    const JsonObjectReader reader(parsed);
    EXPECT_EQ(reader.string(QStringLiteral("name")), QStringLiteral("T7"));
    EXPECT_EQ(reader.string(QStringLiteral("pin")), QStringLiteral("482913"));
    EXPECT_EQ(reader.boolean(QStringLiteral("_isTest")), true);
    ASSERT_NE(parsed.objectValue().find(QStringLiteral("preferredTeam")), nullptr);
    EXPECT_TRUE(parsed.objectValue().find(QStringLiteral("preferredTeam"))->isNull());
}

TEST(CapacityProbeWire, UpgradeIsAcceptedOnlyWithTheMatchingAccept)
{
    // Fixed key bytes give a fixed key, so the expected accept values below are deterministic.
    const std::string key = Wire::webSocketKey({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_EQ(key, "AQIDBAUGBwgJCgsMDQ4PEA==");
    const std::string good = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                             "Sec-WebSocket-Accept: " +
                             webSocketAccept(key);
    struct Case
    {
        const char* name;
        std::string head;
        bool accepted;
    };
    // An upgrade is accepted only with status 101, an Upgrade header naming websocket in any case,
    // upgrade among the Connection tokens, and an accept value computed from this key. A 200
    // status fails even with every header correct.
    const std::vector<Case> cases = {
        {"matching accept", good, true},
        {"header case and token lists",
         "HTTP/1.1 101 x\r\nupgrade: WebSocket\r\nconnection: keep-alive, upgrade\r\n"
         "sec-websocket-accept: " +
             webSocketAccept(key),
         true},
        {"accept for another key",
         "HTTP/1.1 101 x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " +
             webSocketAccept("another"),
         false},
        {"no accept", "HTTP/1.1 101 x\r\nUpgrade: websocket\r\nConnection: Upgrade", false},
        {"no upgrade", "HTTP/1.1 101 x\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + webSocketAccept(key), false},
        {"plain 200",
         "HTTP/1.1 200 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " +
             webSocketAccept(key),
         false},
    };
    for (const Case& c : cases) {
        const auto head = Wire::parseResponseHead(c.head);
        ASSERT_TRUE(head) << c.name;
        EXPECT_EQ(Wire::acceptsUpgrade(*head, key), c.accepted) << c.name;
    }
}

// The server's own codec refuses unmasked client frames, so it is the judge of what the probes write.
TEST(CapacityProbeWire, ClientFramesAreMaskedAsTheServerExpects)
{
    // These sizes cover the three payload length forms: 7-bit up to 125, 16-bit from 126, and
    // 64-bit above 65535. The 1 MiB decode limit lets 70000 through, and bytesUsed checks that the
    // server consumes exactly the frame.
    for (const std::size_t size : {std::size_t(0), std::size_t(125), std::size_t(126), std::size_t(70000)}) {
        const std::string payload(size, 'x');
        const std::string frame = Wire::clientFrame(Wire::kTextFrame, payload, {0x12, 0x34, 0x56, 0x78});
        const auto decoded = WebSocketFrame::decode(frame, 1 << 20);
        ASSERT_EQ(decoded.kind, WebSocketFrame::Decoded::Kind::frame) << size << " " << decoded.error;
        EXPECT_TRUE(decoded.fin);
        EXPECT_EQ(decoded.opcode, WebSocketFrame::Opcode::text);
        EXPECT_EQ(decoded.payload, payload);
        EXPECT_EQ(decoded.bytesUsed, frame.size());
    }
    const auto close =
        WebSocketFrame::decode(Wire::clientFrame(Wire::kCloseFrame, Wire::closePayload(1000), {9, 8, 7, 6}), 125);
    ASSERT_EQ(close.kind, WebSocketFrame::Decoded::Kind::frame);
    EXPECT_EQ(close.opcode, WebSocketFrame::Opcode::close);
    EXPECT_EQ(close.payload, std::string("\x03\xE8", 2));
}

TEST(CapacityProbeWire, ServerFramesWholeAndSplitAtEveryByte)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Wire::ServerFrame::Kind kind;
        std::string payload;
    };
    const std::string medium(300, 'm');
    // A masked frame from the server is an error, unlike client frames. The remaining rows are
    // malformed headers, named by their case.
    const std::vector<Case> cases = {
        {"short text", WebSocketFrame::encode(WebSocketFrame::Opcode::text, "waiting"), Wire::ServerFrame::Kind::frame,
         "waiting"},
        {"16-bit length", WebSocketFrame::encode(WebSocketFrame::Opcode::text, medium), Wire::ServerFrame::Kind::frame,
         medium},
        {"masked server frame", Wire::clientFrame(Wire::kTextFrame, "x", {1, 2, 3, 4}), Wire::ServerFrame::Kind::error,
         ""},
        {"reserved bits", std::string("\xC1\x01x", 3), Wire::ServerFrame::Kind::error, ""},
        {"unknown opcode", std::string("\x83\x00", 2), Wire::ServerFrame::Kind::error, ""},
        {"fragmented ping", std::string("\x09\x00", 2), Wire::ServerFrame::Kind::error, ""},
        {"long close", std::string("\x88\x7E\x00\x7E", 4), Wire::ServerFrame::Kind::error, ""},
        {"over the limit", std::string("\x81\x7F\x00\x00\x00\x01\x00\x00\x00\x00", 10), Wire::ServerFrame::Kind::error,
         ""},
    };
    for (const Case& c : cases) {
        const auto whole = Wire::decodeServerFrame(c.bytes, 65536);
        ASSERT_EQ(whole.kind, c.kind) << c.name;
        if (c.kind != Wire::ServerFrame::Kind::frame) {
            continue;
        }
        EXPECT_EQ(whole.payload, c.payload) << c.name;
        EXPECT_EQ(whole.bytesUsed, c.bytes.size()) << c.name;
        // Every proper prefix, including the empty one, must report needMore rather than an error
        // or a short frame, so a frame split across reads is never misjudged.
        for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
            EXPECT_EQ(Wire::decodeServerFrame(std::string_view(c.bytes).substr(0, cut), 65536).kind,
                      Wire::ServerFrame::Kind::needMore)
                << c.name << " cut at " << cut;
        }
    }
}

TEST(CapacityProbeWire, JoinRepliesNeedBothTexts)
{
    // The approved flag is ignored. Only the two string ids are returned, as first and second.
    const auto ok = Wire::readJoinReply(R"({"studentId":"A1","sessionToken":"B2","approved":false})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->first, QStringLiteral("A1"));
    EXPECT_EQ(ok->second, QStringLiteral("B2"));
    // A missing id, a number or null in place of a string, a top-level array, an empty body or
    // invalid JSON all give an empty optional.
    for (const char* body : {R"({"studentId":"A1"})", R"({"studentId":"A1","sessionToken":7})",
                             R"({"studentId":null,"sessionToken":"B2"})", R"(["A1","B2"])", "", "not json"}) {
        EXPECT_FALSE(Wire::readJoinReply(body)) << body;
    }
}

TEST(CapacityProbeWire, OpeningMessageKeepsItsShapeWhateverTheIds)
{
    EXPECT_EQ(Wire::wsJoinText(QStringLiteral("A1"), QStringLiteral("B2")),
              R"({"type":"wsJoin","payload":{"studentId":"A1","sessionToken":"B2"}})");

    // Texts from the server are written as JSON strings, never spliced in raw.
    const QString hostile = QStringLiteral("x\",\"type\":\"answer\\\n");
    const JsonValue parsed = JsonValue::parse(Wire::wsJoinText(hostile, QStringLiteral("B2")));
    const JsonObjectReader reader(parsed);
    EXPECT_EQ(reader.string(QStringLiteral("type")), QStringLiteral("wsJoin"));
    EXPECT_EQ(reader.object(QStringLiteral("payload"))->string(QStringLiteral("studentId")), hostile);
}

TEST(CapacityProbe, OnlyThisMachinesOwnAddressesAreProbed)
{
    // Loopback addresses and the name localhost count as this machine, as does its LAN IPv4
    // address when one exists.
    for (const char* own : {"127.0.0.1", "127.0.0.2", "::1", "localhost"}) {
        EXPECT_TRUE(CapacityProbe::ownAddress(QString::fromLatin1(own))) << own;
    }
    if (const auto lan = localIPv4Address()) {
        EXPECT_TRUE(CapacityProbe::ownAddress(*lan)) << lan->toStdString();
    }
    // TEST-NET addresses belong to no machine; names are never looked up.
    for (const char* foreign : {"192.0.2.1", "2001:db8::1", "0.0.0.0", "::", "224.0.0.1", "example.com", "",
                                "127.0.0.1:80", "http://127.0.0.1"}) {
        EXPECT_FALSE(CapacityProbe::ownAddress(QString::fromLatin1(foreign))) << foreign;
    }
}

TEST(CapacityProbe, AForeignHostIsRefusedWithoutAConnection)
{
    CapacityProbe probe;
    // The promise blocks get() until the callback has run, whichever thread delivers it.
    std::promise<CapacityProbe::Status> status;
    probe.fetchStatus(QStringLiteral("192.0.2.1"), 80, "/api/gamestate",
                      [&status](const CapacityProbe::Status& s) { status.set_value(s); });
    const auto refused = status.get_future().get();
    // The refusal arrives through the callback as status -1 with an error text, not as a failed
    // connection.
    EXPECT_EQ(refused.status, -1);
    EXPECT_EQ(refused.error, QStringLiteral("not an address of this computer"));

    std::promise<CapacityProbe::Outcome> outcome;
    probe.probeJoin(QStringLiteral("T0"), QStringLiteral("1"), QStringLiteral("192.0.2.1"), 80, std::chrono::seconds(8),
                    [&outcome](const CapacityProbe::Outcome& o) { outcome.set_value(o); });
    // A refused join reports a default-constructed Outcome, and the probe holds no sockets
    // afterwards.
    EXPECT_EQ(outcome.get_future().get(), CapacityProbe::Outcome{});
    EXPECT_EQ(probe.heldSockets().count(), 0u);
}

} // namespace
