/*
 * Checks how the app picks a projector screen, how it places the Game Display on that screen and
 * then makes it full screen, and where the Settings and Control Panel windows open. Each test
 * changes the screens of the offscreen platform through `OffscreenScreens`. It moves time forward
 * only through the fixture's `scheduler`, followed by `settle()`, so the placement and full-screen
 * delays can be checked one millisecond either side of the moment they fire. SetUp skips the whole
 * suite on platforms that cannot reconfigure their screens. Otherwise it starts the app with a
 * single 1440 × 900 laptop screen.
 */
#include "ShellTestSupport.h"

#include "OffscreenScreens.h"

#include "app/DisplayPreferences.h"
#include "app/SecondScreenManager.h"
#include "app/TallyhoopCommands.h"
#include "app/WindowController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <optional>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

using Screen = OffscreenScreens::Screen;

// Unnamed, so it matches the platform's unnamed start screen by name and replaces it in place
// rather than being added beside it.
const Screen kLaptop{QString(), QRect(0, 0, 1440, 900)};
// Begins at x 1440, the laptop's width, so the projector lies directly to the right of the laptop.
const Screen kProjector{QStringLiteral("HDMI-1"), QRect(1440, 0, 1920, 1080)};

class SecondScreenTest : public ShellFixture
{
protected:
    // The screens are set before `start()`, so the app first sees the laptop screen alone. A skip
    // returns before `start()` runs.
    void SetUp() override
    {
        if (!screens.available()) {
            GTEST_SKIP() << "the platform cannot change its screens at run time";
        }
        screens.set({kLaptop});
        start();
    }

    SecondScreenManager& manager() { return app().screens(); }
    // An empty name finds the unnamed laptop screen. That is how the Settings cases pick it with
    // "".
    QScreen* screenNamed(const QString& name) const
    {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == name) {
                return screen;
            }
        }
        return nullptr;
    }
    QQuickWindow* openGameDisplay()
    {
        QQuickWindow* window = app().windows().openWindow(QStringLiteral("game-display"));
        settle();
        return window;
    }
    // Advancing the clock fires due timers; `settle()` then lets the window changes they caused
    // take effect.
    void advance(std::chrono::milliseconds by)
    {
        scheduler.advance(by);
        settle();
    }

    OffscreenScreens screens;
};

TEST_F(SecondScreenTest, TheProjectorIsTheFirstKeywordScreenThenThePreferenceThenAnyScreenButTheMainOne)
{
    struct Row
    {
        const char* why;
        QStringList others; // after the laptop's own screen
        int preferredDisplayIndex;
        const char* chosen; // null: none
    };
    // The preference counts positions in the whole screen list, with the laptop at 0. Over
    // [laptop, DP-1, DP-2], a preference of 2 expects DP-2, while 0 (the laptop itself) and 5
    // (beyond the three screens) both fall back to DP-1.
    const std::vector<Row> rows{
        {"one screen: no projector", {}, 1, nullptr},
        {"a keyword in the EDID-less connector name, any letter case",
         {QStringLiteral("DP-1"), QStringLiteral("HDMI-1 PROJECTOR")},
         1,
         "HDMI-1 PROJECTOR"},
        {"keywords win over the preference, in list order",
         {QStringLiteral("DP-1 Classroom"), QStringLiteral("HDMI-1 TV")},
         2,
         "DP-1 Classroom"},
        {"without keywords the preference counts", {QStringLiteral("DP-1"), QStringLiteral("DP-2")}, 2, "DP-2"},
        {"preference 0 is passed over", {QStringLiteral("DP-1"), QStringLiteral("DP-2")}, 0, "DP-1"},
        {"a preference past the list is passed over", {QStringLiteral("DP-1"), QStringLiteral("DP-2")}, 5, "DP-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        QList<Screen> config{kLaptop};
        // The extra screens sit side by side to the right of the laptop: DP-1 at x 1440, DP-2 at
        // 2720, each 1280 × 720.
        int x = kLaptop.geometry.width();
        for (const QString& name : row.others) {
            config.append({name, QRect(x, 0, 1280, 720)});
            x += 1280;
        }
        screens.set(config);
        // The preference is set after the screens are, and the choice is read at once, without
        // advancing time.
        app().displayPreferences().setPreferredDisplayIndex(row.preferredDisplayIndex);
        const QScreen* chosen = manager().projectorScreen();
        if (row.chosen) {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->name(), QLatin1String(row.chosen));
        } else {
            EXPECT_EQ(chosen, nullptr);
        }
        // Going back to the laptop alone means the next row's screens are all new names and are
        // added one at a time.
        screens.set({kLaptop});
    }
}

