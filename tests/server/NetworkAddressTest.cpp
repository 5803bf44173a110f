/*
 * Tests how chooseLocalIPv4Address picks the address to advertise from the text of a route table
 * and a list of interfaces. It also checks that localIPv4Address on the running machine gives
 * neither a loopback nor a link-local address. Route tables come from fixture files. Interfaces
 * are built by hand as a name, an up flag, a loopback flag and an address as a host-order 32-bit
 * number.
 */
#include "TestSupport.h"

#include "server/NetworkAddress.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

quint32 ipv4(int a, int b, int c, int d)
{
    return (quint32(a) << 24) | (quint32(b) << 16) | (quint32(c) << 8) | quint32(d);
}

// Reads the fixture as Latin-1 from the server data folder.
QString routeTable(const char* fixture)
{
    return QString::fromLatin1(test::readFile(test::dataPath(QStringLiteral("server/") + QLatin1String(fixture))));
}

TEST(LocalIPv4Address, PrefersTheDefaultRouteInterface)
{
    const std::vector<InterfaceAddress> interfaces = {
        {QStringLiteral("lo"), true, true, ipv4(127, 0, 0, 1)},
        {QStringLiteral("docker0"), true, false, ipv4(172, 17, 0, 1)},
        {QStringLiteral("enp3s0"), true, false, ipv4(10, 0, 0, 5)},
        {QStringLiteral("wlp2s0"), true, false, ipv4(192, 168, 1, 23)},
    };
    // The table's default route goes through wlp2s0 (the lower metric of two).
    EXPECT_EQ(chooseLocalIPv4Address(routeTable("route-wifi-default.txt"), interfaces), QStringLiteral("192.168.1.23"));
}

TEST(LocalIPv4Address, FallsBackToTheFirstRealInterface)
{
    struct Case
    {
        const char* name;
        const char* table;
        std::vector<InterfaceAddress> interfaces;
        std::optional<QString> expected;
    };
    // With no usable default route, the fallback skips loopback, interfaces that are down, bridge,
    // container and tunnel names, and link-local addresses. In the first case the only one left is
    // eth0, because eth1 is down.
    const Case cases[] = {
        {"no default route: first up, non-loopback, non-virtual",
         "route-no-default.txt",
         {{"lo", true, true, ipv4(127, 0, 0, 1)},
          {"docker0", true, false, ipv4(172, 17, 0, 1)},
          {"veth12ab", true, false, ipv4(172, 18, 0, 1)},
          {"br-5f2c", true, false, ipv4(172, 19, 0, 1)},
          {"virbr0", true, false, ipv4(192, 168, 122, 1)},
          {"tun0", true, false, ipv4(10, 8, 0, 2)},
          {"tap0", true, false, ipv4(10, 9, 0, 2)},
          {"eth1", false, false, ipv4(10, 1, 1, 1)},
          {"eth0", true, false, ipv4(10, 2, 2, 2)}},
         QStringLiteral("10.2.2.2")},
        {"default route over a VPN tunnel is not a LAN address",
         "route-vpn-default.txt",
         {{"tun0", true, false, ipv4(10, 8, 0, 2)}, {"wlan0", true, false, ipv4(192, 168, 0, 9)}},
         QStringLiteral("192.168.0.9")},
        {"link-local only on the default interface, private on the next",
         "route-wifi-default.txt",
         {{"wlp2s0", true, false, ipv4(169, 254, 3, 4)}, {"enp3s0", true, false, ipv4(10, 0, 0, 5)}},
         QStringLiteral("10.0.0.5")},
        {"nothing usable",
         "route-no-default.txt",
         {{"lo", true, true, ipv4(127, 0, 0, 1)}, {"eth0", true, false, ipv4(169, 254, 1, 1)}},
         std::nullopt},
        {"unreadable table", "", {{"eth0", true, false, ipv4(10, 2, 2, 2)}}, QStringLiteral("10.2.2.2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with no table file passes an empty QString; its expected result shows the
        // interface fallback still applies.
        const QString table = *c.table ? routeTable(c.table) : QString();
        EXPECT_EQ(chooseLocalIPv4Address(table, c.interfaces), c.expected);
    }
}

TEST(LocalIPv4Address, OnThisMachineIsNeverLoopbackOrLinkLocal)
{
    const auto address = localIPv4Address();
    // A machine with no usable interface gives no address, and nothing is checked then.
    if (address) {
        EXPECT_FALSE(address->startsWith(QStringLiteral("127.")));
        EXPECT_FALSE(address->startsWith(QStringLiteral("169.254.")));
    }
}

} // namespace
} // namespace tallyhoop
