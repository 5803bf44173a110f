#include "server/ServerRuntime.h"

#include "server/ServerLimits.h"
#include "support/StageTimes.h"

#include <algorithm>
#include <pthread.h>

namespace tallyhoop {

int ServerRuntime::connectionQueueCount(unsigned processors)
{
    return std::clamp(static_cast<int>(std::min(processors, 1024u)), ServerLimits::kMinConnectionQueues,
                      ServerLimits::kMaxConnectionQueues);
}

ServerRuntime::ServerRuntime(int connectionQueues, int blockingThreads)
{
    for (int i = 0; i < connectionQueues; ++i) {
        // Run by exactly one thread: the hint lets the context skip waking other threads for new work.
        m_contexts.push_back(std::make_unique<asio::io_context>(1));
        m_work.push_back(asio::make_work_guard(*m_contexts.back()));
        m_connectionStrands.push_back(asio::make_strand(*m_contexts.back()));
    }
    m_listener = std::make_unique<Strand>(asio::make_strand(*m_contexts.front()));
    m_handlers = std::make_unique<HandlerPool>(blockingThreads);
    for (const auto& context : m_contexts) {
        m_threads.emplace_back([context = context.get()] {
            context->run();
            StageTimes::recordThreadWaits("tallyhoop-io");
        });
        ::pthread_setname_np(m_threads.back().native_handle(), "tallyhoop-io");
    }
}

ServerRuntime::~ServerRuntime()
{
    shutdown();
}

void ServerRuntime::shutdown()
{
    {
        std::unique_lock lock(m_gate);
        if (!m_open) {
            return;
        }
        m_open = false;
    }
    m_handlers->shutdown();
    m_work.clear();
    for (const auto& context : m_contexts) {
        context->stop();
    }
    bool onOwnThread = false;
    for (std::thread& thread : m_threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            onOwnThread = true;
            thread.detach();
        } else {
            thread.join();
        }
    }
    m_threads.clear();
    if (onOwnThread) {
        // Destroying the context under the handler that runs on it would pull the floor from under that handler;
        // a misuse like this leaks the context instead.
        (void)m_listener.release();
        (void)new std::vector<Strand>(std::move(m_connectionStrands));
        for (auto& context : m_contexts) {
            (void)context.release();
        }
        return;
    }
    m_connectionStrands.clear();
    m_listener.reset();
    m_contexts.clear();
}

} // namespace tallyhoop
