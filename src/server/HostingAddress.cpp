/*
 * Builds the address provider from a callable source and a port; lanAddress asks the source on
 * each call.
 */
#include "server/HostingAddress.h"

#include "server/NetworkAddress.h"

namespace tallyhoop {

HostingAddress::HostingAddress(AddressSource source, quint16 port) : m_source(std::move(source)), m_port(port)
{}

HostingAddress HostingAddress::system()
{
    return HostingAddress([] { return localIPv4Address(); }, kDefaultPort);
}

HostingAddress HostingAddress::fixed(const QString& address, quint16 port)
{
    return HostingAddress([address] { return std::optional<QString>(address); }, port);
}

std::optional<QString> HostingAddress::lanAddress() const
{
    // An empty source gives no address instead of throwing std::bad_function_call.
    return m_source ? m_source() : std::nullopt;
}

} // namespace tallyhoop
