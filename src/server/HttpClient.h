#pragma once

#include "server/HttpClientWire.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tallyhoop {

struct HttpClientRequest
{
    asio::ip::tcp::endpoint target;
    std::string bytes;     // the whole request, HttpClientWire::request
    bool readsBody = true; // false for HEAD: its answer announces a length it never sends
    std::chrono::milliseconds deadline{8000};
    std::size_t maxBodyBytes = 25 * 1024 * 1024;
};

struct HttpClientReply
{
    // Nothing when no whole answer came: refused, reset, malformed, too large, or the deadline passed.
    std::optional<HttpClientWire::ResponseHead> head;
    std::string body;
};

// HTTP/1.1 calls over Asio, a fresh connection for each and as many side by side as are started (no per-host
// lanes). Runs its own threads; each completion runs on one of them.
class HttpClient
{
public:
    using Done = std::function<void(HttpClientReply)>;

    explicit HttpClient(int threads = 2);
    // Stops the threads; calls still under way end without their completion.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpClientRequest request, Done done);

private:
    asio::io_context m_context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::vector<std::thread> m_threads;
};

} // namespace tallyhoop
