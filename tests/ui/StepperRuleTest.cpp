#include "ui/StepperRule.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

namespace tallyhoop {
namespace {

constexpr qint64 kNone = std::numeric_limits<qint64>::min();

struct StepCase
{
    qint64 value;
    qint64 up;   // kNone: the press does nothing
    qint64 down; // kNone: the press does nothing
};

qint64 orNone(std::optional<qint64> value)
{
    return value.value_or(kNone);
}

TEST(StepperRule, pressesStepWithinTheRangeAndNeverMoveAValueFurtherOut)
{
    // Range 10 … 1000 in steps of 10.
    const StepCase cases[] = {
        {100, 110, 90},      {10, 20, kNone}, // at the bottom
        {1000, kNone, 990},                   // at the top
        {995, 1000, 985},                     // a step past the top stops at it
        {15, 25, 10},                         // a step past the bottom stops at it
        {5000, kNone, 1000},                  // above the top: "down" gives the top
        {-40, 10, kNone},                     // below the bottom: "up" gives the bottom
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(orNone(steppedUp(c.value, 10, 1000, 10)), c.up) << c.value;
        EXPECT_EQ(orNone(steppedDown(c.value, 10, 1000, 10)), c.down) << c.value;
    }
}

TEST(StepperRule, holdsSixtyFourBitValuesWithoutOverflow)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    EXPECT_EQ(orNone(steppedUp(top - 50, 0, top, 100)), top);
    EXPECT_EQ(orNone(steppedDown(bottom + 1, bottom, 0, 100)), bottom);
    EXPECT_EQ(orNone(steppedUp(5'000'000'000, 0, 9'000'000'000, 100)), 5'000'000'100);
    // An empty range (a wager maximum of 0 or less than the minimum) offers no press.
    EXPECT_EQ(orNone(steppedUp(0, 0, 0, 100)), kNone);
    EXPECT_EQ(orNone(steppedDown(0, 0, 0, 100)), kNone);
}

TEST(StepperRule, reportsThePressAndLeavesTheBoundValueToItsOwner)
{
    StepperRule rule;
    rule.setMinimum(0);
    rule.setMaximum(500);
    rule.setStep(100);
    rule.setValue(450);
    QSignalSpy stepped(&rule, &StepperRule::stepped);

    rule.stepUp();
    rule.stepDown();
    ASSERT_EQ(stepped.size(), 2);
    EXPECT_EQ(stepped.at(0).at(0).toLongLong(), 500);
    EXPECT_EQ(stepped.at(1).at(0).toLongLong(), 350);
    EXPECT_EQ(rule.value(), 450);

    rule.setValue(500);
    EXPECT_FALSE(rule.canStepUp());
    rule.stepUp();
    EXPECT_EQ(stepped.size(), 2);
}

} // namespace
} // namespace tallyhoop
