/*
 * Tests the cloud status banner model. A table checks the static look for every relay state in
 * panel and projector form; two runs drive a `FakeRelay` through states and check that the banner
 * follows it. The banner hears the relay through the `NetworkManager` given to it; the last test
 * hands the relay to the network after `setNetwork` and calls `refresh` before the relay moves.
 */
#include "ui/CloudStatusModel.h"
#include "FakeRelay.h"
#include "student/NetworkManager.h"
#include "support/VirtualMainScheduler.h"
#include "ui/Theme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

TEST(CloudStatusBanner, LooksForEveryStateInBothForms)
{
    struct Case
    {
        RelayConnectionState state;
        bool projector;
        bool shown;
        const char* text;
        QColor color;
        bool link;
    };
    // Disconnected and connected are both hidden; failed has a different text per form, and only
    // the panel form offers the status link.
    const Case cases[] = {
        {RelayConnectionState::disconnected, false, false, "", {}, false},
        {RelayConnectionState::disconnected, true, false, "", {}, false},
        {RelayConnectionState::connected, false, false, "", {}, false},
        {RelayConnectionState::connected, true, false, "", {}, false},
        {RelayConnectionState::connecting, false, true, "Reconnecting to Tallyhoop Cloud…", NamedColor::orange(),
         false},
        {RelayConnectionState::connecting, true, true, "Reconnecting to Tallyhoop Cloud…", NamedColor::orange(), false},
        {RelayConnectionState::failed, false, true,
         "Cloud connection lost — students' answers aren't reaching this computer", NamedColor::red(), true},
        {RelayConnectionState::failed, true, true, "Cloud connection lost — reconnecting", NamedColor::red(), false},
    };
    for (const Case& c : cases) {
        // Names each case by its text and form so a failing row can be told apart.
        SCOPED_TRACE(std::string(c.text) + (c.projector ? " projector" : " panel"));
        const auto look = CloudStatusModel::lookFor(c.state, c.projector);
        EXPECT_EQ(look.shown, c.shown);
        EXPECT_EQ(look.text, QString::fromUtf8(c.text));
        EXPECT_EQ(look.showsStatusLink, c.link);
        // Colour is checked only for shown rows, since hidden rows give only a default colour.
        if (c.shown) {
            EXPECT_EQ(look.color, c.color);
        }
    }
}

TEST(CloudStatusBanner, FollowsTheRelayThroughALoss)
{
    VirtualMainScheduler scheduler;
    auto network = std::make_shared<NetworkManager>(scheduler);
    auto relay = std::make_shared<FakeRelay>();
    relay->state = RelayConnectionState::disconnected;
    network->setRelay(relay);
    CloudStatusModel banner;
    // The projector form is chosen before the network is attached.
    banner.setForProjector(true);
    banner.setNetwork(network.get());
    // The spy is made after setup, so only changes from the relay steps below are counted.
    QSignalSpy changes(&banner, &CloudStatusModel::contentChanged);
    EXPECT_FALSE(banner.shown());

    relay->moveTo(RelayConnectionState::connecting);
    EXPECT_TRUE(banner.shown());
    // A relay that announces itself ready hides the banner again.
    relay->announceReady(QStringLiteral("abc234"));
    EXPECT_FALSE(banner.shown());
    relay->moveTo(RelayConnectionState::failed, QStringLiteral("socket closed"));
    // The projector text, matching the failed projector row in the table.
    EXPECT_EQ(banner.text(), "Cloud connection lost — reconnecting");
    EXPECT_EQ(banner.iconName(), "exclamationmark.triangle.fill");
    relay->moveTo(RelayConnectionState::disconnected);
    EXPECT_FALSE(banner.shown());
    // Four relay steps above, four content signals: one per step.
    EXPECT_EQ(changes.count(), 4);
}

TEST(CloudStatusBanner, FollowsARelayHandedOverLater)
{
    VirtualMainScheduler scheduler;
    auto network = std::make_shared<NetworkManager>(scheduler);
    CloudStatusModel banner;
    banner.setNetwork(network.get());
    auto relay = std::make_shared<FakeRelay>();
    relay->state = RelayConnectionState::disconnected;
    network->setRelay(relay);
    // The relay reached the network after `setNetwork`, so the banner is refreshed before the
    // relay moves.
    banner.refresh();
    relay->moveTo(RelayConnectionState::failed);
    EXPECT_TRUE(banner.shown());
    // Expects the status link, as the table's failed panel row does; this banner never called
    // `setForProjector`.
    EXPECT_TRUE(banner.showsStatusLink());
}

} // namespace
} // namespace tallyhoop::test
