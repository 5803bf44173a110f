#include "server/ServerConnection.h"

#include "server/ServerCore.h"
#include "server/Utf8.h"
#include "server/WebSocketAccept.h"
#include "server/WebSocketConnection.h"
#include "support/Log.h"

#include <asio/buffer.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace tallyhoop {

namespace {

using WebSocketFrame::Opcode;

constexpr std::uint16_t kCloseNormal = 1000;
constexpr std::uint16_t kCloseGoingAway = 1001;
constexpr std::uint16_t kCloseInvalidPayload = 1007;
constexpr std::uint16_t kClosePolicy = 1008;
// Frames gathered into one write at most.
constexpr std::size_t kMaxBatchedWrites = 64;
// A buffer emptied after holding a large message gives its memory back.
constexpr std::size_t kKeptBufferCapacity = 16384;

thread_local std::array<char, ServerLimits::kReadChunkBytes> t_readChunk;
// The connection whose handler runs inline on this thread right now, if any.
thread_local const ServerConnection* t_answering = nullptr;

bool containsLower(const std::string* value, std::string_view needle)
{
    if (!value) {
        return false;
    }
    std::string lowered = *value;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered.find(needle) != std::string::npos;
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

ServerConnection::ServerConnection(asio::ip::tcp::socket socket, Strand strand, std::size_t queueIndex,
                                   std::weak_ptr<ServerCore> server, std::shared_ptr<ServerRuntime> runtime,
                                   MonoTime acceptedAt, std::optional<QString> remoteAddress)
    : m_socket(std::move(socket)), m_strand(std::move(strand)), m_queueIndex(queueIndex), m_server(std::move(server)),
      m_runtime(std::move(runtime)), m_remoteAddress(std::move(remoteAddress)), m_budget(acceptedAt),
      m_acceptedAt(acceptedAt), m_lastInboundAt(acceptedAt), m_delayTimer(m_strand), m_closeTimer(m_strand)
{}

ServerConnection::~ServerConnection() = default;

void ServerConnection::enter(State next)
{
    // The transitions, each for one reason:
    // readingRequest → answering: a complete request went to its handler, or a refusal or a 404 is being written.
    // answering → readingRequest: the kept-alive reply left, so the next request (perhaps already buffered) is read.
    // readingRequest → webSocket: the upgrade was accepted; from here on the bytes are frames.
    // readingRequest, answering, webSocket → closing: the teardown ran while a close frame is still to be written.
    // any state before it → lingering: the last bytes left; sending is shut and the peer's bytes are drained.
    // any state → closed: end of stream, a read or write error, a drop, the linger deadline, the backlog cap or the
    //     server's stop.
    [[maybe_unused]] const auto allowed = [](State from, State to) {
        switch (to) {
        case State::readingRequest:
            return from == State::answering;
        case State::answering:
        case State::webSocket:
            return from == State::readingRequest;
        case State::closing:
            return from == State::readingRequest || from == State::answering || from == State::webSocket;
        case State::lingering:
            return from != State::lingering && from != State::closed;
        case State::closed:
            return true;
        }
        return false;
    };
    assert(allowed(m_state, next));
    m_state = next;
}

bool ServerConnection::isLive() const
{
    return m_state == State::readingRequest || m_state == State::answering || m_state == State::webSocket;
}

void ServerConnection::start()
{
    asio::error_code ignored;
    m_socket.non_blocking(true, ignored);
    if (StageTimes::enabled()) {
        const int on = 1;
        ::setsockopt(m_socket.native_handle(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    }
    asio::post(m_strand, [self = shared_from_this()] { self->armRead(); });
}

std::string_view ServerConnection::pending() const
{
    return std::string_view(m_buffer).substr(m_bufferStart);
}

void ServerConnection::consume(std::size_t bytes)
{
    m_bufferStart += bytes;
    if (m_bufferStart >= m_buffer.size()) {
        if (m_buffer.capacity() > kKeptBufferCapacity) {
            std::string().swap(m_buffer);
        } else {
            m_buffer.clear();
        }
        m_bufferStart = 0;
    } else if (m_bufferStart > ServerLimits::kReadChunkBytes && m_bufferStart * 2 > m_buffer.size()) {
        m_buffer.erase(0, m_bufferStart);
        m_bufferStart = 0;
    }
}

void ServerConnection::armRead()
{
    const bool reads = m_state == State::readingRequest || m_state == State::webSocket || m_state == State::lingering;
    if (m_readArmed || !reads) {
        return;
    }
    m_readArmed = true;
    // Wait for readiness, then read into the thread's buffer: an idle connection holds no read buffer of its own.
    m_socket.async_wait(asio::ip::tcp::socket::wait_read,
                        [self = shared_from_this()](const asio::error_code& error) { self->readReady(error); });
}

void ServerConnection::readReady(const asio::error_code& error)
{
    if (error) {
        handleReceive(error, nullptr, 0);
        return;
    }
    asio::error_code readError;
    const std::size_t bytes =
        StageTimes::enabled() ? readWithArrival(readError) : m_socket.read_some(asio::buffer(t_readChunk), readError);
    if (readError == asio::error::would_block || readError == asio::error::try_again) {
        m_readArmed = false;
        armRead();
        return;
    }
    handleReceive(readError, t_readChunk.data(), bytes);
}

std::size_t ServerConnection::readWithArrival(asio::error_code& error)
{
    std::array<char, CMSG_SPACE(sizeof(timespec))> control{};
    iovec chunk{t_readChunk.data(), t_readChunk.size()};
    msghdr message{};
    message.msg_iov = &chunk;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    const ssize_t got = ::recvmsg(m_socket.native_handle(), &message, MSG_DONTWAIT);
    m_readAt = StageTimes::now();
    m_arrivedAt = m_readAt;
    if (got < 0) {
        error = (errno == EAGAIN || errno == EWOULDBLOCK) ? asio::error_code(asio::error::would_block)
                                                          : asio::error_code(errno, asio::system_category());
        return 0;
    }
    if (got == 0) {
        error = asio::error::eof;
        return 0;
    }
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
            m_arrivedAt = StageTimes::fromRealtime(stamp.tv_sec, stamp.tv_nsec);
        }
    }
    error.clear();
    return static_cast<std::size_t>(got);
}

void ServerConnection::handleReceive(const asio::error_code& error, const char* data, std::size_t bytes)
{
    m_readArmed = false;
    if (m_state == State::lingering) {
        // Draining after the last reply: whatever comes is thrown away until the peer closes or time runs out.
        if (error) {
            closeSocket();
        } else {
            armRead();
        }
        return;
    }
    if (!isLive()) {
        return;
    }
    if (bytes > 0) {
        if (const auto server = m_server.lock()) {
            m_lastInboundAt = server->now();
        }
        m_buffer.append(data, bytes);
        // What the handling of these bytes sends (echoes, replies) leaves in one write once they are all handled.
        m_gatheringWrites = true;
        processBuffer();
        m_gatheringWrites = false;
        if (!m_writing) {
            writeNext();
        }
    }
    if (!error) {
        armRead();
        return;
    }
    teardown(State::closed);
    closeSocket();
}

void ServerConnection::processBuffer()
{
    if (m_state == State::webSocket) {
        processFrames();
    } else if (m_state == State::readingRequest) {
        processHTTP();
    }
}

void ServerConnection::processHTTP()
{
    while (m_state == State::readingRequest) {
        http::HttpRequestReader::Result result = m_httpReader.read(pending());
        if (result.headParsed) {
            m_hasCompletedRequestHead = true;
        }
        switch (result.kind) {
        case http::HttpRequestReader::Result::Kind::needMore:
            return;
        case http::HttpRequestReader::Result::Kind::reject:
            replyAndClose(result.status, result.reason);
            return;
        case http::HttpRequestReader::Result::Kind::request:
            consume(result.consumed);
            if (StageTimes::enabled()) {
                m_requestTrace =
                    std::make_shared<StageTimes::Trace>(StageTimes::Trace::Kind::http, m_arrivedAt, m_readAt);
                m_requestTrace->stamp(2);
            }
            handleRequest(std::move(result.head), std::move(result.body));
            break;
        }
    }
}

void ServerConnection::handleRequest(http::ParsedHead head, std::string body)
{
    const auto server = m_server.lock();
    std::optional<RouteMatch> match;
    if (server) {
        match = server->match(head.method, head.path);
    }
    if (!match) {
        enter(State::answering);
        reply(WebResponse::bare(404, QStringLiteral("Not Found")), head.keepAlive);
        return;
    }
    if (server->route(match->index).isWebSocketEndpoint()) {
        upgrade(head);
        return;
    }
    dispatch(server, *match, std::move(head), std::move(body));
}

void ServerConnection::dispatch(const std::shared_ptr<ServerCore>& server, const RouteMatch& match,
                                http::ParsedHead head, std::string body)
{
    WebRequest request;
    request.method = fromUtf8(head.method);
    request.path = fromUtf8(head.path);
    request.queryParams.reserve(static_cast<qsizetype>(head.query.size()));
    for (const auto& [key, value] : head.query) {
        request.queryParams.append({fromUtf8(key), fromUtf8(value)});
    }
    // Moved, not copied: most handlers never look at a header.
    request.headers = std::move(head.headers);
    request.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    request.address = m_remoteAddress;
    for (const auto& [name, value] : match.params) {
        request.params.insert(fromUtf8(name), fromUtf8(value));
    }

    enter(State::answering);
    const bool keepAlive = head.keepAlive;
    Responder respond(
        [weakSelf = weak_from_this(), identity = this, runtime = m_runtime, keepAlive](WebResponse response) {
            if (t_answering == identity) {
                // Answered by its handler on the connection's own queue: no hop, and no gate (the I/O context runs).
                if (const auto self = weakSelf.lock()) {
                    self->deliverResponse(std::move(response), keepAlive);
                }
                return;
            }
            runtime->whileOpen([&] {
                if (auto self = weakSelf.lock()) {
                    asio::post(self->m_strand, [self, response = std::move(response), keepAlive]() mutable {
                        self->deliverResponse(std::move(response), keepAlive);
                    });
                }
            });
        });

    const std::shared_ptr<const std::vector<Route>> routes = server->routeTable();
    const std::size_t index = match.index;
    const auto run = [routes, index](const WebRequest& request, Responder respond) {
        try {
            routes->at(index).handler()(request, respond);
        } catch (...) {
            // A handler that throws would otherwise take the whole process down with it.
            respond(WebResponse::bare(500, QStringLiteral("Internal Server Error")));
        }
    };
    if (routes->at(index).runs() == Route::Runs::offConnection) {
        m_runtime->blockingWork().submit(
            [run, request = std::move(request), respond = std::move(respond), trace = m_requestTrace] {
                if (trace) {
                    trace->stamp(3);
                }
                run(request, respond);
            });
        return;
    }
    if (m_requestTrace) {
        m_requestTrace->stamp(3);
    }
    t_answering = this;
    run(request, std::move(respond)); // a responder the handler did not keep goes within this call
    t_answering = nullptr;
}

void ServerConnection::deliverResponse(WebResponse response, bool keepAlive)
{
    if (m_state != State::answering) {
        return; // the connection ended (or the server stopped) while the request was being answered
    }
    reply(response, keepAlive);
}

void ServerConnection::reply(const WebResponse& response, bool keepAlive)
{
    if (response.delay.count() > 0) {
        m_delayTimer.expires_after(response.delay);
        m_delayTimer.async_wait([self = shared_from_this(), response, keepAlive](const asio::error_code& error) {
            if (!error) {
                self->writeResponse(response, keepAlive);
            }
        });
        return;
    }
    writeResponse(response, keepAlive);
}

void ServerConnection::writeResponse(const WebResponse& response, bool keepAlive)
{
    if (m_state != State::answering) {
        return;
    }
    // The next request waits until this reply has left: a client that pipelines without reading holds one reply
    // in memory, not an unbounded queue of them.
    Outgoing item{response.wireBytes(keepAlive), keepAlive ? After::resumeReading : After::finish, {}};
    if (m_requestTrace) {
        m_requestTrace->stamp(4);
        item.trace = std::move(m_requestTrace);
    }
    enqueue(std::move(item));
}

void ServerConnection::replyAndClose(int status, const char* reason)
{
    enter(State::answering);
    enqueue({WebResponse::bare(status, QString::fromLatin1(reason)).wireBytes(false), After::finish, {}});
}

void ServerConnection::upgrade(const http::ParsedHead& head)
{
    const std::string* key = head.header("sec-websocket-key");
    const std::string* version = head.header("sec-websocket-version");
    if (!containsLower(head.header("upgrade"), "websocket") || !containsLower(head.header("connection"), "upgrade") ||
        !key || !version || *version != "13") {
        replyAndClose(400, "Bad Request");
        return;
    }
    std::string accepted = "HTTP/1.1 101 Switching Protocols\r\n"
                           "Upgrade: websocket\r\n"
                           "Connection: Upgrade\r\n"
                           "Sec-WebSocket-Accept: ";
    accepted.append(webSocketAccept(*key));
    accepted.append("\r\n\r\n");
    enqueue({std::make_shared<const std::string>(std::move(accepted)), After::nothing, {}});

    enter(State::webSocket);
    m_websocket = std::make_shared<WebSocketConnection>(weak_from_this(), m_runtime, m_queueIndex, m_remoteAddress);
    if (const auto server = m_server.lock()) {
        if (const auto& connected = server->webSocketHandlers().connected) {
            connected(m_websocket);
        }
    }
    if (!pending().empty()) {
        processFrames();
    }
}

void ServerConnection::processFrames()
{
    if (!m_websocket || !m_server.lock()) {
        return;
    }
    while (m_state == State::webSocket) {
        WebSocketMessageReader::Event event = m_wsReader.next(pending());
        switch (event.kind) {
        case WebSocketMessageReader::Event::Kind::needMore:
            return;
        case WebSocketMessageReader::Event::Kind::fail:
            closeWithCode(event.closeCode);
            return;
        case WebSocketMessageReader::Event::Kind::progress:
            consume(event.consumed);
            break;
        case WebSocketMessageReader::Event::Kind::message:
            consume(event.consumed);
            deliverMessage(event.opcode, event.payload);
            break;
        case WebSocketMessageReader::Event::Kind::ping:
            consume(event.consumed);
            if (m_websocket) {
                m_websocket->send(Opcode::pong, QByteArray(event.payload.data(), qsizetype(event.payload.size())));
            }
            break;
        case WebSocketMessageReader::Event::Kind::close:
            consume(event.consumed);
            // The peer's own code and reason are not read: a close is answered with 1000 whatever it said.
            closeWithCode(kCloseNormal);
            return;
        }
    }
}

void ServerConnection::deliverMessage(Opcode opcode, const std::string& payload)
{
    if (opcode != Opcode::text) {
        return; // binary messages mean nothing to the student protocol
    }
    if (!isValidUtf8(payload)) {
        closeWithCode(kCloseInvalidPayload);
        return;
    }
    const auto server = m_server.lock();
    if (!server) {
        return;
    }
    switch (m_budget.take(server->now())) {
    case MessageBudget::Verdict::close:
        qCInfo(Log::server, "closing a socket that exceeded its %lld-message pre-join budget",
               static_cast<long long>(ServerLimits::kPreJoinMessageBudget));
        closeWithCode(kClosePolicy);
        return;
    case MessageBudget::Verdict::drop:
        if (m_budget.droppedCount() == 1 || m_budget.droppedCount() % 100 == 0) {
            qCInfo(Log::server, "dropping messages from a socket over its rate budget (%lld so far)",
                   static_cast<long long>(m_budget.droppedCount()));
        }
        return;
    case MessageBudget::Verdict::pass:
        break;
    }
    if (const auto& text = server->webSocketHandlers().text) {
        // The student service carries the trace on with the message it hands to the engine, if it is an answer.
        const StageTimes::Scope scope(
            StageTimes::enabled()
                ? std::make_shared<StageTimes::Trace>(StageTimes::Trace::Kind::answer, m_arrivedAt, m_readAt)
                : nullptr);
        text(m_websocket, fromUtf8(payload));
    }
}

void ServerConnection::closeWithCode(std::uint16_t code)
{
    if (m_websocket) {
        m_websocket->close(code);
    }
    teardown(State::closing);
}

void ServerConnection::dropIfSilent(Duration limit)
{
    if (m_state != State::webSocket || !m_websocket) {
        return;
    }
    const auto server = m_server.lock();
    if (!server || server->now() - m_lastInboundAt <= limit) {
        return;
    }
    qCInfo(Log::server, "dropping a student socket silent for %llds",
           static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    m_websocket->close(kCloseGoingAway);
}

void ServerConnection::dropIfNoHead(Duration limit)
{
    if ((m_state != State::readingRequest && m_state != State::answering) || m_hasCompletedRequestHead) {
        return;
    }
    const auto server = m_server.lock();
    if (!server || server->now() - m_acceptedAt <= limit) {
        return;
    }
    qCInfo(Log::server, "dropping a connection that never sent a request head in %llds",
           static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    teardown(State::closed);
    closeSocket();
}

void ServerConnection::cancelForStop()
{
    // Straight to closed, past the teardown: the server has already forgotten this connection, and sockets closed
    // by a stop get no disconnected callback.
    closeSocket();
}

void ServerConnection::abortTransport()
{
    teardown(State::closed);
    if (m_socket.is_open()) {
        asio::error_code ignored;
        m_socket.set_option(asio::socket_base::linger(true, 0), ignored);
    }
    closeSocket();
}

void ServerConnection::queueFrame(const std::shared_ptr<const std::string>& frame,
                                  std::weak_ptr<WebSocketConnection> backlogOwner,
                                  std::shared_ptr<StageTimes::Trace> trace)
{
    enqueue({frame, After::nothing, std::move(backlogOwner), 0, std::move(trace)});
}

void ServerConnection::holdFrame(const std::shared_ptr<const std::string>& frame,
                                 std::weak_ptr<WebSocketConnection> backlogOwner)
{
    Outgoing item{frame, After::nothing, std::move(backlogOwner), 0, {}};
    if (m_state == State::lingering || m_state == State::closed) {
        release(item);
        return;
    }
    m_outgoing.push_back(std::move(item));
}

void ServerConnection::sendHeld()
{
    if (m_writing || m_gatheringWrites || !m_socket.is_open()) {
        return; // the write in flight, or the one at the end of the handling, takes the held frames along
    }
    // Straight into the socket while it takes them, as enqueue does for a frame with nothing before it.
    while (!m_outgoing.empty() && m_outgoing.front().after == After::nothing && trySendNow(m_outgoing.front())) {
        const Outgoing sent = std::move(m_outgoing.front());
        m_outgoing.pop_front();
        finishTrace(sent);
        release(sent);
    }
    writeNext();
}

void ServerConnection::queueCloseFrame(const std::shared_ptr<const std::string>& frame)
{
    enqueue({frame, After::finish, {}});
    // A peer that stopped reading would otherwise hold the close frame, and this connection, forever.
    armCloseDeadline();
}

void ServerConnection::enqueue(Outgoing item)
{
    if (m_state == State::lingering || m_state == State::closed) {
        release(item);
        return;
    }
    if (m_gatheringWrites) {
        m_outgoing.push_back(std::move(item));
        return;
    }
    // Bytes with an after-step always go through the write queue, where that step runs once they have left.
    if (!m_writing && m_outgoing.empty() && item.after == After::nothing && trySendNow(item)) {
        finishTrace(item);
        release(item);
        return;
    }
    m_outgoing.push_back(std::move(item));
    if (!m_writing) {
        writeNext();
    }
}

bool ServerConnection::trySendNow(Outgoing& item)
{
    asio::error_code error;
    const std::size_t left = item.bytes->size() - item.sent;
    const std::size_t sent = m_socket.send(asio::buffer(item.bytes->data() + item.sent, left), 0, error);
    if (error) {
        return false; // would block, or a failure the queued write will report
    }
    item.sent += sent;
    return item.sent == item.bytes->size();
}

void ServerConnection::writeNext()
{
    if (m_outgoing.empty() || !m_socket.is_open()) {
        return;
    }
    while (!m_outgoing.empty() && m_inFlight.size() < kMaxBatchedWrites) {
        Outgoing item = std::move(m_outgoing.front());
        m_outgoing.pop_front();
        const bool endsBatch = item.after != After::nothing;
        m_inFlight.push_back(std::move(item));
        if (endsBatch) {
            break; // what follows a reply waits until the reply's own after-step has run
        }
    }
    m_writing = true;
    auto done = [self = shared_from_this()](const asio::error_code& error, std::size_t) { self->writeDone(error); };
    if (m_inFlight.size() == 1) {
        // One reply or one frame, the usual case: a single buffer, with no buffer list to allocate for it.
        const Outgoing& only = m_inFlight.front();
        asio::async_write(m_socket, asio::buffer(*only.bytes) + only.sent, std::move(done));
    } else {
        std::vector<asio::const_buffer> buffers;
        buffers.reserve(m_inFlight.size());
        for (const Outgoing& item : m_inFlight) {
            buffers.emplace_back(asio::buffer(*item.bytes) + item.sent);
        }
        asio::async_write(m_socket, std::move(buffers), std::move(done));
    }
    if (StageTimes::enabled()) {
        // The write was tried at once on starting it; a small reply has left by now, even though its completion
        // reaches this queue later.
        const auto startedAt = StageTimes::now();
        for (const Outgoing& item : m_inFlight) {
            if (item.trace) {
                item.trace->stamp(StageTimes::Trace::kMoments - 1, startedAt);
            }
        }
    }
}

void ServerConnection::writeDone(const asio::error_code& error)
{
    m_writing = false;
    // The two lists trade places, so neither is allocated again for the next write.
    std::vector<Outgoing> done = std::move(m_spareInFlight);
    done.clear();
    done.swap(m_inFlight);
    for (const Outgoing& item : done) {
        release(item);
    }
    if (error) {
        teardown(State::closed);
        closeSocket();
        return;
    }
    for (const Outgoing& item : done) {
        finishTrace(item);
    }
    for (const Outgoing& item : done) {
        switch (item.after) {
        case After::nothing:
            break;
        case After::resumeReading:
            if (m_state == State::answering) {
                enter(State::readingRequest);
                processBuffer();
                armRead();
            }
            break;
        case After::finish:
            teardown(State::closing);
            finishGracefully();
            break;
        }
    }
    done.clear();
    m_spareInFlight = std::move(done);
    if (!m_writing) {
        writeNext();
    }
}

void ServerConnection::release(const Outgoing& item)
{
    if (!item.backlogOwner.expired()) {
        if (const auto owner = item.backlogOwner.lock()) {
            owner->releaseBacklog(static_cast<std::int64_t>(item.bytes->size()));
        }
    }
}

void ServerConnection::finishTrace(const Outgoing& item)
{
    if (item.trace) {
        item.trace->finish();
    }
}

void ServerConnection::releaseQueued()
{
    for (const Outgoing& item : m_outgoing) {
        release(item);
    }
    m_outgoing.clear();
}

void ServerConnection::teardown(State after)
{
    if (!isLive()) {
        return;
    }
    enter(after);
    const auto server = m_server.lock();
    if (m_websocket) {
        const std::shared_ptr<WebSocketConnection> socket = std::move(m_websocket);
        m_websocket.reset();
        if (server) {
            if (const auto& disconnected = server->webSocketHandlers().disconnected) {
                disconnected(socket);
            }
        }
    }
    if (server) {
        server->connectionClosed(*this);
    }
}

void ServerConnection::finishGracefully()
{
    if (m_state == State::lingering || m_state == State::closed) {
        return;
    }
    enter(State::lingering);
    releaseQueued();
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    armCloseDeadline();
    armRead();
}

void ServerConnection::armCloseDeadline()
{
    if (m_closeDeadlineArmed) {
        return;
    }
    m_closeDeadlineArmed = true;
    m_closeTimer.expires_after(ServerLimits::kLingerTimeout);
    m_closeTimer.async_wait([self = shared_from_this()](const asio::error_code& error) {
        if (!error) {
            self->teardown(State::closed);
            self->closeSocket();
        }
    });
}

void ServerConnection::closeSocket()
{
    if (m_state == State::closed && !m_socket.is_open()) {
        return;
    }
    enter(State::closed);
    asio::error_code ignored;
    m_socket.close(ignored);
    m_delayTimer.cancel();
    m_closeTimer.cancel();
    releaseQueued();
}

} // namespace tallyhoop
