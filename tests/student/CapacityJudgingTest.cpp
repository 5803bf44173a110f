/*
 * Checks CapacityTestService's static judging rules and CapacityTestState equality, using tables
 * of worked numbers: the step ladder for a requested size, the 97 percent pass threshold, and the
 * truncated mean and 95th-percentile latency summary.
 */
#include "CapacityTestPrinters.h"
#include "student/CapacityTestService.h"
#include "student/CapacityTestState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tallyhoop;

namespace {

// The ladder 10, 25, 50, 100, 150 is cut at the request, and a request not on the ladder becomes
// the final step. For example, 30 gives 10, 25, 30 and 101 gives a sixth step. Anything above 150
// gets the same steps as 150.
TEST(CapacityJudging, StepsGrowUpToTheRequestCappedAt150)
{
    const std::vector<std::pair<qint64, std::vector<qint64>>> cases = {
        {10, {10}},
        {11, {10, 11}},
        {26, {10, 25, 26}},
        {30, {10, 25, 30}},
        {50, {10, 25, 50}},
        {100, {10, 25, 50, 100}},
        {101, {10, 25, 50, 100, 101}},
        {150, {10, 25, 50, 100, 150}},
        {151, {10, 25, 50, 100, 150}},
        {2000, {10, 25, 50, 100, 150}},
    };
    for (const auto& [requested, steps] : cases) {
        EXPECT_EQ(CapacityTestService::stepsFor(requested), steps) << "requested " << requested;
    }
}

// A step passes when gotThrough / size is at least 0.97. For example, 146/150 ≈ 0.973 passes and
// 145/150 ≈ 0.967 fails.
TEST(CapacityJudging, AStepPassesAtNinetySevenPercent)
{
    struct Case
    {
        qint64 gotThrough;
        qint64 size;
        bool passes;
    };
    const std::vector<Case> cases = {
        {97, 100, true},                                    // exactly 0.97 is not below it
        {96, 100, false},  {10, 10, true},  {9, 10, false}, // one lost student in the first step is already too many
        {25, 25, true},    {24, 25, false},                 // 0.96
        {146, 150, true},                                   // 0.973
        {145, 150, false}, {0, 0, false},                   // an empty step proves nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CapacityTestService::stepPasses(c.gotThrough, c.size), c.passes) << c.gotThrough << "/" << c.size;
    }
}

TEST(CapacityJudging, LatencySummaryTruncatesAndTakesTheNinetyFifthPercentile)
{
    using Summary = CapacityTestService::LatencySummary;
    // An empty list gives zeros rather than dividing by zero or indexing an empty list.
    EXPECT_EQ(CapacityTestService::summarize({}), (Summary{0, 0}));

    // Ten latencies: index ⌊9.5⌋ = 9 of the sorted list, the largest; the mean 99.45 truncates to 99.
    EXPECT_EQ(CapacityTestService::summarize({100.9, 90.2, 95.5, 99.9, 91.0, 92.0, 130.99, 93.0, 94.0, 107.0}),
              (Summary{99, 130}));

    // Twenty-five latencies given in descending order: index ⌊23.75⌋ = 23 of the ascending list.
    std::vector<double> latencies;
    // The values run from 25.75 down to 1.75, so their mean is 13.75 and ascending index 23 holds
    // 24.75. These truncate to 13 and 24.
    for (int i = 25; i >= 1; --i) {
        latencies.push_back(i + 0.75);
    }
    EXPECT_EQ(CapacityTestService::summarize(latencies), (Summary{13, 24}));

    // With a single value the mean and the percentile are the same entry, both truncated to 80.
    EXPECT_EQ(CapacityTestService::summarize({80.999}), (Summary{80, 80}));
}

// States are equal only when both the case and its payload match. The two results differ only in
// p95LatencyMs, which shows CapacityResult compares its fields. running's total() is its first
// argument, and idle differs even from running(0, 0).
TEST(CapacityJudging, StatesCompareByCaseAndPayload)
{
    CapacityResult result;
    result.testedAt = 50;
    CapacityResult other = result;
    other.p95LatencyMs = 7;

    EXPECT_EQ(CapacityTestState::running(25, 3), CapacityTestState::running(25, 3));
    EXPECT_EQ(CapacityTestState::running(25, 3).total(), 25);
    EXPECT_NE(CapacityTestState::running(25, 3), CapacityTestState::running(25, 4));
    EXPECT_EQ(CapacityTestState::done(result), CapacityTestState::done(result));
    EXPECT_NE(CapacityTestState::done(result), CapacityTestState::done(other));
    EXPECT_EQ(CapacityTestState::failed(QStringLiteral("a")), CapacityTestState::failed(QStringLiteral("a")));
    EXPECT_NE(CapacityTestState::failed(QStringLiteral("a")), CapacityTestState::failed(QStringLiteral("b")));
    EXPECT_NE(CapacityTestState::idle(), CapacityTestState::running(0, 0));
    EXPECT_EQ(CapacityTestState(), CapacityTestState::idle());
}

} // namespace
