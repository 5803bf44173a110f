/*
 * Checks TimerRingModel's static colour and arc helpers, then its open, active and pulsing flags,
 * driving it only through setters with no game attached.
 */
#include "display/TimerRingModel.h"
#include "engine/GameState.h"
#include "ui/Theme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

const QColor kLightBlue = QColor::fromRgbF(0.3F, 0.8F, 1.0F);
// setState takes the state as an int, so the open state is converted once here.
constexpr int kOpen = int(GameState::inQuestion);

TEST(TimerRing, ColourTurnsAsTimeRunsShort)
{
    // Above 10 s the ring is light blue, 10 down to 6 s orange, and 5 s or less red, negatives
    // included. Paused is orange whatever the time.
    const std::tuple<int, bool, QColor> cases[] = {
        {30, false, kLightBlue},          {11, false, kLightBlue},          {10, false, NamedColor::orange()},
        {6, false, NamedColor::orange()}, {5, false, NamedColor::red()},    {0, false, NamedColor::red()},
        {-2, false, NamedColor::red()},   {25, true, NamedColor::orange()}, {3, true, NamedColor::orange()},
    };
    for (const auto& [remaining, paused, color] : cases) {
        EXPECT_EQ(TimerRingModel::colorFor(remaining, paused), color) << remaining << (paused ? " paused" : "");
    }
}

TEST(TimerRing, ArcIsTheShareLeftWhileOpen)
{
    EXPECT_DOUBLE_EQ(TimerRingModel::fractionFor(15, 30, true), 0.5);
    EXPECT_DOUBLE_EQ(TimerRingModel::fractionFor(12, 0, true), 0.0); // total 0: empty arc, the number still counts
    // A ring that is not open draws no arc, even with time left.
    EXPECT_DOUBLE_EQ(TimerRingModel::fractionFor(15, 30, false), 0.0);

    TimerRingModel ring;
    ring.setTotal(0);
    ring.setRemaining(12);
    ring.setState(kOpen);
    EXPECT_EQ(ring.remainingText(), "12");
    EXPECT_TRUE(ring.open());
    ring.setState(int(GameState::revealing));
    EXPECT_FALSE(ring.open());
}

// A ring made with 5 s left does not pulse until active turns off and on again; leaving the question stops it.
TEST(TimerRing, PulseFollowsChangesOfActiveOnly)
{
    TimerRingModel ring;
    ring.setTotal(30);
    ring.setRemaining(5);
    ring.setState(kOpen);
    // After complete() the ring is active at 5 s, but it does not start pulsing.
    ring.complete();
    EXPECT_TRUE(ring.active());
    EXPECT_FALSE(ring.pulsing());

    ring.setRemaining(4);
    EXPECT_FALSE(ring.pulsing());
    ring.setPaused(true);
    EXPECT_FALSE(ring.active());
    ring.setPaused(false);
    // Resuming toggles active back on, and with 4 s left the ring now pulses.
    EXPECT_TRUE(ring.pulsing());
    ring.setPaused(true);
    EXPECT_FALSE(ring.pulsing());
    ring.setPaused(false);
    ring.setState(int(GameState::revealing));
    EXPECT_FALSE(ring.pulsing());

    TimerRingModel counting;
    counting.setTotal(30);
    counting.setRemaining(7);
    counting.setState(kOpen);
    counting.complete();
    QSignalSpy pulses(&counting, &TimerRingModel::pulsingChanged);
    // Counting down while active, the pulse starts at exactly 5 s. pulsingChanged fires once
    // across 6, 5 and 4.
    counting.setRemaining(6);
    EXPECT_FALSE(counting.pulsing());
    counting.setRemaining(5);
    EXPECT_TRUE(counting.pulsing());
    counting.setRemaining(4);
    EXPECT_EQ(pulses.count(), 1);
}

} // namespace
} // namespace tallyhoop::test
