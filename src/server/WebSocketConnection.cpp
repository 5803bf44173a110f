#include "server/WebSocketConnection.h"

#include "server/ServerConnection.h"
#include "server/ServerLimits.h"
#include "server/ServerRuntime.h"

#include <asio/post.hpp>

namespace tallyhoop {

WebSocketConnection::WebSocketConnection(std::weak_ptr<ServerConnection> owner, std::shared_ptr<ServerRuntime> runtime,
                                         std::optional<QString> remoteAddress)
    : m_owner(std::move(owner)), m_runtime(std::move(runtime)), m_remoteAddress(std::move(remoteAddress))
{}

WebSocketConnection::SharedFrame WebSocketConnection::encodeFrame(WebSocketFrame::Opcode opcode,
                                                                  const QByteArray& payload)
{
    return std::make_shared<const std::string>(WebSocketFrame::encode(
        opcode, std::string_view(payload.constData(), static_cast<std::size_t>(payload.size()))));
}

template <typename Fn> bool WebSocketConnection::onOwner(Fn fn, bool allowInline)
{
    // The owner is looked up under the runtime's gate: a connection kept alive by this lookup must never outlive the
    // I/O context its strand belongs to.
    std::shared_ptr<ServerConnection> inlineOwner;
    const bool reached = m_runtime->whileOpen([&] {
        std::shared_ptr<ServerConnection> owner = m_owner.lock();
        if (!owner) {
            return false;
        }
        if (allowInline && owner->strand().running_in_this_thread()) {
            inlineOwner = std::move(owner); // already on an I/O thread of a live context
            return true;
        }
        asio::post(owner->strand(), [owner, fn]() mutable { fn(*owner); });
        return true;
    });
    if (inlineOwner) {
        fn(*inlineOwner);
    }
    return reached;
}

void WebSocketConnection::send(WebSocketFrame::Opcode opcode, const QByteArray& payload)
{
    if (isClosed()) {
        return;
    }
    if (backlogBytes() > ServerLimits::kMaxSendBacklogBytes) {
        {
            std::lock_guard lock(m_closeLock);
            m_closed = true;
        }
        onOwner([](ServerConnection& owner) { owner.cancelTransport(); }, true);
        return;
    }
    queue(encodeFrame(opcode, payload));
}

void WebSocketConnection::sendFrame(const SharedFrame& frame)
{
    if (!frame || isClosed()) {
        return;
    }
    if (backlogBytes() > ServerLimits::kMaxSendBacklogBytes) {
        {
            std::lock_guard lock(m_closeLock);
            m_closed = true;
        }
        onOwner([](ServerConnection& owner) { owner.cancelTransport(); }, true);
        return;
    }
    queue(frame);
}

void WebSocketConnection::queue(const SharedFrame& frame)
{
    const auto size = static_cast<std::int64_t>(frame->size());
    {
        std::lock_guard lock(m_backlogLock);
        m_backlog += size;
    }
    std::weak_ptr<WebSocketConnection> self = weak_from_this();
    if (!onOwner([frame, self](ServerConnection& owner) { owner.queueFrame(frame, self); }, true)) {
        releaseBacklog(size);
    }
}

void WebSocketConnection::close(std::uint16_t code)
{
    {
        std::lock_guard lock(m_closeLock);
        if (m_closed) {
            return;
        }
        m_closed = true;
    }
    QByteArray payload(2, '\0');
    payload[0] = static_cast<char>((code >> 8) & 0xFF);
    payload[1] = static_cast<char>(code & 0xFF);
    const SharedFrame frame = encodeFrame(WebSocketFrame::Opcode::close, payload);
    onOwner([frame](ServerConnection& owner) { owner.queueCloseFrame(frame); }, true);
}

void WebSocketConnection::markJoined()
{
    onOwner([](ServerConnection& owner) { owner.setJoined(); }, false);
}

bool WebSocketConnection::isClosed() const
{
    std::lock_guard lock(m_closeLock);
    return m_closed;
}

std::int64_t WebSocketConnection::backlogBytes() const
{
    std::lock_guard lock(m_backlogLock);
    return m_backlog;
}

void WebSocketConnection::releaseBacklog(std::int64_t bytes)
{
    std::lock_guard lock(m_backlogLock);
    m_backlog -= bytes;
}

} // namespace tallyhoop
