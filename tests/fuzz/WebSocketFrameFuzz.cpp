// libFuzzer target: the frame decoder and message reader over arbitrary bytes, with an encode round trip.
#include "server/Utf8.h"
#include "server/WebSocketFrame.h"
#include "server/WebSocketMessageReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    using tallyhoop::WebSocketFrame::Decoded;

    // decode is given 65536 as its payload limit; a decoded frame must keep to it and never claim
    // more bytes than the input held.
    const Decoded decoded = tallyhoop::WebSocketFrame::decode(input, 65536);
    if (decoded.kind == Decoded::Kind::frame) {
        if (decoded.bytesUsed > size || decoded.payload.size() > 65536) {
            std::abort();
        }
        const std::string encoded = tallyhoop::WebSocketFrame::encode(decoded.opcode, decoded.payload);
        // Re-encoding must give at least the payload plus the two-byte minimum frame header,
        // whatever opcode was decoded.
        if (encoded.size() < decoded.payload.size() + 2) {
            std::abort();
        }
    }

    tallyhoop::WebSocketMessageReader reader;
    std::string buffer(input);
    using Kind = tallyhoop::WebSocketMessageReader::Event::Kind;
    // Events are taken until the reader needs more bytes, fails or sees a close; every other event
    // must consume a nonzero prefix inside the buffer, which keeps the loop finite, and message
    // payloads also go through the UTF-8 check.
    while (true) {
        auto event = reader.next(buffer);
        if (event.kind == Kind::needMore || event.kind == Kind::fail || event.kind == Kind::close) {
            break;
        }
        if (event.consumed == 0 || event.consumed > buffer.size() || event.payload.size() > 65536) {
            std::abort();
        }
        if (event.kind == Kind::message) {
            (void)tallyhoop::isValidUtf8(event.payload);
        }
        buffer.erase(0, event.consumed);
    }
    return 0;
}
