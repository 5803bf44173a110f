#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tallyhoop {

// The few threads for route handlers that block on files. Those handlers end by themselves, so shutting down waits
// for the ones still running; tasks not yet started are dropped unrun (a dropped request answers 500 through its
// responder).
class HandlerPool
{
public:
    explicit HandlerPool(int threads);
    ~HandlerPool();

    HandlerPool(const HandlerPool&) = delete;
    HandlerPool& operator=(const HandlerPool&) = delete;

    // Runs the task on one of the workers; after shutdown the task is dropped unrun.
    void submit(std::function<void()> task);

    // Drops the tasks not yet started and joins the workers. Idempotent.
    void shutdown();

private:
    // Shared with the workers, so a worker left running by a misuse (a task that destroys its own server) never
    // touches freed memory.
    struct State
    {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        bool stopping = false;
    };

    static void work(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<std::thread> m_workers;
};

} // namespace tallyhoop
