#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The RFC 6455 frame codec as this server reads client frames and writes its own.
namespace tallyhoop::WebSocketFrame {

enum class Opcode : std::uint8_t
{
    continuation = 0,
    text = 1,
    binary = 2,
    close = 8,
    ping = 9,
    pong = 10
};

std::optional<Opcode> opcodeFromRaw(std::uint8_t raw);
bool isControl(Opcode opcode);

struct Decoded
{
    enum class Kind
    {
        frame,
        needMore,
        error
    };
    Kind kind = Kind::needMore;
    bool fin = false;
    Opcode opcode = Opcode::continuation;
    std::string payload; // unmasked
    std::size_t bytesUsed = 0;
    const char* error = ""; // "reserved bits set", "unknown opcode", …
};

// Decodes the frame at the front of `bytes`. Client frames must be masked; payloads above `payloadLimit` are refused.
Decoded decode(std::string_view bytes, std::uint64_t payloadLimit);

// One final, unmasked frame: the server never fragments and never masks.
std::string encode(Opcode opcode, std::string_view payload);

} // namespace tallyhoop::WebSocketFrame
