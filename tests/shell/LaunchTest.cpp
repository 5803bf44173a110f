/*
 * Tests the application shell's launch and window behaviour: which windows exist and can open,
 * their titles and sizes, and where they are placed on the screen. They also cover the timed
 * fronting of the Control Panel after launch, files opened at or after launch reaching the inbox,
 * and closing and reopening without losing the game, students or library. Most tests call start()
 * and then drive the shared app() through launch(), reopen(), openFiles() and handle(), using the
 * fixture's scheduler and settle() to control when deferred work runs. Two placement tests call
 * WindowController's static geometry helpers directly, with no application.
 */
#include "OffscreenScreens.h"
#include "ShellTestSupport.h"

#include "app/FileOpenInbox.h"
#include "app/OnboardingManager.h"
#include "app/WindowController.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "student/NetworkManager.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

// Fixture for the launch tests, adding only a helper that turns bare file names into the absolute
// paths the inbox is expected to report.
class LaunchTest : public ShellFixture
{
protected:
    // Prefixes each name with the same fixed home folder, so paths({"a.csv"}) gives
    // "/home/teacher/a.csv", the path the inbox assertions compare against; an empty list gives an
    // empty result.
    QStringList paths(std::initializer_list<const char*> names) const
    {
        QStringList list;
        for (const char* name : names) {
            list.append(QStringLiteral("/home/teacher/") + QLatin1String(name));
        }
        return list;
    }
};

// On a screen that holds them (the offscreen platform's own is 800 wide, where they would be cut down to fit).
TEST_F(LaunchTest, TheWindowsHaveTheirTitlesAndSizes)
{
    OffscreenScreens screens;
    if (!screens.available()) {
        GTEST_SKIP() << "the platform cannot change its screens at run time";
    }
    // A single 1440 x 900 screen holds both default sizes checked below (1100 x 720 and 1280 x
    // 800), so neither is shrunk to fit.
    screens.set({{QString(), QRect(0, 0, 1440, 900)}});
    start();
    app().launch();
    QQuickWindow* panel = controlPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(1100, 720));
    EXPECT_EQ(panel->minimumSize(), QSize(960, 640));

    QQuickWindow* display = app().windows().openWindow(QStringLiteral("game-display"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->title(), QStringLiteral("Game Display"));
    EXPECT_EQ(display->size(), QSize(1280, 800));
    EXPECT_EQ(display->minimumSize(), QSize(1024, 640));
    // The difference between the display's centre and the free area's centre; a Manhattan length
    // of at most 2 leaves room for one pixel of rounding on each axis when an even size is
    // centred.
    const QPoint offCentre = display->geometry().center() - display->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred";
}

// A window opened over another (Settings over the Control Panel) stands centred over it, but never past the edges of
// the screen's free area: it moves in only as far as it takes to be whole.
TEST(WindowPlacementTest, AWindowCentredOverAnotherStaysWholeOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize settings(540, 470);
    // Each case gives the window being covered, the size of the new window, the screen's free area
    // and the top-left corner it is expected at. Worked example, first case: the centre of (90,
    // 40, 1100, 720) is (640, 400), and taking away half of 540 x 470 gives (370, 165).
    const struct
    {
        const char* name;
        QRect over;
        QSize size;
        QRect available;
        QPoint placed;
    } cases[] = {
        {"over the middle", QRect(90, 40, 1100, 720), settings, screen, QPoint(370, 165)},
        {"over a window past the bottom left", QRect(-15, 95, 1100, 720), settings, screen, QPoint(265, 220)},
        {"over a small window in the bottom left corner", QRect(-15, 615, 300, 200), settings, screen, QPoint(0, 330)},
        {"over a window past the top right", QRect(1100, -50, 400, 300), settings, screen, QPoint(740, 0)},
        {"larger than the screen", QRect(0, 0, 1280, 800), QSize(1400, 900), screen, QPoint(0, 0)},
        {"on a second screen below a panel", QRect(2000, 100, 600, 400), settings, QRect(1280, 28, 1920, 1052),
         QPoint(2030, 65)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint placed = WindowController::centredOver(c.over, c.size, c.available);
        EXPECT_EQ(placed, c.placed);
        // Cases whose size cannot fit the free area, here "larger than the screen", skip the
        // whole-on-screen check, because no position could pass it.
        if (c.size.width() <= c.available.width() && c.size.height() <= c.available.height()) {
            EXPECT_TRUE(c.available.contains(QRect(placed, c.size))) << "whole on the screen";
        }
    }
}

// A window's default size on a screen too small for it: no larger than the free area, never below its minimum, and
// moved in from the edges only as far as it takes to lie whole.
TEST(WindowPlacementTest, AWindowTooLargeForTheScreenIsKeptWhole)
{
    const QSize minimum(960, 640);
    const struct
    {
        const char* name;
        QRect wanted;
        QRect available;
        // The expected rectangle after size capping and edge clamping. Example: 1100 x 720 at x =
        // 300 on a 1280-wide area would end at 1400, so it moves left to 1280 - 1100 = 180.
        QRect kept;
    } cases[] = {
        {"fits", QRect(40, 30, 1100, 720), QRect(0, 0, 1440, 900), QRect(40, 30, 1100, 720)},
        {"wider than a 1024 x 768 laptop", QRect(0, 0, 1100, 720), QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 720)},
        {"below a panel", QRect(0, 0, 1100, 720), QRect(0, 28, 1024, 740), QRect(0, 28, 1024, 720)},
        {"past the right edge", QRect(300, 20, 1100, 720), QRect(0, 0, 1280, 800), QRect(180, 20, 1100, 720)},
        {"a screen below the minimum", QRect(0, 0, 1100, 720), QRect(0, 0, 800, 600), QRect(0, 0, 960, 640)},
        {"on a second screen", QRect(1024, 0, 1100, 720), QRect(1024, 0, 1024, 768), QRect(1024, 0, 1024, 720)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowController::keptWhole(c.wanted, c.available, minimum), c.kept);
    }
}

