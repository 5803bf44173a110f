/*
 * Tests the model behind the display step against the fixture's services and preferences. Each
 * choose or set call on a page from showPage is expected to land in the stored settings under a
 * display.* key and in the fixture's preferences. Rechoosing a value that is already stored must
 * leave the settings file byte for byte as it was and emit no themeChanged. Tests that depend on
 * screens set the list on the OffscreenScreens member and assert it is available before they build
 * the page. The stored preferred display index is expected to survive every choice that cannot
 * apply to it.
 */
#include "DisplayStepModel.h"
#include "OffscreenScreens.h"
#include "SetupFixture.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using Screen = OffscreenScreens::Screen;

// Two screens side by side: the projector starts at x 1280, where the laptop's 1280-pixel width
// ends, so the rectangles do not overlap.
const Screen kLaptop{QStringLiteral("eDP-1"), QRect(0, 0, 1280, 800)};
const Screen kProjector{QStringLiteral("HDMI-1"), QRect(1280, 0, 1920, 1080)};

class DisplayStepModelTest : public SetupFixture
{
protected:
    // Builds a fresh page wired to the fixture's services; tests that change the screen list do so
    // before calling this, since the page reads screens as it is built.
    std::unique_ptr<DisplayStepModel> showPage()
    {
        auto page = std::make_unique<DisplayStepModel>();
        page->setServices(services.get());
        return page;
    }

    OffscreenScreens screens;
};

TEST_F(DisplayStepModelTest, EachChoiceIsStoredUnderItsKeyWithItsRawValue)
{
    ASSERT_TRUE(screens.available());
    screens.set({kLaptop, kProjector});
    const auto page = showPage();
    // Index 2 of each picker is expected to store the display names High Contrast and Extra Large
    // as strings, not the index, while the display index is stored as a plain int.
    page->chooseTheme(2);
    page->chooseFontSize(2);
    page->chooseDisplay(1);
    page->setVolume(0.25);
    page->setSoundEnabled(false);
    EXPECT_EQ(storedValue(QStringLiteral("display.theme")), QVariant(QStringLiteral("High Contrast")));
    EXPECT_EQ(storedValue(QStringLiteral("display.fontSize")), QVariant(QStringLiteral("Extra Large")));
    EXPECT_EQ(storedValue(QStringLiteral("display.preferredDisplayIndex")), QVariant(1));
    EXPECT_EQ(storedValue(QStringLiteral("display.volume")), QVariant(0.25));
    EXPECT_EQ(storedValue(QStringLiteral("display.soundEnabled")), QVariant(false));
    EXPECT_EQ(preferences->theme(), AppTheme::highContrast);
    EXPECT_EQ(preferences->fontSize(), FontSize::extraLarge);
    EXPECT_EQ(page->selectedTheme(), 2);
    EXPECT_EQ(page->selectedFontSize(), 2);
    EXPECT_EQ(page->selectedDisplayIndex(), 1);
}

TEST_F(DisplayStepModelTest, ShowingThePageOrRechoosingAStoredValueLeavesTheFileAsItWas)
{
    preferences->setTheme(AppTheme::light);
    preferences->setFontSize(FontSize::large);
    preferences->setVolume(0.5F);
    // Snapshot taken after the preferences were written, so any later byte of difference comes
    // from the page.
    const QByteArray before = readFile(settingsFile());
    // An empty snapshot would let the final comparison pass without showing anything, so it stops
    // the test.
    ASSERT_FALSE(before.isEmpty());

    const auto page = showPage();
    // Light and Large read back as index 1 of their pickers.
    EXPECT_EQ(page->selectedTheme(), 1);
    EXPECT_EQ(page->selectedFontSize(), 1);
    EXPECT_DOUBLE_EQ(page->volume(), 0.5);
    // The spy is created after the page is shown, so it counts only signals caused by the
    // rechoosing calls below.
    QSignalSpy themes(preferences.get(), &DisplayPreferences::themeChanged);
    page->chooseTheme(1);
    page->chooseFontSize(1);
    page->setVolume(0.5);
    page->setSoundEnabled(true);
    page->chooseDisplay(0);
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_EQ(themes.count(), 0);
}

TEST_F(DisplayStepModelTest, TurningSoundOffKeepsTheVolume)
{
    const auto page = showPage();
    page->setVolume(0.4);
    page->setSoundEnabled(false);
    EXPECT_FALSE(page->soundEnabled());
    EXPECT_FALSE(preferences->soundEnabled());
    // The volume is kept as a float: 0.4 set as a double comes back as 0.4F widened, which differs
    // from 0.4 in its low bits, so the expectation converts the same way.
    EXPECT_EQ(storedValue(QStringLiteral("display.volume")), QVariant(static_cast<double>(0.4F)));
    page->setSoundEnabled(true);
    EXPECT_DOUBLE_EQ(page->volume(), static_cast<double>(0.4F));
}

TEST_F(DisplayStepModelTest, OneScreenShowsTheHintAndLeavesTheStoredIndexAlone)
{
    ASSERT_TRUE(screens.available());
    screens.set({kLaptop});
    // An index past the one screen; the page is expected to show it as stored rather than clamp
    // it.
    preferences->setPreferredDisplayIndex(3);
    const QByteArray before = readFile(settingsFile());
    const auto page = showPage();
    EXPECT_FALSE(page->showsScreenPicker());
    EXPECT_EQ(page->screenNames(), QStringList({QStringLiteral("eDP-1")}));
    EXPECT_EQ(page->selectedDisplayIndex(), 3);
    // With the picker hidden, choosing a screen is ignored, so neither the preference nor the file
    // changes.
    page->chooseDisplay(0);
    EXPECT_EQ(preferences->preferredDisplayIndex(), 3);
    EXPECT_EQ(readFile(settingsFile()), before);
}

TEST_F(DisplayStepModelTest, TwoScreensAreListedPrimaryFirstByName)
{
    ASSERT_TRUE(screens.available());
    screens.set({kLaptop, kProjector});
    const auto page = showPage();
    EXPECT_TRUE(page->showsScreenPicker());
    EXPECT_EQ(page->screenNames(), QStringList({QStringLiteral("eDP-1"), QStringLiteral("HDMI-1")}));
    // A stored index that matches no screen is neither corrected nor written.
    preferences->setPreferredDisplayIndex(7);
    // appear() makes the page read the stored index again, picking up the 7 set after it was
    // built.
    page->appear();
    EXPECT_EQ(page->selectedDisplayIndex(), 7);
    page->chooseDisplay(0);
    EXPECT_EQ(storedValue(QStringLiteral("display.preferredDisplayIndex")), QVariant(0));

    // The page reads the screens again when it redraws for another reason.
    screens.set({kLaptop});
    // The screen change alone does not redraw the page: the picker stays until the game type
    // change triggers a redraw.
    EXPECT_TRUE(page->showsScreenPicker());
    game.setSelectedGameType(GameType::survey);
    EXPECT_FALSE(page->showsScreenPicker());
}

} // namespace
} // namespace tallyhoop::test
