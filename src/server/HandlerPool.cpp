#include "server/HandlerPool.h"

#include <pthread.h>

namespace tallyhoop {

HandlerPool::HandlerPool(int threads) : m_state(std::make_shared<State>())
{
    m_state->busy.assign(static_cast<std::size_t>(threads), false);
    for (std::size_t i = 0; i < static_cast<std::size_t>(threads); ++i) {
        m_workers.emplace_back([state = m_state, i] { work(state, i); });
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
            return;
        }
        m_state->tasks.push_back(std::move(task));
    }
    m_state->wake.notify_one();
}

void HandlerPool::shutdown()
{
    std::deque<std::function<void()>> dropped;
    std::vector<bool> busy;
    {
        std::lock_guard lock(m_state->lock);
        if (m_state->stopping) {
            return;
        }
        m_state->stopping = true;
        dropped.swap(m_state->tasks);
        busy = m_state->busy;
    }
    m_state->wake.notify_all();
    dropped.clear(); // tasks own references; they are released outside the lock
    for (std::size_t i = 0; i < m_workers.size(); ++i) {
        if (busy[i] || m_workers[i].get_id() == std::this_thread::get_id()) {
            m_workers[i].detach();
        } else {
            m_workers[i].join();
        }
    }
    m_workers.clear();
}

void HandlerPool::work(const std::shared_ptr<State>& state, std::size_t index)
{
    std::unique_lock lock(state->lock);
    while (true) {
        state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        if (state->stopping) {
            return;
        }
        std::function<void()> task = std::move(state->tasks.front());
        state->tasks.pop_front();
        state->busy[index] = true;
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        state->busy[index] = false;
    }
}

} // namespace tallyhoop