TEST_F(SecondScreenTest, TheScreenListStartsWithThePrimaryScreen)
{
    screens.set({kLaptop, kProjector});
    const QList<QScreen*> list = SecondScreenManager::screenList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first(), QGuiApplication::primaryScreen());
    EXPECT_EQ(list.at(1)->name(), kProjector.name);
}

TEST_F(SecondScreenTest, AProjectorPluggedInWhileTheGameDisplayIsClosedPlacesNothing)
{
    // At least one signal is expected, because the projector arrives in its own apply before the
    // final one.
    QSignalSpy counted(&manager(), &SecondScreenManager::screenCountChanged);
    screens.set({kLaptop, kProjector});
    EXPECT_EQ(manager().screenCount(), 2);
    EXPECT_GE(counted.size(), 1);

    // Both delays together cover the longest wait placement could have, yet nothing opens and the
    // preference stays 0.
    advance(SecondScreenManager::kPlacementDelay + SecondScreenManager::kFullScreenDelay);
    EXPECT_EQ(gameDisplay(), nullptr) << "placement never opens the Game Display";
    EXPECT_EQ(app().displayPreferences().preferredDisplayIndex(), 0);
}

TEST_F(SecondScreenTest, AProjectorPluggedInMovesTheOpenGameDisplayOntoItThenIntoFullScreen)
{
    QQuickWindow* display = openGameDisplay();
    ASSERT_NE(display, nullptr);
    const QRect before = display->geometry();

    screens.set({kLaptop, kProjector});
    QScreen* projector = screenNamed(kProjector.name);
    ASSERT_NE(projector, nullptr);

    // One millisecond short of the placement delay, the window has not moved; at exactly the
    // delay, it moves.
    advance(SecondScreenManager::kPlacementDelay - 1ms);
    EXPECT_EQ(display->geometry(), before);
    advance(1ms);
    EXPECT_EQ(display->screen(), projector);
    // Before going full screen, the window frame fills the projector's available area, and the
    // preference records the projector as index 1.
    EXPECT_EQ(display->frameGeometry(), projector->availableGeometry());
    EXPECT_NE(display->visibility(), QWindow::FullScreen);
    EXPECT_EQ(app().displayPreferences().preferredDisplayIndex(), 1);

    // The full-screen delay runs from the moment of placement, so it is checked from here in the
    // same way.
    advance(SecondScreenManager::kFullScreenDelay - 1ms);
    EXPECT_NE(display->visibility(), QWindow::FullScreen);
    advance(1ms);
    EXPECT_EQ(display->visibility(), QWindow::FullScreen);
    EXPECT_EQ(display->screen(), projector);

    screenshot(display, QStringLiteral("game-display-on-the-second-screen"));
}

TEST_F(SecondScreenTest, ABurstOfScreenChangesStillEndsInFullScreen)
{
    QQuickWindow* display = openGameDisplay();
    ASSERT_NE(display, nullptr);

    // Plugging a projector in: it appears, then settles its mode twice within a fifth of a second.
    screens.set({kLaptop, kProjector});
    advance(100ms);
    // The name is the same and only the mode changes, so `set` adds no screen and its final apply
    // resizes HDMI-1. This is a change while a delay is still running.
    screens.set({kLaptop, {kProjector.name, QRect(1440, 0, 1280, 720)}});
    advance(100ms);
    screens.set({kLaptop, kProjector});

    // Two seconds after the last change, the display is expected to be full screen on the
    // projector, whatever the earlier changes did to the pending delays.
    advance(2s);
    EXPECT_EQ(display->visibility(), QWindow::FullScreen);
    EXPECT_EQ(display->screen(), screenNamed(kProjector.name));
}

