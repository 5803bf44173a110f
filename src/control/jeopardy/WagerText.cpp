/*
 * Formats a wager with the locale's digit grouping and reads one back, trimming blanks and
 * yielding nothing when parsing fails.
 */
#include "control/jeopardy/WagerText.h"

namespace tallyhoop {

QString wagerText(qint64 wager, const QLocale& locale)
{
    return locale.toString(wager);
}

std::optional<qint64> parsedWager(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const qint64 value = locale.toLongLong(text.trimmed(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace tallyhoop
