#pragma once

#include "support/MainScheduler.h"

#include <cstdint>

namespace tallyhoop {

// How many text messages one WebSocket may pass on to the student service. Before its student joined: 20 in all, the
// 21st closes the socket. After joining: a bucket of 10 that refills at 5 a second; a message finding it empty is
// dropped and the socket stays open. The bucket starts full at acceptance and has refilled since, and the pre-join
// count is not reset by joining.
class MessageBudget
{
public:
    enum class Verdict
    {
        pass,
        drop,
        close
    };

    explicit MessageBudget(MonoTime acceptedAt);

    void markJoined() { m_joined = true; }
    bool joined() const { return m_joined; }

    // One text message arriving at `now`.
    Verdict take(MonoTime now);

    // Messages dropped by the bucket so far.
    std::int64_t droppedCount() const { return m_droppedCount; }

private:
    bool m_joined = false;
    std::int64_t m_preJoinCount = 0;
    double m_tokens;
    MonoTime m_tokensAt;
    std::int64_t m_droppedCount = 0;
};

} // namespace tallyhoop
