#pragma once

#include "server/HttpClientWire.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The bytes the capacity test's probes write and read: HTTP/1.1 requests and response heads, the WebSocket client
// handshake and client frames, server frames, and the JSON of the join and the socket's opening message.
namespace tallyhoop::CapacityProbeWire {

// The HTTP/1.1 client pieces are shared with the relay's replay of student calls.
using HttpClientWire::authority;
using HttpClientWire::getRequest;
using HttpClientWire::parseResponseHead;
using HttpClientWire::postJsonRequest;
using HttpClientWire::ResponseHead;

std::string upgradeRequest(const std::string& authority, const std::string& path, const std::string& key);

// Base64 of 16 bytes, the Sec-WebSocket-Key.
std::string webSocketKey(const std::array<std::uint8_t, 16>& bytes);
// A 101 that agrees to the upgrade and answers the key with the matching Sec-WebSocket-Accept.
bool acceptsUpgrade(const ResponseHead& head, const std::string& key);

inline constexpr std::uint8_t kContinuationFrame = 0;
inline constexpr std::uint8_t kTextFrame = 1;
inline constexpr std::uint8_t kBinaryFrame = 2;
inline constexpr std::uint8_t kCloseFrame = 8;
inline constexpr std::uint8_t kPingFrame = 9;
inline constexpr std::uint8_t kPongFrame = 10;

// One final client frame, masked with `mask` as every client frame must be.
std::string clientFrame(std::uint8_t opcode, std::string_view payload, const std::array<std::uint8_t, 4>& mask);
std::string closePayload(std::uint16_t code);

struct ServerFrame
{
    enum class Kind
    {
        frame,
        needMore,
        error
    };
    Kind kind = Kind::needMore;
    bool fin = false;
    std::uint8_t opcode = 0;
    std::string payload;
    std::size_t bytesUsed = 0;
};

// The frame at the front of `bytes`. Server frames are never masked; reserved bits, unknown opcodes, fragmented or
// long control frames and payloads above `payloadLimit` are errors.
ServerFrame decodeServerFrame(std::string_view bytes, std::uint64_t payloadLimit);

// The join body: "name", "pin", "preferredTeam" null and "_isTest" true, compact.
QByteArray joinBody(const QString& name, const QString& pin);
// "studentId" and "sessionToken" of a join reply; nothing unless the body is a JSON object holding both as strings.
std::optional<std::pair<QString, QString>> readJoinReply(const QByteArray& body);
// {"type":"wsJoin","payload":{"studentId":…,"sessionToken":…}} in that key order, both values written as JSON
// strings (escaped), so whatever the server handed out cannot change the message's shape.
QByteArray wsJoinText(const QString& studentId, const QString& sessionToken);

} // namespace tallyhoop::CapacityProbeWire
