/*
 * Tracks one ping at a time as an optional send time plus a flag that the current wait has already
 * been reported as a hang. The watchdog calls pingSent, then check on each wake, then answered
 * when the main thread replies, which clears both.
 */
#include "app/HangDetector.h"

namespace tallyhoop {

void HangDetector::pingSent(TimePoint at)
{
    // A second pingSent while a ping is waiting is ignored, so the earlier send time stands and
    // the wait is not shortened.
    if (!m_sentAt) {
        m_sentAt = at;
        m_hung = false;
    }
}

std::optional<HangDetector::Duration> HangDetector::answered(TimePoint at)
{
    if (!m_sentAt) {
        return std::nullopt;
    }
    const Duration length = at - *m_sentAt;
    const bool wasHung = m_hung;
    m_sentAt.reset();
    m_hung = false;
    // Only a hang the watchdog noticed while it lasted has the main thread's stack to go with it.
    return wasHung ? std::optional(length) : std::nullopt;
}

HangDetector::Check HangDetector::check(TimePoint now)
{
    // With the 2 s threshold, a ping sent at t=0 and checked at 1.9 s is fine. At 2.0 s it is
    // hangBegan, and every later check is stillHung.
    if (!m_sentAt || now - *m_sentAt < kThreshold) {
        return Check::fine;
    }
    if (m_hung) {
        return Check::stillHung;
    }
    m_hung = true;
    return Check::hangBegan;
}

HangDetector::Duration HangDetector::waiting(TimePoint now) const
{
    return m_sentAt ? now - *m_sentAt : Duration::zero();
}

HangDetector::TimePoint HangDetector::nextCheck(TimePoint now) const
{
    // Before the threshold it wakes exactly when the threshold will be crossed. Once the ping is
    // hung or past the threshold, it wakes every kInterval so the record stays current.
    if (m_sentAt && !m_hung && *m_sentAt + kThreshold > now) {
        return *m_sentAt + kThreshold;
    }
    return now + kInterval;
}

} // namespace tallyhoop