TEST_F(LaunchTest, OnlyWindowsWithContentCanOpen)
{
    start();
    WindowController& windows = app().windows();
    EXPECT_TRUE(windows.canOpen(QStringLiteral("control-panel")));
    EXPECT_TRUE(windows.canOpen(QStringLiteral("game-display")));
    EXPECT_TRUE(windows.canOpen(QStringLiteral("settings")));
    EXPECT_TRUE(windows.canOpen(QStringLiteral("report-problem")));
    EXPECT_TRUE(windows.canOpen(QStringLiteral("rate-tallyhoop")));
    EXPECT_FALSE(windows.canOpen(QStringLiteral("no-such-window")));
    EXPECT_EQ(windows.openWindow(QStringLiteral("no-such-window")), nullptr);
    // Declared with a shell but no root source, and expected to be refused by canOpen and
    // openWindow, so a window needs content and not just a declaration.
    windows.declare({.id = QStringLiteral("empty"),
                     .title = QStringLiteral("Empty"),
                     .shellSource = QStringLiteral("import Tallyhoop.Shell\nShellWindow {}\n")});
    EXPECT_FALSE(windows.canOpen(QStringLiteral("empty")));
    EXPECT_EQ(windows.openWindow(QStringLiteral("empty")), nullptr);
    EXPECT_EQ(windows.titleOf(QStringLiteral("report-problem")), QStringLiteral("Report a Problem"));
    EXPECT_EQ(windows.titleOf(QStringLiteral("rate-tallyhoop")), QStringLiteral("Rate Tallyhoop"));
}

// Every window the controller made goes with it, however many are open: none is left on the screen with views over
// managers that are gone.
TEST_F(LaunchTest, EveryOpenWindowGoesWithTheController)
{
    start();
    // A separate controller on the app's own QML engine, so destroying it tests only its windows
    // and leaves the app's controller alone.
    auto windows = std::make_unique<WindowController>(app().qmlEngine());
    const QStringList ids{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    for (const QString& id : ids) {
        windows->declare({.id = id,
                          .title = QStringLiteral("Window ") + id,
                          .shellSource = QStringLiteral("import Tallyhoop.Shell\nShellWindow {}\n"),
                          .rootSource = QStringLiteral("import QtQuick\nItem {}\n"),
                          .defaultSize = {200, 100}});
        ASSERT_NE(windows->openWindow(id), nullptr) << id.toStdString();
    }
    // Destroying the controller while all three windows are still open.
    windows.reset();
    settle();
    // Only the three windows declared here have titles starting "Window ", so any such title still
    // among the top-level windows is a leftover.
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        EXPECT_FALSE(window->title().startsWith(QStringLiteral("Window "))) << window->title().toStdString();
    }
}

