#include "setup/TextTrimming.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

struct TrimCase
{
    const char16_t* text;
    const char16_t* single;
    const char16_t* pasted;
};

TEST(TextTrimming, trimsEndsOnlyWithTheRightSet)
{
    const TrimCase cases[] = {
        {u"  Paris  ", u"Paris", u"Paris"},
        {u"\tNew  York\t", u"New  York", u"New  York"},
        // No-break and ideographic spaces count as white space.
        {u"\u00A0Lima\u3000", u"Lima", u"Lima"},
        // A single entry keeps its line breaks; a pasted piece loses them.
        {u"\nOslo\r\n", u"\nOslo\r\n", u"Oslo"},
        {u" \n Rome \n ", u"\n Rome \n", u"Rome"},
        {u"\u2028Kyiv\u2029", u"\u2028Kyiv\u2029", u"Kyiv"},
        {u"   ", u"", u""},
        {u"", u"", u""},
    };
    for (const TrimCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(trimSpaces(text), QString::fromUtf16(c.single)) << text.toStdString();
        EXPECT_EQ(trimSpacesAndLines(text), QString::fromUtf16(c.pasted)) << text.toStdString();
    }
}

} // namespace
} // namespace tallyhoop
