/*
 * Maps one frame at a time from the front of a socket buffer to an event. Each call to next
 * decodes with the server role and the message limit; the caller removes `consumed` bytes and
 * calls again. Fragment state survives across calls: a non-final text or binary frame opens a
 * message, each continuation appends to it, and a final continuation delivers it. Control frames
 * in between leave that state untouched.
 */
#include "server/WebSocketMessageReader.h"

#include "server/ServerLimits.h"

namespace tallyhoop {

namespace {

using Event = WebSocketMessageReader::Event;
using WebSocketFrame::Opcode;

// The RFC 6455 close codes for a protocol error and for a message too big.
constexpr std::uint16_t kProtocolError = 1002;
constexpr std::uint16_t kMessageTooBig = 1009;

Event failWith(std::uint16_t code)
{
    Event event;
    event.kind = Event::Kind::fail;
    event.closeCode = code;
    return event;
}

} // namespace

Event WebSocketMessageReader::next(std::string_view buffer)
{
    WebSocketFrame::Decoded decoded = WebSocketFrame::decode(buffer, ServerLimits::kMaxMessageBytes);
    if (decoded.kind == WebSocketFrame::Decoded::Kind::error) {
        // Every decode error maps to the protocol-error code.
        return failWith(kProtocolError);
    }
    if (decoded.kind == WebSocketFrame::Decoded::Kind::needMore) {
        // Stops the buffer from growing without end while no frame at its front is complete.
        if (buffer.size() >= ServerLimits::kMaxBufferedFrameBytes) {
            return failWith(kMessageTooBig);
        }
        return {};
    }

    Event event;
    event.consumed = decoded.bytesUsed;
    switch (decoded.opcode) {
    case Opcode::continuation:
        // A continuation with no message open is a protocol fault.
        if (!m_fragmentOpcode) {
            return failWith(kProtocolError);
        }
        m_fragmentPayload.append(decoded.payload);
        // Checked after appending, so the limit bounds the sum of all fragments and not just one.
        if (m_fragmentPayload.size() > ServerLimits::kMaxMessageBytes) {
            return failWith(kMessageTooBig);
        }
        if (!decoded.fin) {
            event.kind = Event::Kind::progress;
            return event;
        }
        event.kind = Event::Kind::message;
        event.opcode = *m_fragmentOpcode;
        // Cleared after the move so the next message starts empty.
        event.payload = std::move(m_fragmentPayload);
        m_fragmentOpcode.reset();
        m_fragmentPayload.clear();
        return event;
    case Opcode::text:
    case Opcode::binary:
        // A new data frame while a fragmented message is still open is a protocol fault.
        if (m_fragmentOpcode) {
            return failWith(kProtocolError);
        }
        if (decoded.fin) {
            event.kind = Event::Kind::message;
            event.opcode = decoded.opcode;
            event.payload = std::move(decoded.payload);
            return event;
        }
        m_fragmentOpcode = decoded.opcode;
        m_fragmentPayload = std::move(decoded.payload);
        event.kind = Event::Kind::progress;
        return event;
    case Opcode::close:
        event.kind = Event::Kind::close;
        return event;
    case Opcode::ping:
        event.kind = Event::Kind::ping;
        event.payload = std::move(decoded.payload);
        return event;
    // A pong completes nothing; its bytes are only consumed.
    case Opcode::pong:
        event.kind = Event::Kind::progress;
        return event;
    }
    // Reached only for a value outside the Opcode cases.
    return failWith(kProtocolError);
}

} // namespace tallyhoop
