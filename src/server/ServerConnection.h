#pragma once

#include "server/HttpRequestReader.h"
#include "server/MessageBudget.h"
#include "server/Route.h"
#include "server/ServerLimits.h"
#include "server/ServerRuntime.h"
#include "server/WebSocketMessageReader.h"
#include "support/MainScheduler.h"
#include "support/StageTimes.h"

#include <QString>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyhoop {

class ServerCore;
class WebSocketConnection;
struct WebResponse;

// One admitted TCP connection: reads HTTP/1.1 requests, answers them through the routes, and after an upgrade reads
// WebSocket frames. The HTTP side and the WebSocket side stay one object: both share the socket, the read buffer
// (bytes behind an upgrade request are the first frames), the write queue and the teardown, and handing all of that
// over at the upgrade would only move it. WebSocketConnection is the thin handle the student service keeps.
//
// Everything here runs on the connection's strand, so its fields need no lock. One read and one write are in flight
// at most; outgoing bytes wait in a queue.
class ServerConnection : public std::enable_shared_from_this<ServerConnection>
{
public:
    using Strand = ServerRuntime::Strand;

    // Where the connection stands; every change goes through enter().
    enum class State
    {
        readingRequest, // HTTP: reading and parsing the next request
        answering,      // HTTP: a request is with its handler, or its reply is being written; nothing is read
        webSocket,      // upgraded: reading frames
        closing,        // ended (the teardown ran): the last bytes (a close frame) are still being written
        lingering,      // every byte went out and sending is shut: the peer's bytes are drained and thrown away
        closed          // the socket is closed
    };

    ServerConnection(asio::ip::tcp::socket socket, Strand strand, std::size_t queueIndex,
                     std::weak_ptr<ServerCore> server, std::shared_ptr<ServerRuntime> runtime, MonoTime acceptedAt,
                     std::optional<QString> remoteAddress);
    ~ServerConnection();

    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    const Strand& strand() const { return m_strand; }
    const std::optional<QString>& remoteAddressAtAccept() const { return m_remoteAddress; }

    // Arms the first read; posts itself onto the strand.
    void start();

    // The rest runs on the strand.

    // Liveness sweep: a socket with nothing inbound for longer than the limit is closed with 1001.
    void dropIfSilent(Duration limit);
    // Liveness sweep: an HTTP connection that never completed a request head within the limit is dropped.
    void dropIfNoHead(Duration limit);
    // Server stop: closes the transport without the teardown callbacks.
    void cancelForStop();

    // The answer to the request in hand; ignored unless one is being answered.
    void deliverResponse(WebResponse response, bool keepAlive);

    // Used by this connection's WebSocketConnection.
    void queueFrame(const std::shared_ptr<const std::string>& frame, std::weak_ptr<WebSocketConnection> backlogOwner,
                    std::shared_ptr<StageTimes::Trace> trace = {});
    // For a broadcast: puts the frame in the write queue without writing it yet, so that everything sent to this
    // socket afterwards still follows it; sendHeld() writes it. Anything queued in between writes it too.
    void holdFrame(const std::shared_ptr<const std::string>& frame, std::weak_ptr<WebSocketConnection> backlogOwner);
    void sendHeld();
    void queueCloseFrame(const std::shared_ptr<const std::string>& frame);
    // The send-backlog cap: ends the connection and resets it (SO_LINGER 0), so the kernel frees the unsent bytes
    // at once instead of holding them for a peer that does not read.
    void abortTransport();
    void setJoined() { m_budget.markJoined(); }

private:
    enum class After
    {
        nothing,
        resumeReading, // a kept-alive HTTP reply went out: answer the next request
        finish         // the last bytes of this connection went out: end it
    };

    struct Outgoing
    {
        std::shared_ptr<const std::string> bytes;
        After after = After::nothing;
        std::weak_ptr<WebSocketConnection> backlogOwner; // set for frames counted in a socket's backlog
        std::size_t sent = 0;                            // bytes already written directly
        std::shared_ptr<StageTimes::Trace> trace;        // set only while stage times are measured
    };

    void enter(State next);
    bool isLive() const;

    void armRead();
    void readReady(const asio::error_code& error);
    void handleReceive(const asio::error_code& error, const char* data, std::size_t bytes);
    void processBuffer();
    void processHTTP();
    void handleRequest(http::ParsedHead head, std::string body);
    void dispatch(const std::shared_ptr<ServerCore>& server, const RouteMatch& match, http::ParsedHead head,
                  std::string body);
    void upgrade(const http::ParsedHead& head);
    void processFrames();
    void deliverMessage(WebSocketFrame::Opcode opcode, const std::string& payload);
    void closeWithCode(std::uint16_t code);

    void reply(const WebResponse& response, bool keepAlive);
    void writeResponse(const WebResponse& response, bool keepAlive);
    void replyAndClose(int status, const char* reason);

    void enqueue(Outgoing item);
    // Writes a frame straight into the socket when nothing waits before it; true when it all went.
    bool trySendNow(Outgoing& item);
    void writeNext();
    void writeDone(const asio::error_code& error);
    void release(const Outgoing& item);
    // Stage times: reads with the kernel's receive time, and the end of a traced item's journey.
    std::size_t readWithArrival(asio::error_code& error);
    static void finishTrace(const Outgoing& item);
    void releaseQueued();

    // Ends the connection and tells the server (and the student service, for a socket). Runs at most once; the
    // state it leaves is `after`.
    void teardown(State after);
    // After the last reply: stop sending, drain what the peer still sends for a short while, then close, so the
    // reply is not lost to a reset caused by unread input.
    void finishGracefully();
    void closeSocket();
    void armCloseDeadline();

    std::string_view pending() const;
    void consume(std::size_t bytes);

    asio::ip::tcp::socket m_socket;
    const Strand m_strand;
    const std::size_t m_queueIndex;
    const std::weak_ptr<ServerCore> m_server;
    const std::shared_ptr<ServerRuntime> m_runtime;
    const std::optional<QString> m_remoteAddress;

    State m_state = State::readingRequest;
    bool m_readArmed = false;
    bool m_writing = false;
    bool m_gatheringWrites = false; // inbound bytes are being handled: outgoing bytes wait for one write at the end
    bool m_closeDeadlineArmed = false;
    bool m_hasCompletedRequestHead = false;

    std::string m_buffer;
    std::size_t m_bufferStart = 0;

    http::HttpRequestReader m_httpReader;

    WebSocketMessageReader m_wsReader;
    std::shared_ptr<WebSocketConnection> m_websocket;
    MessageBudget m_budget;

    const MonoTime m_acceptedAt;
    MonoTime m_lastInboundAt;

    // Stage times only: when the bytes being handled reached the kernel and were read, and the request in hand.
    StageTimes::Clock::time_point m_arrivedAt;
    StageTimes::Clock::time_point m_readAt;
    std::shared_ptr<StageTimes::Trace> m_requestTrace;

    std::deque<Outgoing> m_outgoing;
    std::vector<Outgoing> m_inFlight;
    std::vector<Outgoing> m_spareInFlight;

    asio::steady_timer m_delayTimer;
    asio::steady_timer m_closeTimer;
};

} // namespace tallyhoop
