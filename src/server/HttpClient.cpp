/*
 * Performs one HTTP exchange per send on an asio io_context served by the client's threads. Each
 * Exchange is kept alive only by the shared_ptr copies its pending handlers capture, and all its
 * handlers run on its strand, so its state needs no lock. Control runs connect, write, readHead,
 * readBody and ends in finish, which fires the done callback at most once. Any failure, including
 * the deadline, reaches finish through fail with no head and an empty body.
 */
#include "server/HttpClient.h"

#include <asio/buffer.hpp>
#include <asio/connect.hpp>
#include <asio/dispatch.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/write.hpp>

#include <array>

namespace tallyhoop {

namespace {

// The most bytes of a response head looked for before giving up. It is checked only between reads,
// so the buffer may pass it by up to one chunk.
constexpr std::size_t kMaxHeadBytes = 16384;

// One call: connect, write, read the head and then the body, all on one strand, under one deadline.
class Exchange : public std::enable_shared_from_this<Exchange>
{
public:
    Exchange(asio::io_context& context, HttpClientRequest request, HttpClient::Done done)
        : m_strand(asio::make_strand(context)), m_socket(m_strand), m_deadline(m_strand), m_request(std::move(request)),
          m_done(std::move(done))
    {}

    void start()
    {
        asio::dispatch(m_strand, [self = shared_from_this()] {
            self->m_deadline.expires_after(self->m_request.deadline);
            self->m_deadline.async_wait([self](const asio::error_code& error) {
                // A cancelled timer reports an error, so only a real expiry fails the exchange;
                // finish then closes the socket, which aborts the pending operation.
                if (!error) {
                    self->fail();
                }
            });
            self->m_socket.async_connect(self->m_request.target, [self](const asio::error_code& error) {
                if (error) {
                    self->fail();
                    return;
                }
                asio::async_write(self->m_socket, asio::buffer(self->m_request.bytes),
                                  [self](const asio::error_code& writeError, std::size_t) {
                                      if (writeError) {
                                          self->fail();
                                      } else {
                                          self->readHead();
                                      }
                                  });
            });
        });
    }

private:
    void readHead()
    {
        // Looks in the buffer first, since bytes already read may hold the whole head; bytes after
        // the blank line stay as the start of the body.
        const auto end = m_buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            m_head = HttpClientWire::parseResponseHead(std::string_view(m_buffer).substr(0, end));
            m_buffer.erase(0, end + 4);
            if (!m_head) {
                fail();
            } else {
                readBody();
            }
            return;
        }
        if (m_buffer.size() > kMaxHeadBytes) {
            fail();
            return;
        }
        readMore([self = shared_from_this()](bool ended) {
            if (ended) {
                self->fail();
            } else {
                self->readHead();
            }
        });
    }

    void readBody()
    {
        // By HTTP rules these replies carry no body, and a caller that does not want the body
        // skips it; whatever was read past the head is dropped.
        if (!m_request.readsBody || m_head->status == 204 || m_head->status == 304 || m_head->status / 100 == 1) {
            m_buffer.clear();
            finish();
            return;
        }
        bool lengthValid = true;
        const std::optional<std::size_t> length = m_head->contentLength(&lengthValid);
        if (!lengthValid || m_head->header("transfer-encoding") != nullptr) {
            fail(); // this client sends nothing that would make a server chunk its answer
            return;
        }
        if (length && *length > m_request.maxBodyBytes) {
            fail();
            return;
        }
        if (length && m_buffer.size() >= *length) {
            // Bytes beyond the declared length are cut off; for example, length 5 with 8 bytes
            // buffered keeps the first 5.
            m_buffer.resize(*length);
            finish();
            return;
        }
        if (m_buffer.size() > m_request.maxBodyBytes) {
            fail();
            return;
        }
        readMore([self = shared_from_this(), length](bool ended) {
            if (ended) {
                // The end of the connection ends a body without a length, and cuts one with a length short.
                if (length) {
                    self->fail();
                } else {
                    self->finish();
                }
            } else {
                self->readBody();
            }
        });
    }

    void readMore(std::function<void(bool ended)> then)
    {
        m_socket.async_read_some(asio::buffer(m_chunk), [self = shared_from_this(), then = std::move(then)](
                                                            const asio::error_code& error, std::size_t count) {
            // After finish, a read that completes with operation_aborted from the closed socket is
            // ignored.
            if (self->m_finished) {
                return;
            }
            // The received bytes are appended before the error is looked at, so a result carrying
            // both bytes and end of file loses none.
            self->m_buffer.append(self->m_chunk.data(), count);
            if (error && error != asio::error::eof) {
                self->fail();
                return;
            }
            then(error == asio::error::eof);
        });
    }

    void fail()
    {
        m_head.reset();
        m_buffer.clear();
        finish();
    }

    void finish()
    {
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_deadline.cancel();
        asio::error_code ignored;
        m_socket.close(ignored);
        HttpClientReply reply;
        reply.head = std::move(m_head);
        reply.body = std::move(m_buffer);
        m_done(std::move(reply));
    }

    asio::strand<asio::io_context::executor_type> m_strand;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_deadline;
    HttpClientRequest m_request;
    HttpClient::Done m_done;
    std::optional<HttpClientWire::ResponseHead> m_head;
    std::string m_buffer;
    std::array<char, 65536> m_chunk{};
    bool m_finished = false;
};

} // namespace

HttpClient::HttpClient(int threads) : m_work(asio::make_work_guard(m_context))
{
    for (int i = 0; i < threads; ++i) {
        // The work guard keeps run() from returning while no exchange is pending.
        m_threads.emplace_back([this] { m_context.run(); });
    }
}

HttpClient::~HttpClient()
{
    m_work.reset();
    // stop() makes run() return without waiting for exchanges still in flight, so the threads can
    // be joined.
    m_context.stop();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void HttpClient::send(HttpClientRequest request, Done done)
{
    std::make_shared<Exchange>(m_context, std::move(request), std::move(done))->start();
}

} // namespace tallyhoop
