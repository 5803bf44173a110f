#include "ShellTestSupport.h"

#include "GameSetupSteps.h"
#include "QmlHarness.h"

#include "app/KeyActionRegistry.h"
#include "app/MenuCommand.h"
#include "app/TallyhoopCommands.h"
#include "app/WindowController.h"
#include "cloud/AccountManager.h"
#include "engine/GameManager.h"
#include "shell/ReportProblemServices.h"
#include "student/NetworkManager.h"
#include "support/BuildInfo.h"

#include <QTest>
#include <QUuid>

namespace tallyhoop::test {
namespace {

// Real key presses on the application's real windows, offscreen: the keys reach the key actions through Qt's
// shortcut handling, as a teacher's keyboard does.
class KeyActionsTest : public ShellFixture
{
protected:
    KeyActionsTest()
    {
        start();
        app().exposeTo(harness.engine());
        app().launch();
        settle();
    }

    GameManager& game() { return app().game(); }
    KeyActionRegistry& keys() { return app().keyActions(); }
    void openLobby()
    {
        TimingRules timing;
        timing.secondsPerQuestion = 30;
        walkSetupAndStart(game(), GameType::regularQuiz, smallDeck(2), timing);
    }
    // A key reaches the active window, as a teacher's keyboard does: the window is made the active one first.
    void press(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(window, nullptr);
        if (focused() != window) {
            window->requestActivate();
            ASSERT_TRUE(waitUntil([&] {
                settle();
                return focused() == window;
            }));
        }
        // The Game Display only shows the game: it has no control to hold the keys, which act through the key
        // actions alone.
        if (window == gameDisplay()) {
            keyGuard.mayLeave();
        }
        QTest::keyClick(window, key, modifiers);
        settle();
    }

