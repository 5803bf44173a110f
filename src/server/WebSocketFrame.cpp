/*
 * Decodes one WebSocket frame from the front of a byte buffer and encodes single final frames.
 * decode checks the header in a fixed order (reserved bits, opcode, mask bit against the role,
 * length form, control-frame rules, payload limit), and returns needMore whenever the buffer stops
 * before the part it needs, so the caller can retry with more bytes. A decoded frame reports the
 * bytes it used, which the caller drops before decoding the next. encode and encodeMasked share
 * frameHead for the first byte and the length field.
 */
#include "server/WebSocketFrame.h"

namespace tallyhoop::WebSocketFrame {

namespace {

// Builds an error result; the reason pointer is stored as given, so callers pass string literals.
Decoded failure(const char* reason)
{
    Decoded result;
    result.kind = Decoded::Kind::error;
    result.error = reason;
    return result;
}

// Read as unsigned so that shifts and XOR on bytes above 0x7F do not sign-extend.
std::uint8_t byteAt(std::string_view bytes, std::size_t index)
{
    return static_cast<std::uint8_t>(bytes[index]);
}

} // namespace

// Only the six values of Opcode pass; 3 to 7 and 11 to 15 give nullopt, which decode reports as an
// unknown opcode.
std::optional<Opcode> opcodeFromRaw(std::uint8_t raw)
{
    switch (raw) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
        return static_cast<Opcode>(raw);
    default:
        return std::nullopt;
    }
}

bool isControl(Opcode opcode)
{
    return opcode == Opcode::close || opcode == Opcode::ping || opcode == Opcode::pong;
}

Decoded decode(std::string_view bytes, std::uint64_t payloadLimit, Role role)
{
    // A default Decoded is needMore, so a buffer shorter than the two fixed header bytes asks for
    // more.
    if (bytes.size() < 2) {
        return {};
    }
    const std::uint8_t first = byteAt(bytes, 0);
    const std::uint8_t second = byteAt(bytes, 1);
    // 0x70 covers the three reserved bits; a frame with any of them set is refused.
    if ((first & 0x70) != 0) {
        return failure("reserved bits set");
    }
    const std::optional<Opcode> opcode = opcodeFromRaw(first & 0x0F);
    if (!opcode) {
        return failure("unknown opcode");
    }
    // The mask bit must match the role: set on frames a server reads, clear on frames a client
    // reads.
    const bool masked = (second & 0x80) != 0;
    if (role == Role::server && !masked) {
        return failure("client frame not masked");
    }
    if (role == Role::client && masked) {
        return failure("server frame masked");
    }
    const bool fin = (first & 0x80) != 0;

    // The 7-bit length field, where 126 and 127 announce a 16-bit or 64-bit length after the two
    // fixed bytes.
    std::uint64_t length = second & 0x7F;
    std::size_t headerSize = 2;
    if (length == 127) {
        if (bytes.size() < 10) {
            return {};
        }
        std::uint64_t raw = 0;
        // Eight bytes, most significant first.
        for (std::size_t i = 2; i < 10; ++i) {
            raw = (raw << 8) | byteAt(bytes, i);
        }
        // Compared before any arithmetic: a length near 2^64 must not wrap the sums below.
        if ((raw >> 63) != 0 || raw > payloadLimit) {
            return failure("payload too large");
        }
        length = raw;
        headerSize = 10;
    } else if (length == 126) {
        if (bytes.size() < 4) {
            return {};
        }
        // Two bytes, most significant first; for example 0x01 0x2C gives 300.
        length = (static_cast<std::uint64_t>(byteAt(bytes, 2)) << 8) | byteAt(bytes, 3);
        headerSize = 4;
    }
    // Tests the raw 7-bit field, so a control frame using any extended length form is refused even
    // when its value is small.
    if (isControl(*opcode) && (!fin || (second & 0x7F) >= 126)) {
        return failure("bad control frame");
    }
    // Covers the 7-bit and 16-bit forms; the 64-bit form was checked above.
    if (length > payloadLimit) {
        return failure("payload too large");
    }
    const std::size_t maskBytes = masked ? 4 : 0;
    // For example, a masked 300-byte payload needs 4 header bytes, 4 mask bytes and 300 payload
    // bytes, 308 in total.
    const std::size_t total = headerSize + maskBytes + static_cast<std::size_t>(length);
    if (bytes.size() < total) {
        return {};
    }
    const std::size_t maskAt = headerSize;
    const std::size_t payloadAt = headerSize + maskBytes;
    Decoded result;
    result.kind = Decoded::Kind::frame;
    result.fin = fin;
    result.opcode = *opcode;
    if (masked) {
        result.payload.resize(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < result.payload.size(); ++i) {
            // Each payload byte is XORed with mask byte i % 4, cycling through the four mask
            // bytes.
            result.payload[i] = static_cast<char>(byteAt(bytes, payloadAt + i) ^ byteAt(bytes, maskAt + (i % 4)));
        }
    } else {
        result.payload.assign(bytes.substr(payloadAt, static_cast<std::size_t>(length)));
    }
    result.bytesUsed = total;
    return result;
}

namespace {

// The first byte and the length field; `maskBit` is 0x80 for a client frame.
std::string frameHead(Opcode opcode, std::uint64_t length, std::uint8_t maskBit, std::size_t reserve)
{
    std::string frame;
    frame.reserve(reserve);
    // 0x80 sets FIN, so every encoded frame is final; the opcode fills the low bits.
    frame.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
    // For example, 100 fits the 7-bit field, while 300 is written as 126 followed by 0x01 0x2C.
    if (length <= 125) {
        frame.push_back(static_cast<char>(maskBit | length));
    } else if (length <= 0xFFFF) {
        frame.push_back(static_cast<char>(maskBit | 126));
        frame.push_back(static_cast<char>((length >> 8) & 0xFF));
        frame.push_back(static_cast<char>(length & 0xFF));
    } else {
        frame.push_back(static_cast<char>(maskBit | 127));
        // Eight length bytes, most significant first.
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame.push_back(static_cast<char>((length >> shift) & 0xFF));
        }
    }
    return frame;
}

} // namespace

std::string encode(Opcode opcode, std::string_view payload)
{
    // Ten bytes cover the longest header, so appending the payload does not reallocate.
    std::string frame = frameHead(opcode, payload.size(), 0, payload.size() + 10);
    frame.append(payload);
    return frame;
}

std::string encodeMasked(Opcode opcode, std::string_view payload, const std::array<std::uint8_t, 4>& mask)
{
    // Fourteen bytes cover the longest header plus the four mask bytes.
    std::string frame = frameHead(opcode, payload.size(), 0x80, payload.size() + 14);
    frame.append(reinterpret_cast<const char*>(mask.data()), mask.size());
    for (std::size_t i = 0; i < payload.size(); ++i) {
        frame.push_back(static_cast<char>(static_cast<std::uint8_t>(payload[i]) ^ mask[i % 4]));
    }
    return frame;
}

} // namespace tallyhoop::WebSocketFrame
