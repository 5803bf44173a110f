#include "import/RichTextReader.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace tallyhoop::RichTextReader {

namespace {

// Control words and numbers longer than these are not RTF.
constexpr int kMaxControlWordLength = 32;
// Ten digits reach at most 9999999999, which fits a qint64; an eleventh digit makes the input
// malformed.
constexpr int kMaxParameterDigits = 10;

// Code page 1252 at 0x80 … 0x9F; the other bytes are Latin-1. Undefined positions give U+FFFD.
constexpr std::array<char16_t, 32> kCp1252High{0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                               0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up map to the same code point; only the 32 bytes in between go
// through the table.
QChar fromCp1252(uchar byte)
{
    return byte >= 0x80 && byte <= 0x9F ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
}

// Matched only for the first control word of a group, so "\header" in the middle of text skips
// nothing.
bool isSkippedDestination(const QByteArray& word)
{
    static const QList<QByteArray> skipped{"fonttbl",   "colortbl",          "stylesheet", "info",   "pict",
                                           "listtable", "listoverridetable", "header",     "footer", "object"};
    return skipped.contains(word);
}

// The only control words that yield text; every other word is consumed silently.
const QHash<QByteArray, QString>& symbolWords()
{
    static const QHash<QByteArray, QString> words{
        {"par", QStringLiteral("\n")},           {"line", QStringLiteral("\n")},
        {"tab", QStringLiteral("\t")},           {"emdash", QStringLiteral("\u2014")},
        {"endash", QStringLiteral("\u2013")},    {"lquote", QStringLiteral("\u2018")},
        {"rquote", QStringLiteral("\u2019")},    {"ldblquote", QStringLiteral("\u201C")},
        {"rdblquote", QStringLiteral("\u201D")}, {"bullet", QStringLiteral("\u2022")},
    };
    return words;
}

struct GroupState
{
    bool skipping = false;
    int unicodeSkip = 1; // \ucN: characters that stand in for each \uN
};

class Reader
{
public:
    // Holds only a reference to the bytes, which must outlive the Reader; plainText uses it within
    // one expression.
    explicit Reader(const QByteArray& rtf) : m_rtf(rtf) {}

    std::optional<QString> read()
    {
        qsizetype start = 0;
        // Whitespace before "{\rtf" is tolerated; anything else there makes the bytes not RTF.
        while (start < m_rtf.size() && isSpace(m_rtf[start])) {
            ++start;
        }
        if (!m_rtf.sliced(start).startsWith("{\\rtf")) {
            return std::nullopt;
        }
        m_at = start;
        while (m_at < m_rtf.size()) {
            const char c = m_rtf[m_at];
            if (c == '{') {
                ++m_at;
                // A nested group starts as a copy of its parent, so the children of a skipped
                // destination stay skipped.
                m_groups.push_back(m_groups.empty() ? GroupState{} : m_groups.back());
                m_groupStart = true;
                continue;
            }
            // Only the first token after a '{' sees the group-start flag; any other character
            // clears it, which is how "\*" and the skipped destinations are recognized only in
            // first position.
            const bool atGroupStart = m_groupStart;
            m_groupStart = false;
            if (c == '}') {
                ++m_at;
                if (m_groups.empty()) {
                    return std::nullopt;
                }
                m_groups.pop_back();
                if (m_groups.empty()) {
                    return m_text; // the document's closing brace; anything after it is not part of it
                }
                continue;
            }
            if (c == '\\') {
                if (!controlSequence(atGroupStart)) {
                    return std::nullopt;
                }
                continue;
            }
            ++m_at;
            // Bare line breaks in the source are formatting, not text; escaped ones are handled in
            // controlSymbol.
            if (c == '\r' || c == '\n') {
                continue;
            }
            // Any other byte is literal text in code page 1252.
            put(fromCp1252(static_cast<uchar>(c)));
        }
        return std::nullopt; // a group left open
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    GroupState& group() { return m_groups.back(); }

    void put(QChar c)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (!group().skipping) {
            m_text.append(c);
        }
    }

    void put(const QString& text)
    {
        // A multi-character insertion, from a symbol word or an escaped line break, ends any
        // pending fallback run and is never swallowed itself.
        m_pendingSkip = 0;
        if (!group().skipping) {
            m_text.append(text);
        }
    }

    // At a backslash. False for malformed input.
    bool controlSequence(bool atGroupStart)
    {
        ++m_at;
        if (m_at >= m_rtf.size()) {
            return false;
        }
        const char c = m_rtf[m_at];
        // A non-letter after the backslash is a one-character control symbol and is consumed here.
        if (!isAsciiLetter(c)) {
            ++m_at;
            return controlSymbol(c, atGroupStart);
        }
        const qsizetype wordStart = m_at;
        while (m_at < m_rtf.size() && isAsciiLetter(m_rtf[m_at])) {
            ++m_at;
        }
        // More than 32 letters in a row count as malformed input.
        if (m_at - wordStart > kMaxControlWordLength) {
            return false;
        }
        const QByteArray word = m_rtf.sliced(wordStart, m_at - wordStart);
        std::optional<qint64> parameter;
        const qsizetype numberStart = m_at;
        bool negative = false;
        if (m_at < m_rtf.size() && m_rtf[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        qint64 value = 0;
        int digits = 0;
        while (m_at < m_rtf.size() && m_rtf[m_at] >= '0' && m_rtf[m_at] <= '9') {
            if (++digits > kMaxParameterDigits) {
                return false;
            }
            value = value * 10 + (m_rtf[m_at] - '0');
            ++m_at;
        }
        if (digits > 0) {
            parameter = negative ? -value : value;
        } else {
            m_at = numberStart; // a lone "-" is text, not part of the word
        }
        // One space after the word or its number is a delimiter and belongs to the control word; a
        // second space is text.
        if (m_at < m_rtf.size() && m_rtf[m_at] == ' ') {
            ++m_at;
        }
        return controlWord(word, parameter, atGroupStart);
    }

    bool controlSymbol(char c, bool atGroupStart)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            put(QChar(QLatin1Char(c)));
            return true;
        case '~':
            put(QChar(0x00A0));
            return true;
        case '_':
            put(QChar(0x2011));
            return true;
        case '-': // optional hyphen: invisible
            return true;
        case '*':
            // "{\*\dest …}": a destination a reader may ignore.
            if (atGroupStart) {
                // Elsewhere "\*" does nothing.
                group().skipping = true;
            }
            return true;
        case '\'': {
            // Needs two more bytes, both hex digits: "\'41" becomes byte 0x41.
            if (m_at + 2 > m_rtf.size()) {
                return false;
            }
            const int high = hexValue(m_rtf[m_at]);
            const int low = hexValue(m_rtf[m_at + 1]);
            if (high < 0 || low < 0) {
                return false;
            }
            m_at += 2;
            put(fromCp1252(static_cast<uchar>(high * 16 + low)));
            return true;
        }
        case '\r':
        // An escaped line break is a paragraph break, the same as \par.
        case '\n':
            put(QStringLiteral("\n"));
            return true;
        default:
            return true; // other symbols carry no text
        }
    }

    bool controlWord(const QByteArray& word, std::optional<qint64> parameter, bool atGroupStart)
    {
        if (atGroupStart && isSkippedDestination(word)) {
            group().skipping = true;
            return true;
        }
        if (word == "bin") {
            // Binary data follows; its bytes may hold anything, braces included.
            const qint64 length = parameter.value_or(0);
            // No parameter means no bytes, and a length running past the end of the input is
            // malformed. The bytes are jumped over unscanned, so braces inside them don't count.
            if (length < 0 || length > m_rtf.size() - m_at) {
                return false;
            }
            m_at += length;
            return true;
        }
        if (word == "uc") {
            group().unicodeSkip = static_cast<int>(std::clamp<qint64>(parameter.value_or(1), 0, 16));
            return true;
        }
        if (word == "u" && parameter) {
            qint64 code = *parameter;
            // RTF writes code points above 32767 as negative 16-bit values, so -4 becomes 65532;
            // anything still outside 0 to 0xFFFF after the adjustment is malformed.
            if (code < 0) {
                code += 65536;
            }
            if (code < 0 || code > 0xFFFF) {
                return false;
            }
            m_pendingSkip = 0;
            if (!group().skipping) {
                m_text.append(QChar(static_cast<char16_t>(code)));
            }
            m_pendingSkip = group().unicodeSkip;
            return true;
        }
        const auto symbol = symbolWords().constFind(word);
        if (symbol != symbolWords().cend()) {
            put(*symbol);
        }
        return true;
    }

    const QByteArray& m_rtf;
    qsizetype m_at = 0;
    std::vector<GroupState> m_groups;
    bool m_groupStart = false;
    int m_pendingSkip = 0;
    QString m_text;
};

} // namespace

std::optional<QString> plainText(const QByteArray& rtf)
{
    return Reader(rtf).read();
}

} // namespace tallyhoop::RichTextReader
