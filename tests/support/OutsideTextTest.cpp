/*
 * Table-driven tests of shownOutsideText. They check that control characters and
 * bidirectional-formatting characters are removed, line breaks and tabs become spaces, and the
 * ends are trimmed. Text longer than the limit is cut to the limit, counted in user-perceived
 * characters, with an ellipsis as the last of them. Markup and right-to-left letters are left as
 * they are.
 */
#include "support/OutsideText.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

TEST(OutsideText, ControlAndDirectionCharactersGoAndLongTextsAreCut)
{
    // The right-to-left override, built from its code point.
    const QString rlo = QString(QChar(0x202E));
    const QString family = QStringLiteral("👨‍👩‍👧"); // one character of five code points
    const struct
    {
        const char* name;
        QString given;
        // Counted in characters as seen, not UTF-16 units. With a limit of 4, "ab" plus the family
        // plus the ellipsis is four characters, though the family alone takes eight units.
        qsizetype max;
        QString shown;
    } cases[] = {
        {"a plain sentence stays", QStringLiteral("Too many requests"), 240, QStringLiteral("Too many requests")},
        {"markup stays text", QStringLiteral("<b>no</b>"), 240, QStringLiteral("<b>no</b>")},
        {"line breaks and tabs become spaces", QStringLiteral("one\ntwo\r\nthree\tfour"), 240,
         QStringLiteral("one two  three four")},
        {"other controls go", QStringLiteral("be\u0007ll\u0000 \u001b[31mred\u007f"), 240,
         QStringLiteral("bell [31mred")},
        {"a right-to-left override goes", QStringLiteral("invoice") + rlo + QStringLiteral("fdp.exe"), 240,
         QStringLiteral("invoicefdp.exe")},
        {"embeddings, isolates and marks go",
         QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i\u200Ej\u200Fk\u061Cl"), 240,
         QStringLiteral("abcdefghijkl")},
        {"the ends are trimmed", QStringLiteral("  \n spaced out \u2029"), 240, QStringLiteral("spaced out")},
        {"only controls leave nothing", rlo + QStringLiteral("\u0001\n"), 240, QString()},
        {"exactly the limit stays whole", QString(10, QLatin1Char('x')), 10, QString(10, QLatin1Char('x'))},
        {"one above the limit is cut with an ellipsis", QString(11, QLatin1Char('x')), 10,
         QString(9, QLatin1Char('x')) + QStringLiteral("…")},
        {"a cut never splits a character", QStringLiteral("ab") + family + family + QStringLiteral("cd"), 4,
         QStringLiteral("ab") + family + QStringLiteral("…")},
        {"a cut drops the blank before the ellipsis", QStringLiteral("abcd efgh"), 6, QStringLiteral("abcd…")},
        {"Arabic text keeps its letters", QStringLiteral("خطأ في الخادم"), 240, QStringLiteral("خطأ في الخادم")},
    };
    // Each case's name goes into its failure message. The line-break case shows that "\r\n"
    // becomes two spaces and that inner spaces are not merged. The blank-dropping case cuts "abcd
    // efgh" to five characters, "abcd ", then drops the blank before adding the ellipsis.
    for (const auto& c : cases) {
        EXPECT_EQ(shownOutsideText(c.given, c.max), c.shown) << c.name;
    }
}

TEST(OutsideText, AFloodOfThreeThousandCharactersIsShownShort)
{
    // The flood starts with an override, so one call checks both the removal and the cut at the
    // default limit: 3001 characters in, kMaxShownOutsideCharacters out.
    const QString flood = QString(QChar(0x202E)) + QString(3000, QLatin1Char('w'));
    const QString shown = shownOutsideText(flood);
    EXPECT_EQ(shown.size(), kMaxShownOutsideCharacters);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
}

} // namespace
} // namespace tallyhoop::test
