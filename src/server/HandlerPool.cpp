/*
 * Runs submitted tasks on a fixed set of worker threads that share one queue in a State held by
 * shared_ptr. submit queues a task and wakes one worker; shutdown sets stopping, takes the pending
 * tasks and joins the workers.
 */
#include "server/HandlerPool.h"

#include <pthread.h>

namespace tallyhoop {

HandlerPool::HandlerPool(int threads)
{
    for (int i = 0; i < threads; ++i) {
        // Each worker holds its own copy of the shared_ptr, which keeps State alive even after the
        // pool is destroyed.
        m_workers.emplace_back([state = m_state] { work(state); });
        ::pthread_setname_np(m_workers.back().native_handle(), "tallyhoop-hdlr");
    }
}

HandlerPool::~HandlerPool()
{
    shutdown();
}

void HandlerPool::submit(std::function<void()> task)
{
    {
        std::lock_guard lock(m_state->lock);
        if (m_state->stopping) {
            return; // the task, and what it holds, goes when this function returns
        }
        m_state->tasks.push_back(std::move(task));
    }
    m_state->wake.notify_one();
}

void HandlerPool::shutdown()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_state->lock);
        if (m_state->stopping) {
            return;
        }
        m_state->stopping = true;
        dropped.swap(m_state->tasks);
    }
    m_state->wake.notify_all();
    dropped.clear(); // tasks own references; they are released outside the lock
    for (std::thread& worker : m_workers) {
        // A task that runs shutdown on its own worker cannot join itself, so that thread is
        // detached.
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }
    m_workers.clear();
}

void HandlerPool::work(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->lock);
    while (true) {
        state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        if (state->stopping) {
            return;
        }
        std::function<void()> task = std::move(state->tasks.front());
        state->tasks.pop_front();
        lock.unlock();
        task();
        // Destroys the task's captures before the lock is taken again.
        task = nullptr;
        lock.lock();
    }
}

} // namespace tallyhoop
