/*
 * Raises the process's soft limit on open files toward a target capped by the hard limit and logs
 * the outcome. A once-flag wrapper makes every call after the first, from any thread, do nothing.
 */
#include "server/OpenFileLimit.h"

#include "server/ServerLimits.h"
#include "support/Log.h"

#include <sys/resource.h>

#include <algorithm>
#include <mutex>

namespace tallyhoop {

void adjustOpenFileLimit()
{
    rlimit limits{};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0) {
        return;
    }
    const auto soft = static_cast<unsigned long long>(limits.rlim_cur);
    // Example: with a hard limit of 4096 the target is 4096, so a soft limit already at 4096
    // returns here. A soft limit is never lowered.
    const rlim_t target = std::min<rlim_t>(limits.rlim_max, ServerLimits::kOpenFileTarget);
    if (limits.rlim_cur >= target) {
        qCInfo(Log::server, "file descriptor limit already %llu", soft);
        return;
    }
    rlimit raised = limits;
    raised.rlim_cur = target;
    if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
        qCCritical(Log::server, "could not raise file descriptor limit from %llu — large rooms may be capped", soft);
        return;
    }
    qCInfo(Log::server, "file descriptors %llu → %llu", soft, static_cast<unsigned long long>(target));
}

void raiseOpenFileLimit()
{
    static std::once_flag once;
    std::call_once(once, adjustOpenFileLimit);
}

} // namespace tallyhoop
