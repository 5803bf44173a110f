#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace tallyhoop {

// Points, scores and wagers can come from files and students: arithmetic on them clamps at the 64-bit limits
// instead of overflowing.
inline constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
inline constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();

inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        return b > 0 ? kInt64Max : kInt64Min;
    }
    return result;
}

inline qint64 saturatingSub(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_sub_overflow(a, b, &result)) {
        return b < 0 ? kInt64Max : kInt64Min;
    }
    return result;
}

inline qint64 saturatingMul(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_mul_overflow(a, b, &result)) {
        return (a < 0) != (b < 0) ? kInt64Min : kInt64Max;
    }
    return result;
}

inline qint64 saturatingNeg(qint64 a)
{
    return a == kInt64Min ? kInt64Max : -a;
}

// value × factor in double precision, truncated toward zero and clamped to the 64-bit range. Double (not long
// double) on purpose: 5 × 0.6 must give 3, as the rounded double product does.
inline qint64 saturatingScale(qint64 value, double factor)
{
    const double product = static_cast<double>(value) * factor;
    if (std::isnan(product)) {
        return 0;
    }
    if (product >= 9223372036854775808.0) {
        return kInt64Max;
    }
    if (product < -9223372036854775808.0) {
        return kInt64Min;
    }
    return static_cast<qint64>(std::trunc(product));
}

} // namespace tallyhoop