TEST_F(SecondScreenTest, WithOneScreenNothingIsPlacedButFullScreenStillWorks)
{
    QSignalSpy counted(&manager(), &SecondScreenManager::screenCountChanged);
    // Called directly with the screen count unchanged at 1; it must still emit, and it must start
    // no timer.
    manager().screensDidChange();
    EXPECT_EQ(counted.size(), 1) << "told even though the number stayed the same";
    EXPECT_EQ(manager().screenCount(), 1);
    EXPECT_EQ(scheduler.pendingTimers(), 0);

    // With no projector, the move neither opens nor places a window.
    manager().moveGameDisplayToProjector();
    settle();
    EXPECT_EQ(gameDisplay(), nullptr);

    // Full screen opens the Game Display on the only screen, but full screen itself waits for
    // `kFullScreenDelay`.
    manager().fullScreenGameDisplay();
    settle();
    QQuickWindow* display = gameDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_NE(display->visibility(), QWindow::FullScreen);
    advance(SecondScreenManager::kFullScreenDelay);
    EXPECT_EQ(display->visibility(), QWindow::FullScreen);

    // A second call while the display is full screen takes it out of full screen.
    manager().fullScreenGameDisplay();
    settle();
    EXPECT_NE(display->visibility(), QWindow::FullScreen) << "the command toggles";
}

TEST_F(SecondScreenTest, MoveToProjectorOpensTheGameDisplayOnTheProjector)
{
    screens.set({kLaptop, kProjector});
    // The placement delay passes while no display is open, so the move opens the window itself,
    // directly on the projector.
    advance(SecondScreenManager::kPlacementDelay);

    manager().moveGameDisplayToProjector();
    settle();
    QQuickWindow* display = gameDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->screen(), screenNamed(kProjector.name));
    advance(SecondScreenManager::kFullScreenDelay);
    EXPECT_EQ(display->visibility(), QWindow::FullScreen);
}

TEST_F(SecondScreenTest, ShowGameDisplayTwiceGivesOneWindowAndKeepsItInFullScreen)
{
    app().commands().showGameDisplay();
    app().commands().showGameDisplay();
    settle();
    const QList<QQuickWindow*> windows = app().windows().windows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->title(), QStringLiteral("Game Display"));

    // The second `showGameDisplay` runs on a window that is already full screen and must not take
    // it out of full screen.
    windows.first()->showFullScreen();
    settle();
    app().commands().showGameDisplay();
    settle();
    EXPECT_EQ(windows.first()->visibility(), QWindow::FullScreen) << "fronting a projector window keeps it full screen";
}

TEST_F(SecondScreenTest, ResetSizeLeavesFullScreenAtTheDefaultSizeCentred)
{
    app().commands().resetGameDisplaySize(); // no window: nothing happens
    QQuickWindow* display = openGameDisplay();
    ASSERT_NE(display, nullptr);
    display->showFullScreen();
    settle();
    ASSERT_EQ(display->visibility(), QWindow::FullScreen);

    app().commands().resetGameDisplaySize();
    settle();
    EXPECT_NE(display->visibility(), QWindow::FullScreen);
    EXPECT_EQ(display->size(), TallyhoopCommands::kGameDisplayResetSize);
    // Up to 2 pixels are allowed, for the rounding when the space left over around the window is
    // an odd number.
    const QPoint offset = display->geometry().center() - display->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on its screen";
}

