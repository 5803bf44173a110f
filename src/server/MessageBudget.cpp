/*
 * Counts each text message against a connection's budget: a plain counter until `markJoined`, then
 * a token bucket refilled in proportion to the time since the last `take`.
 */
#include "server/MessageBudget.h"

#include "server/ServerLimits.h"

#include <algorithm>

namespace tallyhoop {

MessageBudget::MessageBudget(MonoTime acceptedAt) : m_tokens(ServerLimits::kJoinedMessageBurst), m_tokensAt(acceptedAt)
{}

MessageBudget::Verdict MessageBudget::take(MonoTime now)
{
    if (!m_joined) {
        ++m_preJoinCount;
        return m_preJoinCount > ServerLimits::kPreJoinMessageBudget ? Verdict::close : Verdict::pass;
    }
    // A clock that steps backwards counts as no time passed, so tokens never shrink. A dropped
    // message still moves the refill time forward, keeping the fraction it earned.
    const double elapsed = std::chrono::duration<double>(now - m_tokensAt).count();
    const double tokens = std::min(m_tokens + ServerLimits::kJoinedMessagesPerSecond * std::max(elapsed, 0.0),
                                   ServerLimits::kJoinedMessageBurst);
    m_tokensAt = now;
    if (tokens < 1.0) {
        m_tokens = tokens;
        ++m_droppedCount;
        return Verdict::drop;
    }
    m_tokens = tokens - 1.0;
    return Verdict::pass;
}

} // namespace tallyhoop
