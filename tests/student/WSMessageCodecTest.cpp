/*
 * Tests the WebSocket envelope codec. envelopeText writes each message kind as a type and payload
 * object whose text is compared exactly, and readEnvelope reads every written envelope back equal.
 * readStudentMessage accepts only the words a student sends and yields nothing for anything else,
 * and decodePayload reads HTTP bodies by the same payload rules. Each parameterized case carries a
 * name that becomes its test name and is what PrintTo shows on failure. The final test maps every
 * kind's word back to its kind.
 */
#include "student/WSMessageCodec.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tallyhoop;

namespace {

// Fixed id and token let the expected texts spell them out in full.
const QString kId = QStringLiteral("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B");
const QString kToken = QStringLiteral("0A1B2C3D-4E5F-4A6B-9C7D-8E9F0A1B2C3D");

// One writing case: a name that must be unique among the cases, any WSMessage alternative, and the
// exact compact text expected for it.
struct WriteCase
{
    const char* name;
    WSMessage message;
    const char* expected; // our writer sorts keys, which makes its output reproducible byte for byte
};

// googletest calls PrintTo to show a parameter; printing only the name keeps failure output short
// instead of dumping the variant's bytes.
void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

// Helpers build messages the way the engine fills them.
QuestionPayload regularQuestion()
{
    // Positional fields follow the aggregate's order; the expected question text shows them as
    // text, choices, timeLimit 30, pointValue 100, gameType, imageURL and serial 7.
    return QuestionPayload{QStringLiteral("2 + 2?"),
                           {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("22")},
                           30,
                           100,
                           QStringLiteral("Regular Quiz"),
                           QStringLiteral("/deckimage/sum.png"),
                           7};
}

// Sets every field of the final round, so the judging case shows every key that stage can write.
FinalRoundPayload judgingRound()
{
    FinalRoundPayload round;
    round.stage = QStringLiteral("judging");
    round.category = QStringLiteral("Rivers");
    round.clue = QStringLiteral("Longest river");
    round.answer = QStringLiteral("Nile");
    round.maxWager = 1200;
    round.imageURL = QStringLiteral("/deckimage/river.jpg");
    round.acceptedWager = 500;
    round.acceptedAnswer = QStringLiteral("the nile");
    round.isPlaying = true;
    return round;
}

// The lambda at instantiation turns each case's name into the test's name, so names must be valid
// googletest identifiers made of letters, digits and underscores.
class EnvelopeWriting : public testing::TestWithParam<WriteCase>
{
};

// envelopeText returns an optional; ASSERT ends the test before an empty one is dereferenced.
TEST_P(EnvelopeWriting, WritesTheExactText)
{
    const auto text = envelopeText(GetParam().message);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QByteArray(GetParam().expected));
}