// Settings opens whole, over the Control Panel, wherever that stands: centred on it, and moved in from the screen's
// edges only as far as it takes. Left to the window manager it once opened at the screen's bottom left, partly past
// its edge.
TEST_F(SecondScreenTest, SettingsOpensWholeOverTheControlPanel)
{
    // A 1280-pixel-wide laptop, so the "far to the right" panel at x 700 pushes a centred Settings
    // window toward the right edge.
    const Screen laptop{QString(), QRect(0, 0, 1280, 800)};
    screens.set({laptop, kProjector});
    app().launch();
    settle();
    QQuickWindow* panel = controlPanel();
    ASSERT_NE(panel, nullptr);
    const struct
    {
        const char* name;
        QPoint panelAt;
        const char* screen;
    } cases[] = {
        {"past the bottom left", QPoint(-15, 95), ""},
        {"in the middle", QPoint(90, 40), ""},
        {"far to the right", QPoint(700, 300), ""},
        {"on the projector", QPoint(1700, 200), "HDMI-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is set before the position, so the position applies on the intended screen.
        // The case at (-15, 95) is already partly past the left edge.
        panel->setScreen(screenNamed(QLatin1String(c.screen)));
        panel->setPosition(c.panelAt);
        settle();
        ASSERT_EQ(panel->screen()->name(), QLatin1String(c.screen));
        QQuickWindow* settings = app().windows().openWindow(QLatin1String(WindowController::kSettings));
        ASSERT_NE(settings, nullptr);
        settle();
        const QRect available = panel->screen()->availableGeometry();
        EXPECT_EQ(settings->screen(), panel->screen());
        EXPECT_TRUE(available.contains(settings->geometry())) << "Settings at " << settings->x() << "," << settings->y()
                                                              << " " << settings->width() << "x" << settings->height();
        // The exact geometry must match `centredOver` for the panel, the Settings size and the
        // available area.
        EXPECT_EQ(
            settings->geometry(),
            QRect(WindowController::centredOver(panel->geometry(), settings->size(), available), settings->size()));
        // The centring check applies only when a box of Settings' size, centred on the panel, fits
        // inside the available area on both corners; otherwise the window is expected to be pushed
        // in from the edge.
        if (available.contains(panel->geometry().center() + QPoint(settings->width(), settings->height()) / 2) &&
            available.contains(panel->geometry().center() - QPoint(settings->width(), settings->height()) / 2)) {
            EXPECT_LE((settings->geometry().center() - panel->geometry().center()).manhattanLength(), 1)
                << "centred over the Control Panel";
        }
        close(settings);
        // The next case must open a new Settings window, so this waits until the current one is
        // gone.
        ASSERT_TRUE(waitUntil([] { return WindowController::findWindow(QStringLiteral("Settings")) == nullptr; }));
    }
}

// On a small screen (a 1024 × 768 laptop mirrored to a classroom projector) the Control Panel opens whole: its default
// 1100 × 720 would put "Start" and "Confirm" past the right edge. It takes what the screen's free area holds, never
// less than its minimum of 960 × 640; on a screen with room it keeps its default size.
TEST_F(SecondScreenTest, TheControlPanelOpensWholeOnASmallScreen)
{
    const struct
    {
        const char* name;
        QRect screen;
        // The size it opens at; none: as wide as the screen holds, frame and all.
        std::optional<QSize> size;
    } cases[] = {
        {"1024 x 768", QRect(0, 0, 1024, 768), std::nullopt},
        {"1440 x 900", QRect(0, 0, 1440, 900), QSize(1100, 720)},
        {"smaller than the minimum", QRect(0, 0, 800, 600), QSize(960, 640)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One unnamed screen of the case's size replaces the previous one in place, by name.
        screens.set({Screen{QString(), c.screen}});
        QQuickWindow* panel = app().windows().openWindow(QLatin1String(WindowController::kControlPanel));
        ASSERT_NE(panel, nullptr);
        settle();
        EXPECT_EQ(panel->minimumSize(), QSize(960, 640));
        const QRect available = panel->screen()->availableGeometry();
        const QRect frame = panel->frameGeometry();
        if (c.size) {
            EXPECT_EQ(panel->size(), *c.size);
        } else {
            EXPECT_EQ(frame.width(), available.width()) << "as wide as the screen";
            EXPECT_EQ(panel->height(), 720);
        }
        // At 800 × 600, the 960 × 640 minimum cannot fit, so containment is checked only when the
        // panel is larger than its minimum.
        if (panel->width() > 960 || panel->height() > 640) {
            EXPECT_TRUE(available.contains(frame)) << "at " << frame.x() << "," << frame.y() << " " << frame.width()
                                                   << "x" << frame.height() << ": past the screen's edge";
        }
        close(panel);
        ASSERT_TRUE(waitUntil([] { return WindowController::findWindow(QStringLiteral("Control Panel")) == nullptr; }));
    }
}

} // namespace
} // namespace tallyhoop::test
