#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tallyhoop {

// One background thread that runs jobs one at a time, in the order they were submitted. The library funnels all its
// file work through one of these so that two operations on the same file can never finish out of order.
class SerialWorker
{
public:
    using Job = std::function<void()>;

    SerialWorker();
    // Runs every job still queued, then stops the thread: a save submitted before shutdown still reaches the disk.
    ~SerialWorker();

    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Callable from any thread. Jobs must not throw.
    void submit(Job job);

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tallyhoop
