#include "support/MainScheduler.h"

#include <utility>

namespace tallyhoop {

void TaskHandle::cancel()
{
    if (!m_cancelled || m_cancelled->exchange(true)) {
        return; // nothing scheduled, or already run or cancelled
    }
    if (m_release && *m_release) {
        // Moved out, and nothing of this handle is touched afterwards: releasing destroys the work, which may own
        // this very handle.
        Release release = std::exchange(*m_release, nullptr);
        release();
    }
}

bool TaskHandle::isPending() const
{
    return m_cancelled && !m_cancelled->load();
}

} // namespace tallyhoop
