/*
 * Checks the WebSocket building blocks without any sockets: the handshake accept value, frame
 * encoding and decoding, strict UTF-8 validation, and the reader that joins fragments into
 * messages. Decoder cases are byte strings built with the clientFrame helpers, each paired with
 * the outcome and error text the decoder must give. The reader is driven through readAll, a small
 * loop that turns its events into short strings. The reader test then compares the events for a
 * whole stream with those for the same stream split in two at every byte.
 */
#include "ServerTestSupport.h"

#include "server/Utf8.h"
#include "server/WebSocketAccept.h"
#include "server/WebSocketFrame.h"
#include "server/WebSocketMessageReader.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using test::clientFrame;
using test::clientFrameAnnouncing;
using WebSocketFrame::Decoded;
using WebSocketFrame::Opcode;

// A fixed key with its known accept value, so any change in how the key is combined, hashed or
// encoded shows up here.
TEST(WebSocketAccept, MatchesTheRfcExample)
{
    EXPECT_EQ(webSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketFrameCodec, EncodesWithTheShortestLengthForm)
{
    // Each case gives a payload length, the header size the encoder must pick and the second
    // header byte. Up to 125 the length sits in that byte, 126 marks a 16-bit length in the next
    // two bytes and 127 a 64-bit one in the next eight, so 65535 still takes 4 header bytes and
    // 65536 takes 10.
    struct Case
    {
        std::size_t length;
        std::size_t headerBytes;
        std::uint8_t lengthByte;
    };
    for (const Case c :
         {Case{0, 2, 0}, Case{125, 2, 125}, Case{126, 4, 126}, Case{65535, 4, 126}, Case{65536, 10, 127}}) {
        SCOPED_TRACE(c.length);
        const std::string frame = WebSocketFrame::encode(Opcode::text, std::string(c.length, 'x'));
        EXPECT_EQ(frame.size(), c.headerBytes + c.length);
        EXPECT_EQ(static_cast<std::uint8_t>(frame[0]), 0x81); // FIN + text, never masked
        EXPECT_EQ(static_cast<std::uint8_t>(frame[1]), c.lengthByte);
    }
    // 65536 is 0x10000, so the eight big-endian length bytes after the two-byte header read 00 00
    // 00 00 00 01 00 00.
    const std::string big = WebSocketFrame::encode(Opcode::binary, std::string(65536, 'x'));
    EXPECT_EQ(big.substr(2, 8), std::string("\0\0\0\0\0\1\0\0", 8));
}

TEST(WebSocketFrameCodec, DecodesClientFrames)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Decoded::Kind kind;
        const char* error;
    };
    // The truncated cases stop inside different parts of the header. Two header bytes plus a
    // four-byte mask key make 6 bytes before any payload, so four bytes of a "hi" frame need more,
    // and "hello" needs 2 + 4 + 5 = 11 bytes, so eight are short. A 200-byte payload uses the
    // 16-bit form, whose length ends at byte 4, and 70000 uses the 64-bit form, ending at byte 10.
    // The near-2^64 case announces a length with nothing behind it and still expects an error, not
    // needMore.
    const Case cases[] = {
        {"empty", "", Decoded::Kind::needMore, ""},
        {"one byte", "\x81", Decoded::Kind::needMore, ""},
        {"masked text", clientFrame(1, "hi"), Decoded::Kind::frame, ""},
        {"mask key incomplete", clientFrame(1, "hi").substr(0, 4), Decoded::Kind::needMore, ""},
        {"payload incomplete", clientFrame(1, "hello").substr(0, 8), Decoded::Kind::needMore, ""},
        {"16-bit length incomplete", clientFrame(1, std::string(200, 'a')).substr(0, 3), Decoded::Kind::needMore, ""},
        {"64-bit length incomplete", clientFrameAnnouncing(1, 70000, 0).substr(0, 9), Decoded::Kind::needMore, ""},
        {"RSV1", clientFrame(1, "x", true, 4), Decoded::Kind::error, "reserved bits set"},
        {"RSV3", clientFrame(1, "x", true, 1), Decoded::Kind::error, "reserved bits set"},
        {"opcode 3", clientFrame(3, "x"), Decoded::Kind::error, "unknown opcode"},
        {"opcode 11", clientFrame(11, "x"), Decoded::Kind::error, "unknown opcode"},
        {"unmasked", clientFrame(1, "x", true, 0, false), Decoded::Kind::error, "client frame not masked"},
        {"fragmented ping", clientFrame(9, "x", false), Decoded::Kind::error, "bad control frame"},
        {"ping of 126 bytes", clientFrame(9, std::string(126, 'p')), Decoded::Kind::error, "bad control frame"},
        {"close of 126 bytes", clientFrame(8, std::string(126, 'c')), Decoded::Kind::error, "bad control frame"},
        {"65537 bytes announced", clientFrameAnnouncing(1, 65537, 0), Decoded::Kind::error, "payload too large"},
        {"top bit of the 64-bit length", clientFrameAnnouncing(1, 0x8000000000000005ull, 5), Decoded::Kind::error,
         "payload too large"},
        {"length near 2^64", clientFrameAnnouncing(1, 0x7FFFFFFFFFFFFFFFull, 0), Decoded::Kind::error,
         "payload too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 65536 is the payload limit given to decode: a frame of exactly that size is accepted
        // below, while 65537 announced is refused.
        const Decoded decoded = WebSocketFrame::decode(c.bytes, 65536);
        EXPECT_EQ(decoded.kind, c.kind);
        EXPECT_STREQ(decoded.error, c.error);
    }

    const Decoded exact = WebSocketFrame::decode(clientFrame(2, std::string(65536, 'z')), 65536);
    ASSERT_EQ(exact.kind, Decoded::Kind::frame);
    EXPECT_EQ(exact.payload, std::string(65536, 'z'));
    // Bytes after the frame are left alone. bytesUsed counts only the 2-byte header, 4-byte mask
    // key and 5 payload bytes, so a caller can erase that many and decode the rest.
    const Decoded text = WebSocketFrame::decode(clientFrame(1, "hello") + "trailing", 65536);
    EXPECT_EQ(text.payload, "hello");
    EXPECT_EQ(text.bytesUsed, 2u + 4u + 5u);
    EXPECT_TRUE(text.fin);
}

