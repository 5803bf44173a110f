#include "student/WSMessageCodec.h"

#include <exception>

namespace tallyhoop {

namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kPayloadKey = QStringLiteral("payload");
const QString kWsJoinWord = QStringLiteral("wsJoin");

JsonArray stringArray(const QStringList& texts)
{
    JsonArray array;
    array.reserve(size_t(texts.size()));
    for (const QString& text : texts) {
        array.emplace_back(text);
    }
    return array;
}

template <typename Entry> JsonArray recordArray(const QList<Entry>& entries)
{
    JsonArray array;
    array.reserve(size_t(entries.size()));
    for (const Entry& entry : entries) {
        array.emplace_back(payloadJson(entry));
    }
    return array;
}

template <typename T> void insertOptional(JsonObject& object, const QString& key, const std::optional<T>& value)
{
    if (value) {
        object.insert(key, JsonValue(*value));
    }
}

[[noreturn]] void throwMissing(const JsonObjectReader& reader, const QString& key)
{
    throw DecodingError(DecodingError::Kind::keyNotFound, reader.pathOf(key), QStringLiteral("is required"));
}

QStringList requiredStringList(const JsonObjectReader& reader, const QString& key)
{
    auto list = reader.stringList(key);
    if (!list) {
        throwMissing(reader, key);
    }
    return *list;
}

template <typename Entry> QList<Entry> requiredRecordList(const JsonObjectReader& reader, const QString& key)
{
    auto list = reader.list<Entry>(
        key, [](const JsonValue& value, const QString& path) { return readPayload<Entry>(value, path); });
    if (!list) {
        throwMissing(reader, key);
    }
    return *list;
}

std::optional<StudentMessage> readStudentPayload(QStringView word, const JsonValue& payload)
{
    try {
        if (word == u"answer") {
            return readPayload<AnswerPayload>(payload);
        }
        if (word == u"buzz") {
            return readPayload<BuzzPayload>(payload);
        }
        if (word == u"finalWager") {
            return readPayload<FinalWagerPayload>(payload);
        }
        if (word == u"finalAnswer") {
            return readPayload<FinalAnswerPayload>(payload);
        }
    } catch (const DecodingError&) {
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

JsonObject payloadJson(const QuestionPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("text"), payload.text);
    object.insert(QStringLiteral("choices"), stringArray(payload.choices));
    object.insert(QStringLiteral("timeLimit"), payload.timeLimit);
    object.insert(QStringLiteral("pointValue"), payload.pointValue);
    insertOptional(object, QStringLiteral("gameType"), payload.gameType);
    insertOptional(object, QStringLiteral("imageURL"), payload.imageURL);
    insertOptional(object, QStringLiteral("serial"), payload.serial);
    return object;
}

JsonObject payloadJson(const TickPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("remaining"), payload.remaining);
    return object;
}

JsonObject payloadJson(const RevealPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("correct"), payload.correct);
    insertOptional(object, QStringLiteral("explanation"), payload.explanation);
    return object;
}

JsonObject payloadJson(const TeamScoreEntry& entry)
{
    JsonObject object;
    object.insert(QStringLiteral("name"), entry.name);
    object.insert(QStringLiteral("score"), entry.score);
    return object;
}

JsonObject payloadJson(const IndividualScoreEntry& entry)
{
    JsonObject object;
    object.insert(QStringLiteral("studentId"), entry.studentId);
    object.insert(QStringLiteral("name"), entry.name);
    object.insert(QStringLiteral("score"), entry.score);
    return object;
}

JsonObject payloadJson(const ScoresPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("teams"), recordArray(payload.teams));
    object.insert(QStringLiteral("individuals"), recordArray(payload.individuals));
    object.insert(QStringLiteral("totalPlayers"), payload.totalPlayers);
    return object;
}

JsonObject payloadJson(const GameOverPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("leaderboard"), recordArray(payload.leaderboard));
    object.insert(QStringLiteral("winner"), payload.winner);
    object.insert(QStringLiteral("teams"), recordArray(payload.teams));
    return object;
}