// Leaves clue, answer, image and the accepted wager and answer unset, and the wagering text shows
// none of those keys: only category, isPlaying, maxWager, stage and timeLimit.
FinalRoundPayload wageringRound()
{
    FinalRoundPayload round;
    round.stage = QStringLiteral("wagering");
    round.category = QStringLiteral("Rivers");
    round.maxWager = 300;
    round.isPlaying = true;
    return round;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, EnvelopeWriting,
    testing::Values(
        WriteCase{"question", regularQuestion(),
                  R"({"payload":{"choices":["3","4","5","22"],"gameType":"Regular Quiz",)"
                  R"("imageURL":"/deckimage/sum.png","pointValue":100,"serial":7,"text":"2 + 2?","timeLimit":30},)"
                  R"("type":"question"})"},
        // A clue has no choices: the empty list is still written.
        WriteCase{"jeopardyClue",
                  QuestionPayload{QStringLiteral("This river"), {}, 0, 400, QStringLiteral("Jeopardy"), {}, 3},
                  R"({"payload":{"choices":[],"gameType":"Jeopardy","pointValue":400,"serial":3,)"
                  R"("text":"This river","timeLimit":0},"type":"question"})"},
        WriteCase{"tick", TickPayload{12}, R"({"payload":{"remaining":12},"type":"tick"})"},
        WriteCase{"revealWithoutExplanation", RevealPayload{QStringLiteral("B"), {}},
                  R"({"payload":{"correct":"B"},"type":"reveal"})"},
        WriteCase{"scoresWithoutTeams", ScoresPayload{{}, {IndividualScoreEntry{kId, QStringLiteral("Ada"), 900}}, 31},
                  R"({"payload":{"individuals":[{"name":"Ada","score":900,)"
                  R"("studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B"}],"teams":[],"totalPlayers":31},)"
                  R"("type":"scores"})"},
        // Only the standings an open question holds name it; live scores leave the key out.
        WriteCase{"scoresHeldByAQuestion",
                  ScoresPayload{{}, {IndividualScoreEntry{kId, QStringLiteral("Ada"), 900}}, 1, 4},
                  R"({"payload":{"individuals":[{"name":"Ada","score":900,)"
                  R"("studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B"}],"questionSerial":4,"teams":[],)"
                  R"("totalPlayers":1},"type":"scores"})"},
        WriteCase{"surveyGameOver", GameOverPayload{},
                  R"({"payload":{"leaderboard":[],"teams":[],"winner":""},"type":"gameOver"})"},
        WriteCase{"gameOverWithTeams",
                  GameOverPayload{{}, QStringLiteral("Owls"), {TeamScoreEntry{QStringLiteral("Owls"), -50}}},
                  R"({"payload":{"leaderboard":[],"teams":[{"name":"Owls","score":-50}],"winner":"Owls"},)"
                  R"("type":"gameOver"})"},
        WriteCase{"kicked", KickedPayload{QStringLiteral("Removed by teacher.")},
                  R"({"payload":{"reason":"Removed by teacher."},"type":"kicked"})"},
        WriteCase{"buzzResultNobody", BuzzResultPayload{},
                  R"({"payload":{"locked":false,"lockedOutIds":[],"winnerId":"","winnerName":""},)"
                  R"("type":"buzzResult"})"},
        WriteCase{"joinedWithoutTeam", JoinedPayload{kId, {}, true},
                  R"({"payload":{"approved":true,"studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B"},)"
                  R"("type":"joined"})"},
        WriteCase{"joinedWithTeam", JoinedPayload{kId, QStringLiteral("Owls"), true},
                  R"({"payload":{"approved":true,"studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B",)"
                  R"("team":"Owls"},"type":"joined"})"},
        WriteCase{"waiting", WaitingPayload{QStringLiteral("Waiting for teacher approval…")},
                  "{\"payload\":{\"message\":\"Waiting for teacher approval\xE2\x80\xA6\"},\"type\":\"waiting\"}"},
        WriteCase{"answerAck", AnswerAckPayload{true, true, 1250, QStringLiteral("C"), 7},
                  R"({"payload":{"correct":true,"newScore":1250,"questionSerial":7,"received":true,"value":"C"},)"
                  R"("type":"answerAck"})"},
        WriteCase{"answerAckWithPoints", AnswerAckPayload{true, false, 25, QStringLiteral("A"), 3, -25},
                  R"({"payload":{"correct":false,"newScore":25,"pointsAwarded":-25,"questionSerial":3,)"
                  R"("received":true,"value":"A"},"type":"answerAck"})"},
        WriteCase{"buzzAnswerAck", AnswerAckPayload{true, true, 250, {}, {}, 200},
                  R"({"payload":{"correct":true,"newScore":250,"pointsAwarded":200,"received":true},)"
                  R"("type":"answerAck"})"},
        WriteCase{"surveyAnswerAck", AnswerAckPayload{true, false, {}, QStringLiteral("A"), 2},
                  R"({"payload":{"correct":false,"questionSerial":2,"received":true,"value":"A"},)"
                  R"("type":"answerAck"})"},
        WriteCase{"finalRoundWagering", wageringRound(),
                  R"({"payload":{"category":"Rivers","isPlaying":true,"maxWager":300,"stage":"wagering",)"
                  R"("timeLimit":0},"type":"finalRound"})"},
        WriteCase{"finalRoundJudging", judgingRound(),
                  R"({"payload":{"acceptedAnswer":"the nile","acceptedWager":500,"answer":"Nile",)"
                  R"("category":"Rivers","clue":"Longest river","imageURL":"/deckimage/river.jpg","isPlaying":true,)"
                  R"("maxWager":1200,"stage":"judging","timeLimit":0},"type":"finalRound"})"},
        WriteCase{"approvalRosterEmpty", ApprovalRosterPayload{},
                  R"({"payload":{"studentIds":[]},"type":"approvalRoster"})"},
        WriteCase{"answer", AnswerPayload{QStringLiteral("A"), kId, 1700000000123, 2400, kToken, 7},
                  R"({"payload":{"questionSerial":7,"sessionToken":"0A1B2C3D-4E5F-4A6B-9C7D-8E9F0A1B2C3D",)"
                  R"("studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B","thinkMs":2400,)"
                  R"("timestamp":1700000000123,"value":"A"},"type":"answer"})"},
        WriteCase{"buzzWithoutOptionals", BuzzPayload{kId, std::numeric_limits<qint64>::max(), {}, {}},
                  R"({"payload":{"studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B",)"
                  R"("timestamp":9223372036854775807},"type":"buzz"})"},
        WriteCase{"finalWager", FinalWagerPayload{kId, kToken, -5},
                  R"({"payload":{"sessionToken":"0A1B2C3D-4E5F-4A6B-9C7D-8E9F0A1B2C3D",)"
                  R"("studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B","wager":-5},"type":"finalWager"})"},
        WriteCase{"finalAnswerEscapesText", FinalAnswerPayload{kId, {}, QStringLiteral("\"Nile\"\n\\")},
                  R"({"payload":{"studentId":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B","text":"\"Nile\"\n\\"},)"
                  R"("type":"finalAnswer"})"},
        WriteCase{"ping", PingPayload{}, R"({"payload":{},"type":"ping"})"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Round trips one message per kind plus edge variants: a question with no extras, an ack with
// every optional empty, a negative timestamp, 2^53 + 1 and the qint64 minimum that a double would
// change, and text outside ASCII that includes a character beyond the Basic Multilingual Plane.
TEST(EnvelopeReading, EveryKindReadsBackAsWritten)
{
    const QList<WSMessage> messages = {
        regularQuestion(),
        QuestionPayload{QStringLiteral("No extras"), {}, 0, 0, {}, {}, {}},
        TickPayload{0},
        RevealPayload{QStringLiteral("D"), QStringLiteral("Because.")},
        ScoresPayload{{TeamScoreEntry{QStringLiteral("Owls"), 10}, TeamScoreEntry{QStringLiteral("Cats"), 5}},
                      {IndividualScoreEntry{kId, QStringLiteral("Ada"), 10}},
                      1},
        GameOverPayload{{IndividualScoreEntry{kId, QStringLiteral("Ada"), 10}}, QStringLiteral("Ada"), {}},
        KickedPayload{QStringLiteral("Game ended.")},
        BuzzResultPayload{kId, QStringLiteral("Ada"), true, {QStringLiteral("X"), QStringLiteral("Y")}},
        JoinedPayload{kId, QStringLiteral("Owls"), true},
        WaitingPayload{QStringLiteral("Waiting for teacher approval…")},
        AnswerAckPayload{true, false, {}, {}, {}},
        AnswerAckPayload{true, true, 150, QStringLiteral("B"), 1, 100},
        judgingRound(),
        wageringRound(),
        ApprovalRosterPayload{{kId}},
        AnswerPayload{QStringLiteral("B"), kId, -1, {}, {}, {}},
        AnswerPayload{QStringLiteral("B"), kId, 9007199254740993, 15, kToken, 4},
        BuzzPayload{kId, 1, kToken, 300},
        FinalWagerPayload{kId, {}, std::numeric_limits<qint64>::min()},
        FinalAnswerPayload{kId, kToken, QStringLiteral("Ñandú 🦤")},
        PingPayload{},
    };
    for (const WSMessage& message : messages) {
        const auto text = envelopeText(message);
        ASSERT_TRUE(text.has_value());
        // On failure the written text is printed, which shows the form that did not read back.
        EXPECT_EQ(readEnvelope(*text), message) << text->constData();
    }
}

// readEnvelope gives an empty result when a message does not fit: pong is not one of its kinds,
// type words are case sensitive, and a tick needs a payload with an integral remaining. A ping
// without a payload still reads as PingPayload.
TEST(EnvelopeReading, RefusesUnknownWordsAndMissingPayloads)
{
    EXPECT_FALSE(readEnvelope(R"({"type":"pong","payload":{}})"));
    EXPECT_FALSE(readEnvelope(R"({"type":"Tick","payload":{"remaining":1}})"));
    EXPECT_FALSE(readEnvelope(R"({"type":"tick"})"));
    EXPECT_FALSE(readEnvelope(R"({"type":"tick","payload":{"remaining":1.5}})"));
    EXPECT_EQ(readEnvelope(R"({"type":"ping"})"), WSMessage(PingPayload{}));
}

// The reply is a fixed text with type before payload, not the sorted order the writer produces,
// and its length is pinned at 28 bytes.
TEST(PongText, IsTheFixedReply)
{
    EXPECT_EQ(QByteArray(kPongText), QByteArray(R"({"type":"pong","payload":{}})"));
    EXPECT_EQ(QByteArray(kPongText).size(), 28);
}

// The raw bytes a client sends, and the StudentMessage alternative they must read as.
struct ReadCase
{
    const char* name;
    const char* text;
    StudentMessage expected;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class StudentMessageReading : public testing::TestWithParam<ReadCase>
{
};

// Reads from raw bytes; the ASSERT prints the text and stops before an empty result is
// dereferenced.
TEST_P(StudentMessageReading, ReadsTheMessage)
{
    const auto message = readStudentMessage(QByteArrayView(GetParam().text));
    ASSERT_TRUE(message.has_value()) << GetParam().text;
    EXPECT_EQ(*message, GetParam().expected);
}

// Reading is lenient where it can be: key order and whitespace do not matter, the _to relay
// address and unknown keys are ignored, and a null thinkMs counts as absent. A ping's payload may
// be anything or missing. wsJoin treats a non-text token as no token, while an answer whose token
// is a number is refused in the list below.
INSTANTIATE_TEST_SUITE_P(
    Accepted, StudentMessageReading,
    testing::Values(
        // Without a token the answer still reads; the session check refuses it later.
        ReadCase{"answerWithOnlyRequiredKeys",
                 R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":5}})",
                 AnswerPayload{QStringLiteral("A"), QStringLiteral("s1"), 5, {}, {}, {}}},
        ReadCase{
            "answerNullThinkMsNoSerial",
            R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":5,"thinkMs":null,"sessionToken":"t"}})",
            AnswerPayload{QStringLiteral("A"), QStringLiteral("s1"), 5, {}, QStringLiteral("t"), {}}},
        ReadCase{"answerAllKeysAnyOrderAndWhitespace",
                 "{ \"payload\" : {\"questionSerial\": 9, \"thinkMs\":1200,\n\"sessionToken\":\"t\",\"timestamp\":"
                 "-3,\"studentId\":\"s1\",\"value\":\"D\"}, \"type\" : \"answer\" }",
                 AnswerPayload{QStringLiteral("D"), QStringLiteral("s1"), -3, 1200, QStringLiteral("t"), 9}},
        // 2^53 + 1 would turn into 2^53 through a double.
        ReadCase{"answerKeepsLargeIntegersExact",
                 R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":9007199254740993}})",
                 AnswerPayload{QStringLiteral("A"), QStringLiteral("s1"), 9007199254740993, {}, {}, {}}},
        ReadCase{"relayAddressAndExtraKeysIgnored",
                 R"({"_to":"x","type":"buzz","extra":[1],"payload":{"studentId":"s1","timestamp":1,"colour":"red"}})",
                 BuzzPayload{QStringLiteral("s1"), 1, {}, {}}},
        ReadCase{"buzzWithThinkTime",
                 R"({"type":"buzz","payload":{"studentId":"s1","timestamp":1,"sessionToken":"t","thinkMs":250}})",
                 BuzzPayload{QStringLiteral("s1"), 1, QStringLiteral("t"), 250}},
        ReadCase{
            "finalWager",
            R"({"type":"finalWager","payload":{"studentId":"s1","sessionToken":"t","wager":-9223372036854775808}})",
            FinalWagerPayload{QStringLiteral("s1"), QStringLiteral("t"), std::numeric_limits<qint64>::min()}},
        ReadCase{"finalAnswer", R"({"type":"finalAnswer","payload":{"studentId":"s1","text":"Nile"}})",
                 FinalAnswerPayload{QStringLiteral("s1"), {}, QStringLiteral("Nile")}},
        ReadCase{"wsJoinWithToken", R"({"type":"wsJoin","payload":{"studentId":"s1","sessionToken":"t"}})",
                 WsJoinRequest{QStringLiteral("s1"), QStringLiteral("t")}},
        // The opening message's token is read leniently: any non-text value is no token.
        ReadCase{"wsJoinTokenOfAnotherType", R"({"type":"wsJoin","payload":{"studentId":"s1","sessionToken":42}})",
                 WsJoinRequest{QStringLiteral("s1"), {}}},
        ReadCase{"wsJoinWithoutToken", R"({"type":"wsJoin","payload":{"studentId":"s1"}})",
                 WsJoinRequest{QStringLiteral("s1"), {}}},
        ReadCase{"pingWithoutPayload", R"({"type":"ping"})", PingPayload{}},
        ReadCase{"pingWithEmptyPayload", R"({"type":"ping","payload":{}})", PingPayload{}},
        ReadCase{"pingWithNumberPayload", R"({"type":"ping","payload":7})", PingPayload{}},
        ReadCase{"pingWithNullPayload", R"({"type":"ping","payload":null})", PingPayload{}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Each of these reads as nothing instead of throwing: text that is not JSON, a top level that is
// not an object, a type that is missing, not a string or in another case, words only the server
// sends, and payloads that are missing or not objects. Numbers must be exact 64-bit integers, so
// fractions and exponents fail even when whole, and values one past either end of qint64 fail
// rather than being clamped.
TEST(StudentMessageReading, IgnoresWhatDoesNotFit)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"not JSON", "answer A"},
        {"truncated JSON", R"({"type":"ping")"},
        {"top-level array", R"([{"type":"ping"}])"},
        {"top-level string", R"("ping")"},
        {"top-level number", "7"},
        {"top-level null", "null"},
        {"empty text", ""},
        {"no type", R"({"payload":{}})"},
        {"type not a string", R"({"type":1,"payload":{}})"},
        {"type null", R"({"type":null,"payload":{}})"},
        {"type in another case", R"({"type":"Answer","payload":{"value":"A","studentId":"s1","timestamp":5}})"},
        {"an application word",
         R"({"type":"question","payload":{"text":"q","choices":[],"timeLimit":0,"pointValue":1}})"},
        {"the pong word", R"({"type":"pong","payload":{}})"},
        {"answer without payload", R"({"type":"answer"})"},
        {"answer payload is text", R"({"type":"answer","payload":"A"})"},
        {"answer payload is array", R"({"type":"answer","payload":["A","s1",5]})"},
        {"answer payload is null", R"({"type":"answer","payload":null})"},
        {"answer without timestamp", R"({"type":"answer","payload":{"value":"A","studentId":"s1"}})"},
        {"answer timestamp is text", R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":"5"}})"},
        {"answer value is a number", R"({"type":"answer","payload":{"value":1,"studentId":"s1","timestamp":5}})"},
        {"answer value is null", R"({"type":"answer","payload":{"value":null,"studentId":"s1","timestamp":5}})"},
        {"answer timestamp with fraction",
         R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":5.0}})"},
        {"answer timestamp with exponent",
         R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":5e3}})"},
        {"answer timestamp above 64 bits",
         R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":9223372036854775808}})"},
        {"answer timestamp below 64 bits",
         R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":-9223372036854775809}})"},
        {"answer thinkMs is text",
         R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":5,"thinkMs":"900"}})"},
        {"answer token is a number",
         R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":5,"sessionToken":12}})"},
        {"answer serial with fraction",
         R"({"type":"answer","payload":{"value":"A","studentId":"s1","timestamp":5,"questionSerial":1.5}})"},
        {"buzz timestamp is a Boolean", R"({"type":"buzz","payload":{"studentId":"s1","timestamp":true}})"},
        {"buzz without student", R"({"type":"buzz","payload":{"timestamp":1}})"},
        {"wager with fraction", R"({"type":"finalWager","payload":{"studentId":"s1","wager":100.0}})"},
        {"wager missing", R"({"type":"finalWager","payload":{"studentId":"s1","sessionToken":"t"}})"},
        {"final answer text null", R"({"type":"finalAnswer","payload":{"studentId":"s1","text":null}})"},
        {"wsJoin without payload", R"({"type":"wsJoin"})"},
        {"wsJoin without student", R"({"type":"wsJoin","payload":{"sessionToken":"t"}})"},
        {"wsJoin student is a number", R"({"type":"wsJoin","payload":{"studentId":5,"sessionToken":"t"}})"},
        {"wsJoin payload is text", R"({"type":"wsJoin","payload":"s1"})"},
    };
    // The label goes into the failure message to name the failing case.
    for (const auto& [name, text] : cases) {
        EXPECT_FALSE(readStudentMessage(QByteArrayView(text)).has_value()) << name;
    }
}

// An overload reads a value that is already parsed, such as a relayed message that still carries
// its _to key; a top-level string still reads as nothing.
TEST(StudentMessageReading, TakesAnAlreadyParsedRelayMessage)
{
    const JsonValue message = JsonValue::parse(R"({"type":"wsJoin","payload":{"studentId":"s1"},"_to":"s2"})");
    EXPECT_EQ(readStudentMessage(message), StudentMessage(WsJoinRequest{QStringLiteral("s1"), {}}));
    EXPECT_FALSE(readStudentMessage(JsonValue(QStringLiteral("ping"))).has_value());
}

// An HTTP body is the bare payload with no envelope, and decodePayload applies the same rules to
// it: the timestamp is still required, and a form-encoded body is not JSON and fails.
TEST(HttpBodies, AnswerBodyReadsAsTheSocketPayload)
{
    EXPECT_EQ(decodePayload<AnswerPayload>(R"({"value":"C","studentId":"s1","timestamp":5,"sessionToken":"t"})"),
              (AnswerPayload{QStringLiteral("C"), QStringLiteral("s1"), 5, {}, QStringLiteral("t"), {}}));
    EXPECT_FALSE(decodePayload<AnswerPayload>(R"({"value":"C","studentId":"s1"})"));
    EXPECT_FALSE(decodePayload<AnswerPayload>("value=C"));
}

// Text is kept exactly as sent, including the spaces around the name and the PIN's leading zeros.
// A null preferredTeam reads as no team, and _isTest may be missing. Wrong types fail rather than
// being converted.
TEST(HttpBodies, JoinBody)
{
    EXPECT_EQ(decodePayload<JoinPayload>(R"({"name":" Ada ","pin":"0042"})"),
              (JoinPayload{QStringLiteral(" Ada "), QStringLiteral("0042"), {}, {}}));
    // The capacity test's probes send a null team and the test flag.
    EXPECT_EQ(decodePayload<JoinPayload>(R"({"name":"T0","pin":"0042","preferredTeam":null,"_isTest":true})"),
              (JoinPayload{QStringLiteral("T0"), QStringLiteral("0042"), {}, true}));
    EXPECT_EQ(decodePayload<JoinPayload>(R"({"name":"Ada","pin":"1","preferredTeam":"Owls","_isTest":false})"),
              (JoinPayload{QStringLiteral("Ada"), QStringLiteral("1"), QStringLiteral("Owls"), false}));

    EXPECT_FALSE(decodePayload<JoinPayload>(R"({"name":"Ada","pin":42})")) << "a PIN sent as a number";
    EXPECT_FALSE(decodePayload<JoinPayload>(R"({"name":"Ada"})")) << "no PIN";
    EXPECT_FALSE(decodePayload<JoinPayload>(R"({"pin":"0042"})")) << "no name";
    EXPECT_FALSE(decodePayload<JoinPayload>(R"({"name":"Ada","pin":"1","_isTest":"true"})")) << "flag as text";
    EXPECT_FALSE(decodePayload<JoinPayload>(R"({"name":"Ada","pin":"1","preferredTeam":3})")) << "team as number";
    EXPECT_FALSE(decodePayload<JoinPayload>(R"(["Ada","0042"])")) << "not an object";
}

// The test flag is written under _isTest and the empty team is left out; the leading underscore
// sorts that key before name.
TEST(HttpBodies, JoinBodyWritesTheTestFlagUnderItsWireKey)
{
    const JoinPayload probe{QStringLiteral("T0"), QStringLiteral("0042"), {}, true};
    EXPECT_EQ(JsonValue(payloadJson(probe)).serialized(JsonFormat::compact),
              QByteArray(R"({"_isTest":true,"name":"T0","pin":"0042"})"));
}

// Takes kinds to be numbered from zero, one per variant alternative, and requires every kind's
// word to map back to it. wsJoin is read only as a student message and has no kind here, pong has
// none either, and words are case sensitive.
TEST(MessageKinds, WordsMapBackToKinds)
{
    for (size_t index = 0; index < std::variant_size_v<WSMessage>; ++index) {
        const auto kind = static_cast<WSMessageKind>(index);
        EXPECT_EQ(messageKindForWord(messageTypeWord(kind)), kind);
    }
    EXPECT_FALSE(messageKindForWord(u"wsJoin"));
    EXPECT_FALSE(messageKindForWord(u"pong"));
    EXPECT_FALSE(messageKindForWord(u"PING"));
}

} // namespace
