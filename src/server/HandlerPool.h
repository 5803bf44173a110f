#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tallyhoop {

// The concurrent queue that runs HTTP route handlers. Handlers may block (some wait for the main thread), so
// shutting down never waits for a handler that is still running: that worker finishes on its own, detached.
class HandlerPool
{
public:
    explicit HandlerPool(int threads);
    ~HandlerPool();

    HandlerPool(const HandlerPool&) = delete;
    HandlerPool& operator=(const HandlerPool&) = delete;

    // Runs the task on one of the workers; after shutdown the task is dropped unrun.
    void submit(std::function<void()> task);

    // Drops the tasks not yet started, joins the idle workers and leaves the busy ones to finish by themselves
    // (the thread calling this may be the one a busy handler waits for).
    void shutdown();

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        std::vector<bool> busy;
        bool stopping = false;
    };

    static void work(const std::shared_ptr<State>& state, std::size_t index);

    std::shared_ptr<State> m_state;
    std::vector<std::thread> m_workers;
};

} // namespace tallyhoop
