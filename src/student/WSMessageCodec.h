#pragma once

// The wire form of the student protocol: every message is one JSON object {"type": word, "payload": record} sent as
// one WebSocket text message. Records are written with their field names as keys; an optional field without a value
// is left out (never null), a list is always written ([] when empty), and integers are plain digits — the protocol
// carries no floating-point numbers and no dates.
//
// Readers are strict: a required key that is missing, null or of another type, an optional key of another type, a
// number with a fraction or exponent where an integer belongs, or an integer outside 64 bits refuses the whole record
// (DecodingError). Keys a record does not list are ignored.

#include "engine/StudentMessages.h"
#include "model/StrictJson.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

namespace tallyhoop {

// The reply to "ping", written unchanged; "pong" is not a message kind and never goes through the envelope writer.
inline constexpr char kPongText[] = R"({"type":"pong","payload":{}})";

// The body of POST /api/join; it never travels inside an envelope. "_isTest" is its wire key for `isTest`.
struct JoinPayload
{
    QString name;
    QString pin;
    std::optional<QString> preferredTeam;
    std::optional<bool> isTest;

    bool operator==(const JoinPayload&) const = default;
};

// The opening message of a student socket. Its payload is read key by key, not as a record: a "sessionToken" of any
// type other than text counts as absent.
struct WsJoinRequest
{
    QString studentId;
    std::optional<QString> sessionToken;

    bool operator==(const WsJoinRequest&) const = default;
};

// What a student may send that the application acts on; everything else is ignored.
using StudentMessage =
    std::variant<WsJoinRequest, AnswerPayload, BuzzPayload, FinalWagerPayload, FinalAnswerPayload, PingPayload>;

// Writing. A payload's object: any message kind, or the join body.
JsonObject payloadJson(const WSMessage& message);
JsonObject payloadJson(const JoinPayload& payload);

// The envelope object {"type", "payload"} of a message; every kind can be written, the student kinds included.
JsonObject envelope(const WSMessage& message);
// The envelope as compact UTF-8 JSON text, ready to send; nothing when writing fails (the message is then not sent).
std::optional<QByteArray> envelopeText(const WSMessage& message);

// Reading an HTTP body (UTF-8 JSON text) as the join body or an answer; nothing when the text is not JSON or the
// record is refused.
template <typename Record> std::optional<Record> decodePayload(QByteArrayView utf8);
extern template std::optional<JoinPayload> decodePayload<JoinPayload>(QByteArrayView utf8);
extern template std::optional<AnswerPayload> decodePayload<AnswerPayload>(QByteArrayView utf8);

// Any of the 17 kinds from envelope text, as a client of the protocol reads it (a "ping" needs no payload);
// nothing when the text is not an envelope of a known kind with a readable payload. The student's reader below is
// this reader narrowed to the student kinds, plus "wsJoin".
std::optional<WSMessage> readEnvelope(QByteArrayView utf8);

// A student's message by the ignore rules: nothing for text that is not a JSON object with a text "type", for a word
// other than "wsJoin", "answer", "buzz", "finalWager", "finalAnswer" and "ping", and for a payload that is missing,
// not an object or refused by its reader. "ping" is taken whatever its payload. Other top-level keys (such as a
// relay's "_to") are ignored.
std::optional<StudentMessage> readStudentMessage(QByteArrayView utf8);
// The same rules on a message already parsed (the relay client parses what it receives).
std::optional<StudentMessage> readStudentMessage(const JsonValue& message);

} // namespace tallyhoop
