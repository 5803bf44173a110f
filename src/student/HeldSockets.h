#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tallyhoop {

class CapacityProbeConnection;

// The WebSockets of the probes that got through in the current capacity-test step, kept open until the step ends.
// Probes append from the background pool; the run closes them all from the main thread.
class HeldSockets
{
public:
    void append(std::shared_ptr<CapacityProbeConnection> socket);
    // Takes the whole list under the lock, then closes every socket outside it with a normal closure (1000).
    void closeAll();
    // Lets go of the sockets without closing them, for a pool whose threads have already stopped.
    void forget();
    std::size_t count() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<CapacityProbeConnection>> m_tasks;
};

} // namespace tallyhoop
