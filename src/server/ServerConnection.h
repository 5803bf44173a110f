#pragma once

#include "server/HttpRequestReader.h"
#include "server/Route.h"
#include "server/ServerLimits.h"
#include "server/ServerRuntime.h"
#include "server/WebSocketMessageReader.h"
#include "support/MainScheduler.h"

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
// WebSocket frames. Everything here runs on the connection's strand, so its fields need no lock. One read and one
// write are in flight at most; outgoing bytes wait in a queue.
class ServerConnection : public std::enable_shared_from_this<ServerConnection>
{
public:
    using Strand = ServerRuntime::Strand;

    enum class Mode
    {
        http,
        webSocket
    };

    ServerConnection(asio::ip::tcp::socket socket, Strand strand, std::weak_ptr<ServerCore> server,
                     std::shared_ptr<ServerRuntime> runtime, MonoTime acceptedAt, std::optional<QString> remoteAddress);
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

    void deliverResponse(WebResponse response, bool keepAlive);

    // Used by this connection's WebSocketConnection.
    void queueFrame(const std::shared_ptr<const std::string>& frame, std::weak_ptr<WebSocketConnection> backlogOwner);
    void queueCloseFrame(const std::shared_ptr<const std::string>& frame);
    void cancelTransport();
    void setJoined() { m_wsJoined = true; }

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
    };

    void armRead();
    void readReady(const asio::error_code& error);
    void handleReceive(const asio::error_code& error, const char* data, std::size_t bytes);
    void processBuffer();
    void processHTTP();
    void handleRequest(http::ParsedHead head, std::string body);
    void upgrade(const http::ParsedHead& head);
    void processFrames();
    void deliverMessage(WebSocketFrame::Opcode opcode, const std::string& payload);
    void closeWithCode(std::uint16_t code);

    void reply(const WebResponse& response, bool keepAlive);
    void writeResponse(const WebResponse& response, bool keepAlive);
    void replyAndClose(int status, const char* reason);

    void enqueue(Outgoing item);
    void writeNext();
    void writeDone(const asio::error_code& error);
    void release(const Outgoing& item);

    // Marks the connection ended and tells the server (and the student service, for a socket). Runs at most once.
    void teardown();
    // After the last reply: stop sending, drain what the peer still sends for a short while, then close, so the
    // reply is not lost to a reset caused by unread input.
    void finishGracefully();
    void closeSocket();
    void armCloseDeadline();

    std::string_view pending() const;
    void consume(std::size_t bytes);

    asio::ip::tcp::socket m_socket;
    const Strand m_strand;
    const std::weak_ptr<ServerCore> m_server;
    const std::shared_ptr<ServerRuntime> m_runtime;
    const std::optional<QString> m_remoteAddress;

    Mode m_mode = Mode::http;
    std::string m_buffer;
    std::size_t m_bufferStart = 0;
    bool m_reading = false;
    bool m_closed = false;
    bool m_paused = false;
    bool m_socketOpen = true;
    bool m_lingering = false;

    http::HttpRequestReader m_httpReader;
    bool m_hasCompletedRequestHead = false;

    WebSocketMessageReader m_wsReader;
    std::shared_ptr<WebSocketConnection> m_websocket;
    double m_wsTokens;
    MonoTime m_wsTokensAt;
    std::int64_t m_wsPreJoinCount = 0;
    bool m_wsJoined = false;
    std::int64_t m_wsDroppedCount = 0;

    const MonoTime m_acceptedAt;
    MonoTime m_lastInboundAt;

    std::deque<Outgoing> m_outgoing;
    std::vector<Outgoing> m_inFlight;
    bool m_writing = false;

    asio::steady_timer m_delayTimer;
    asio::steady_timer m_closeTimer;
    bool m_closeDeadlineArmed = false;
};

} // namespace tallyhoop
