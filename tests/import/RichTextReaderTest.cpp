/*
 * Checks RichTextReader::plainText against a table of small RTF snippets, each paired with the
 * exact text expected or with std::nullopt when the input must be rejected.
 */
#include "TestSupport.h"

#include "import/RichTextReader.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

TEST(RichTextReaderTest, PlainText)
{
    const struct
    {
        const char* why;
        QByteArray rtf;
        std::optional<QString> text;
    } cases[] = {
        {"paragraphs and lines", "{\\rtf1\\ansi Hello\\par World\\line again}", "Hello\nWorld\nagain"},
        {"tab", "{\\rtf1 a\\tab b}", "a\tb"},
        {"escaped braces and backslash", "{\\rtf1 \\{x\\}\\\\}", "{x}\\"},
        {"code page 1252 hex", "{\\rtf1 caf\\'e9 \\'93q\\'94}", "café “q”"},
        {"unicode with one fallback character skipped", "{\\rtf1 \\u8212?x}", "—x"},
        {"negative unicode", "{\\rtf1 \\u-3913?}", QString(QChar(0xF0B7))},
        {"uc0 skips nothing", "{\\rtf1\\uc0 \\u233 e}", "ée"},
        {"uc2 skips a hex escape and a letter", "{\\rtf1\\uc2 \\u233\\'e9xy}", "éy"},
        {"font, colour, style and info groups skipped",
         "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
         "{\\info{\\title T}}\\f0 Body}",
         "Body"},
        {"ignorable destination", "{\\rtf1{\\*\\generator Writer 1;}Text}", "Text"},
        {"picture with binary data holding a brace", "{\\rtf1{\\pict\\bin3 }{}x}After}", "After"},
        {"pard is not par", "{\\rtf1\\pard One}", "One"},
        {"raw line ends are ignored", "{\\rtf1 a\r\nb}", "ab"},
        {"text after the closing brace is ignored", "{\\rtf1 a}trailing", "a"},
        {"not RTF", "Hello", std::nullopt},
        {"unclosed group", "{\\rtf1 a", std::nullopt},
        {"too many closing braces", "{\\rtf1 a}}", "a"},
        {"bad hex escape", "{\\rtf1 \\'zz}", std::nullopt},
        {"binary length past the end", "{\\rtf1 \\bin99 x}", std::nullopt},
        {"backslash at the end", "{\\rtf1 \\", std::nullopt},
    };
    // nullopt marks input that is not RTF or is broken: an unclosed group, a bad hex escape, a
    // \bin length past the end, or a trailing backslash.
    for (const auto& c : cases) {
        EXPECT_EQ(RichTextReader::plainText(c.rtf), c.text) << c.why;
    }
}

} // namespace
} // namespace tallyhoop
