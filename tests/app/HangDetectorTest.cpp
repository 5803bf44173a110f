#include "app/HangDetector.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;
using Check = HangDetector::Check;

// One step on a made-up clock, in milliseconds from the start: a ping sent, the main thread's answer (and the hang
// it ends, if any), or a look by the watchdog (and what it finds).
struct Step
{
    enum Kind
    {
        ping,
        answer,
        look
    } kind;
    int atMs;
    Check found = Check::fine;
    std::optional<int> hangMs = std::nullopt;
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

TEST(HangDetectorTest, AHangIsAPingUnansweredForTwoSecondsNoticedWhileItLasts)
{
    const Case cases[] = {
        {"an answer in time is no hang", {{Step::ping, 0}, {Step::look, 1999}, {Step::answer, 1999}}},
        {"two seconds unanswered begin a hang, once",
         {{Step::ping, 0},
          {Step::look, 1999},
          {Step::look, 2000, Check::hangBegan},
          {Step::look, 2500, Check::stillHung},
          {Step::answer, 3100, Check::fine, 3100}}},
        {"a hang ending between two looks is not reported: its stack was never taken",
         {{Step::ping, 0}, {Step::look, 1500}, {Step::answer, 2600}}},
        {"a ping sent while one waits changes nothing",
         {{Step::ping, 0},
          {Step::ping, 1000},
          {Step::look, 2000, Check::hangBegan},
          {Step::answer, 2400, Check::fine, 2400}}},
        {"after a hang the next ping starts afresh",
         {{Step::ping, 0},
          {Step::look, 2000, Check::hangBegan},
          {Step::answer, 2200, Check::fine, 2200},
          {Step::ping, 2700},
          {Step::look, 4600},
          {Step::answer, 4650},
          {Step::ping, 5150},
          {Step::look, 7150, Check::hangBegan}}},
        {"an answer with no ping waiting is nothing", {{Step::answer, 100}, {Step::look, 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HangDetector detector;
        const HangDetector::TimePoint start{};
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.atMs);
            const auto at = start + std::chrono::milliseconds(step.atMs);
            switch (step.kind) {
            case Step::ping:
                detector.pingSent(at);
                break;
            case Step::look:
                EXPECT_EQ(detector.check(at), step.found);
                break;
            case Step::answer: {
                const auto hang = detector.answered(at);
                ASSERT_EQ(hang.has_value(), step.hangMs.has_value());
                if (hang) {
                    EXPECT_EQ(*hang, std::chrono::milliseconds(*step.hangMs));
                }
                EXPECT_TRUE(detector.wantsPing());
                break;
            }
            }
        }
    }
}

// The watchdog looks exactly when a waiting ping reaches two seconds, so no hang of two seconds or more slips
// between looks; then every interval while it lasts, to keep its record up to date.
TEST(HangDetectorTest, TheNextLookFallsOnTheThreshold)
{
    HangDetector detector;
    const HangDetector::TimePoint start{};
    EXPECT_EQ(detector.nextCheck(start), start + HangDetector::kInterval) << "nothing waiting";
    detector.pingSent(start + 100ms);
    EXPECT_EQ(detector.nextCheck(start + 300ms), start + 2100ms);
    EXPECT_EQ(detector.check(start + 2100ms), Check::hangBegan);
    EXPECT_EQ(detector.nextCheck(start + 2100ms), start + 2100ms + HangDetector::kInterval);
    EXPECT_EQ(detector.waiting(start + 2600ms), 2500ms);
}

} // namespace
} // namespace tallyhoop::test
