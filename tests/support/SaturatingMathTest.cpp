/*
 * Checks the saturating 64-bit arithmetic helpers and the scaling of a whole number by a
 * fractional factor. Results past either end of qint64 are clamped to that end, and results inside
 * the range are exact.
 */
#include "support/SaturatingMath.h"

#include <gtest/gtest.h>

using namespace tallyhoop;

TEST(SaturatingMath, ClampsAtTheLimitsAndIsExactInside)
{
    EXPECT_EQ(saturatingAdd(kInt64Max, 1), kInt64Max);
    EXPECT_EQ(saturatingAdd(kInt64Min, -1), kInt64Min);
    EXPECT_EQ(saturatingAdd(40, 2), 42);
    EXPECT_EQ(saturatingSub(kInt64Min, 1), kInt64Min);
    EXPECT_EQ(saturatingSub(kInt64Max, -1), kInt64Max);
    // Negating kInt64Min has no qint64 value, so 0 minus it clamps to kInt64Max.
    EXPECT_EQ(saturatingSub(0, kInt64Min), kInt64Max);
    EXPECT_EQ(saturatingMul(kInt64Max, 2), kInt64Max);
    EXPECT_EQ(saturatingMul(kInt64Max, -2), kInt64Min);
    EXPECT_EQ(saturatingMul(-3, 4), -12);
    EXPECT_EQ(saturatingNeg(kInt64Min), kInt64Max);
}

// A scaled result is the double product, rounded as a double and then cut toward zero. For 5 ×
// 0.6, the stored factor is slightly under 0.6, but the rounded product is exactly 3.0, so the
// result is 3 rather than 2. For 7 × 0.8 the product is 5.6, which gives 5; for −7 it gives −5.
// For kInt64Max × 0.4 the expected value is the nearest double, not the exact product ending in
// …322.
TEST(SaturatingMath, ScaleTruncatesTowardZeroLikeTheRoundedDoubleProduct)
{
    struct Case
    {
        qint64 value;
        double factor;
        qint64 expected;
    } cases[] = {
        {100, 0.8, 80},
        {7, 0.8, 5},
        {3, 0.6, 1},
        {5, 0.6, 3},
        {-7, 0.8, -5},
        {kInt64Max, 1.0, kInt64Max},
        {kInt64Min, 1.0, kInt64Min},
        {kInt64Max, 0.4, 3689348814741910528LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(saturatingScale(c.value, c.factor), c.expected);
    }
}
