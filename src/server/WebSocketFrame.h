#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The RFC 6455 frame codec, for both ends of a socket: the server reads masked client frames and writes unmasked ones;
// a client (the capacity test's probes) does the opposite.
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

// The end of the socket that reads or writes.
enum class Role
{
    server,
    client
};

// Decodes the frame at the front of `bytes` as `role` reads it: frames reaching a server must be masked, frames
// reaching a client must not be. Payloads above `payloadLimit` are refused.
Decoded decode(std::string_view bytes, std::uint64_t payloadLimit, Role role = Role::server);

// One final, unmasked frame: the server never fragments and never masks.
std::string encode(Opcode opcode, std::string_view payload);
// One final client frame, masked with `mask` as every client frame must be.
std::string encodeMasked(Opcode opcode, std::string_view payload, const std::array<std::uint8_t, 4>& mask);

} // namespace tallyhoop::WebSocketFrame
