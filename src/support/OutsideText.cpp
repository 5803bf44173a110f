#include "support/OutsideText.h"

#include <QTextBoundaryFinder>

namespace tallyhoop {

namespace {

// Every character handled here is in the basic plane, so the text is read one UTF-16 unit at a time; the halves of a
// surrogate pair are neither controls nor line breaks and pass through together.
bool isBidiControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\t' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

QString shownOutsideText(const QString& text, qsizetype maxCharacters)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        if (isLineBreak(c.unicode())) {
            cleaned.append(QLatin1Char(' '));
        } else if (c.category() != QChar::Other_Control && !isBidiControl(c.unicode())) {
            cleaned.append(c);
        }
    }
    cleaned = cleaned.trimmed();
    if (maxCharacters <= 0) {
        return {};
    }
    // The cut keeps maxCharacters - 1 characters and adds the ellipsis, never splitting a character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, cleaned);
    qsizetype keep = 0;
    for (qsizetype count = 0; count < maxCharacters; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1 || next == cleaned.size()) {
            return cleaned;
        }
        if (count < maxCharacters - 1) {
            keep = next;
        }
    }
    return cleaned.left(keep).trimmed() + QStringLiteral("…");
}

} // namespace tallyhoop
