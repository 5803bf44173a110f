/*
 * Checks that teamColor wraps any int index, negatives and the int minimum included, onto the
 * six-entry palette, and that the palette's hues fall in the intended color bands.
 */
#include "app/TeamColors.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tallyhoop;

TEST(TeamColors, IndexWrapsModuloSix)
{
    const auto& palette = teamColors();
    ASSERT_EQ(palette.size(), 6u);
    EXPECT_EQ(teamColor(0), palette[0]);
    EXPECT_EQ(teamColor(5), palette[5]);
    EXPECT_EQ(teamColor(6), palette[0]);
    EXPECT_EQ(teamColor(7), palette[1]); // blue
    // Minus one gives the last entry, so the wrap is always non-negative, unlike C++'s truncating
    // % operator.
    EXPECT_EQ(teamColor(-1), palette[5]);
    EXPECT_EQ(teamColor(-6), palette[0]);
    EXPECT_EQ(teamColor(std::numeric_limits<int>::min()), palette[4]); // −2147483648 = −357913942 × 6 + 4
    // Red, blue, green, purple, orange, teal by hue.
    const int hues[] = {palette[0].hsvHue(), palette[1].hsvHue(), palette[2].hsvHue(),
                        palette[3].hsvHue(), palette[4].hsvHue(), palette[5].hsvHue()};
    // Red sits where hue wraps from 359 to 0, so both ends of the circle are accepted.
    EXPECT_TRUE(hues[0] < 15 || hues[0] > 345);
    EXPECT_NEAR(hues[1], 210, 20);
    EXPECT_NEAR(hues[2], 120, 20);
    EXPECT_NEAR(hues[3], 290, 20);
    EXPECT_NEAR(hues[4], 33, 10);
    EXPECT_NEAR(hues[5], 175, 15);
}
