/*
 * Derives bounded, ranged and unit-interval draws from whatever next64 a subclass supplies, and
 * hands out one process-wide source backed by Qt's system generator.
 */
#include "support/RandomSource.h"

#include <QRandomGenerator>

#include <limits>

namespace tallyhoop {

namespace {
class SystemRandomSource : public RandomSource
{
public:
    quint64 next64() override { return QRandomGenerator::system()->generate64(); }
};
} // namespace

quint64 RandomSource::bounded(quint64 bound)
{
    if (bound == 0) {
        return 0;
    }
    // Reject the top sliver of the range so every value is equally likely.
    const quint64 limit = std::numeric_limits<quint64>::max() - std::numeric_limits<quint64>::max() % bound;
    quint64 value = next64();
    while (value >= limit) {
        value = next64();
    }
    return value % bound;
}

qint64 RandomSource::inRange(qint64 low, qint64 high)
{
    if (high <= low) {
        return low;
    }
    const auto span = static_cast<quint64>(high) - static_cast<quint64>(low);
    // A span of max means the full 64-bit range: span + 1 would wrap to 0, so the raw draw is used
    // instead.
    if (span == std::numeric_limits<quint64>::max()) {
        return static_cast<qint64>(next64());
    }
    return static_cast<qint64>(static_cast<quint64>(low) + bounded(span + 1));
}

double RandomSource::unit()
{
    return static_cast<double>(next64() >> 11) * 0x1.0p-53;
}

RandomSource& RandomSource::system()
{
    static SystemRandomSource source;
    return source;
}

} // namespace tallyhoop
