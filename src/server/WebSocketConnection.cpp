/*
 * Sends frames to one upgraded socket from any thread by routing every write to the strand of the
 * ServerConnection that owns it. Each send first passes admitFrame, which counts its bytes into an
 * atomic backlog; the frame then reaches the owner's queue on that strand, and any path that fails
 * to reach the owner gives the bytes back through releaseBacklog. Broadcasts admit on all sockets
 * first, then post one task per runtime and connection queue. Every post goes through the
 * runtime's whileOpen, and the close flag, set once, stops later sends.
 */
#include "server/WebSocketConnection.h"

#include "server/ServerConnection.h"
#include "server/ServerLimits.h"
#include "server/ServerRuntime.h"
#include "support/Log.h"

#include <asio/post.hpp>

#include <algorithm>
#include <vector>

namespace tallyhoop {

WebSocketConnection::WebSocketConnection(std::weak_ptr<ServerConnection> owner, std::shared_ptr<ServerRuntime> runtime,
                                         std::size_t queueIndex, std::optional<QString> remoteAddress)
    : m_owner(std::move(owner)), m_runtime(std::move(runtime)), m_queueIndex(queueIndex),
      m_remoteAddress(std::move(remoteAddress))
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
    // The inline call runs after whileOpen returns, outside the gate's shared lock, because fn may
    // call into the connection; the pointer taken under the lock keeps the owner alive for it.
    const bool reached = m_runtime->whileOpen([&] {
        std::shared_ptr<ServerConnection> owner = m_owner.lock();
        if (!owner) {
            return false;
        }
        // Without allowInline the task is always posted, so it lands behind work already queued on
        // the strand.
        if (allowInline && owner->strand().running_in_this_thread()) {
            inlineOwner = std::move(owner); // already on an I/O thread of a live context
            return true;
        }
        // The task holds owner until it runs; if the context is destroyed first, the task and the
        // owner go with it.
        asio::post(owner->strand(), [owner, fn]() mutable { fn(*owner); });
        return true;
    });
    if (inlineOwner) {
        fn(*inlineOwner);
    }
    return reached;
}

bool WebSocketConnection::admitFrame(const SharedFrame& frame)
{
    if (!frame || isClosed()) {
        return false;
    }
    // The cap is checked before this frame is added, so a backlog of 1,040,000 plus a 60,000-byte
    // frame is still admitted and only the next send drops the socket.
    const std::int64_t backlog = backlogBytes();
    if (backlog > ServerLimits::kMaxSendBacklogBytes) {
        dropAtBacklogCap(backlog);
        return false;
    }
    m_backlog.fetch_add(static_cast<std::int64_t>(frame->size()), std::memory_order_acq_rel);
    return true;
}

