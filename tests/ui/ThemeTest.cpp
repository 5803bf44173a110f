#include "ui/Theme.h"
#include "FakeRelay.h"
#include "TestSupport.h"
#include "app/DisplayPreferences.h"
#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"
#include "ui/ProjectorTheme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

TEST(Theme, OnlyLightIsGreyAndHighContrastIsBlack)
{
    EXPECT_EQ(projectorBackground(AppTheme::light), QColor::fromRgbF(0.94F, 0.94F, 0.94F));
    EXPECT_EQ(projectorBackground(AppTheme::dark), QColor(Qt::black));
    EXPECT_EQ(projectorBackground(AppTheme::highContrast), QColor(Qt::black));
    EXPECT_EQ(projectorPrimaryText(AppTheme::light), QColor::fromRgbF(0.08F, 0.08F, 0.08F));
    EXPECT_EQ(projectorPrimaryText(AppTheme::dark), QColor(Qt::white));
    EXPECT_EQ(projectorPrimaryText(AppTheme::highContrast), QColor(Qt::white));
}

TEST(Theme, AnswerColoursAreBlueOrangePurpleGreen)
{
    EXPECT_EQ(answerColors()[0], NamedColor::blue());
    EXPECT_EQ(answerColors()[1], NamedColor::orange());
    EXPECT_EQ(answerColors()[2], NamedColor::purple());
    EXPECT_EQ(answerColors()[3], NamedColor::green());
    EXPECT_NEAR(faded(NamedColor::red(), 0.18).alphaF(), 0.18, 1e-3);
}

TEST(ProjectorTheme, FollowsThePreferences)
{
    TemporaryHome home;
    setKeychainBackend(std::make_shared<InMemoryKeychain>());
    Settings settings(QString(), QStringList(), home.path() + QStringLiteral("/managed.json"));
    VirtualMainScheduler scheduler;
    DisplayPreferences preferences(settings, scheduler, {});
    ProjectorTheme theme(preferences);
    QSignalSpy changes(&theme, &ProjectorTheme::changed);

    preferences.setTheme(AppTheme::light);
    EXPECT_TRUE(theme.isLight());
    EXPECT_EQ(theme.background(), projectorBackground(AppTheme::light));
    EXPECT_EQ(theme.secondaryText(), preferences.secondaryTextColor());
    preferences.setFontSize(FontSize::large);
    EXPECT_DOUBLE_EQ(theme.fontScale(), 1.2);
    EXPECT_EQ(changes.count(), 2);
    setKeychainBackend(nullptr);
}

} // namespace
} // namespace tallyhoop::test
