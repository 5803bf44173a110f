#include "student/CapacityProbeWire.h"

#include "model/StrictJson.h"
#include "server/WebSocketAccept.h"
#include "server/WebSocketFrame.h"

#include <QByteArrayView>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tallyhoop::CapacityProbeWire {

namespace {

std::string lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

std::string_view trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Whether a comma-separated header value lists `token`, compared without case.
bool listsToken(const std::string* value, std::string_view token)
{
    if (value == nullptr) {
        return false;
    }
    std::string_view rest(*value);
    while (true) {
        const auto comma = rest.find(',');
        if (lower(trimmed(rest.substr(0, comma))) == token) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(comma + 1);
    }
}

std::string requestHead(std::string_view method, const std::string& authority, const std::string& path)
{
    std::string head;
    head.append(method).append(" ").append(path).append(" HTTP/1.1\r\n");
    head.append("Host: ").append(authority).append("\r\n");
    return head;
}

} // namespace

const std::string* ResponseHead::header(const std::string& name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? nullptr : &it->second;
}

std::optional<std::size_t> ResponseHead::contentLength(bool* valid) const
{
    if (valid != nullptr) {
        *valid = true;
    }
    const std::string* value = header("content-length");
    if (value == nullptr) {
        return std::nullopt;
    }
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    if (value->empty() || error != std::errc() || end != value->data() + value->size()) {
        if (valid != nullptr) {
            *valid = false;
        }
        return std::nullopt;
    }
    return length;
}

std::optional<ResponseHead> parseResponseHead(std::string_view head)
{
    const auto lineEnd = head.find("\r\n");
    const std::string_view statusLine = head.substr(0, lineEnd);
    // "HTTP/1.1 200 OK": the reason may be empty, the status is exactly three digits.
    if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || statusLine[8] != ' ' ||
        (statusLine.size() > 12 && statusLine[12] != ' ')) {
        return std::nullopt;
    }
    int status = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(statusLine[i]))) {
            return std::nullopt;
        }
        status = status * 10 + (statusLine[i] - '0');
    }
    ResponseHead result;
    result.status = status;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return std::nullopt;
        }
        result.headers[lower(line.substr(0, colon))] = std::string(trimmed(line.substr(colon + 1)));
    }
    return result;
}

std::string authority(const QString& host, std::uint16_t port)
{
    const std::string text = host.toStdString();
    const bool ipv6 = text.find(':') != std::string::npos;
    return (ipv6 ? "[" + text + "]" : text) + ":" + std::to_string(port);
}

std::string getRequest(const std::string& authority, const std::string& path)
{
    return requestHead("GET", authority, path) + "Connection: close\r\n\r\n";
}

std::string postJsonRequest(const std::string& authority, const std::string& path, const QByteArray& body)
{
    std::string request = requestHead("POST", authority, path);
    request.append("Content-Type: application/json\r\n");
    request.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    request.append("Connection: close\r\n\r\n");
    request.append(body.constData(), std::size_t(body.size()));
    return request;
}

std::string upgradeRequest(const std::string& authority, const std::string& path, const std::string& key)
{
    std::string request = requestHead("GET", authority, path);
    request.append("Upgrade: websocket\r\nConnection: Upgrade\r\n");
    request.append("Sec-WebSocket-Key: ").append(key).append("\r\n");
    request.append("Sec-WebSocket-Version: 13\r\n\r\n");
    return request;
}

std::string webSocketKey(const std::array<std::uint8_t, 16>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64().toStdString();
}

bool acceptsUpgrade(const ResponseHead& head, const std::string& key)
{
    const std::string* accept = head.header("sec-websocket-accept");
    return head.status == 101 && listsToken(head.header("upgrade"), "websocket") &&
           listsToken(head.header("connection"), "upgrade") && accept != nullptr && *accept == webSocketAccept(key);
}

std::string clientFrame(std::uint8_t opcode, std::string_view payload, const std::array<std::uint8_t, 4>& mask)
{
    return WebSocketFrame::encodeMasked(static_cast<WebSocketFrame::Opcode>(opcode & 0x0F), payload, mask);
}

std::string closePayload(std::uint16_t code)
{
    return {char(code >> 8), char(code & 0xFF)};
}

ServerFrame decodeServerFrame(std::string_view bytes, std::uint64_t payloadLimit)
{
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