// A window without a size of its own takes its content's and follows it: wrapped text laid out at the window's width
// or a line that appears makes the content taller, and the window grows with it instead of cutting its bottom off.
TEST_F(LaunchTest, AWindowSizedByItsContentFollowsIt)
{
    start();
    WindowController& windows = app().windows();
    windows.declare(
        {.id = QStringLiteral("sized-by-content"),
         .title = QStringLiteral("Sized by Content"),
         .shellSource = QStringLiteral("import Tallyhoop.Shell\nShellWindow {}\n"),
         .rootSource = QStringLiteral("import QtQuick\nItem { implicitWidth: 300; implicitHeight: 200 }\n")});
    QQuickWindow* window = windows.openWindow(QStringLiteral("sized-by-content"));
    ASSERT_NE(window, nullptr);
    settle();
    EXPECT_EQ(window->size(), QSize(300, 200));
    // The maximum size follows the content too, so the window cannot be stretched past what its
    // content asks for.
    EXPECT_EQ(window->maximumSize(), QSize(300, 200));
    // The declared root item is expected as the first child of the window's content item; value(0)
    // gives null when there are no children, and the assertion below catches that.
    auto* root = window->contentItem()->childItems().value(0);
    ASSERT_NE(root, nullptr);

    // Growing and then shrinking the content's implicit height checks that the window follows in
    // both directions, not just when it grows.
    root->setImplicitHeight(260);
    settle();
    EXPECT_EQ(window->size(), QSize(300, 260));
    EXPECT_EQ(window->maximumSize(), QSize(300, 260));
    root->setImplicitHeight(180);
    settle();
    EXPECT_EQ(window->size(), QSize(300, 180));
}

// A window group makes a new window at every opening, so callers look for the open one first.
TEST_F(LaunchTest, OpeningTheGameDisplayMakesANewWindowButShowingItFrontsTheOpenOne)
{
    start();
    WindowController& windows = app().windows();
    QQuickWindow* first = windows.showWindow(QStringLiteral("game-display"));
    // showWindow hands back the game display that is already open instead of making another.
    EXPECT_EQ(windows.showWindow(QStringLiteral("game-display")), first);
    // openWindow always makes a fresh one, so the controller then holds two windows.
    QQuickWindow* second = windows.openWindow(QStringLiteral("game-display"));
    EXPECT_NE(second, first);
    EXPECT_EQ(windows.windows().size(), 2);
}

TEST_F(LaunchTest, TheControlPanelIsFrontedThreeTenthsOfASecondAfterLaunch)
{
    start();
    app().launch();
    QQuickWindow* display = app().windows().openWindow(QStringLiteral("game-display"));
    settle();
    ASSERT_EQ(focused(), display);

    // One millisecond short of the 300 ms delay: the display keeps focus and launching has not yet
    // finished.
    scheduler.advance(299ms);
    settle();
    EXPECT_EQ(focused(), display);
    EXPECT_FALSE(app().hasFinishedLaunching());

    // The last millisecond crosses 300 ms, and only then does the Control Panel come to the front
    // and launching count as finished.
    scheduler.advance(1ms);
    settle();
    EXPECT_EQ(focused(), controlPanel());
    EXPECT_TRUE(app().hasFinishedLaunching()) << "whatever acts for the teacher may start now";
}

TEST_F(LaunchTest, ClosingEveryWindowLeavesTheApplicationRunningAndAReopenWiresAgain)
{
    start();
    app().launch();
    settle();
    ASSERT_EQ(app().students().gameManager(), &app().game());
    close(controlPanel());
    ASSERT_EQ(controlPanel(), nullptr);

    // The last window closing must not end the main loop.
    QEventLoop loop;
    // The loop can only return 7 through this timer; the zero count of quit requests below shows
    // that closing the last window asked for no quit.
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
    EXPECT_EQ(quitRequests, 0);

    // Clearing the student service's game manager, so that getting it back after reopen() can only
    // come from reopen wiring it again.
    app().students().setGameManager(nullptr); // undone only by a new wiring
    app().reopen();
    settle();
    ASSERT_NE(controlPanel(), nullptr);
    EXPECT_TRUE(controlPanel()->isVisible());
    EXPECT_EQ(app().students().gameManager(), &app().game());
}

