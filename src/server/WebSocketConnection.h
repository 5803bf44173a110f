#pragma once

#include "server/WebSocketFrame.h"
#include "support/StageTimes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallyhoop {

class ServerConnection;
class ServerRuntime;

// One upgraded student socket. The student service keeps it (compared by identity) to send to that student; every
// operation may be called from any thread and reports nothing back.
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection>
{
public:
    // An encoded frame that many sockets can share: a broadcast is encoded once and handed to every socket.
    using SharedFrame = std::shared_ptr<const std::string>;
    using Socket = std::shared_ptr<WebSocketConnection>;

    WebSocketConnection(std::weak_ptr<ServerConnection> owner, std::shared_ptr<ServerRuntime> runtime,
                        std::size_t queueIndex, std::optional<QString> remoteAddress);

    static SharedFrame encodeFrame(WebSocketFrame::Opcode opcode, const QByteArray& payload);

    // Sends one final, unmasked frame. Does nothing once the socket is closed for sending. When more than 1 MiB
    // handed to the transport is still unsent, the socket is dropped instead: a reader that far behind loses its
    // connection at once, without a close frame (see dropAtBacklogCap).
    void send(WebSocketFrame::Opcode opcode, const QByteArray& payload);
    void sendText(const QString& text) { send(WebSocketFrame::Opcode::text, text.toUtf8()); }
    void sendFrame(const SharedFrame& frame);
    // send, but queued behind the socket's pending work even when called on its own connection queue: the frame
    // leaves after everything any thread handed this socket before the call. A reply to a page's ping goes this way,
    // so its arrival tells the page that all sent before the ping has arrived too. A readiness wake-up queued before
    // another thread's send can read newer bytes, and an inline reply to those would overtake that send.
    void sendAfterQueued(WebSocketFrame::Opcode opcode, const QByteArray& payload);

    // sendFrame for many sockets at once, with one task per connection queue (each queueing the frame on all of that
    // queue's sockets, then writing it a few sockets per turn) instead of one per socket.
    static void broadcast(const SharedFrame& frame, std::span<const Socket> sockets);

    // Sends a close frame with the code (no reason) and then closes the connection. The server closes sockets this
    // way itself; the student service never needs to.
    void close(std::uint16_t code);

    // Moves the socket from the pre-join budget (20 messages) to the joined budget (bursts of 10, 5 a second).
    // Queued on the socket's connection queue: messages already being processed there still count before joining.
    void markJoined();

    const std::optional<QString>& remoteAddress() const { return m_remoteAddress; }
    bool isClosed() const { return m_closed.load(std::memory_order_acquire); }
    std::int64_t backlogBytes() const { return m_backlog.load(std::memory_order_acquire); }

private:
    friend class ServerConnection;

    // Counts the frame into the backlog and gives true, or gives false when the socket is closed or past its cap
    // (then dropped).
    bool admitFrame(const SharedFrame& frame);
    void sendFrame(const SharedFrame& frame, bool allowInline);
    void dropAtBacklogCap(std::int64_t backlog);
    // On the owner's strand: hands an admitted frame to the connection.
    void queueOnOwner(ServerConnection& owner, const SharedFrame& frame, std::shared_ptr<StageTimes::Trace> trace = {});
    void releaseBacklog(std::int64_t bytes);
    // On the group's strand: writes the held broadcast frame of the next few sockets from begin on, then queues the
    // rest behind whatever else came meanwhile.
    static void sendHeldFrom(const std::shared_ptr<const std::vector<Socket>>& group, std::size_t begin);
    // Runs fn(owner) on the owner's strand: at once when already there, else posted. False when the owner or the
    // server's threads are gone.
    template <typename Fn> bool onOwner(Fn fn, bool allowInline);

    const std::weak_ptr<ServerConnection> m_owner;
    const std::shared_ptr<ServerRuntime> m_runtime;
    const std::size_t m_queueIndex;
    const std::optional<QString> m_remoteAddress;

    // A flag and a counter need no lock: each is read and changed on its own, never together under one invariant.
    std::atomic<bool> m_closed{false};
    std::atomic<std::int64_t> m_backlog{0};
};

} // namespace tallyhoop
