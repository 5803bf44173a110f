#pragma once

#include "server/WebSocketFrame.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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

    WebSocketConnection(std::weak_ptr<ServerConnection> owner, std::shared_ptr<ServerRuntime> runtime,
                        std::optional<QString> remoteAddress);

    static SharedFrame encodeFrame(WebSocketFrame::Opcode opcode, const QByteArray& payload);

    // Sends one final, unmasked frame. Does nothing once the socket is closed for sending. When more than 1 MiB
    // handed to the transport is still unsent, the socket is closed and its connection cancelled instead: a reader
    // that far behind loses its socket.
    void send(WebSocketFrame::Opcode opcode, const QByteArray& payload);
    void sendText(const QString& text) { send(WebSocketFrame::Opcode::text, text.toUtf8()); }
    void sendFrame(const SharedFrame& frame);

    // Sends a close frame with the code (no reason) and then closes the connection. The server closes sockets this
    // way itself; the student service never needs to.
    void close(std::uint16_t code);

    // Moves the socket from the pre-join budget (20 messages) to the joined budget (bursts of 10, 5 a second).
    // Queued on the socket's connection queue: messages already being processed there still count before joining.
    void markJoined();

    const std::optional<QString>& remoteAddress() const { return m_remoteAddress; }
    bool isClosed() const;
    std::int64_t backlogBytes() const;

private:
    friend class ServerConnection;

    void queue(const SharedFrame& frame);
    void releaseBacklog(std::int64_t bytes);
    // Runs fn(owner) on the owner's strand: at once when already there, else posted. False when the owner or the
    // server's threads are gone.
    template <typename Fn> bool onOwner(Fn fn, bool allowInline);

    const std::weak_ptr<ServerConnection> m_owner;
    const std::shared_ptr<ServerRuntime> m_runtime;
    const std::optional<QString> m_remoteAddress;

    mutable std::mutex m_closeLock;
    bool m_closed = false;
    mutable std::mutex m_backlogLock;
    std::int64_t m_backlog = 0;
};

} // namespace tallyhoop
