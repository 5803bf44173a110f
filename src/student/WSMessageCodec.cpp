/*
 * Maps each payload record to its JSON keys through the jsonFields overloads, which the generic
 * readRecord and writeRecord use in both directions, and builds the envelope writer and readers on
 * top of them. Writing visits the WSMessage variant, names the kind by its type word and nests the
 * record under "payload". Reading parses the text, checks the envelope's shape, finds the kind
 * from its type word, filters it against a set of accepted kinds, and dispatches by kind index to
 * the matching record reader. Every DecodingError along the way becomes nothing. The student
 * reader first sends "wsJoin" to a hand-written key-by-key reader, then narrows the general reader
 * to the kinds StudentMessage shares with WSMessage.
 */
#include "student/WSMessageCodec.h"

#include "model/JsonRecord.h"

#include <array>
#include <exception>
#include <type_traits>
#include <utility>

namespace tallyhoop {

// The payload records, each described once for both directions. Keys equal the field names but for the join body's
// test flag.

auto jsonFields(std::type_identity<QuestionPayload>)
{
    // Each jsonField pairs a wire key with the member it is read into and written from; the
    // type_identity tag picks the overload by record type without needing a value of that type.
    return std::tuple{
        jsonField(u"text", &QuestionPayload::text),           jsonField(u"choices", &QuestionPayload::choices),
        jsonField(u"timeLimit", &QuestionPayload::timeLimit), jsonField(u"pointValue", &QuestionPayload::pointValue),
        jsonField(u"gameType", &QuestionPayload::gameType),   jsonField(u"imageURL", &QuestionPayload::imageURL),
        jsonField(u"serial", &QuestionPayload::serial),
    };
}

auto jsonFields(std::type_identity<TickPayload>)
{
    return std::tuple{jsonField(u"remaining", &TickPayload::remaining)};
}

auto jsonFields(std::type_identity<RevealPayload>)
{
    return std::tuple{jsonField(u"correct", &RevealPayload::correct),
                      jsonField(u"explanation", &RevealPayload::explanation)};
}

auto jsonFields(std::type_identity<TeamScoreEntry>)
{
    return std::tuple{jsonField(u"name", &TeamScoreEntry::name), jsonField(u"score", &TeamScoreEntry::score)};
}

auto jsonFields(std::type_identity<IndividualScoreEntry>)
{
    return std::tuple{jsonField(u"studentId", &IndividualScoreEntry::studentId),
                      jsonField(u"name", &IndividualScoreEntry::name),
                      jsonField(u"score", &IndividualScoreEntry::score)};
}

auto jsonFields(std::type_identity<ScoresPayload>)
{
    return std::tuple{jsonField(u"teams", &ScoresPayload::teams),
                      jsonField(u"individuals", &ScoresPayload::individuals),
                      jsonField(u"totalPlayers", &ScoresPayload::totalPlayers),
                      jsonField(u"questionSerial", &ScoresPayload::questionSerial)};
}

auto jsonFields(std::type_identity<GameOverPayload>)
{
    return std::tuple{jsonField(u"leaderboard", &GameOverPayload::leaderboard),
                      jsonField(u"winner", &GameOverPayload::winner), jsonField(u"teams", &GameOverPayload::teams)};
}

auto jsonFields(std::type_identity<KickedPayload>)
{
    return std::tuple{jsonField(u"reason", &KickedPayload::reason)};
}

auto jsonFields(std::type_identity<BuzzResultPayload>)
{
    return std::tuple{
        jsonField(u"winnerId", &BuzzResultPayload::winnerId),
        jsonField(u"winnerName", &BuzzResultPayload::winnerName),
        jsonField(u"locked", &BuzzResultPayload::locked),
        jsonField(u"lockedOutIds", &BuzzResultPayload::lockedOutIds),
    };
}

auto jsonFields(std::type_identity<JoinedPayload>)
{
    return std::tuple{jsonField(u"studentId", &JoinedPayload::studentId), jsonField(u"team", &JoinedPayload::team),
                      jsonField(u"approved", &JoinedPayload::approved)};
}

auto jsonFields(std::type_identity<WaitingPayload>)
{
    return std::tuple{jsonField(u"message", &WaitingPayload::message)};
}

auto jsonFields(std::type_identity<AnswerAckPayload>)
{
    return std::tuple{
        jsonField(u"received", &AnswerAckPayload::received),
        jsonField(u"correct", &AnswerAckPayload::correct),
        jsonField(u"newScore", &AnswerAckPayload::newScore),
        jsonField(u"value", &AnswerAckPayload::value),
        jsonField(u"questionSerial", &AnswerAckPayload::questionSerial),
        jsonField(u"pointsAwarded", &AnswerAckPayload::pointsAwarded),
    };
}

auto jsonFields(std::type_identity<FinalRoundPayload>)
{
    return std::tuple{
        jsonField(u"stage", &FinalRoundPayload::stage),
        jsonField(u"category", &FinalRoundPayload::category),
        jsonField(u"clue", &FinalRoundPayload::clue),
        jsonField(u"answer", &FinalRoundPayload::answer),
        jsonField(u"maxWager", &FinalRoundPayload::maxWager),
        jsonField(u"timeLimit", &FinalRoundPayload::timeLimit),
        jsonField(u"imageURL", &FinalRoundPayload::imageURL),
        jsonField(u"acceptedWager", &FinalRoundPayload::acceptedWager),
        jsonField(u"acceptedAnswer", &FinalRoundPayload::acceptedAnswer),
        jsonField(u"isPlaying", &FinalRoundPayload::isPlaying),
    };
}

auto jsonFields(std::type_identity<ApprovalRosterPayload>)
{
    return std::tuple{jsonField(u"studentIds", &ApprovalRosterPayload::studentIds)};
}

auto jsonFields(std::type_identity<AnswerPayload>)
{
    return std::tuple{
        jsonField(u"value", &AnswerPayload::value),
        jsonField(u"studentId", &AnswerPayload::studentId),
        jsonField(u"timestamp", &AnswerPayload::timestamp),
        jsonField(u"thinkMs", &AnswerPayload::thinkMs),
        jsonField(u"sessionToken", &AnswerPayload::sessionToken),
        jsonField(u"questionSerial", &AnswerPayload::questionSerial),
    };
}

auto jsonFields(std::type_identity<BuzzPayload>)
{
    return std::tuple{
        jsonField(u"studentId", &BuzzPayload::studentId),
        jsonField(u"timestamp", &BuzzPayload::timestamp),
        jsonField(u"sessionToken", &BuzzPayload::sessionToken),
        jsonField(u"thinkMs", &BuzzPayload::thinkMs),
    };
}

auto jsonFields(std::type_identity<FinalWagerPayload>)
{
    return std::tuple{jsonField(u"studentId", &FinalWagerPayload::studentId),
                      jsonField(u"sessionToken", &FinalWagerPayload::sessionToken),
                      jsonField(u"wager", &FinalWagerPayload::wager)};
}

auto jsonFields(std::type_identity<FinalAnswerPayload>)
{
    return std::tuple{jsonField(u"studentId", &FinalAnswerPayload::studentId),
                      jsonField(u"sessionToken", &FinalAnswerPayload::sessionToken),
                      jsonField(u"text", &FinalAnswerPayload::text)};
}

// No fields, but still an object on the wire.
auto jsonFields(std::type_identity<PingPayload>)
{
    return std::tuple{};
}

auto jsonFields(std::type_identity<JoinPayload>)
{
    return std::tuple{
        jsonField(u"name", &JoinPayload::name),
        jsonField(u"pin", &JoinPayload::pin),
        jsonField(u"preferredTeam", &JoinPayload::preferredTeam),
        jsonField(u"_isTest", &JoinPayload::isTest),
    };
}

namespace {

// One pair of keys, shared by the writer and both readers, so the two directions always agree on
// the envelope's shape.
const QString kTypeKey = QStringLiteral("type");
const QString kPayloadKey = QStringLiteral("payload");
// Compared as text in readStudentMessage before any kind lookup, because WsJoinRequest is declared
// after WSMessage and is not among the alternatives readEnvelope can produce.
const QString kWsJoinWord = QStringLiteral("wsJoin");

// A WSMessageKind value is used directly as an alternative index (here and in readMessage), so the
// kinds must be numbered in the same order as WSMessage's alternatives.
constexpr size_t kKindCount = std::variant_size_v<WSMessage>;
using KindSet = std::array<bool, kKindCount>;

// The fold is true when Payload equals any alternative of the variant; type_identity carries the
// variant type without constructing one.
template <typename Payload, typename... Alternatives>
constexpr bool isAlternative(std::type_identity<std::variant<Alternatives...>>)
{
    return (std::is_same_v<Payload, Alternatives> || ...);
}

// The kinds a student sends: those WSMessage shares with StudentMessage.
template <size_t... Index> constexpr KindSet studentKinds(std::index_sequence<Index...>)
{
    // One flag per WSMessage index: true when that alternative also appears in StudentMessage. For
    // example, AnswerPayload gives true and QuestionPayload gives false.
    return {isAlternative<std::variant_alternative_t<Index, WSMessage>>(std::type_identity<StudentMessage>{})...};
}

// Lets every kind through; the general readEnvelope uses this set.
constexpr KindSet kAnyKind = [] {
    KindSet all{};
    all.fill(true);
    return all;
}();
// Built at compile time, so the student filter follows any change to either variant without being
// edited by hand.
constexpr KindSet kStudentKinds = studentKinds(std::make_index_sequence<kKindCount>{});

template <typename Payload> WSMessage readPayload(const JsonValue& value)
{
    // Each reader returns its record already wrapped in WSMessage, so all readers share one
    // signature and fit in one array.
    return readRecord<Payload>(value, {}, MissingKeys::refuse);
}

// The message of `kind` read from its payload value; throws DecodingError.
template <size_t... Index>
WSMessage readMessage(WSMessageKind kind, const JsonValue& payload, std::index_sequence<Index...>)
{
    // Built once: one function pointer per alternative, in variant order, so indexing by the
    // kind's number picks that kind's record reader.
    static constexpr std::array kReaders = {&readPayload<std::variant_alternative_t<Index, WSMessage>>...};
    return kReaders[size_t(kind)](payload);
}

const QString* typeWord(const JsonValue& message)
{
    // The caller must already know the message is an object. A missing "type" and a non-text
    // "type" both give nullptr.
    const JsonValue* type = message.objectValue().find(kTypeKey);
    return type && type->isString() ? &type->stringValue() : nullptr;
}

const JsonValue* payloadObject(const JsonValue& message)
{
    // A payload that is present but not an object (null, an array, a number) is treated the same
    // as a missing one.
    const JsonValue* payload = message.objectValue().find(kPayloadKey);
    return payload && payload->isObject() ? payload : nullptr;
}

// An envelope of one of the `accepted` kinds; "ping" is taken whatever its payload.
std::optional<WSMessage> readEnvelope(const JsonValue& message, const KindSet& accepted)
{
    // Rejected before any key lookup, since typeWord and payloadObject both read the message as an
    // object.
    if (!message.isObject()) {
        return std::nullopt;
    }
    const QString* word = typeWord(message);
    // An unknown word and a missing or non-text type both end as no kind.
    const auto kind = word ? messageKindForWord(*word) : std::nullopt;
    // For the student reader, a kind the server sends, such as a question, is refused here, before
    // its payload is looked at.
    if (!kind || !accepted[size_t(*kind)]) {
        return std::nullopt;
    }
    // Checked before the payload, so {"type":"ping"} is accepted with no payload, with a null
    // payload, or with any other payload.
    if (*kind == WSMessageKind::ping) {
        return PingPayload{};
    }
    const JsonValue* payload = payloadObject(message);
    if (!payload) {
        return std::nullopt;
    }
    // Only DecodingError is turned into nothing here; any other exception leaves this function.
    try {
        return readMessage(*kind, *payload, std::make_index_sequence<kKindCount>{});
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// The opening message's payload is read key by key: a token of any type other than text counts as absent.
std::optional<WsJoinRequest> readWsJoin(const JsonValue& message)
{
    // The caller has already matched the "wsJoin" word. A missing or non-object payload, or a
    // "studentId" that is absent or not text, refuses the message; for example, {"studentId": 7}
    // gives nothing. Other keys in the payload are ignored.
    const JsonValue* payload = payloadObject(message);
    if (!payload) {
        return std::nullopt;
    }
    const JsonValue* studentId = payload->objectValue().find(QStringLiteral("studentId"));
    if (!studentId || !studentId->isString()) {
        return std::nullopt;
    }
    const JsonValue* token = payload->objectValue().find(QStringLiteral("sessionToken"));
    // The token starts absent and is set only when it is text.
    WsJoinRequest request{studentId->stringValue(), std::nullopt};
    if (token && token->isString()) {
        request.sessionToken = token->stringValue();
    }
    return request;
}

} // namespace

JsonObject payloadJson(const WSMessage& message)
{
    // The lambda is instantiated for every alternative, so each kind is written with its own field
    // list.
    return std::visit([](const auto& payload) { return writeRecord(payload); }, message);
}

JsonObject payloadJson(const JoinPayload& payload)
{
    return writeRecord(payload);
}

JsonObject envelope(const WSMessage& message)
{
    JsonObject object;
    // The type word comes from the message's kind, so the word and the payload can never disagree.
    object.insert(kTypeKey, messageTypeWord(messageKind(message)));
    object.insert(kPayloadKey, payloadJson(message));
    return object;
}

std::optional<QByteArray> envelopeText(const WSMessage& message)
{
    // Any std::exception raised while building or serializing the envelope gives nothing instead
    // of a partial text.
    try {
        return JsonValue(envelope(message)).serialized(JsonFormat::compact);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <typename Record> std::optional<Record> decodePayload(QByteArrayView utf8)
{
    try {
        // Parsing and reading share one try, so a DecodingError from either one gives nothing.
        return readRecord<Record>(JsonValue::parse(utf8), {}, MissingKeys::refuse);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// These explicit instantiations back the header's extern declarations. Since the template body
// lives only in this file, these two record types are the only ones other files can decode.
template std::optional<JoinPayload> decodePayload<JoinPayload>(QByteArrayView utf8);
template std::optional<AnswerPayload> decodePayload<AnswerPayload>(QByteArrayView utf8);

std::optional<WSMessage> readEnvelope(QByteArrayView utf8)
{
    try {
        // The general reader accepts every kind.
        return readEnvelope(JsonValue::parse(utf8), kAnyKind);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<StudentMessage> readStudentMessage(QByteArrayView utf8)
{
    try {
        // Parses the text, then applies exactly the same rules as the overload for an already
        // parsed value.
        return readStudentMessage(JsonValue::parse(utf8));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<StudentMessage> readStudentMessage(const JsonValue& message)
{
    // A non-object message skips this check and is refused by readEnvelope. Only a "wsJoin" word
    // takes the key-by-key path.
    if (message.isObject()) {
        const QString* word = typeWord(message);
        if (word && *word == kWsJoinWord) {
            return readWsJoin(message);
        }
    }
    // The kind filter refuses non-student kinds before their payloads are decoded.
    const std::optional<WSMessage> read = readEnvelope(message, kStudentKinds);
    if (!read) {
        return std::nullopt;
    }
    return std::visit(
        [](const auto& payload) -> std::optional<StudentMessage> {
            // decltype(payload) is a const reference to the held alternative, and StudentMessage
            // can be built from it only when the alternative is one of its own.
            if constexpr (std::is_constructible_v<StudentMessage, decltype(payload)>) {
                return StudentMessage(payload);
            } else {
                return std::nullopt; // not a student kind; readEnvelope has refused those already
            }
        },
        *read);
}

} // namespace tallyhoop
