#pragma once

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

struct ResponseHead
{
    int status = -1;
    std::map<std::string, std::string> headers; // lower-case names, values trimmed; a repeated name keeps the last

    const std::string* header(const std::string& name) const;
    // Nothing when absent; also nothing (with `valid` false) when it is not a plain decimal number.
    std::optional<std::size_t> contentLength(bool* valid = nullptr) const;
};

// The head without its blank line. Nothing when it does not start with an "HTTP/1.x" status line carrying a
// three-digit status, or a header line has no colon.
std::optional<ResponseHead> parseResponseHead(std::string_view head);

// "host:port", with an IPv6 literal in brackets.
std::string authority(const QString& host, std::uint16_t port);

std::string getRequest(const std::string& authority, const std::string& path);
std::string postJsonRequest(const std::string& authority, const std::string& path, const QByteArray& body);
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