void WebSocketConnection::dropAtBacklogCap(std::int64_t backlog)
{
    // The exchange makes the drop happen once even when several threads reach the cap together,
    // and marks the socket closed so later sends stop in admitFrame.
    if (m_closed.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    qCInfo(Log::server, "dropping a socket at the send-backlog cap (%s, %lld bytes unsent)",
           qUtf8Printable(m_remoteAddress.value_or(QStringLiteral("unknown address"))),
           static_cast<long long>(backlog));
    // No close frame is queued; the transport is aborted on the owner's strand, inline when
    // already there.
    onOwner([](ServerConnection& owner) { owner.abortTransport(); }, true);
}

void WebSocketConnection::queueOnOwner(ServerConnection& owner, const SharedFrame& frame,
                                       std::shared_ptr<StageTimes::Trace> trace)
{
    // A weak pointer lets the owner tell which socket the frame belongs to without keeping that
    // socket alive.
    owner.queueFrame(frame, weak_from_this(), std::move(trace));
}

void WebSocketConnection::send(WebSocketFrame::Opcode opcode, const QByteArray& payload)
{
    if (isClosed()) {
        return;
    }
    sendFrame(encodeFrame(opcode, payload));
}

void WebSocketConnection::sendAfterQueued(WebSocketFrame::Opcode opcode, const QByteArray& payload)
{
    if (isClosed()) {
        return;
    }
    sendFrame(encodeFrame(opcode, payload), false);
}

void WebSocketConnection::sendFrame(const SharedFrame& frame)
{
    sendFrame(frame, true);
}

void WebSocketConnection::sendFrame(const SharedFrame& frame, bool allowInline)
{
    if (!admitFrame(frame)) {
        return;
    }
    // A trace travels with the frame only when tracing is on and this send wins claim on the
    // current trace; otherwise none is passed.
    std::shared_ptr<StageTimes::Trace> trace;
    if (StageTimes::enabled()) {
        trace = StageTimes::current();
        if (trace && trace->claim()) {
            trace->stamp(4);
        } else {
            trace.reset();
        }
    }
    // self keeps this socket alive until the posted task runs, even if the student service lets go
    // of it meanwhile.
    const bool reached = onOwner([frame, trace = std::move(trace), self = shared_from_this()](
                                     ServerConnection& owner) { self->queueOnOwner(owner, frame, trace); },
                                 allowInline);
    // When the owner is gone or the server is stopping, nothing will write or release these bytes,
    // so they are taken back here.
    if (!reached) {
        releaseBacklog(static_cast<std::int64_t>(frame->size()));
    }
}

void WebSocketConnection::broadcast(const SharedFrame& frame, std::span<const Socket> sockets)
{
    if (!frame) {
        return;
    }
    // Grouped by connection queue; sockets of a retired server form groups of their own.
    std::vector<const Socket*> admitted;
    // Only sockets that pass admitFrame have their bytes counted and take part; pointers avoid
    // copying each shared pointer before grouping.
    admitted.reserve(sockets.size());
    for (const Socket& socket : sockets) {
        if (socket && socket->admitFrame(frame)) {
            admitted.push_back(&socket);
        }
    }
    // stable_sort keeps the caller's order within a group: sockets on queues 1, 0, 1 become 0, 1,
    // 1, with the two queue-1 sockets still in their given order.
    std::stable_sort(admitted.begin(), admitted.end(), [](const Socket* a, const Socket* b) {
        return std::pair((*a)->m_runtime.get(), (*a)->m_queueIndex) <
               std::pair((*b)->m_runtime.get(), (*b)->m_queueIndex);
    });
    const auto size = static_cast<std::int64_t>(frame->size());
    for (std::size_t begin = 0; begin < admitted.size();) {
        const Socket& first = *admitted[begin];
        std::size_t end = begin + 1;
        // A group runs while both runtime and queue index match; the sort made the equal ones
        // adjacent.
        while (end < admitted.size() && (*admitted[end])->m_runtime == first->m_runtime &&
               (*admitted[end])->m_queueIndex == first->m_queueIndex) {
            ++end;
        }
        std::vector<Socket> group;
        group.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            group.push_back(*admitted[i]);
        }
        const std::shared_ptr<ServerRuntime> runtime = first->m_runtime;
        const auto shared = std::make_shared<const std::vector<Socket>>(std::move(group));
        // Capturing by reference is enough because whileOpen runs this before returning; the
        // posted task copies the frame and the group pointer.
        const bool posted = runtime->whileOpen([&] {
            asio::post(runtime->connectionStrand(first->m_queueIndex), [frame, group = shared]() {
                // Queued on every socket at once, so whatever is sent to one of them later follows the frame; written
                // a few sockets per turn.
                for (const Socket& socket : *group) {
                    // A socket whose owner is gone still had its bytes admitted, so they are given
                    // back.
                    if (const auto owner = socket->m_owner.lock()) {
                        owner->holdFrame(frame, socket);
                    } else {
                        socket->releaseBacklog(static_cast<std::int64_t>(frame->size()));
                    }
                }
                sendHeldFrom(group, 0);
            });
        });
        // A refused post means no task will release anything, so every admitted socket of the
        // group gets its bytes back.
        if (!posted) {
            for (const Socket& socket : *shared) {
                socket->releaseBacklog(size);
            }
        }
        begin = end;
    }
}

void WebSocketConnection::sendHeldFrom(const std::shared_ptr<const std::vector<Socket>>& group, std::size_t begin)
{
    // With 40 sockets and 16 per turn, writes go 0–15, 16–31, then 32–39, each later turn reposted
    // behind the strand's other work.
    const std::size_t end = std::min(group->size(), begin + ServerLimits::kBroadcastWritesPerTurn);
    for (std::size_t i = begin; i < end; ++i) {
        if (const auto owner = (*group)[i]->m_owner.lock()) {
            owner->sendHeld();
        }
    }
    if (end == group->size()) {
        return;
    }
    // Behind what the queue was handed while these were written. Refused only once the server is stopping, and then
    // the held frames go with their connections.
    const std::shared_ptr<ServerRuntime>& runtime = group->front()->m_runtime;
    runtime->whileOpen([&] {
        asio::post(runtime->connectionStrand(group->front()->m_queueIndex), [group, end] { sendHeldFrom(group, end); });
    });
}

void WebSocketConnection::close(std::uint16_t code)
{
    // Only the first close builds a frame; the exchange makes later calls return early and sets
    // the flag that stops further sends.
    if (m_closed.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    // The close payload is the code as two big-endian bytes: 1009 gives 0x03 0xF1.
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

void WebSocketConnection::releaseBacklog(std::int64_t bytes)
{
    // Undoes admitFrame's count; in this file it runs for each admitted frame that cannot reach
    // its owner.
    m_backlog.fetch_sub(bytes, std::memory_order_acq_rel);
}

} // namespace tallyhoop
