/*
 * Checks the TextRules helpers that compare, count, cut, trim and split user text by Unicode rules
 * rather than by UTF-16 code units. Equality is canonical equivalence, and the hash follows it, so
 * composed and decomposed spellings act as one key. Counting and cutting work in grapheme
 * clusters. Trimming comes in two strengths: one also strips line breaks, the other keeps them.
 * Splitting breaks at each character of the newline set.
 */
#include "model/TextRules.h"

#include <gtest/gtest.h>

using namespace tallyhoop;

TEST(TextRules, EqualityIsCanonicalEquivalence)
{
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(textEquals(composed, decomposed));
    // The hash must agree with textEquals, or a hash container would keep both spellings as
    // separate entries.
    EXPECT_EQ(textHash(composed), textHash(decomposed));
    EXPECT_FALSE(textEquals(QStringLiteral("cafe"), composed));
    EXPECT_FALSE(textEquals(QStringLiteral("Cafe"), QStringLiteral("cafe"))); // case matters
    // Compatibility forms are not canonical equivalents: the "ﬁ" ligature stays distinct from "fi".
    EXPECT_FALSE(textEquals(QStringLiteral("\ufb01"), QStringLiteral("fi")));
    // Hangul syllable and its conjoining jamo.
    EXPECT_TRUE(textEquals(QStringLiteral("\uac00"), QStringLiteral("\u1100\u1161")));
}

TEST(TextRules, CountsAndCutsUserPerceivedCharacters)
{
    struct Case
    {
        const char* name;
        QString text;
        qsizetype count;
        QString firstTwo;
    };
    // firstTwo is leftGraphemes(text, 2). The cut never separates a combining mark from its base,
    // a flag's two regional indicators, a ZWJ family sequence, or CR from LF.
    const Case cases[] = {
        {"empty", QString(), 0, QString()},
        {"ASCII", QStringLiteral("abc"), 3, QStringLiteral("ab")},
        {"combining mark joins its base", QStringLiteral("e\u0301x"), 2, QStringLiteral("e\u0301x")},
        {"flag is one character", QStringLiteral("\U0001F1EB\U0001F1F7!"), 2, QStringLiteral("\U0001F1EB\U0001F1F7!")},
        {"family emoji is one character", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467ab"), 3,
         QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467a")},
        {"CR LF is one character", QStringLiteral("\r\nz"), 2, QStringLiteral("\r\nz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graphemeCount(c.text), c.count);
        EXPECT_EQ(leftGraphemes(c.text, 2), c.firstTwo);
    }
    // A count of zero gives an empty string, and a count past the end returns the whole text.
    EXPECT_EQ(leftGraphemes(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(leftGraphemes(QStringLiteral("abc"), 10), QStringLiteral("abc"));
}

TEST(TextRules, TrimsWhiteSpaceAndLineBreaks)
{
    // Strips white-space and line breaks from both ends, including NBSP, NEL, U+2028 and U+2029,
    // but leaves the inner space alone.
    EXPECT_EQ(trimmedText(QStringLiteral(" \t\r\n\u00a0\u2028 a b \u0085\u2029\n")), QStringLiteral("a b"));
    EXPECT_TRUE(isBlankText(QStringLiteral(" \n\t\u3000")));
    EXPECT_TRUE(isBlankText(QString()));
    EXPECT_FALSE(isBlankText(QStringLiteral(" \u200b "))); // zero-width space is a format character, not white-space
}

TEST(TextRules, TrimsWhitespaceOnlyAndSplitsAtEveryNewline)
{
    EXPECT_EQ(trimmedWhitespace(QStringLiteral(" \t\u00a0\u3000a b\t ")), QStringLiteral("a b"));
    // Only white-space is trimmed here, so CR and LF at either end survive along with the spaces
    // inside them.
    EXPECT_EQ(trimmedWhitespace(QStringLiteral("\n a \r")), QStringLiteral("\n a \r")); // line breaks stay
    EXPECT_EQ(trimmedWhitespace(QStringLiteral(" \t ")), QString());

    const struct
    {
        const char* why;
        QString text;
        QStringList lines;
    } cases[] = {
        {"no break", QStringLiteral("a"), {"a"}},
        {"CR LF leaves an empty line between", QStringLiteral("a\r\nb"), {"a", "", "b"}},
        {"each break of the newline set",
         QStringLiteral("a\u0085b\u2028c\u2029d\u000be\u000cf"),
         {"a", "b", "c", "d", "e", "f"}},
        {"a final break adds an empty line", QStringLiteral("a\n"), {"a", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitAtEveryNewline(c.text), c.lines) << c.why;
    }
}
