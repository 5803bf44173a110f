#pragma once

#include <chrono>
#include <optional>

namespace tallyhoop {

// When the main thread counts as hung, on a clock the caller reads: the watchdog sends the main thread a ping and
// waits for its answer; a ping left unanswered for kThreshold or more is a hang, which ends when the answer comes.
// It holds no clock and no thread of its own, so its rules are tested on made-up times. Not thread-safe: the
// watchdog keeps it under its lock.
class HangDetector
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;

    static constexpr Duration kThreshold = std::chrono::seconds(2);
    // How often the main thread is asked while it answers, and how often a hang's record is brought up to date.
    static constexpr Duration kInterval = std::chrono::milliseconds(500);

    enum class Check
    {
        fine,      // no ping waiting, or one waiting for less than the threshold
        hangBegan, // the waiting ping has just passed the threshold: once per hang
        stillHung, // a hang already noticed goes on
    };

    // Whether a ping should go out now: none is waiting for its answer.
    bool wantsPing() const { return !m_sentAt.has_value(); }
    void pingSent(TimePoint at);
    // The main thread answered the waiting ping; the length of the hang this ends, when it was one.
    std::optional<Duration> answered(TimePoint at);
    Check check(TimePoint now);
    bool hung() const { return m_hung; }
    // How long the waiting ping has gone unanswered (zero with none waiting).
    Duration waiting(TimePoint now) const;
    // When the watchdog should look again: at the threshold of the waiting ping, else after an interval.
    TimePoint nextCheck(TimePoint now) const;

private:
    std::optional<TimePoint> m_sentAt;
    bool m_hung = false;
};

} // namespace tallyhoop