TEST_F(LaunchTest, AReopenWhileAWindowIsVisibleChangesNothing)
{
    start();
    app().launch();
    QQuickWindow* display = app().windows().openWindow(QStringLiteral("game-display"));
    controlPanel()->requestActivate();
    settle();
    ASSERT_EQ(focused(), controlPanel());
    // Counts windowShown signals to show that reopen() opens and shows nothing while a window is
    // visible.
    QSignalSpy shown(&app().windows(), &WindowController::windowShown);

    app().reopen();
    settle();

    EXPECT_EQ(focused(), controlPanel());
    EXPECT_EQ(shown.count(), 0);
    // Same windows, in the same order, as before the reopen.
    EXPECT_EQ(app().windows().windows(), (QList<QQuickWindow*>{controlPanel(), display}));
}

TEST_F(LaunchTest, FilesOpenedAtOnceFrontTheControlPanelFirstAndReachTheInboxInOneCall)
{
    start();
    app().launch();
    QQuickWindow* display = app().windows().openWindow(QStringLiteral("game-display"));
    settle();
    ASSERT_EQ(focused(), display);
    QSignalSpy pending(&app().inbox(), &FileOpenInbox::pendingUrlChanged);
    QSignalSpy ignored(&app().inbox(), &FileOpenInbox::extraFilesIgnoredChanged);

    // Three files in one call: only the first becomes the pending URL, and the other two are
    // counted as ignored, giving 2.
    app().openFiles(paths({"a.csv", "b.pdf", "c.tallyhoopboard"}));
    // Checked before settle(): the inbox has not yet been told, because the Control Panel is
    // fronted first and the hand-over comes on a later turn.
    EXPECT_EQ(pending.count(), 0) << "the Control Panel is fronted first; the inbox hears on the next turn";
    settle();

    EXPECT_EQ(focused(), controlPanel());
    EXPECT_EQ(app().inbox().pendingUrl(), QUrl::fromLocalFile(QStringLiteral("/home/teacher/a.csv")));
    EXPECT_EQ(app().inbox().extraFilesIgnored(), 2);
    EXPECT_EQ(pending.count(), 1);
    EXPECT_EQ(ignored.count(), 1);
}

// The stand-in leaves the inbox to the real Control Panel, so the file stays pending.
TEST_F(LaunchTest, AFileOpenedWhileTheControlPanelIsClosedWaitsInTheInbox)
{
    start();
    app().launch();
    settle();
    close(controlPanel());

    app().openFiles(paths({"quiz.csv"}));
    // Runs the scheduler's pending tasks, including any delayed launch step, so nothing deferred
    // is left before the empty window list is checked.
    scheduler.runPending();
    settle();

    EXPECT_TRUE(app().windows().windows().isEmpty()) << "nothing is opened or fronted";
    EXPECT_EQ(app().inbox().pendingUrl(), QUrl::fromLocalFile(QStringLiteral("/home/teacher/quiz.csv")));
    app().reopen();
    settle();
    // The reopen that brings back the Control Panel still leaves the URL pending, so reopening
    // does not use up the file.
    EXPECT_EQ(app().inbox().pendingUrl(), QUrl::fromLocalFile(QStringLiteral("/home/teacher/quiz.csv")));
}

// Launched by opening a file, the file arrives whether the launch or the forwarded opening runs first.
TEST_F(LaunchTest, AFileGivenAtLaunchReachesTheInboxWhicheverRunsFirst)
{
    // Runs both orders in one test, starting again for each pass; every pass closes the Control
    // Panel it opened before the next one begins.
    for (const bool launchFirst : {true, false}) {
        start();
        const LaunchCommand opening{LaunchCommand::Kind::open, paths({"deck.tallyhoopdeck"})};
        if (launchFirst) {
            app().launch(opening.files);
        } else {
            // The forwarded open command arrives before launch() has run.
            app().handle(opening);
            app().launch();
        }
        scheduler.runPending();
        settle();
        EXPECT_EQ(app().inbox().pendingUrl(), QUrl::fromLocalFile(QStringLiteral("/home/teacher/deck.tallyhoopdeck")))
            << (launchFirst ? "launch first" : "file first");
        ASSERT_NE(controlPanel(), nullptr);
        close(controlPanel());
    }
}

