#pragma once

#include <string>
#include <string_view>

namespace tallyhoop {

// The Sec-WebSocket-Accept value for a client's key (RFC 6455 §4.2.2): Base64 of SHA-1 over the key and the GUID.
std::string webSocketAccept(std::string_view key);

} // namespace tallyhoop
