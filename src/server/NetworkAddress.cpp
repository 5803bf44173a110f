/*
 * Picks the machine's LAN IPv4 address from two inputs: the text of the kernel route table and the
 * system's list of IPv4 interface addresses. localIPv4Address gathers both and hands them to
 * chooseLocalIPv4Address, which makes the choice from its arguments alone. The interface carrying
 * the best default route wins when it qualifies. Otherwise the first qualifying interface in list
 * order is used.
 */
#include "server/NetworkAddress.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <limits>

namespace tallyhoop {

namespace {

constexpr unsigned kRouteUp = 0x1; // RTF_UP

bool isVirtualInterface(const QString& name)
{
    // Matching is by prefix, so any name that starts with one of these strings counts as virtual.
    static const char* const kPrefixes[] = {"docker", "veth", "br-", "virbr", "tun", "tap"};
    for (const char* prefix : kPrefixes) {
        if (name.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

bool isUsable(quint32 address)
{
    const bool linkLocal = (address & 0xFFFF0000u) == 0xA9FE0000u; // 169.254/16
    const bool loopback = (address & 0xFF000000u) == 0x7F000000u;  // 127/8
    return address != 0 && !linkLocal && !loopback;
}

QString dottedDecimal(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// The interface of the lowest-metric default route that is up, or nothing.
std::optional<QString> defaultRouteInterface(const QString& routeTable)
{
    std::optional<QString> best;
    qulonglong bestMetric = std::numeric_limits<qulonglong>::max();
    const QStringList lines = routeTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QStringList fields = lines.at(i).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 8) {
            continue;
        }
        bool flagsOk = false;
        bool metricOk = false;
        // Flags are hexadecimal and the metric is decimal. A row where either fails to parse is
        // skipped.
        const uint flags = fields.at(3).toUInt(&flagsOk, 16);
        const qulonglong metric = fields.at(6).toULongLong(&metricOk);
        const bool isDefault = fields.at(1) == QLatin1String("00000000") && fields.at(7) == QLatin1String("00000000");
        if (!flagsOk || !metricOk || !isDefault || (flags & kRouteUp) == 0) {
            continue;
        }
        // The comparison is strict, so on equal metrics the earlier row keeps its place.
        if (!best || metric < bestMetric) {
            best = fields.at(0);
            bestMetric = metric;
        }
    }
    return best;
}

bool qualifies(const InterfaceAddress& entry)
{
    return entry.up && !entry.loopback && !isVirtualInterface(entry.name) && isUsable(entry.ipv4);
}

} // namespace

std::optional<QString> chooseLocalIPv4Address(const QString& routeTable,
                                              const std::vector<InterfaceAddress>& interfaces)
{
    // If the routed interface is down, virtual or has only a link-local address, the fallback loop
    // below may pick a different interface. When that interface has several addresses, its first
    // qualifying one wins.
    if (const auto routed = defaultRouteInterface(routeTable)) {
        for (const InterfaceAddress& entry : interfaces) {
            if (entry.name == *routed && qualifies(entry)) {
                return dottedDecimal(entry.ipv4);
            }
        }
    }
    for (const InterfaceAddress& entry : interfaces) {
        if (qualifies(entry)) {
            return dottedDecimal(entry.ipv4);
        }
    }
    return std::nullopt;
}

std::optional<QString> localIPv4Address()
{
    QString routeTable;
    QFile routes(QStringLiteral("/proc/net/route"));
    // If the file cannot be read, the table stays empty, no default route is found and only the
    // fallback applies.
    if (routes.open(QIODevice::ReadOnly)) {
        routeTable = QString::fromLatin1(routes.readAll());
    }
    std::vector<InterfaceAddress> interfaces;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            // Only AF_INET entries are kept, which is what makes the sockaddr_in cast below valid.
            if (!entry->ifa_name || !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) {
                continue;
            }
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            // ntohl turns the network-order address into the host order that InterfaceAddress and
            // the checks expect.
            interfaces.push_back({QString::fromLocal8Bit(entry->ifa_name), (entry->ifa_flags & IFF_UP) != 0,
                                  (entry->ifa_flags & IFF_LOOPBACK) != 0, ntohl(address->sin_addr.s_addr)});
        }
        ::freeifaddrs(list);
    }
    return chooseLocalIPv4Address(routeTable, interfaces);
}

} // namespace tallyhoop