TEST_F(LaunchTest, ShowingTheControlPanelMovesAnIdleGameToSetupAndPresentsTheTour)
{
    start();
    ASSERT_EQ(app().game().state(), GameState::idle);
    app().launch();
    settle();
    EXPECT_EQ(app().game().state(), GameState::setup);
    EXPECT_TRUE(app().onboarding().isPresented());

    // Closed before the tour was finished, it presents again when a Control Panel is next shown.
    close(controlPanel());
    // Marking the tour as not presented stands for a tour left unfinished when the window closed.
    app().onboarding().setPresented(false);
    app().reopen();
    settle();
    EXPECT_TRUE(app().onboarding().isPresented());
}

TEST_F(LaunchTest, AUITestingRunNeverPresentsTheTour)
{
    // start(true) starts a UI-testing run, where the game still moves to setup but the tour stays
    // hidden.
    start(true);
    app().launch();
    settle();
    EXPECT_EQ(app().game().state(), GameState::setup);
    EXPECT_FALSE(app().onboarding().isPresented());
}

TEST_F(LaunchTest, ClosingAndReopeningTheControlPanelKeepsTheGameTheStudentsAndTheLibrary)
{
    start();
    app().launch();
    settle();
    // The library loads asynchronously, so the test waits for loading to end before saving a deck.
    ASSERT_TRUE(waitUntil([this] { return !app().library().isLoading(); }));
    // The join below uses the same PIN, so it is expected to succeed and leave Ann among the
    // pending students.
    app().students().setCurrentPIN(QStringLiteral("123456"));
    const auto joined = app().students().decideJoin(QStringLiteral("Ann"), QStringLiteral("123456"), std::nullopt,
                                                    false, QStringLiteral("127.0.0.9"));
    ASSERT_EQ(joined.kind, NetworkManager::JoinOutcome::Kind::ok);
    Deck deck = Deck::make(QStringLiteral("Kept"), scheduler.wallNow());
    bool saved = false;
    // saveDeck reports back through a callback, so the flag is polled until it is set.
    app().library().saveDeck(deck, [&saved](const auto&...) { saved = true; });
    ASSERT_TRUE(waitUntil([&saved] { return saved; }));
    // Snapshots of the game state, the pending students and the deck list, compared after the
    // close and reopen.
    const GameState state = app().game().state();
    const QList<Student> pending = app().students().pendingStudents();
    const QList<Deck> decks = app().library().decks();

    close(controlPanel());
    app().reopen();
    settle();

    EXPECT_EQ(app().game().state(), state);
    EXPECT_EQ(app().students().pendingStudents(), pending);
    EXPECT_EQ(app().library().decks(), decks);
    // The first deck is expected to be the one saved above.
    EXPECT_EQ(app().library().decks().first().name, QStringLiteral("Kept"));
}

TEST_F(LaunchTest, CtrlQOnTheControlPanelQuits)
{
    start();
    app().launch();
    settle();
    QTest::keyClick(controlPanel(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(LaunchTest, AForwardedQuitQuits)
{
    start();
    app().handle({LaunchCommand::Kind::quit, {}});
    EXPECT_EQ(quitRequests, 1);
}

// Each test runs in its own process, so the once-per-process raise is observed from a clean start.
TEST_F(LaunchTest, TheOpenFileLimitIsRaisedOnceWhenTheServerStartsLast)
{
    LogCapture log;
    start();
    app().launch();
    app().students().startServer(QStringLiteral("127.0.0.1"), 0);
    ASSERT_TRUE(waitUntil([this] { return app().students().serverRunning(); }));
    // Exactly one "file descriptor" line from the "server" log category means the limit was raised
    // once, although both launch() and startServer() ran; the next test runs them in the other
    // order.
    EXPECT_EQ(log.texts(QStringLiteral("server")).filter(QStringLiteral("file descriptor")).size(), 1);
    app().students().stopServer();
}

TEST_F(LaunchTest, TheOpenFileLimitIsRaisedOnceWhenTheServerStartsFirst)
{
    LogCapture log;
    start();
    // Port 0 lets the operating system choose a free port, so the test does not depend on any
    // fixed port.
    app().students().startServer(QStringLiteral("127.0.0.1"), 0);
    ASSERT_TRUE(waitUntil([this] { return app().students().serverRunning(); }));
    app().launch();
    EXPECT_EQ(log.texts(QStringLiteral("server")).filter(QStringLiteral("file descriptor")).size(), 1);
    app().students().stopServer();
}

} // namespace
} // namespace tallyhoop::test
