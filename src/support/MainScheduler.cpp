#include "support/MainScheduler.h"

namespace tallyhoop {

void TaskHandle::cancel()
{
    if (m_cancelled) {
        m_cancelled->store(true);
    }
}

bool TaskHandle::isPending() const
{
    return m_cancelled && !m_cancelled->load();
}

} // namespace tallyhoop
