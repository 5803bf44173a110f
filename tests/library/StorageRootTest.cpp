#include "library/StorageRoot.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

// Each test runs in a process of its own, so the root is unused when it starts.
TEST(StorageRootTest, AnOverrideBeforeTheFirstUseMovesTheLibraryForTheWholeRun)
{
    ASSERT_TRUE(overrideStorageRoot(QStringLiteral("/tmp/TallyhoopUITests-X")));
    EXPECT_EQ(storageRoot(), QStringLiteral("/tmp/TallyhoopUITests-X"));
    EXPECT_EQ(imagesFolder(), QStringLiteral("/tmp/TallyhoopUITests-X/images"));
    EXPECT_FALSE(overrideStorageRoot(QStringLiteral("/tmp/elsewhere")));
    EXPECT_EQ(storageRoot(), QStringLiteral("/tmp/TallyhoopUITests-X"));
}

// A library already in use stays where it is: files written there would otherwise be lost from view.
TEST(StorageRootTest, AnOverrideAfterTheFirstUseIsRefused)
{
    test::TemporaryHome home;
    const QString root = storageRoot();
    EXPECT_EQ(root, home.dataHome() + QStringLiteral("/Tallyhoop"));
    EXPECT_FALSE(overrideStorageRoot(QStringLiteral("/tmp/elsewhere")));
    EXPECT_EQ(storageRoot(), root);
}

} // namespace
} // namespace tallyhoop
