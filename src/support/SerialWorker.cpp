/*
 * Runs submitted jobs on one thread in submission order, from a mutex-guarded deque woken by a
 * condition variable.
 */
#include "support/SerialWorker.h"

namespace tallyhoop {

// m_thread is the last member, so the queue, lock and flag exist before run starts.
SerialWorker::SerialWorker() : m_thread([this] { run(); })
{}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SerialWorker::submit(Job job)
{
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialWorker::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                return; // stopping, and nothing left to do
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job runs without the lock held, so submit never waits for a job.
        job();
    }
}

} // namespace tallyhoop
