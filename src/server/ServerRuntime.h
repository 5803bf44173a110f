#pragma once

#include "server/HandlerPool.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>

#include <memory>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace tallyhoop {

// The threads of one server: an I/O context run by as many threads as there are connection queues, a strand for
// the listener, one strand per connection queue, and a small pool for route handlers that block.
//
// Sockets that the student service keeps can outlive the server; whatever they post goes through whileOpen, which
// refuses once shutdown has begun, so nothing is ever posted to an I/O context that is being destroyed.
class ServerRuntime
{
public:
    using Strand = asio::strand<asio::io_context::executor_type>;

    ServerRuntime(int connectionQueues, int blockingThreads);
    ~ServerRuntime();

    ServerRuntime(const ServerRuntime&) = delete;
    ServerRuntime& operator=(const ServerRuntime&) = delete;

    // n = the processor count clamped to 2 … 8.
    static int connectionQueueCount(unsigned processors);

    asio::io_context& context() { return *m_context; }
    const Strand& listenerStrand() const { return *m_listener; }
    const Strand& connectionStrand(std::size_t index) const { return m_connectionStrands.at(index); }
    std::size_t connectionQueues() const { return m_connectionStrands.size(); }
    HandlerPool& blockingWork() { return *m_handlers; }

    // Runs fn (which may post to this runtime's strands) unless shutdown has begun; gives fn's result, or false.
    // fn must not block or call out: it runs under the gate's shared lock.
    template <typename Fn> bool whileOpen(Fn&& fn);

    // Refuses further posts, finishes the blocking pool, stops and joins the I/O threads, then destroys the I/O context
    // and with it every handler that never ran (and the connections they held). Idempotent. Must not be called on
    // one of this runtime's I/O threads.
    void shutdown();

private:
    std::shared_mutex m_gate;
    bool m_open = true;
    std::unique_ptr<asio::io_context> m_context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::unique_ptr<Strand> m_listener;
    std::vector<Strand> m_connectionStrands;
    std::unique_ptr<HandlerPool> m_handlers;
    std::vector<std::thread> m_threads;
};

template <typename Fn> bool ServerRuntime::whileOpen(Fn&& fn)
{
    std::shared_lock lock(m_gate);
    if (!m_open) {
        return false;
    }
    if constexpr (std::is_void_v<std::invoke_result_t<Fn>>) {
        fn();
        return true;
    } else {
        return static_cast<bool>(fn());
    }
}

} // namespace tallyhoop
