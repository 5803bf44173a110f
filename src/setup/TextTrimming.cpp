/*
 * Trims text at both ends with one shared loop and two tests of what counts as trimmable: spaces
 * other than line breaks, or spaces and line breaks alike.
 */
#include "setup/TextTrimming.h"

namespace tallyhoop {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // Counts LF, CR, VT, FF, NEL and the Unicode line and paragraph separators as breaks.
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

template <typename Trimmed> QString trimBoth(const QString& text, Trimmed trimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text.at(begin)))
        ++begin;
    // The back scan stops at begin, so text made only of trimmable characters gives an empty
    // string.
    while (end > begin && trimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString trimSpaces(const QString& text)
{
    return trimBoth(text, [](QChar c) { return c.isSpace() && !isLineBreak(c); });
}

QString trimSpacesAndLines(const QString& text)
{
    return trimBoth(text, [](QChar c) { return c.isSpace() || isLineBreak(c); });
}

} // namespace tallyhoop