TEST(Utf8Validation, StrictForms)
{
    // Strict decoding: overlong forms, surrogates, values above U+10FFFF, truncated sequences,
    // stray continuation bytes and bytes never used in UTF-8 all fail. The empty string, and
    // U+FFFF as a plain scalar value, pass.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"\xce\xba\xe1\xbd\xb9\xcf\x83\xce\xbc\xce\xb5", true}, // κόσμε
        {"\xf0\x9f\x98\x80", true},                             // U+1F600
        {"\xf4\x8f\xbf\xbf", true},                             // U+10FFFF
        {"\xef\xbf\xbf", true},                                 // U+FFFF is a valid scalar
        {"\xc0\xaf", false},                                    // overlong "/"
        {"\xe0\x80\xaf", false},
        {"\xf0\x80\x80\xaf", false},
        {"\xed\xa0\x80", false},     // UTF-16 surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xce", false},             // truncated
        {"\x80", false},             // lone continuation
        {"\xfe", false},
        {"a\xe2\x82", false},
    };
    for (const auto& [bytes, valid] : cases) {
        EXPECT_EQ(isValidUtf8(bytes), valid) << testing::PrintToString(bytes);
    }
}

// The reader's events for a byte stream, as a compact text: "m:hello" message, "p:x" ping, "c" close, "f1002" fault.
std::vector<std::string> readAll(const std::vector<std::string_view>& parts)
{
    // One reader and one buffer persist across parts, so a frame cut between two parts is decoded
    // only once the second part has been appended.
    WebSocketMessageReader reader;
    std::string buffer;
    std::vector<std::string> events;
    for (std::string_view part : parts) {
        buffer.append(part);
        while (true) {
            // Events are drained until needMore, since one part may hold several frames.
            WebSocketMessageReader::Event event = reader.next(buffer);
            using Kind = WebSocketMessageReader::Event::Kind;
            if (event.kind == Kind::needMore) {
                break;
            }
            // A failure ends reading before anything is erased; only its close code is kept, as f
            // followed by the number.
            if (event.kind == Kind::fail) {
                events.push_back("f" + std::to_string(event.closeCode));
                return events;
            }
            // Consumed bytes are erased for every non-failing event, including any kind the
            // branches below record nothing for.
            buffer.erase(0, event.consumed);
            if (event.kind == Kind::message) {
                events.push_back((event.opcode == Opcode::text ? "m:" : "b:") + event.payload);
            } else if (event.kind == Kind::ping) {
                events.push_back("p:" + event.payload);
            } else if (event.kind == Kind::close) {
                // Close returns at once, so frames queued behind it are never read, as the close
                // case expects.
                events.push_back("c");
                return events;
            }
        }
    }
    return events;
}

TEST(WebSocketMessageReading, SameEventsWholeAndSplitAtEveryByte)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> events;
    };
    // In the last case each frame is within the limit, but 40000 + 25537 = 65537 assembled bytes
    // exceed 65536 and fail with 1009. The split code point case shows UTF-8 is judged on the
    // joined message rather than per fragment.
    const Case cases[] = {
        {"two messages", clientFrame(1, "one") + clientFrame(1, "two"), {"m:one", "m:two"}},
        {"three fragments with a ping between",
         clientFrame(1, "frag", false) + clientFrame(9, "x") + clientFrame(0, "men", false) + clientFrame(0, "ted"),
         {"p:x", "m:fragmented"}},
        {"a code point split across fragments", clientFrame(1, "\xce", false) + clientFrame(0, "\xba"), {"m:\xce\xba"}},
        {"binary message", clientFrame(2, "\x01\x02"), {"b:\x01\x02"}},
        {"pong is swallowed", clientFrame(10, "x") + clientFrame(1, "a"), {"m:a"}},
        {"continuation without a start", clientFrame(0, "x"), {"f1002"}},
        {"new text while fragmenting", clientFrame(1, "a", false) + clientFrame(1, "b"), {"f1002"}},
        {"close ends reading", clientFrame(8, test::closePayload(1001)) + clientFrame(1, "late"), {"c"}},
        {"fragments beyond 65536",
         clientFrame(1, std::string(40000, 'a'), false) + clientFrame(0, std::string(25537, 'b')),
         {"f1009"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll({c.bytes}), c.events) << "whole";
        // Only the 65537-byte fragments case is over 2000 bytes, so it is checked whole only. The
        // others are fed as two parts split at each byte from 1 to size - 1, so every header and
        // payload boundary falls between parts once.
        if (c.bytes.size() > 2000) {
            continue;
        }
        for (std::size_t split = 1; split < c.bytes.size(); ++split) {
            const std::string_view all(c.bytes);
            EXPECT_EQ(readAll({all.substr(0, split), all.substr(split)}), c.events) << "split at " << split;
        }
    }
}

} // namespace
} // namespace tallyhoop
