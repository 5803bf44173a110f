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

// Writing. Each record as its JSON object.
JsonObject payloadJson(const QuestionPayload& payload);
JsonObject payloadJson(const TickPayload& payload);
JsonObject payloadJson(const RevealPayload& payload);
JsonObject payloadJson(const TeamScoreEntry& entry);
JsonObject payloadJson(const IndividualScoreEntry& entry);
JsonObject payloadJson(const ScoresPayload& payload);
JsonObject payloadJson(const GameOverPayload& payload);
JsonObject payloadJson(const KickedPayload& payload);
JsonObject payloadJson(const BuzzResultPayload& payload);
JsonObject payloadJson(const JoinedPayload& payload);
JsonObject payloadJson(const WaitingPayload& payload);
JsonObject payloadJson(const AnswerAckPayload& payload);
JsonObject payloadJson(const FinalRoundPayload& payload);
JsonObject payloadJson(const ApprovalRosterPayload& payload);
JsonObject payloadJson(const AnswerPayload& payload);
JsonObject payloadJson(const BuzzPayload& payload);
JsonObject payloadJson(const FinalWagerPayload& payload);
JsonObject payloadJson(const FinalAnswerPayload& payload);
JsonObject payloadJson(const PingPayload& payload);
JsonObject payloadJson(const JoinPayload& payload);
JsonObject payloadJson(const WSMessage& message);

// The envelope object {"type", "payload"} of a message; every kind can be written, the student kinds included.
JsonObject envelope(const WSMessage& message);
// The envelope as compact UTF-8 JSON text, ready to send; nothing when writing fails (the message is then not sent).
std::optional<QByteArray> envelopeText(const WSMessage& message);

// Reading one record from a JSON value; throws DecodingError. Defined for every payload record, the two score
// entries and JoinPayload.
template <typename Record> Record readPayload(const JsonValue& value, const QString& path = {});
template <> QuestionPayload readPayload<QuestionPayload>(const JsonValue& value, const QString& path);
template <> TickPayload readPayload<TickPayload>(const JsonValue& value, const QString& path);
template <> RevealPayload readPayload<RevealPayload>(const JsonValue& value, const QString& path);
template <> TeamScoreEntry readPayload<TeamScoreEntry>(const JsonValue& value, const QString& path);
template <> IndividualScoreEntry readPayload<IndividualScoreEntry>(const JsonValue& value, const QString& path);
template <> ScoresPayload readPayload<ScoresPayload>(const JsonValue& value, const QString& path);
template <> GameOverPayload readPayload<GameOverPayload>(const JsonValue& value, const QString& path);
template <> KickedPayload readPayload<KickedPayload>(const JsonValue& value, const QString& path);
template <> BuzzResultPayload readPayload<BuzzResultPayload>(const JsonValue& value, const QString& path);
template <> JoinedPayload readPayload<JoinedPayload>(const JsonValue& value, const QString& path);
template <> WaitingPayload readPayload<WaitingPayload>(const JsonValue& value, const QString& path);
template <> AnswerAckPayload readPayload<AnswerAckPayload>(const JsonValue& value, const QString& path);
template <> FinalRoundPayload readPayload<FinalRoundPayload>(const JsonValue& value, const QString& path);
template <> ApprovalRosterPayload readPayload<ApprovalRosterPayload>(const JsonValue& value, const QString& path);
template <> AnswerPayload readPayload<AnswerPayload>(const JsonValue& value, const QString& path);
template <> BuzzPayload readPayload<BuzzPayload>(const JsonValue& value, const QString& path);
template <> FinalWagerPayload readPayload<FinalWagerPayload>(const JsonValue& value, const QString& path);
template <> FinalAnswerPayload readPayload<FinalAnswerPayload>(const JsonValue& value, const QString& path);
template <> PingPayload readPayload<PingPayload>(const JsonValue& value, const QString& path);
template <> JoinPayload readPayload<JoinPayload>(const JsonValue& value, const QString& path);

// Reading one record from UTF-8 JSON text (an HTTP body); nothing when the text is not JSON or the record is refused.
template <typename Record> std::optional<Record> decodePayload(QByteArrayView utf8)
{
    try {
        return readPayload<Record>(JsonValue::parse(utf8));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// The message of `kind` read from its payload value; throws DecodingError.
WSMessage readMessage(WSMessageKind kind, const JsonValue& payload);
// The kind named by a "type" word, compared exactly (case-sensitive); nothing for "pong", "wsJoin" or any other word.
std::optional<WSMessageKind> messageKindForWord(QStringView word);
// Any of the 17 kinds from envelope text, as a client of the protocol reads it (a "ping" needs no payload);
// nothing when the text is not an envelope of a known kind with a readable payload.
std::optional<WSMessage> readEnvelope(QByteArrayView utf8);

// A student's message by the ignore rules: nothing for text that is not a JSON object with a text "type", for a word
// other than "wsJoin", "answer", "buzz", "finalWager", "finalAnswer" and "ping", and for a payload that is missing,
// not an object or refused by its reader. "ping" is taken whatever its payload. Other top-level keys (such as a
// relay's "_to") are ignored.
std::optional<StudentMessage> readStudentMessage(QByteArrayView utf8);
// The same rules on a message already parsed (the relay client parses what it receives).
std::optional<StudentMessage> readStudentMessage(const JsonValue& message);

} // namespace tallyhoop
