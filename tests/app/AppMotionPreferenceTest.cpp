/*
 * Tests how AppMotionPreference combines the stored setting with the desktop's reduced-motion
 * value, and how a value returned by the desktop portal is unwrapped. Each test gets a fresh
 * Settings whose files sit in its own temporary directory.
 */
#include "app/AppMotionPreference.h"
#include "TestSupport.h"
#include "support/Settings.h"

#include <QDBusVariant>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

class AppMotionPreferenceTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Both file paths point into this test's temporary directory; the list argument is left empty.
    Settings settings{dir.filePath(QStringLiteral("user.json")), {}, dir.filePath(QStringLiteral("managed.json"))};
    AppMotionPreference motion{settings};
};

TEST_F(AppMotionPreferenceTest, TheTypedSettingBeatsTheDesktop)
{
    EXPECT_FALSE(motion.reduceMotion());
    int changes = 0;
    QObject::connect(&motion, &AppMotionPreference::reduceMotionChanged, [&] { ++changes; });

    motion.setDesktopReduceMotion(true);
    EXPECT_TRUE(motion.reduceMotion());
    EXPECT_EQ(changes, 1);

    // Once the setting is written, it outranks the desktop: later desktop toggles change neither
    // the value nor the signal count.
    motion.setReduceMotion(false);
    EXPECT_FALSE(motion.reduceMotion());
    EXPECT_EQ(changes, 2);
    motion.setDesktopReduceMotion(false);
    motion.setDesktopReduceMotion(true);
    EXPECT_FALSE(motion.reduceMotion());
    EXPECT_EQ(changes, 2) << "the desktop cannot move a value the teacher set";
}

TEST_F(AppMotionPreferenceTest, AValueOfTheWrongKindLeavesTheDesktopInCharge)
{
    // A string where a boolean belongs counts as no setting, so the desktop value decides.
    settings.setValue(QStringLiteral("display.reduceMotion"), QStringLiteral("YES"));
    motion.setDesktopReduceMotion(true);
    EXPECT_TRUE(motion.reduceMotion());
}

TEST_F(AppMotionPreferenceTest, WithoutAPortalTheValueIsOffAndNothingIsReported)
{
    // The test runs without a session bus (or with one that has no portal): the read fails quietly.
    LogCapture log;
    // With no reachable portal, followDesktop leaves the value off and logs nothing under the app
    // or game categories.
    motion.followDesktop();
    EXPECT_FALSE(motion.reduceMotion());
    for (const QString& category : {QStringLiteral("app"), QStringLiteral("game")}) {
        EXPECT_TRUE(log.texts(category).isEmpty());
    }
}

TEST(PortalValue, UnwrapsNestedVariantsAndRefusesOtherKinds)
{
    // The value may arrive wrapped in nested DBus variants; only a boolean inside counts, and a
    // string gives nullopt.
    EXPECT_EQ(animationsEnabledFromPortal(QVariant(false)), false);
    EXPECT_EQ(animationsEnabledFromPortal(QVariant::fromValue(QDBusVariant(QVariant(true)))), true);
    EXPECT_EQ(animationsEnabledFromPortal(
                  QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(false)))))),
              false);
    EXPECT_EQ(animationsEnabledFromPortal(QVariant(QStringLiteral("true"))), std::nullopt);
}

} // namespace
} // namespace tallyhoop::test
