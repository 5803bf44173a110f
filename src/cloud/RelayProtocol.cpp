/*
 * Builds and reads the texts of the relay's control socket. Outgoing messages wrap a payload in a
 * type envelope and are written as compact JSON. The room token is percent-encoded byte by byte
 * into the control URL. Incoming apiProxy messages go through readApiProxy, which checks each
 * field, runs the path through isAllowedPath and holds the body to a size limit before returning a
 * ProxyRequest. apiProxyResponseText wraps the local server's answer for the way back. None of the
 * functions keep state between calls.
 */
#include "cloud/RelayProtocol.h"

#include "server/HttpParser.h"

#include <QJsonDocument>

#include <cmath>

namespace tallyhoop::RelayProtocol {

namespace {

// Tests bytes by value, so UTF-8 lead and continuation bytes (0x80 and up) never count as
// alphanumeric and are always encoded.
bool isAsciiAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        // Below 0x20 or DEL covers CR and LF, which could end a header line. The category test
        // adds the other Unicode control characters, such as U+0080 to U+009F.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control) {
            return true;
        }
    }
    return false;
}

bool isAllowedPath(const QString& path)
{
    // The raw test catches a literal "..". The decoded tests below catch one spelled with escapes:
    // "/api/%2E%2E/x" decodes to "/api/../x" and is refused.
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QStringLiteral(".."))) {
        return false;
    }
    const QByteArray raw = path.toUtf8();
    const std::optional<std::string> decoded =
        http::percentDecode(std::string_view(raw.constData(), std::size_t(raw.size())));
    // An escape that fails to decode refuses the path. After one decoding, a remaining "%2e" in
    // any case means a doubly encoded dot: "/api/%252e" decodes to "/api/%2e" and is refused.
    if (!decoded || decoded->find("..") != std::string::npos ||
        QByteArray::fromStdString(*decoded).toLower().contains("%2e")) {
        return false;
    }
    // Prefixes are matched on the raw path including their trailing slash, so "/api" alone or
    // "/apix/" is refused.
    for (const char* prefix : {"/api/", "/deckimage/", "/r/"}) {
        if (path.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

QByteArray compact(const QJsonObject& object)
{
    // Compact output has no whitespace or newlines, so each message is a single line of text.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject envelope(const QString& type, const QJsonObject& payload)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}};
}

} // namespace

// Works on UTF-8 bytes, not characters. "a b" gives "a%20b", and "é" (bytes C3 A9) gives "%C3%A9".
QString encodeRoomToken(const QString& token)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString encoded;
    for (const char byte : token.toUtf8()) {
        if (isAsciiAlphanumeric(byte)) {
            encoded.append(QLatin1Char(byte));
        } else {
            // The unsigned cast keeps bytes from 0x80 upward within 0..255, so both nibbles index
            // kHex inside its 16 digits.
            const auto value = static_cast<unsigned char>(byte);
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(kHex[value >> 4]));
            encoded.append(QLatin1Char(kHex[value & 0x0F]));
        }
    }
    return encoded;
}

QString buildRelayURL(const QString& controlUrl, const std::optional<QString>& roomToken)
{
    if (!roomToken) {
        return controlUrl;
    }
    // The room is the only query parameter added; controlUrl is appended to exactly as given.
    return controlUrl + QStringLiteral("?room=") + encodeRoomToken(*roomToken);
}

QByteArray helloText(const QString& localServerBase, const std::optional<QString>& roomToken)
{
    QJsonObject payload{{QStringLiteral("macHTTPBase"), localServerBase}};
    if (roomToken) {
        payload.insert(QStringLiteral("roomToken"), *roomToken);
    }
    return compact(envelope(QStringLiteral("controllerHello"), payload));
}

// The text is parsed and rewritten rather than patched, so its original spacing and key order may
// not survive, and an existing "_to" is overwritten.
QByteArray addressedText(const QByteArray& text, const QString& studentId)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        return {};
    }
    QJsonObject object = document.object();
    object.insert(QStringLiteral("_to"), studentId);
    return compact(object);
}

std::optional<qint64> integralCount(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Beyond 2^53 a double no longer tells integers apart; no relay counts that many students.
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9007199254740992.0) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

std::optional<ProxyRequest> readApiProxy(const QJsonObject& message)
{
    const QJsonValue payloadValue = message.value(QStringLiteral("payload"));
    if (!payloadValue.isObject()) {
        return std::nullopt;
    }
    const QJsonObject payload = payloadValue.toObject();
    const QJsonValue id = payload.value(QStringLiteral("id"));
    const QJsonValue method = payload.value(QStringLiteral("method"));
    const QJsonValue path = payload.value(QStringLiteral("path"));
    if (!id.isString() || !method.isString() || !path.isString()) {
        return std::nullopt;
    }
    // The check ignores case, but the request keeps the method as received: "post" passes and is
    // replayed as "post".
    const QString upperMethod = method.toString().toUpper();
    if (upperMethod != QStringLiteral("GET") && upperMethod != QStringLiteral("POST") &&
        upperMethod != QStringLiteral("HEAD")) {
        return std::nullopt;
    }
    if (!isAllowedPath(path.toString())) {
        return std::nullopt;
    }
    ProxyRequest request{id.toString(), method.toString(), path.toString(), {}, {}};
    const QJsonValue contentType = payload.value(QStringLiteral("contentType"));
    if (contentType.isString()) {
        // A contentType that is present but not a string is simply ignored, while a string with a
        // control character refuses the whole call.
        if (hasControlCharacter(contentType.toString())) {
            return std::nullopt;
        }
        request.contentType = contentType.toString();
    }
    const QJsonValue body = payload.value(QStringLiteral("bodyB64"));
    if (body.isString() && !body.toString().isEmpty()) {
        const QString text = body.toString();
        // The length is checked on the text before decoding. 349528 is 4 × 87382, the Base64
        // length of 262,144 bytes, so anything longer is refused without being decoded.
        if (text.size() > kMaxProxyBodyBase64) {
            return std::nullopt;
        }
        // A body that is not Base64 is left out; the call still goes.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            request.body = *decoded;
        }
    }
    return request;
}

QByteArray apiProxyResponseText(const QString& id, int status, const QString& contentType, const QByteArray& body)
{
    // "bodyB64" is always present, as an empty string when the reply had no body.
    const QJsonObject payload{{QStringLiteral("id"), id},
                              {QStringLiteral("status"), status},
                              {QStringLiteral("contentType"), contentType},
                              {QStringLiteral("bodyB64"), QString::fromLatin1(body.toBase64())}};
    return compact(envelope(QStringLiteral("apiProxyResponse"), payload));
}

} // namespace tallyhoop::RelayProtocol
