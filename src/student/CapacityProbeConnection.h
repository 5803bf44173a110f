#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tallyhoop {

// One TCP connection of a capacity-test probe: an HTTP exchange, or a client WebSocket that may then be held open.
// Everything runs on the connection's own strand; each operation reports through its completion, which also runs
// there. A deadline bounds a whole phase: when it passes, the socket is closed and the pending operation reports
// asio::error::timed_out.
class CapacityProbeConnection : public std::enable_shared_from_this<CapacityProbeConnection>
{
public:
    using Done = std::function<void(const asio::error_code&)>;

    static constexpr std::size_t kMaxHeadBytes = 16384;
    static constexpr std::size_t kMaxBodyBytes = 1048576;
    static constexpr std::size_t kMaxMessageBytes = 1048576;
    // How long a socket that sent its close frame waits for the server to end the connection.
    static constexpr std::chrono::milliseconds kCloseLinger{2000};

    explicit CapacityProbeConnection(asio::io_context& context);

    // Runs fn on the connection's strand. The members below must be called there, except closeWebSocket.
    void run(std::function<void()> fn);

    void armDeadline(std::chrono::milliseconds limit);
    void disarmDeadline();

    // Binds the local end to the target's own address first: the probes only ever talk to this machine, and the
    // server exempts its own address from the per-address connection cap only when the peer shows that address.
    void connect(const asio::ip::tcp::endpoint& target, Done done);
    void write(std::string bytes, Done done);
    // One final frame, masked with a fresh random key.
    void sendFrame(std::uint8_t opcode, std::string_view payload, Done done);
    // Up to the blank line; head() then holds it without the blank line, and later bytes stay buffered.
    void readHead(Done done);
    // Exactly `length` more bytes into body().
    void readBody(std::size_t length, Done done);
    // Everything until the server ends the connection, into body().
    void readToEnd(Done done);
    // One complete data message (text, binary or fragmented); pings and pongs are skipped, a close frame or a
    // malformed frame is an error.
    void readMessage(Done done);
    void pause(std::chrono::milliseconds delay, Done done);
    void close();

    // From any thread: sends a close frame with the code (no reason) and ends the connection once the server has
    // closed its side, or after kCloseLinger. Nothing happens on a connection that is already closed.
    void closeWebSocket(std::uint16_t code);

    const std::string& head() const { return m_head; }
    const std::string& body() const { return m_body; }

private:
    void readMore(Done then);
    void drainUntilClosed();
    asio::error_code reported(const asio::error_code& error) const;

    asio::strand<asio::io_context::executor_type> m_strand;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_deadline;
    asio::steady_timer m_pause;
    std::uint64_t m_deadlineSerial = 0;
    bool m_timedOut = false;
    bool m_closeSent = false;
    bool m_messageUnderWay = false;
    std::string m_buffer;
    std::string m_head;
    std::string m_body;
    std::array<char, 16384> m_chunk{};
};

} // namespace tallyhoop