    QmlHarness harness;
};

TEST_F(KeyActionsTest, AKeyOfADisabledItemDoesNothing)
{
    ASSERT_EQ(game().state(), GameState::setup);
    press(controlPanel(), Qt::Key_Right);
    press(controlPanel(), Qt::Key_L, Qt::ControlModifier);
    // With no reveal to make, Space is the focused button's: the stand-in's "Show Game Display", which brings the
    // Game Display forward with the keys.
    keyGuard.mayLeave();
    press(controlPanel(), Qt::Key_Space);
    EXPECT_EQ(game().state(), GameState::setup);
    EXPECT_FALSE(game().rosterLocked());

    openLobby();
    press(controlPanel(), Qt::Key_Right);
    EXPECT_EQ(game().state(), GameState::inQuestion) << "the same key works once its item is enabled";
    press(controlPanel(), Qt::Key_P);
    EXPECT_TRUE(game().timerPaused());
}

TEST_F(KeyActionsTest, SpaceTypedIntoATextFieldStaysThereAndRevealsNothing)
{
    openLobby();
    game().openNextQuestion();
    ASSERT_TRUE(game().canReveal());

    QQuickItem* root = harness.loadText("import QtQuick\nimport QtQuick.Controls\nimport Tallyhoop.Ui\n"
                                        "Column {\n"
                                        "    TextField { objectName: \"name\"; width: 300; focus: true }\n"
                                        "    PlainButton { objectName: \"next\"; text: \"Next\" }\n"
                                        "}\n");
    ASSERT_NE(root, nullptr);
    harness.window()->requestActivate();
    settle();
    QQuickItem* field = harness.find(QStringLiteral("name"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    settle();

    for (const char typed : {'A', 'n', 'n', ' ', 'P'}) {
        QTest::keyClick(harness.window(), typed);
    }
    press(harness.window(), Qt::Key_Space);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Ann P "));
    EXPECT_EQ(game().state(), GameState::inQuestion);
    EXPECT_FALSE(game().timerPaused());

    press(harness.window(), Qt::Key_Tab);
    ASSERT_EQ(harness.window()->activeFocusItem(), harness.find(QStringLiteral("next")));
    press(harness.window(), Qt::Key_Space);
    EXPECT_EQ(game().state(), GameState::revealing) << "out of the field, on a button, Space reveals";
}

TEST_F(KeyActionsTest, RightWorksWhileTheGameDisplayIsTheActiveWindow)
{
    openLobby();
    QWindow* display = app().windows().showWindow(QStringLiteral("game-display"));
    settle();
    ASSERT_EQ(focused(), display);

    press(display, Qt::Key_Right);
    EXPECT_EQ(game().state(), GameState::inQuestion);
    press(display, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(app().students().isMuted());
}

TEST_F(KeyActionsTest, AScreenTakingAKeyOverAndGivingItBackLeavesOneBindingAtEveryMoment)
{
    const QString lock = QStringLiteral("Ctrl+L");
    MenuCommand* item = app().commands().command(QStringLiteral("rosterLock"));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(keys().liveBindingCount(lock), 1);
    ASSERT_FALSE(item->enabled()) << "the menu's own rule: not before the lobby";

    // A lobby-like screen with its own switch: enabled by its own rule.
    QQuickItem* screen =
        harness.loadText("import QtQuick\nimport Tallyhoop.App\n"
                         "Item {\n"
                         "    id: screen\n"
                         "    property int flips: 0\n"
                         "    property bool canFlip: true\n"
                         "    onCanFlipChanged: KeyActions.setEnabled(\"Ctrl+L\", screen, canFlip)\n"
                         "    Component.onCompleted: KeyActions.takeOver(\"Ctrl+L\", screen, canFlip, () => flips++)\n"
                         "    function leave() { KeyActions.giveBack(\"Ctrl+L\", screen) }\n"
                         "}\n");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(keys().liveBindingCount(lock), 1);
    EXPECT_EQ(keys().ownerOf(lock), screen);
    EXPECT_TRUE(item->enabled()) << "the menu item shows the screen's action";

    press(controlPanel(), Qt::Key_L, Qt::ControlModifier);
    item->trigger();
    EXPECT_EQ(screen->property("flips").toInt(), 2);
    EXPECT_FALSE(game().rosterLocked());

    screen->setProperty("canFlip", false);
    EXPECT_FALSE(item->enabled());
    press(controlPanel(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(screen->property("flips").toInt(), 2);

    QMetaObject::invokeMethod(screen, "leave");
    EXPECT_EQ(keys().liveBindingCount(lock), 1);
    EXPECT_EQ(keys().ownerOf(lock), &app().commands());
    openLobby();
    press(controlPanel(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(game().rosterLocked()) << "the menu's action is back";
    EXPECT_EQ(screen->property("flips").toInt(), 2);
}

TEST_F(KeyActionsTest, AScreenThatGoesAwayGivesItsKeysBack)
{
    openLobby();
    game().openNextQuestion();
    {
        QObject screen;
        int whistles = 0;
        keys().takeOver(QStringLiteral("W"), &screen, true, [&whistles] { ++whistles; });
        keys().takeOver(QStringLiteral("Space"), &screen, true, [] {});
        press(controlPanel(), Qt::Key_W);
        press(controlPanel(), Qt::Key_Space);
        EXPECT_EQ(whistles, 1);
        EXPECT_EQ(game().state(), GameState::inQuestion) << "the screen's Space, not the menu's";
    }
    EXPECT_EQ(keys().liveBindingCount(QStringLiteral("W")), 0);
    EXPECT_EQ(keys().liveBindingCount(QStringLiteral("Space")), 1);
    press(controlPanel(), Qt::Key_Space);
    EXPECT_EQ(game().state(), GameState::revealing);
}

// "Report a Problem" opens mid-question, a window of its own beside the Control Panel: the game's bare keys pressed
// while its description is being written are text, never a reveal, the next question, a pause or a wrong answer.
TEST_F(KeyActionsTest, GameKeysTypedIntoTheReportDescriptionStayThere)
{
    // The window's content as the application's view-root wiring gives it.
    app().windows().setRootProperties(QLatin1String(WindowController::kReportProblem), [this](QObject& root) {
        auto* services = new ReportProblemServices(
            {.capture = [this] { return DiagnosticsContext::capture(game(), app().students(), &app().account()); },
             .crashes = app().crashDiagnostics(),
             .network = app().network(),
             .endpoint = app().cloudEndpoint(),
             .scheduler = scheduler,
             .supportEmail = supportEmail()},
            &root);
        return QVariantMap{{QStringLiteral("services"), QVariant::fromValue(services)}};
    });
    openLobby();
    game().openNextQuestion();
    ASSERT_TRUE(game().canReveal());
    const qint64 question = game().currentQuestionIndex();
    // W belongs to a buzzer screen; one holds it here, enabled.
    QObject buzzerScreen;
    int wrongs = 0;
    keys().takeOver(QStringLiteral("W"), &buzzerScreen, true, [&wrongs] { ++wrongs; });
    ASSERT_TRUE(app().windows().canOpen(QLatin1String(WindowController::kReportProblem)));

    QQuickWindow* report = app().windows().showWindow(QLatin1String(WindowController::kReportProblem));
    ASSERT_NE(report, nullptr);
    settle();
    ASSERT_EQ(focused(), report);
    QQuickItem* description = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        settle();
        description = report->findChild<QQuickItem*>(QStringLiteral("report.description"));
        return description != nullptr;
    }));
    description->forceActiveFocus();
    settle();

    for (const char typed : {'L', 'a', 'g'}) {
        QTest::keyClick(report, typed);
    }
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_P, Qt::Key_W, Qt::Key_Right}) {
        press(report, key);
    }
    EXPECT_EQ(description->property("text").toString(), QStringLiteral("Lag pw"));
    EXPECT_EQ(game().state(), GameState::inQuestion);
    EXPECT_EQ(game().currentQuestionIndex(), question);
    EXPECT_FALSE(game().timerPaused());
    EXPECT_EQ(wrongs, 0);
    screenshot(report, QStringLiteral("report-typed-mid-question"));

    // The same keys at the Control Panel, with the report window still open, play the game.
    controlPanel()->requestActivate();
    settle();
    press(controlPanel(), Qt::Key_W);
    EXPECT_EQ(wrongs, 1);
    press(controlPanel(), Qt::Key_P);
    EXPECT_TRUE(game().timerPaused());
    press(controlPanel(), Qt::Key_Space);
    EXPECT_EQ(game().state(), GameState::revealing);
    close(report);
}

// With a modal dialog up in the Control Panel every game key and the menu item over it does nothing, wherever the
// key is pressed; quitting and placing the Game Display still work. Closing the dialog gives the keys back.
TEST_F(KeyActionsTest, AModalDialogHoldsBackEveryGameKeyAndItsMenuItem)
{
    openLobby();
    game().openNextQuestion();
    ASSERT_TRUE(game().canReveal());
    const auto snapshot = [this] {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(static_cast<int>(game().state()))
            .arg(game().timerPaused())
            .arg(game().rosterLocked())
            .arg(game().showScoreOverride())
            .arg(app().students().isMuted());
    };
    const QString before = snapshot();

    app().commands().command(QStringLiteral("about"))->trigger();
    settle();
    QObject* about = controlPanel()->findChild<QObject*>(QStringLiteral("aboutDialog"));
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(about->property("visible").toBool());
    EXPECT_TRUE(keys().modalOpen());

    struct Held
    {
        const char* item;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Held held[] = {
        {"revealAnswer", Qt::Key_Space, Qt::NoModifier},
        {"nextQuestion", Qt::Key_Right, Qt::NoModifier},
        {"pauseTimer", Qt::Key_P, Qt::NoModifier},
        {"rosterLock", Qt::Key_L, Qt::ControlModifier},
        {"editQuestionScore", Qt::Key_E, Qt::ControlModifier},
        {"muteSound", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier},
        {"openDeck", Qt::Key_O, Qt::ControlModifier},
    };
    QWindow* display = app().windows().showWindow(QStringLiteral("game-display"));
    settle();
    for (const Held& h : held) {
        SCOPED_TRACE(h.item);
        MenuCommand* item = app().commands().command(QLatin1String(h.item));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->enabled()) << "its menu item reads disabled";
        item->trigger();
        press(display, h.key, h.modifiers);
        // At the Control Panel the keys are on the dialog's button, which Space presses as its own.
        if (h.key != Qt::Key_Space) {
            press(controlPanel(), h.key, h.modifiers);
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(controlPanel()->property("openedDeckPanel").value<QObject*>(), nullptr);
    }

    for (const char* live : {"quit", "showGameDisplay", "fullScreenGameDisplay"}) {
        MenuCommand* item = app().commands().command(QLatin1String(live));
        EXPECT_TRUE(item->enabled()) << live << " is kept live";
        EXPECT_TRUE(keys().isEnabled(item->key())) << live;
    }

    controlPanel()->requestActivate();
    settle();
    press(controlPanel(), Qt::Key_Escape);
    EXPECT_FALSE(about->property("visible").toBool());
    EXPECT_FALSE(keys().modalOpen());
    EXPECT_TRUE(app().commands().command(QStringLiteral("revealAnswer"))->enabled());
    press(controlPanel(), Qt::Key_Space);
    EXPECT_EQ(game().state(), GameState::revealing) << "the keys are back";
}

} // namespace
} // namespace tallyhoop::test