JsonObject payloadJson(const KickedPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("reason"), payload.reason);
    return object;
}

JsonObject payloadJson(const BuzzResultPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("winnerId"), payload.winnerId);
    object.insert(QStringLiteral("winnerName"), payload.winnerName);
    object.insert(QStringLiteral("locked"), payload.locked);
    object.insert(QStringLiteral("lockedOutIds"), stringArray(payload.lockedOutIds));
    return object;
}

JsonObject payloadJson(const JoinedPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("studentId"), payload.studentId);
    insertOptional(object, QStringLiteral("team"), payload.team);
    object.insert(QStringLiteral("approved"), payload.approved);
    return object;
}

JsonObject payloadJson(const WaitingPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("message"), payload.message);
    return object;
}

JsonObject payloadJson(const AnswerAckPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("received"), payload.received);
    object.insert(QStringLiteral("correct"), payload.correct);
    insertOptional(object, QStringLiteral("newScore"), payload.newScore);
    insertOptional(object, QStringLiteral("value"), payload.value);
    insertOptional(object, QStringLiteral("questionSerial"), payload.questionSerial);
    return object;
}

JsonObject payloadJson(const FinalRoundPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("stage"), payload.stage);
    object.insert(QStringLiteral("category"), payload.category);
    insertOptional(object, QStringLiteral("clue"), payload.clue);
    insertOptional(object, QStringLiteral("answer"), payload.answer);
    object.insert(QStringLiteral("maxWager"), payload.maxWager);
    object.insert(QStringLiteral("timeLimit"), payload.timeLimit);
    insertOptional(object, QStringLiteral("imageURL"), payload.imageURL);
    insertOptional(object, QStringLiteral("acceptedWager"), payload.acceptedWager);
    insertOptional(object, QStringLiteral("acceptedAnswer"), payload.acceptedAnswer);
    object.insert(QStringLiteral("isPlaying"), payload.isPlaying);
    return object;
}

JsonObject payloadJson(const ApprovalRosterPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("studentIds"), stringArray(payload.studentIds));
    return object;
}

JsonObject payloadJson(const AnswerPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("value"), payload.value);
    object.insert(QStringLiteral("studentId"), payload.studentId);
    object.insert(QStringLiteral("timestamp"), payload.timestamp);
    insertOptional(object, QStringLiteral("thinkMs"), payload.thinkMs);
    insertOptional(object, QStringLiteral("sessionToken"), payload.sessionToken);
    insertOptional(object, QStringLiteral("questionSerial"), payload.questionSerial);
    return object;
}

JsonObject payloadJson(const BuzzPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("studentId"), payload.studentId);
    object.insert(QStringLiteral("timestamp"), payload.timestamp);
    insertOptional(object, QStringLiteral("sessionToken"), payload.sessionToken);
    insertOptional(object, QStringLiteral("thinkMs"), payload.thinkMs);
    return object;
}

JsonObject payloadJson(const FinalWagerPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("studentId"), payload.studentId);
    insertOptional(object, QStringLiteral("sessionToken"), payload.sessionToken);
    object.insert(QStringLiteral("wager"), payload.wager);
    return object;
}

JsonObject payloadJson(const FinalAnswerPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("studentId"), payload.studentId);
    insertOptional(object, QStringLiteral("sessionToken"), payload.sessionToken);
    object.insert(QStringLiteral("text"), payload.text);
    return object;
}

JsonObject payloadJson(const PingPayload&)
{
    return {};
}

JsonObject payloadJson(const JoinPayload& payload)
{
    JsonObject object;
    object.insert(QStringLiteral("name"), payload.name);
    object.insert(QStringLiteral("pin"), payload.pin);
    insertOptional(object, QStringLiteral("preferredTeam"), payload.preferredTeam);
    insertOptional(object, QStringLiteral("_isTest"), payload.isTest);
    return object;
}

