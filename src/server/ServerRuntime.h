#pragma once

#include "server/HandlerPool.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>

#include <memory>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace tallyhoop {

// The threads of one server: one I/O context per connection queue, each run by a thread of its own, a strand for
// the listener (on the first queue's context), one strand per connection queue, and a small pool for route handlers
// that block.
//
// A context per thread rather than one context shared by all the threads: a connection's readiness, its handlers and
// its writes then stay on one thread with its own epoll set, as in a worker-per-core server. With one shared context
// a ready socket waits for whichever thread next takes the shared queue's lock, and then behind the other connections
// of its strand that another thread is running; that hand-off was most of a request's time in the kernel before it
// was read, and all of the tail.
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

    const Strand& listenerStrand() const { return *m_listener; }
    const Strand& connectionStrand(std::size_t index) const { return m_connectionStrands.at(index); }
    std::size_t connectionQueues() const { return m_connectionStrands.size(); }
    HandlerPool& blockingWork() { return *m_handlers; }

    // Runs fn (which may post to this runtime's strands) unless shutdown has begun; gives fn's result, or false.
    // fn must not block or call out: it runs under the gate's shared lock.
    template <typename Fn> bool whileOpen(Fn&& fn);

    // Refuses further posts, finishes the blocking pool, stops and joins the I/O threads, then destroys the I/O
    // contexts and with them every handler that never ran (and the connections they held). A handler only ever holds
    // connections of its own context, so the contexts can go in any order. Idempotent. Must not be called on
    // one of this runtime's I/O threads.
    void shutdown();

private:
    std::shared_mutex m_gate;
    bool m_open = true;
    std::vector<std::unique_ptr<asio::io_context>> m_contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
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
