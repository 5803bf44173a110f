/*
 * Checks the numeric code generator, first against a random source that always returns one fixed
 * value and then against the default source. It also checks that each student message kind maps to
 * its wire word, and that one sound maps to its raw value.
 */
#include "engine/NumericCode.h"
#include "engine/GameSound.h"
#include "engine/StudentMessages.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

class FixedRandomSource : public RandomSource
{
public:
    explicit FixedRandomSource(quint64 value) : m_value(value) {}
    // Every draw returns the same value, so each case's code depends only on its digit count and
    // drawn value.
    quint64 next64() override { return m_value; }

private:
    quint64 m_value;
};

TEST(NumericCodeTest, CodeIsZeroPaddedToItsDigits)
{
    struct Case
    {
        int digits;
        quint64 drawn;
        const char* code;
    };
    // The cases show the drawn value reduced modulo ten to the digit count, so 10000 with 4 digits
    // gives 0000. They also show the digit count clamped to the range 1 to 18.
    const Case cases[] = {
        {4, 42, "0042"},
        {4, 0, "0000"},
        {4, 9999, "9999"},
        {4, 10000, "0000"},
        {6, 7, "000007"},
        {0, 5, "5"},                   // at least one digit
        {25, 1, "000000000000000001"}, // at most 18
    };
    for (const auto& c : cases) {
        FixedRandomSource source(c.drawn);
        EXPECT_EQ(randomNumericCode(c.digits, source), QString::fromLatin1(c.code)) << c.digits << " " << c.drawn;
    }
}

TEST(NumericCodeTest, SystemCodesAreFourDigits)
{
    for (int i = 0; i < 200; ++i) {
        // Uses the default source; over 200 draws each code must be four characters long and parse
        // as an integer.
        const QString code = randomNumericCode(4);
        ASSERT_EQ(code.size(), 4);
        bool ok = false;
        code.toInt(&ok);
        ASSERT_TRUE(ok) << qPrintable(code);
    }
}

TEST(StudentMessagesTest, KindsCarryTheirWireWords)
{
    const QStringList words{"question",   "tick",   "reveal",     "scores",      "gameOver",   "kicked",
                            "buzzResult", "joined", "waiting",    "answerAck",   "finalRound", "approvalRoster",
                            "answer",     "buzz",   "finalWager", "finalAnswer", "ping"};
    // The word list is indexed by kind, so its length must equal the number of WSMessage
    // alternatives; a newly added message type fails here until its word is listed.
    ASSERT_EQ(words.size(), static_cast<qsizetype>(std::variant_size_v<WSMessage>));
    for (int i = 0; i < words.size(); ++i) {
        // Casting the index to a kind relies on the kinds being numbered 0 to n-1 in variant
        // order.
        EXPECT_EQ(messageTypeWord(static_cast<WSMessageKind>(i)), words[i]);
    }
    EXPECT_EQ(messageKind(WSMessage(FinalRoundPayload{})), WSMessageKind::finalRound);
    EXPECT_EQ(messageKind(WSMessage(PingPayload{})), WSMessageKind::ping);
    EXPECT_EQ(gameSoundRawValue(GameSound::tickUrgent), QStringLiteral("tick_urgent"));
}

} // namespace
} // namespace tallyhoop::test