JsonObject payloadJson(const WSMessage& message)
{
    return std::visit([](const auto& payload) { return payloadJson(payload); }, message);
}

JsonObject envelope(const WSMessage& message)
{
    JsonObject object;
    object.insert(kTypeKey, messageTypeWord(messageKind(message)));
    object.insert(kPayloadKey, payloadJson(message));
    return object;
}

std::optional<QByteArray> envelopeText(const WSMessage& message)
{
    try {
        return JsonValue(envelope(message)).serialized(JsonFormat::compact);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <> QuestionPayload readPayload<QuestionPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    QuestionPayload payload;
    payload.text = reader.requiredString(QStringLiteral("text"));
    payload.choices = requiredStringList(reader, QStringLiteral("choices"));
    payload.timeLimit = reader.requiredInt64(QStringLiteral("timeLimit"));
    payload.pointValue = reader.requiredInt64(QStringLiteral("pointValue"));
    payload.gameType = reader.string(QStringLiteral("gameType"));
    payload.imageURL = reader.string(QStringLiteral("imageURL"));
    payload.serial = reader.int64(QStringLiteral("serial"));
    return payload;
}

template <> TickPayload readPayload<TickPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    return TickPayload{reader.requiredInt64(QStringLiteral("remaining"))};
}

template <> RevealPayload readPayload<RevealPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    RevealPayload payload;
    payload.correct = reader.requiredString(QStringLiteral("correct"));
    payload.explanation = reader.string(QStringLiteral("explanation"));
    return payload;
}

template <> TeamScoreEntry readPayload<TeamScoreEntry>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    TeamScoreEntry entry;
    entry.name = reader.requiredString(QStringLiteral("name"));
    entry.score = reader.requiredInt64(QStringLiteral("score"));
    return entry;
}

template <> IndividualScoreEntry readPayload<IndividualScoreEntry>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    IndividualScoreEntry entry;
    entry.studentId = reader.requiredString(QStringLiteral("studentId"));
    entry.name = reader.requiredString(QStringLiteral("name"));
    entry.score = reader.requiredInt64(QStringLiteral("score"));
    return entry;
}

template <> ScoresPayload readPayload<ScoresPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    ScoresPayload payload;
    payload.teams = requiredRecordList<TeamScoreEntry>(reader, QStringLiteral("teams"));
    payload.individuals = requiredRecordList<IndividualScoreEntry>(reader, QStringLiteral("individuals"));
    payload.totalPlayers = reader.requiredInt64(QStringLiteral("totalPlayers"));
    return payload;
}

template <> GameOverPayload readPayload<GameOverPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    GameOverPayload payload;
    payload.leaderboard = requiredRecordList<IndividualScoreEntry>(reader, QStringLiteral("leaderboard"));
    payload.winner = reader.requiredString(QStringLiteral("winner"));
    payload.teams = requiredRecordList<TeamScoreEntry>(reader, QStringLiteral("teams"));
    return payload;
}

template <> KickedPayload readPayload<KickedPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    return KickedPayload{reader.requiredString(QStringLiteral("reason"))};
}

template <> BuzzResultPayload readPayload<BuzzResultPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    BuzzResultPayload payload;
    payload.winnerId = reader.requiredString(QStringLiteral("winnerId"));
    payload.winnerName = reader.requiredString(QStringLiteral("winnerName"));
    payload.locked = reader.requiredBoolean(QStringLiteral("locked"));
    payload.lockedOutIds = requiredStringList(reader, QStringLiteral("lockedOutIds"));
    return payload;
}

template <> JoinedPayload readPayload<JoinedPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    JoinedPayload payload;
    payload.studentId = reader.requiredString(QStringLiteral("studentId"));
    payload.team = reader.string(QStringLiteral("team"));
    payload.approved = reader.requiredBoolean(QStringLiteral("approved"));
    return payload;
}

template <> WaitingPayload readPayload<WaitingPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    return WaitingPayload{reader.requiredString(QStringLiteral("message"))};
}

