/*
 * Small helpers shared by the importers: strict integer parsing, case-insensitive comparison and a
 * whole-second UTC timestamp.
 */
#include "import/ImportSupport.h"

#include <limits>

namespace tallyhoop::ImportSupport {

std::optional<qint64> parseInteger(QStringView text)
{
    bool negative = false;
    // A lone sign leaves nothing after it and is refused, as is an empty string.
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so the most negative value fits.
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        const int digit = c.unicode() - u'0';
        // This is value * 10 - digit >= min rearranged; division rounding toward zero keeps it
        // exact. "42" runs 0, -4, -42 and is negated at the end.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" accumulates to the minimum, whose negation doesn't fit, so it is
        // refused without a minus sign and accepted with one.
        if (value == std::numeric_limits<qint64>::min()) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

QDateTime nowInWholeSeconds()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Drops the milliseconds: 10:15:30.742 becomes 10:15:30.000.
    return now.addMSecs(-now.time().msec());
}

bool equalsIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace tallyhoop::ImportSupport
