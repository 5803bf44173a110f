/*
 * Checks the texts NetworkStatusModel derives from whether the server runs, its address and the
 * number of connected devices. The static formatters are tried first, then a model attached to a
 * NetworkManager on a virtual scheduler.
 */
#include "editor/NetworkStatusModel.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

TEST(NetworkStatusModelTest, StatusAndCountTexts)
{
    EXPECT_EQ(NetworkStatusModel::statusTextFor(false, std::nullopt), "Not started");
    // An address is ignored while the server is stopped.
    EXPECT_EQ(NetworkStatusModel::statusTextFor(false, QStringLiteral("10.0.0.5")), "Not started");
    EXPECT_EQ(NetworkStatusModel::statusTextFor(true, std::nullopt), "Server running");
    EXPECT_EQ(NetworkStatusModel::statusTextFor(true, QStringLiteral("192.168.1.20")), "Server · 192.168.1.20");
    EXPECT_EQ(NetworkStatusModel::countTextFor(1), "· 1 connected");

    NetworkStatusModel model;
    EXPECT_FALSE(model.serverRunning());
    EXPECT_EQ(model.statusText(), "Not started");
    // With no network attached the count is 0, so no count shows.
    EXPECT_FALSE(model.showsCount()) << "absent at 0";
    EXPECT_EQ(model.accessibleName(), "Network: Not started");

    // The count follows the connections alone, whatever the server's state, and is never spoken.
    VirtualMainScheduler scheduler;
    auto network = std::make_shared<NetworkManager>(scheduler);
    model.setNetwork(network.get());
    // The model follows the manager's count without any scheduler work run in between.
    network->setConnectedCount(2);
    EXPECT_TRUE(model.showsCount());
    EXPECT_EQ(model.countText(), "· 2 connected");
    // Only the count changed; the status and spoken name stay on the stopped server.
    EXPECT_EQ(model.statusText(), "Not started");
    EXPECT_EQ(model.accessibleName(), "Network: Not started");
    network->setConnectedCount(0);
    EXPECT_FALSE(model.showsCount());
}

} // namespace
} // namespace tallyhoop::test
