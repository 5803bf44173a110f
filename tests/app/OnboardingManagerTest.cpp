/*
 * Checks when OnboardingManager presents the tour. The decision depends on the value stored under
 * onboarding.completedVersion in a settings file inside a temporary folder, and on whether the run
 * is a UI-testing one. setPresented shows or hides the tour directly, and finish both hides it and
 * stores the marker.
 */
#include "app/OnboardingManager.h"
#include "support/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

struct OnboardingCase
{
    const char* name;
    // std::nullopt means no value is written, as on a fresh installation.
    std::optional<QVariant> stored; // "onboarding.completedVersion" as found in the settings
    bool uiTesting;
    bool presents;
};

void PrintTo(const OnboardingCase& c, std::ostream* out)
{
    *out << c.name;
}

class OnboardingCases : public ::testing::TestWithParam<OnboardingCase>
{
protected:
    // dir is declared first, so the folder exists when settings is built with a path inside it.
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("settings.json")), {}, QString()};
};

TEST_P(OnboardingCases, PresentsTheTourOnlyWhenItIsDue)
{
    const OnboardingCase& c = GetParam();
    // The value is written before the manager is built, so it is what the manager finds.
    if (c.stored) {
        settings.setValue(QStringLiteral("onboarding.completedVersion"), *c.stored);
    }
    OnboardingManager onboarding(settings, c.uiTesting);

    onboarding.presentIfNeeded();
    EXPECT_EQ(onboarding.isPresented(), c.presents);

    // The Help menu shows the tour whatever the marker or the run.
    onboarding.setPresented(false);
    // Hiding and then showing the tour directly works in every case, including UI-testing runs and
    // a finished tour.
    onboarding.setPresented(true);
    EXPECT_TRUE(onboarding.isPresented());
}

// Only an integer of 1 or more counts as finished: 0, the string "1" and the double 1.0 all
// present the tour. A UI-testing run never presents it.
INSTANTIATE_TEST_SUITE_P(Markers, OnboardingCases,
                         ::testing::Values(OnboardingCase{"FreshInstallation", std::nullopt, false, true},
                                           OnboardingCase{"Zero", QVariant(0), false, true},
                                           OnboardingCase{"Finished", QVariant(1), false, false},
                                           OnboardingCase{"FinishedALaterVersion", QVariant(7), false, false},
                                           OnboardingCase{"NotAnInteger", QVariant(QStringLiteral("1")), false, true},
                                           OnboardingCase{"ADouble", QVariant(1.0), false, true},
                                           OnboardingCase{"UITestingFresh", std::nullopt, true, false},
                                           OnboardingCase{"UITestingFinished", QVariant(1), true, false}),
                         [](const ::testing::TestParamInfo<OnboardingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(OnboardingManagerTest, FinishingMarksTheTourDoneAndHidesIt)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("settings.json")), {}, QString());
    OnboardingManager onboarding(settings, false);
    onboarding.presentIfNeeded();

    onboarding.finish();

    EXPECT_FALSE(onboarding.isPresented());
    // finish stores the marker as the 64-bit integer 1.
    EXPECT_EQ(settings.userValue(QStringLiteral("onboarding.completedVersion")), QVariant(1LL));
    // With the marker stored, a later presentIfNeeded leaves the tour hidden.
    onboarding.presentIfNeeded();
    EXPECT_FALSE(onboarding.isPresented());
}

// Shown again before it was finished (the Control Panel closed and opened), the tour presents itself again.
TEST(OnboardingManagerTest, ATourClosedUnfinishedPresentsAgain)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("settings.json")), {}, QString());
    OnboardingManager onboarding(settings, false);
    onboarding.presentIfNeeded();
    onboarding.setPresented(false);

    onboarding.presentIfNeeded();

    EXPECT_TRUE(onboarding.isPresented());
    // Closing the tour without finishing it writes no marker, so it is still due.
    EXPECT_FALSE(settings.userValue(QStringLiteral("onboarding.completedVersion")).has_value());
}

} // namespace
} // namespace tallyhoop
