#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tallyhoop {

class WebSocketConnection;

// The student service's socket callbacks. All three run on the socket's own connection queue, one at a time per
// socket and in order; they must hand real work to the main thread and never block. An unset callback does nothing.
struct WebSocketHandlers
{
    using Socket = std::shared_ptr<WebSocketConnection>;

    // Once, right after the upgrade reply was handed to the transport.
    std::function<void(const Socket&)> connected;
    // For every complete text message that passes the socket's message budget.
    std::function<void(const Socket&, const QString&)> text;
    // Once, when the connection that carried the socket ends; not when the server is stopped.
    std::function<void(const Socket&)> disconnected;
};

} // namespace tallyhoop
