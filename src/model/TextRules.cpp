/*
 * Compares, hashes, measures and trims user text. Equality and hashing go through Normalization
 * Form C, which is skipped for text whose code units all lie below U+0300. Counting and cutting
 * walk QTextBoundaryFinder grapheme boundaries. Trimming uses either QChar::isSpace or
 * isWhitespace, and isWhitespace keeps line breaks.
 */
#include "model/TextRules.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>

namespace tallyhoop {

namespace {

// Text below U+0300 has no combining marks and no compositions, so it is already in Normalization Form C.
bool isTriviallyCanonical(const QString& text)
{
    for (const QChar c : text) {
        // This checks UTF-16 code units, so any surrogate pair lies above the limit and is sent to
        // normalization.
        if (c.unicode() >= 0x300) {
            return false;
        }
    }
    return true;
}

} // namespace

QString canonicalText(const QString& text)
{
    return isTriviallyCanonical(text) ? text : text.normalized(QString::NormalizationForm_C);
}

bool textEquals(const QString& a, const QString& b)
{
    if (a == b) {
        return true;
    }
    // Two unequal texts that are both already canonical cannot become equal, so normalization is
    // skipped.
    if (isTriviallyCanonical(a) && isTriviallyCanonical(b)) {
        return false;
    }
    return canonicalText(a) == canonicalText(b);
}

size_t textHash(const QString& text, size_t seed)
{
    // Hashing the canonical form makes "é" and "e" + combining acute hash alike, as textEquals
    // requires.
    return qHash(canonicalText(text), seed);
}

qsizetype graphemeCount(const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary after the start closes one cluster, so the number of boundaries found before
    // -1 is the cluster count.
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

QString leftGraphemes(const QString& text, qsizetype count)
{
    if (count <= 0) {
        return {};
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1) {
            return text;
        }
        end = next;
    }
    return text.left(end);
}

QString trimmedText(const QString& text)
{
    return text.trimmed();
}

bool isBlankText(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

bool isWhitespace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString trimmedWhitespace(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhitespace(text[start])) {
        ++start;
    }
    while (end > start && isWhitespace(text[end - 1])) {
        --end;
    }
    return text.sliced(start, end - start).toString();
}

QStringList splitAtEveryNewline(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isNewline(text[i])) {
            // Each break ends a line, so "a\r\nb" gives "a", "", "b", and an empty text gives one
            // empty line.
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

} // namespace tallyhoop
