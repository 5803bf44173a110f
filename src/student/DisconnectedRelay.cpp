/*
 * Each setter stores its handler under the mutex and replaces any handler set before.
 */
#include "student/DisconnectedRelay.h"

namespace tallyhoop {

void DisconnectedRelay::setOnStudentMessage(StudentMessageHandler handler)
{
    std::lock_guard lock(m_lock);
    m_onStudentMessage = std::move(handler);
}

void DisconnectedRelay::setOnRelayReady(ReadyHandler handler)
{
    std::lock_guard lock(m_lock);
    m_onRelayReady = std::move(handler);
}

} // namespace tallyhoop
