#include "model/ShownText.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

const QString kEllipsis = QStringLiteral("…");

QString letters(qsizetype count)
{
    return QString(count, QLatin1Char('x'));
}

TEST(ShownTextTest, ShortTextsAreShownWhole)
{
    for (const QString& text : {QString(), QStringLiteral("Capital of France?"), letters(kShownTextLength)}) {
        EXPECT_EQ(shownText(text), text) << text.size();
        EXPECT_TRUE(isEditableLength(text)) << text.size();
    }
}

TEST(ShownTextTest, LongTextsAreCutAtACharacterBoundary)
{
    const QString emoji = QStringLiteral("👍🏽"); // two surrogate pairs, one character
    const QString accent = QStringLiteral("e\u0301");
    struct Case
    {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"ten million letters without a space", letters(10'000'000), letters(kShownTextLength) + kEllipsis},
        {"one past the limit", letters(kShownTextLength + 1), letters(kShownTextLength) + kEllipsis},
        {"an emoji across the cut stays whole or goes", letters(kShownTextLength - 1) + emoji + letters(10),
         letters(kShownTextLength - 1) + kEllipsis},
        {"a letter and its mark across the cut", letters(kShownTextLength - 1) + accent + letters(10),
         letters(kShownTextLength - 1) + kEllipsis},
        {"an emoji ending at the cut is kept", letters(kShownTextLength - 4) + emoji + letters(10),
         letters(kShownTextLength - 4) + emoji + kEllipsis},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownText(c.text), c.shown) << c.name;
        EXPECT_FALSE(isEditableLength(c.text)) << c.name;
    }
}

TEST(ShownTextTest, ACharacterLongerThanTheCutKeepsWholeCodePoints)
{
    // A base letter with thousands of marks is one character; the cut still never splits a surrogate pair. Each
    // mark here (U+1D167, a combining tremolo) is a pair, and the last unit before the cut is a pair's first half.
    QString marks = QStringLiteral("a");
    while (marks.size() < kShownTextLength + 100) {
        marks += QString::fromUcs4(U"\U0001D167");
    }
    ASSERT_TRUE(marks.at(kShownTextLength - 1).isHighSurrogate());
    const QString shown = shownText(marks);
    EXPECT_EQ(shown.size(), kShownTextLength);
    EXPECT_TRUE(shown.endsWith(kEllipsis));
    EXPECT_FALSE(shown.at(shown.size() - 2).isHighSurrogate());
}

} // namespace
} // namespace tallyhoop
