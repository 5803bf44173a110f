/*
 * A mutex-guarded list of probe connections. append adds to it under the lock. closeAll and forget
 * both swap the whole list out first, so the lock is never held while sockets close or are
 * released.
 */
#include "student/HeldSockets.h"

#include "student/CapacityProbeConnection.h"

namespace tallyhoop {

namespace {
constexpr std::uint16_t kNormalClosure = 1000;
} // namespace

void HeldSockets::append(std::shared_ptr<CapacityProbeConnection> socket)
{
    std::lock_guard lock(m_lock);
    m_tasks.push_back(std::move(socket));
}

void HeldSockets::closeAll()
{
    std::vector<std::shared_ptr<CapacityProbeConnection>> taken;
    {
        std::lock_guard lock(m_lock);
        taken.swap(m_tasks);
    }
    for (const auto& socket : taken) {
        socket->closeWebSocket(kNormalClosure);
    }
}

void HeldSockets::forget()
{
    std::vector<std::shared_ptr<CapacityProbeConnection>> taken;
    {
        std::lock_guard lock(m_lock);
        // The taken list ends at this scope, dropping its references outside the lock without
        // closing any socket.
        taken.swap(m_tasks);
    }
}

std::size_t HeldSockets::count() const
{
    std::lock_guard lock(m_lock);
    return m_tasks.size();
}

} // namespace tallyhoop
