/*
 * Builds and reads the bytes that a capacity probe exchanges with the student service. The
 * WebSocket handshake takes a key from webSocketKey, sends it in upgradeRequest, and checks the
 * reply with acceptsUpgrade using the same key. Outgoing client frames come from clientFrame, and
 * incoming bytes go through decodeServerFrame, which reports needMore until a whole frame has
 * arrived. The JSON helpers build the join body, read studentId and sessionToken from the join
 * reply, and wrap those two values in the socket's opening wsJoin message.
 */
#include "student/CapacityProbeWire.h"

#include "model/StrictJson.h"
#include "server/HttpClientWire.h"
#include "server/WebSocketAccept.h"
#include "server/WebSocketFrame.h"

#include <QByteArrayView>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tallyhoop::CapacityProbeWire {

namespace {

// Whether a comma-separated header value lists `token`, compared without case.
bool listsToken(const std::string* value, std::string_view token)
{
    // An absent header never lists anything.
    if (value == nullptr) {
        return false;
    }
    std::string_view rest(*value);
    // Each comma-separated piece is trimmed and lowered before it is compared, so `token` must be
    // given in lower case. For example, "keep-alive, Upgrade" fails on "keep-alive", then matches
    // "upgrade" on the second pass. An empty value compares "" once and then returns false.
    while (true) {
        const auto comma = rest.find(',');
        if (HttpClientWire::lowered(HttpClientWire::trimmed(rest.substr(0, comma))) == token) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(comma + 1);
    }
}

} // namespace

std::string upgradeRequest(const std::string& authority, const std::string& path, const std::string& key)
{
    // Each added header line ends in CRLF, and the last one adds the blank line that closes the
    // head.
    std::string request = HttpClientWire::requestHead("GET", authority, path);
    request.append("Upgrade: websocket\r\nConnection: Upgrade\r\n");
    request.append("Sec-WebSocket-Key: ").append(key).append("\r\n");
    request.append("Sec-WebSocket-Version: 13\r\n\r\n");
    return request;
}

std::string webSocketKey(const std::array<std::uint8_t, 16>& bytes)
{
    // Sixteen bytes always encode to 24 Base64 characters, the last two being padding.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64().toStdString();
}

bool acceptsUpgrade(const ResponseHead& head, const std::string& key)
{
    // Header names are looked up in lower case. The tokens are compared without case, but the
    // accept value must match exactly the one derived from the same key that was sent.
    const std::string* accept = head.header("sec-websocket-accept");
    return head.status == 101 && listsToken(head.header("upgrade"), "websocket") &&
           listsToken(head.header("connection"), "upgrade") && accept != nullptr && *accept == webSocketAccept(key);
}

std::string clientFrame(std::uint8_t opcode, std::string_view payload, const std::array<std::uint8_t, 4>& mask)
{
    // Only the low four bits are kept as the opcode, so a value such as 0x81 is sent as text (1).
    return WebSocketFrame::encodeMasked(static_cast<WebSocketFrame::Opcode>(opcode & 0x0F), payload, mask);
}

std::string closePayload(std::uint16_t code)
{
    // The close code goes first in network byte order: 1000 gives the bytes 0x03, 0xE8.
    return {char(code >> 8), char(code & 0xFF)};
}

ServerFrame decodeServerFrame(std::string_view bytes, std::uint64_t payloadLimit)
{
    // The decode runs in the client role, so a masked server frame is refused. For needMore and
    // error, only the kind is set. bytesUsed tells the caller how much to drop from the front of
    // its buffer.
    WebSocketFrame::Decoded decoded = WebSocketFrame::decode(bytes, payloadLimit, WebSocketFrame::Role::client);
    ServerFrame frame;
    switch (decoded.kind) {
    case WebSocketFrame::Decoded::Kind::needMore:
        frame.kind = ServerFrame::Kind::needMore;
        break;
    case WebSocketFrame::Decoded::Kind::error:
        frame.kind = ServerFrame::Kind::error;
        break;
    case WebSocketFrame::Decoded::Kind::frame:
        frame.kind = ServerFrame::Kind::frame;
        frame.fin = decoded.fin;
        frame.opcode = static_cast<std::uint8_t>(decoded.opcode);
        frame.payload = std::move(decoded.payload);
        frame.bytesUsed = decoded.bytesUsed;
        break;
    }
    return frame;
}

QByteArray joinBody(const QString& name, const QString& pin)
{
    JsonObject body;
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("pin"), pin);
    body.insert(QStringLiteral("preferredTeam"), nullptr);
    body.insert(QStringLiteral("_isTest"), true);
    return JsonValue(std::move(body)).serialized(JsonFormat::compact);
}

std::optional<std::pair<QString, QString>> readJoinReply(const QByteArray& body)
{
    try {
        // Any DecodingError from the parse or from the reader turns into nothing; other exceptions
        // are not caught.
        const JsonValue value = JsonValue::parse(body);
        const JsonObjectReader reader(value);
        return std::make_pair(reader.requiredString(QStringLiteral("studentId")),
                              reader.requiredString(QStringLiteral("sessionToken")));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

QByteArray wsJoinText(const QString& studentId, const QString& sessionToken)
{
    QByteArray text("{\"type\":\"wsJoin\",\"payload\":{\"studentId\":");
    text += JsonValue(studentId).serialized(JsonFormat::compact);
    text += ",\"sessionToken\":";
    text += JsonValue(sessionToken).serialized(JsonFormat::compact);
    text += "}}";
    return text;
}

} // namespace tallyhoop::CapacityProbeWire
