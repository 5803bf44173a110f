/*
 * Draws a random zero-padded decimal code: 4 digits give a range of 10000, and a draw of 42 prints
 * as 0042.
 */
#include "engine/NumericCode.h"

#include <algorithm>

namespace tallyhoop {

namespace {
constexpr int kMaxDigits = 18;
} // namespace

QString randomNumericCode(int digits, RandomSource& source)
{
    const int width = std::clamp(digits, 1, kMaxDigits);
    quint64 range = 1;
    for (int i = 0; i < width; ++i) {
        range *= 10;
    }
    return QStringLiteral("%1").arg(source.bounded(range), width, 10, QLatin1Char('0'));
}

} // namespace tallyhoop