template <> AnswerAckPayload readPayload<AnswerAckPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    AnswerAckPayload payload;
    payload.received = reader.requiredBoolean(QStringLiteral("received"));
    payload.correct = reader.requiredBoolean(QStringLiteral("correct"));
    payload.newScore = reader.int64(QStringLiteral("newScore"));
    payload.value = reader.string(QStringLiteral("value"));
    payload.questionSerial = reader.int64(QStringLiteral("questionSerial"));
    return payload;
}

template <> FinalRoundPayload readPayload<FinalRoundPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    FinalRoundPayload payload;
    payload.stage = reader.requiredString(QStringLiteral("stage"));
    payload.category = reader.requiredString(QStringLiteral("category"));
    payload.clue = reader.string(QStringLiteral("clue"));
    payload.answer = reader.string(QStringLiteral("answer"));
    payload.maxWager = reader.requiredInt64(QStringLiteral("maxWager"));
    payload.timeLimit = reader.requiredInt64(QStringLiteral("timeLimit"));
    payload.imageURL = reader.string(QStringLiteral("imageURL"));
    payload.acceptedWager = reader.int64(QStringLiteral("acceptedWager"));
    payload.acceptedAnswer = reader.string(QStringLiteral("acceptedAnswer"));
    payload.isPlaying = reader.requiredBoolean(QStringLiteral("isPlaying"));
    return payload;
}

template <> ApprovalRosterPayload readPayload<ApprovalRosterPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    return ApprovalRosterPayload{requiredStringList(reader, QStringLiteral("studentIds"))};
}

template <> AnswerPayload readPayload<AnswerPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    AnswerPayload payload;
    payload.value = reader.requiredString(QStringLiteral("value"));
    payload.studentId = reader.requiredString(QStringLiteral("studentId"));
    payload.timestamp = reader.requiredInt64(QStringLiteral("timestamp"));
    payload.thinkMs = reader.int64(QStringLiteral("thinkMs"));
    payload.sessionToken = reader.string(QStringLiteral("sessionToken"));
    payload.questionSerial = reader.int64(QStringLiteral("questionSerial"));
    return payload;
}

template <> BuzzPayload readPayload<BuzzPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    BuzzPayload payload;
    payload.studentId = reader.requiredString(QStringLiteral("studentId"));
    payload.timestamp = reader.requiredInt64(QStringLiteral("timestamp"));
    payload.sessionToken = reader.string(QStringLiteral("sessionToken"));
    payload.thinkMs = reader.int64(QStringLiteral("thinkMs"));
    return payload;
}

template <> FinalWagerPayload readPayload<FinalWagerPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    FinalWagerPayload payload;
    payload.studentId = reader.requiredString(QStringLiteral("studentId"));
    payload.sessionToken = reader.string(QStringLiteral("sessionToken"));
    payload.wager = reader.requiredInt64(QStringLiteral("wager"));
    return payload;
}

template <> FinalAnswerPayload readPayload<FinalAnswerPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    FinalAnswerPayload payload;
    payload.studentId = reader.requiredString(QStringLiteral("studentId"));
    payload.sessionToken = reader.string(QStringLiteral("sessionToken"));
    payload.text = reader.requiredString(QStringLiteral("text"));
    return payload;
}

template <> PingPayload readPayload<PingPayload>(const JsonValue& value, const QString& path)
{
    // The record has no fields, but it is still an object.
    const JsonObjectReader reader(value, path);
    Q_UNUSED(reader);
    return PingPayload{};
}

template <> JoinPayload readPayload<JoinPayload>(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    JoinPayload payload;
    payload.name = reader.requiredString(QStringLiteral("name"));
    payload.pin = reader.requiredString(QStringLiteral("pin"));
    payload.preferredTeam = reader.string(QStringLiteral("preferredTeam"));
    payload.isTest = reader.boolean(QStringLiteral("_isTest"));
    return payload;
}

