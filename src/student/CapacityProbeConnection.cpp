/*
 * Wraps one TCP socket for the capacity probes. The socket, the deadline timer and the pause timer
 * are all bound to one strand, so a connection's handlers never run concurrently. Reads collect in
 * m_buffer through readMore. The head, body and WebSocket readers each parse what is buffered,
 * call readMore only when they need more bytes, and leave any surplus for the next reader.
 * Handlers capture shared_from_this, keeping the connection alive until its last operation
 * completes. A fired deadline closes the socket and sets m_timedOut, and reported then turns the
 * resulting errors into timed_out.
 */
#include "student/CapacityProbeConnection.h"

#include "student/CapacityProbeWire.h"
#include "support/RandomSource.h"

#include <asio/buffer.hpp>
#include <asio/dispatch.hpp>
#include <asio/error.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <system_error>

namespace tallyhoop {

namespace {

// Used for replies that exceed a size limit or break the framing rules; callers treat it like any
// transport failure.
asio::error_code protocolError()
{
    return std::make_error_code(std::errc::protocol_error);
}

std::array<std::uint8_t, 4> frameMask()
{
    // Client frames must be masked, and the low four bytes of one 64-bit draw serve as the mask
    // key.
    const quint64 bits = RandomSource::system().next64();
    return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
}

} // namespace

CapacityProbeConnection::CapacityProbeConnection(asio::io_context& context)
    : m_strand(asio::make_strand(context)), m_socket(m_strand), m_deadline(m_strand), m_pause(m_strand)
{}

void CapacityProbeConnection::run(std::function<void()> fn)
{
    // dispatch runs fn at once when the caller is already on the strand, and queues it there
    // otherwise.
    asio::dispatch(m_strand, std::move(fn));
}

void CapacityProbeConnection::armDeadline(std::chrono::milliseconds limit)
{
    // expires_after cancels any earlier wait, whose handler then sees an error and returns.
    const std::uint64_t serial = ++m_deadlineSerial;
    m_deadline.expires_after(limit);
    m_deadline.async_wait([self = shared_from_this(), serial](const asio::error_code& error) {
        // A deadline re-armed or disarmed after this one fired but before it ran must not close the socket.
        if (error || serial != self->m_deadlineSerial) {
            return;
        }
        // m_timedOut is never cleared, so every later failing operation on this connection reports
        // timed_out.
        self->m_timedOut = true;
        self->close();
    });
}

void CapacityProbeConnection::disarmDeadline()
{
    ++m_deadlineSerial;
    m_deadline.cancel();
}

void CapacityProbeConnection::connect(const asio::ip::tcp::endpoint& target, Done done)
{
    asio::error_code error;
    m_socket.open(target.protocol(), error);
    if (!error) {
        // Binding to port 0 on the target's own address makes the connection's source that same
        // address, with a free port picked by the system.
        m_socket.bind(asio::ip::tcp::endpoint(target.address(), 0), error);
    }
    if (error) {
        asio::error_code ignored;
        m_socket.close(ignored);
        // An open or bind failure is posted rather than called directly, so done never runs inside
        // the caller of connect.
        asio::post(m_strand, [done = std::move(done), error] { done(error); });
        return;
    }
    m_socket.async_connect(target, [self = shared_from_this(), done = std::move(done)](const asio::error_code& error) {
        if (!error) {
            asio::error_code ignored;
            // Nagle's algorithm is turned off so small requests and frames go out at once; a
            // failure to set it is ignored.
            self->m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        }
        done(self->reported(error));
    });
}

void CapacityProbeConnection::write(std::string bytes, Done done)
{
    // The bytes live in a shared string captured by the handler, because async_write needs the
    // buffer to outlive this call.
    auto data = std::make_shared<std::string>(std::move(bytes));
    asio::async_write(m_socket, asio::buffer(*data),
                      [self = shared_from_this(), data, done = std::move(done)](
                          const asio::error_code& error, std::size_t) { done(self->reported(error)); });
}

void CapacityProbeConnection::sendFrame(std::uint8_t opcode, std::string_view payload, Done done)
{
    write(CapacityProbeWire::clientFrame(opcode, payload, frameMask()), std::move(done));
}

void CapacityProbeConnection::readMore(Done then)
{
    m_socket.async_read_some(asio::buffer(m_chunk), [self = shared_from_this(), then = std::move(then)](
                                                        const asio::error_code& error, std::size_t count) {
        if (!error) {
            // m_chunk is reused for every read, so only the count bytes actually received are
            // appended.
            self->m_buffer.append(self->m_chunk.data(), count);
        }
        then(self->reported(error));
    });
}

void CapacityProbeConnection::readHead(Done done)
{
    // Bytes after the blank line stay in m_buffer as the start of the body or of the first frames.
    const auto end = m_buffer.find("\r\n\r\n");
    if (end != std::string::npos) {
        m_head = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 4);
        done({});
        return;
    }
    // A buffer over kMaxHeadBytes with no blank line yet ends with a protocol error instead of
    // reading on.
    if (m_buffer.size() > kMaxHeadBytes) {
        done(protocolError());
        return;
    }
    readMore([self = shared_from_this(), done = std::move(done)](const asio::error_code& error) mutable {
        if (error) {
            done(error);
            return;
        }
        self->readHead(std::move(done));
    });
}

