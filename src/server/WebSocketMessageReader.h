#pragma once

#include "server/WebSocketFrame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhoop {

// Turns the frames at the front of a socket's buffer into messages: assembles fragments, lets control frames through
// between them, and names the close code for every protocol fault. Bytes only; delivery and budgets are the
// connection's.
class WebSocketMessageReader
{
public:
    struct Event
    {
        enum class Kind
        {
            needMore, // nothing complete at the front of the buffer
            progress, // a frame was consumed that completes nothing (a fragment, a pong)
            message,  // a complete text or binary message
            ping,
            close, // the peer sent a close frame
            fail   // a protocol fault: close the socket with `closeCode`
        };
        Kind kind = Kind::needMore;
        WebSocketFrame::Opcode opcode = WebSocketFrame::Opcode::text;
        std::string payload;
        std::uint16_t closeCode = 0;
        std::size_t consumed = 0; // bytes to remove from the front of the buffer
    };

    Event next(std::string_view buffer);

private:
    std::optional<WebSocketFrame::Opcode> m_fragmentOpcode;
    std::string m_fragmentPayload;
};

} // namespace tallyhoop
