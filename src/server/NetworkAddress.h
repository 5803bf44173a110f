#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tallyhoop {

// One IPv4 address of a network interface, as the system lists them.
struct InterfaceAddress
{
    QString name;
    bool up = false;
    bool loopback = false;
    quint32 ipv4 = 0; // host byte order
};

// The machine's LAN IPv4 address as dotted-decimal text, for the join address students type: the address of the
// interface that holds the default route, else of the first interface that is up, not loopback and not virtual
// (docker*, veth*, br-*, virbr*, tun*, tap*). Link-local (169.254/16) and loopback addresses never count.
std::optional<QString> localIPv4Address();

// The same choice over a given routing table (the text of /proc/net/route) and interface list.
std::optional<QString> chooseLocalIPv4Address(const QString& routeTable,
                                              const std::vector<InterfaceAddress>& interfaces);

} // namespace tallyhoop
