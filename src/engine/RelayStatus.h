#pragma once

namespace tallyhoop {

enum class RelayConnectionState
{
    failed,
    disconnected,
    connecting,
    connected,
};

// The cloud relay client's connection state as the engine sees it; a game counts as played in cloud mode only while
// the relay is connected.
class RelayStatus
{
public:
    virtual ~RelayStatus() = default;
    virtual RelayConnectionState connectionState() const = 0;
};

} // namespace tallyhoop
