#pragma once

#include "server/LocalWebServer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhoop::test {

using namespace std::chrono_literals;

// A clock the test moves by hand; the server reads it for the liveness sweep and the socket budgets.
class ManualClock
{
public:
    LocalWebServer::Clock clock() const;
    void advance(Duration by);

private:
    std::shared_ptr<std::atomic<std::int64_t>> m_nanoseconds =
        std::make_shared<std::atomic<std::int64_t>>(1'000'000'000);
};

// Starts the server and waits for its completion (real I/O, so a real wait).
LocalWebServer::StartResult startAndWait(LocalWebServer& server, const QString& host = QStringLiteral("127.0.0.1"),
                                         quint16 port = 0);
// Starts on 127.0.0.1 and gives the bound port; fails the test when it cannot.
quint16 startOnLoopback(LocalWebServer& server);

struct HttpReply
{
    int status = 0;
    std::string reason;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;

    std::string header(const std::string& name) const
    {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct ServerFrame
{
    bool fin = false;
    std::uint8_t opcode = 0;
    std::string payload;
    bool masked = false;
};

// A blocking TCP client on loopback that sends exact bytes and reads exact replies.
class RawClient
{
public:
    // Connects to destination:port, first binding the source address when one is given (127.0.0.2 …).
    static std::unique_ptr<RawClient> connect(quint16 port, const char* source = nullptr,
                                              const char* destination = "127.0.0.1");
    ~RawClient();

    bool send(std::string_view bytes);
    std::optional<HttpReply> readResponse(std::chrono::milliseconds timeout = 5s);
    std::optional<ServerFrame> readFrame(std::chrono::milliseconds timeout = 5s);
    // True once the server closed the connection (end of stream or reset); data still arriving is discarded.
    bool waitForClose(std::chrono::milliseconds timeout = 5s);
    // True when nothing has arrived and the connection is still open after polling for `timeout`.
    bool isQuiet(std::chrono::milliseconds timeout);
    void setReceiveBuffer(int bytes);
    int fd() const { return m_fd; }

private:
    explicit RawClient(int fd) : m_fd(fd) {}
    // Reads more bytes into the buffer; false on timeout, end of stream or error.
    bool fill(std::chrono::milliseconds timeout);

    int m_fd = -1;
    std::string m_pending;
    bool m_ended = false;
};

// A WebSocket opened on `path` with a handshake; nothing when the server did not answer 101.
std::unique_ptr<RawClient> openWebSocket(quint16 port, const std::string& path = "/ws", const char* source = nullptr);

// A client frame: masked unless told otherwise; `rsv` goes into bits 4 to 6 of the first byte.
std::string clientFrame(std::uint8_t opcode, std::string_view payload, bool fin = true, std::uint8_t rsv = 0,
                        bool masked = true);
// A masked frame header announcing `length` in the 64-bit form, followed by `payloadBytes` zero bytes.
std::string clientFrameAnnouncing(std::uint8_t opcode, std::uint64_t length, std::size_t payloadBytes);

std::string closePayload(std::uint16_t code);

} // namespace tallyhoop::test