WSMessage readMessage(WSMessageKind kind, const JsonValue& payload)
{
    switch (kind) {
    case WSMessageKind::question:
        return readPayload<QuestionPayload>(payload);
    case WSMessageKind::tick:
        return readPayload<TickPayload>(payload);
    case WSMessageKind::reveal:
        return readPayload<RevealPayload>(payload);
    case WSMessageKind::scores:
        return readPayload<ScoresPayload>(payload);
    case WSMessageKind::gameOver:
        return readPayload<GameOverPayload>(payload);
    case WSMessageKind::kicked:
        return readPayload<KickedPayload>(payload);
    case WSMessageKind::buzzResult:
        return readPayload<BuzzResultPayload>(payload);
    case WSMessageKind::joined:
        return readPayload<JoinedPayload>(payload);
    case WSMessageKind::waiting:
        return readPayload<WaitingPayload>(payload);
    case WSMessageKind::answerAck:
        return readPayload<AnswerAckPayload>(payload);
    case WSMessageKind::finalRound:
        return readPayload<FinalRoundPayload>(payload);
    case WSMessageKind::approvalRoster:
        return readPayload<ApprovalRosterPayload>(payload);
    case WSMessageKind::answer:
        return readPayload<AnswerPayload>(payload);
    case WSMessageKind::buzz:
        return readPayload<BuzzPayload>(payload);
    case WSMessageKind::finalWager:
        return readPayload<FinalWagerPayload>(payload);
    case WSMessageKind::finalAnswer:
        return readPayload<FinalAnswerPayload>(payload);
    case WSMessageKind::ping:
        return readPayload<PingPayload>(payload);
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, {}, QStringLiteral("is not a message kind"));
}

std::optional<WSMessageKind> messageKindForWord(QStringView word)
{
    for (size_t index = 0; index < std::variant_size_v<WSMessage>; ++index) {
        const auto kind = static_cast<WSMessageKind>(index);
        if (word == messageTypeWord(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<WSMessage> readEnvelope(QByteArrayView utf8)
{
    try {
        const JsonValue message = JsonValue::parse(utf8);
        if (!message.isObject()) {
            return std::nullopt;
        }
        const JsonValue* type = message.objectValue().find(kTypeKey);
        if (!type || !type->isString()) {
            return std::nullopt;
        }
        const auto kind = messageKindForWord(type->stringValue());
        if (!kind) {
            return std::nullopt;
        }
        if (*kind == WSMessageKind::ping) {
            return PingPayload{};
        }
        const JsonValue* payload = message.objectValue().find(kPayloadKey);
        if (!payload || !payload->isObject()) {
            return std::nullopt;
        }
        return readMessage(*kind, *payload);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<StudentMessage> readStudentMessage(QByteArrayView utf8)
{
    try {
        return readStudentMessage(JsonValue::parse(utf8));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<StudentMessage> readStudentMessage(const JsonValue& message)
{
    if (!message.isObject()) {
        return std::nullopt;
    }
    const JsonValue* type = message.objectValue().find(kTypeKey);
    if (!type || !type->isString()) {
        return std::nullopt;
    }
    const QString& word = type->stringValue();
    if (word == u"ping") {
        return PingPayload{};
    }
    const JsonValue* payload = message.objectValue().find(kPayloadKey);
    if (!payload || !payload->isObject()) {
        return std::nullopt;
    }
    if (word == kWsJoinWord) {
        const JsonValue* studentId = payload->objectValue().find(QStringLiteral("studentId"));
        if (!studentId || !studentId->isString()) {
            return std::nullopt;
        }
        const JsonValue* token = payload->objectValue().find(QStringLiteral("sessionToken"));
        WsJoinRequest request{studentId->stringValue(), std::nullopt};
        if (token && token->isString()) {
            request.sessionToken = token->stringValue();
        }
        return request;
    }
    return readStudentPayload(word, *payload);
}

} // namespace tallyhoop
