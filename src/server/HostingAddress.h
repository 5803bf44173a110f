#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tallyhoop {

// Where this machine's game server is reached on the local network: the LAN address and the port. Hosting binds
// them and the join address shows them, so both ask the same provider. The application's provider reads
// localIPv4Address afresh on every call (the address has no change notice) and serves on 8080; tests give a
// loopback address and a free port.
class HostingAddress
{
public:
    using AddressSource = std::function<std::optional<QString>()>;

    static constexpr quint16 kDefaultPort = 8080;

    HostingAddress(AddressSource source, quint16 port);
    // localIPv4Address and kDefaultPort.
    static HostingAddress system();
    // Always `address`, on `port`.
    static HostingAddress fixed(const QString& address, quint16 port);

    std::optional<QString> lanAddress() const;
    quint16 port() const { return m_port; }

private:
    AddressSource m_source;
    quint16 m_port;
};

} // namespace tallyhoop
