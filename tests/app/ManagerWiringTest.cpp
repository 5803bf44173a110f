#include "app/AppManagers.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/VirtualMainScheduler.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

class ManagerWiringTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    VirtualMainScheduler scheduler;
    SeededRandomSource random{7};
    AppManagers managers{scheduler, random};
};

// The Control Panel wires each time it is shown: a second wiring must leave the same links, not a second set.
TEST_F(ManagerWiringTest, WiringTwiceLeavesTheSameLinks)
{
    managers.wire();
    const qsizetype observers = managers.students()->snapshotObserverCount();
    ASSERT_GT(observers, 0);

    managers.wire();

    EXPECT_EQ(managers.students()->snapshotObserverCount(), observers);
    EXPECT_EQ(managers.students()->gameManager(), &managers.game());
}

TEST_F(ManagerWiringTest, NothingIsLinkedBeforeTheFirstWiring)
{
    EXPECT_EQ(managers.students()->gameManager(), nullptr);
    EXPECT_EQ(managers.students()->snapshotObserverCount(), 0);
}

} // namespace
} // namespace tallyhoop
