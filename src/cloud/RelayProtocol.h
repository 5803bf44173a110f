#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The wire of the relay's control socket: its address, the texts the application writes and how it reads what the
// relay sends. Every message is one JSON object with "type" and "payload", written compactly in any key order.
namespace tallyhoop::RelayProtocol {

inline constexpr char kPingText[] = R"({"type":"relayPing","payload":{}})";

// ASCII letters and digits as they are; every other byte of the UTF-8 as "%" and two upper-case hex digits. (Qt's
// own encoder would leave "-._~" alone, which the relay does not expect.)
QString encodeRoomToken(const QString& token);
// The control socket's address, with "?room=" and the encoded token when there is one.
QString buildRelayURL(const QString& controlUrl, const std::optional<QString>& roomToken);

QByteArray helloText(const QString& localServerBase, const std::optional<QString>& roomToken);
// The text with the top-level key "_to" set to the id; empty when the text is not a JSON object.
QByteArray addressedText(const QByteArray& text, const QString& studentId);
// A count only when the value is an integral JSON number: 2.5, "3" and the like give nothing.
std::optional<qint64> integralCount(const QJsonValue& value);

// A student's HTTP call as the replay takes it.
struct ProxyRequest
{
    QString id;
    QString method; // as received
    QString path;   // as received
    QString contentType;
    QByteArray body;
};

// The largest "bodyB64" read: the Base64 of the local server's largest request body (262,144 bytes).
inline constexpr qsizetype kMaxProxyBodyBase64 = 349528;

// The call to replay, or nothing when it is refused: no payload object; "id", "method" or "path" missing or not
// text; a method other than GET, POST or HEAD in any case; a path not under "/api/", "/deckimage/" or "/r/"
// (case-sensitive); a path holding "..", one that does not percent-decode to UTF-8, or one whose decoded form holds
// ".." or still an encoded dot; a content type with a control character (it would add a header); an oversized body.
std::optional<ProxyRequest> readApiProxy(const QJsonObject& message);

QByteArray apiProxyResponseText(const QString& id, int status, const QString& contentType, const QByteArray& body);

} // namespace tallyhoop::RelayProtocol