void CapacityProbeConnection::readBody(std::size_t length, Done done)
{
    if (length > kMaxBodyBytes) {
        done(protocolError());
        return;
    }
    // With 30 bytes buffered and a length of 20, the first 20 become the body and 10 stay in
    // m_buffer.
    if (m_buffer.size() >= length) {
        m_body = m_buffer.substr(0, length);
        m_buffer.erase(0, length);
        done({});
        return;
    }
    readMore([self = shared_from_this(), length, done = std::move(done)](const asio::error_code& error) mutable {
        if (error) {
            done(error);
            return;
        }
        self->readBody(length, std::move(done));
    });
}

void CapacityProbeConnection::readToEnd(Done done)
{
    if (m_buffer.size() > kMaxBodyBytes) {
        done(protocolError());
        return;
    }
    readMore([self = shared_from_this(), done = std::move(done)](const asio::error_code& error) mutable {
        // End of stream is the normal end of a body without a length. The size limit is checked
        // before each further read.
        if (error == asio::error::eof) {
            self->m_body = std::move(self->m_buffer);
            self->m_buffer.clear();
            done({});
            return;
        }
        if (error) {
            done(error);
            return;
        }
        self->readToEnd(std::move(done));
    });
}

void CapacityProbeConnection::readMessage(Done done)
{
    using CapacityProbeWire::ServerFrame;
    // The fragments of the message under way collect in m_body.
    while (true) {
        // Several frames may already be buffered, so they are decoded one by one until a message
        // completes or a frame is still partial.
        const ServerFrame frame = CapacityProbeWire::decodeServerFrame(m_buffer, kMaxMessageBytes);
        if (frame.kind == ServerFrame::Kind::error) {
            done(protocolError());
            return;
        }
        if (frame.kind == ServerFrame::Kind::needMore) {
            break;
        }
        m_buffer.erase(0, frame.bytesUsed);
        // Ping and pong frames are dropped without a reply.
        if (frame.opcode == CapacityProbeWire::kPingFrame || frame.opcode == CapacityProbeWire::kPongFrame) {
            continue;
        }
        if (frame.opcode == CapacityProbeWire::kCloseFrame) {
            // A close frame from the server ends the read as connection_reset, which the probe
            // counts as a failure.
            done(asio::error::make_error_code(asio::error::connection_reset));
            return;
        }
        // A continuation needs a message under way; a new message must not start inside one.
        const bool continuation = frame.opcode == CapacityProbeWire::kContinuationFrame;
        if (continuation != m_messageUnderWay) {
            done(protocolError());
            return;
        }
        if (!continuation) {
            m_body.clear();
        }
        if (m_body.size() + frame.payload.size() > kMaxMessageBytes) {
            done(protocolError());
            return;
        }
        m_body += frame.payload;
        // A text frame without fin followed by a continuation with fin gives one message holding
        // both payloads, and done runs on the second frame.
        m_messageUnderWay = !frame.fin;
        if (frame.fin) {
            done({});
            return;
        }
    }
    readMore([self = shared_from_this(), done = std::move(done)](const asio::error_code& error) mutable {
        if (error) {
            done(error);
            return;
        }
        self->readMessage(std::move(done));
    });
}

void CapacityProbeConnection::pause(std::chrono::milliseconds delay, Done done)
{
    m_pause.expires_after(delay);
    m_pause.async_wait([self = shared_from_this(), done = std::move(done)](const asio::error_code& error) {
        done(self->reported(error));
    });
}

void CapacityProbeConnection::close()
{
    asio::error_code ignored;
    m_socket.close(ignored);
    m_pause.cancel();
    ++m_deadlineSerial;
    m_deadline.cancel();
}

void CapacityProbeConnection::closeWebSocket(std::uint16_t code)
{
    run([self = shared_from_this(), code] {
        // A repeat call, or a call after the socket closed, does nothing, so at most one close
        // frame is sent.
        if (!self->m_socket.is_open() || self->m_closeSent) {
            return;
        }
        self->m_closeSent = true;
        // The kCloseLinger deadline bounds the wait for the server to end the connection; when it
        // fires, close() ends the drain.
        self->armDeadline(kCloseLinger);
        self->sendFrame(CapacityProbeWire::kCloseFrame, CapacityProbeWire::closePayload(code),
                        [self](const asio::error_code& error) {
                            if (error) {
                                self->close();
                                return;
                            }
                            self->drainUntilClosed();
                        });
    });
}

void CapacityProbeConnection::drainUntilClosed()
{
    // The server answers the close frame and then ends the connection; what it sends meanwhile is of no interest.
    m_buffer.clear();
    // Reads continue until any error, including end of stream or the deadline's close, and each
    // error ends in close().
    readMore([self = shared_from_this()](const asio::error_code& error) {
        if (error) {
            self->close();
            return;
        }
        self->drainUntilClosed();
    });
}

asio::error_code CapacityProbeConnection::reported(const asio::error_code& error) const
{
    // Only failures are rewritten; a success after a timeout is still reported as success.
    if (error && m_timedOut) {
        return asio::error::make_error_code(asio::error::timed_out);
    }
    return error;
}

} // namespace tallyhoop
