#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "TestSupport.h"

#include <QQuickWindow>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>

namespace tallyhoop::test {
namespace {

// A screen with a default action on Return, two buttons, a field, a text area and a button that opens a popup.
const QByteArray kScreen = R"qml(
import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

Item {
    id: screen
    property int defaults: 0
    property int firstPresses: 0
    property int secondPresses: 0
    property int openerPresses: 0
    property int gamePresses: 0
    property int spaceKeys: 0
    property bool defaultEnabled: true
    property bool spaceKeyEnabled: false

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: screen.defaultEnabled
        onActivated: screen.defaults++
    }
    // A screen's own key, which takes Space from whatever holds the keys while it is on.
    Shortcut {
        sequence: "Space"
        enabled: screen.spaceKeyEnabled
        onActivated: screen.spaceKeys++
    }
    Column {
        spacing: 8
        PlainButton { id: first; objectName: "first"; text: "First"; onClicked: screen.firstPresses++ }
        KeyButton {
            id: second
            objectName: "second"
            width: 80
            height: 30
            onClicked: screen.secondPresses++
            FocusRing {}
        }
        // A button on a screen whose game key is Space: it keeps Space from pressing it.
        PlainButton {
            id: gameButton
            objectName: "gameButton"
            text: "Game"
            onClicked: screen.gamePresses++
            Keys.onSpacePressed: event => event.accepted = true
            Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space
        }
        TextField { id: field; objectName: "field"; width: 200 }
        FormTextArea { id: areaBox; area.objectName: "area"; width: 200; height: 60 }
        PlainButton {
            id: opener
            objectName: "opener"
            text: "Open"
            onClicked: { screen.openerPresses++; popup.open(); }
        }
    }
    ModalDialog {
        id: popup
        objectName: "popup"
        title: "Popup"
        contentItem: PlainButton { id: inPopup; objectName: "inPopup"; text: "Inside" }
        onOpened: KeyFocus.give(inPopup, Qt.TabFocusReason)
    }
}
)qml";

class KeyOriginViewTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NE(harness.loadText(kScreen, {}, QSize(400, 400)), nullptr);
        window = harness.root()->window();
    }

    QVariant run(const QString& script) { return harness.evaluate(script); }
    int count(const char* property) { return harness.root()->property(property).toInt(); }
    // The application putting the keys somewhere, as a screen opening does.
    void place(const char* name) { run(QStringLiteral("%1.forceActiveFocus(Qt.TabFocusReason)").arg(name)); }

    QmlHarness harness;
    KeyboardSteps teacher{harness};
    QQuickWindow* window = nullptr;
};

struct ReturnCase
{
    const char* name;
    // The steps that bring the keys where they are, and what the steps and a Return after them did in all.
    std::function<void(KeyOriginViewTest&)> steps;
    int defaults;
    int firstPresses;
    int secondPresses;
};

TEST_F(KeyOriginViewTest, ReturnPressesOnlyAControlTheTeacherMovedTheKeysOnto)
{
    const ReturnCase cases[] = {
        {"placed on a button: the default action", [](KeyOriginViewTest& t) { t.place("first"); }, 1, 0, 0},
        {"placed, with the default action disabled: nothing",
         [](KeyOriginViewTest& t) {
             t.run(QStringLiteral("screen.defaultEnabled = false"));
             t.place("first");
         },
         0, 0, 0},
        {"Tab onto a button: that button",
         [](KeyOriginViewTest& t) {
             t.place("first");
             t.teacher.press(Qt::Key_Tab);
         },
         0, 0, 1},
        {"Shift+Tab back onto a button: that button",
         [](KeyOriginViewTest& t) {
             t.place("second");
             t.teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
         },
         0, 1, 0},
        {"Space on a placed button presses it, and then it is the teacher's",
         [](KeyOriginViewTest& t) {
             t.place("first");
             t.teacher.press(Qt::Key_Space);
         },
         0, 2, 0},
        {"a stray letter on a placed button: the default action",
         [](KeyOriginViewTest& t) {
             t.place("first");
             t.teacher.press(Qt::Key_X);
         },
         1, 0, 0},
        {"Space a shortcut takes, on a placed button: the default action",
         [](KeyOriginViewTest& t) {
             t.run(QStringLiteral("screen.spaceKeyEnabled = true"));
             t.place("first");
             t.teacher.press(Qt::Key_Space);
         },
         1, 0, 0},
        {"Space a placed button keeps from pressing it: the default action",
         [](KeyOriginViewTest& t) {
             t.place("gameButton");
             t.teacher.press(Qt::Key_Space);
         },
         1, 0, 0},
        {"moved by Tab, then placed elsewhere and back by the application: the default action",
         [](KeyOriginViewTest& t) {
             t.place("first");
             t.teacher.press(Qt::Key_Tab);
             t.place("first");
             t.place("second");
         },
         1, 0, 0},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("screen.defaults = 0; screen.firstPresses = 0; screen.secondPresses = 0; "
                           "screen.gamePresses = 0; screen.defaultEnabled = true; screen.spaceKeyEnabled = false"));
        // Placed away from the cases' controls, so each case's placing moves them.
        place("opener");
        c.steps(*this);
        teacher.press(Qt::Key_Return);
        EXPECT_EQ(count("defaults"), c.defaults);
        EXPECT_EQ(count("firstPresses"), c.firstPresses);
        EXPECT_EQ(count("secondPresses"), c.secondPresses);
        EXPECT_EQ(count("gamePresses"), 0);
    }
}

// A key the control holding the keys takes makes it the teacher's choice; one that a shortcut takes, that nothing
// takes, or that the control passes over leaves the choice as it was.
TEST_F(KeyOriginViewTest, AKeyChoosesTheControlOnlyWhenTheControlTakesIt)
{
    const struct
    {
        const char* name;
        const char* placedOn;
        Qt::Key key;
        bool spaceKeyOn;
        bool chosen;
    } cases[] = {
        {"a letter typed into a field", "field", Qt::Key_X, false, true},
        {"Space pressing a button", "first", Qt::Key_Space, false, true},
        {"a letter on a button", "first", Qt::Key_X, false, false},
        {"Space a button keeps from pressing it", "gameButton", Qt::Key_Space, false, false},
        {"Space a shortcut takes", "first", Qt::Key_Space, true, false},
        {"a space typed into a field, ahead of the shortcut", "field", Qt::Key_Space, true, true},
        {"Escape in a field", "field", Qt::Key_Escape, false, false},
        {"Shift alone", "field", Qt::Key_Shift, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("screen.spaceKeyEnabled = %1").arg(c.spaceKeyOn ? "true" : "false"));
        place("second");
        place(c.placedOn);
        teacher.press(c.key);
        EXPECT_EQ(teacher.focusedName(), QLatin1String(c.placedOn));
        EXPECT_EQ(run(QStringLiteral("KeyOrigin.chosen(%1)").arg(QLatin1String(c.placedOn))).toBool(), c.chosen);
    }
}

TEST_F(KeyOriginViewTest, EnterFollowsReturn)
{
    place("first");
    teacher.press(Qt::Key_Enter);
    EXPECT_EQ(count("defaults"), 1);
    EXPECT_EQ(count("firstPresses"), 0);

    teacher.press(Qt::Key_Tab);
    teacher.press(Qt::Key_Enter);
    EXPECT_EQ(count("defaults"), 1);
    EXPECT_EQ(count("secondPresses"), 1);
}

TEST_F(KeyOriginViewTest, AClickIntoAFieldIsTheTeachersChoice)
{
    QQuickItem* field = harness.find(QStringLiteral("field"));
    place("first");
    harness.click(field);
    ASSERT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(run(QStringLiteral("KeyOrigin.chosen(field)")).toBool());
    EXPECT_FALSE(run(QStringLiteral("KeyOrigin.chosen(first)")).toBool());
}

// Keys a popup hands back come home to the control the teacher opened it from, which takes Return again.
TEST_F(KeyOriginViewTest, KeysAPopupGivesBackAreStillTheTeachers)
{
    place("areaBox.area");
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("opener"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return run(QStringLiteral("popup.opened")).toBool(); }));
    EXPECT_EQ(count("openerPresses"), 1);

    teacher.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !run(QStringLiteral("popup.visible")).toBool(); }));
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("opener"));
    EXPECT_TRUE(run(QStringLiteral("KeyOrigin.chosen(opener)")).toBool());
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(count("openerPresses"), 2);
    EXPECT_EQ(count("defaults"), 0);
    run(QStringLiteral("popup.close()"));
}

// The ways a Return held down reaches the application: repeats the platform marks as such; presses with no release
// between them; or, from an X server, a release and a press of one moment for each repeat, not always marked.
enum class Repeats
{
    Marked,
    PressesAlone,
    ReleaseAndPressOfOneMoment,
};

// X's key code for Return, carried by every key from a keyboard.
constexpr quint32 kReturnScanCode = 36;

// Return held down for three repeats, then let go.
void holdReturn(QmlHarness& harness, Repeats how)
{
    // Moments far from the ones the other key presses of the test carry.
    static ulong clock = 100000000;
    clock += 100000;
    ulong at = clock;
    const auto send = [&](QEvent::Type type, bool marked) {
        QWindowSystemInterface::handleExtendedKeyEvent(harness.window(), at, type, Qt::Key_Return, Qt::NoModifier,
                                                       kReturnScanCode, Qt::Key_Return, 0, QStringLiteral("\r"),
                                                       marked);
        QWindowSystemInterface::flushWindowSystemEvents();
    };
    send(QEvent::KeyPress, false);
    harness.settle();
    for (int repeat = 0; repeat < 3; ++repeat) {
        at += 33;
        switch (how) {
        case Repeats::Marked:
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
            break;
        case Repeats::PressesAlone:
            send(QEvent::KeyPress, false);
            break;
        case Repeats::ReleaseAndPressOfOneMoment:
            send(QEvent::KeyRelease, false);
            send(QEvent::KeyPress, false);
            break;
        }
        harness.settle();
    }
    at += 33;
    send(QEvent::KeyRelease, false);
    harness.settle();
}

// A Return held down acts once: its repeats press no control and run no default action, however they arrive, but a
// text area takes each as a new line.
TEST_F(KeyOriginViewTest, AHeldReturnActsOnce)
{
    const std::pair<const char*, Repeats> ways[] = {
        {"marked repeats", Repeats::Marked},
        {"presses alone", Repeats::PressesAlone},
        {"a release and a press of one moment", Repeats::ReleaseAndPressOfOneMoment},
    };
    for (const auto& [name, how] : ways) {
        SCOPED_TRACE(name);
        run(QStringLiteral("screen.defaults = 0; screen.firstPresses = 0; screen.secondPresses = 0; "
                           "areaBox.text = ''"));
        place("first");
        holdReturn(harness, how);
        EXPECT_EQ(count("defaults"), 1) << "where the application put the keys";
        EXPECT_EQ(count("firstPresses"), 0);

        teacher.press(Qt::Key_Tab);
        holdReturn(harness, how);
        EXPECT_EQ(count("secondPresses"), 1) << "where the teacher put the keys";
        EXPECT_EQ(count("defaults"), 1);

        harness.click(harness.find(QStringLiteral("area")));
        holdReturn(harness, how);
        EXPECT_EQ(run(QStringLiteral("areaBox.text")).toString(), QStringLiteral("\n\n\n\n"));

        // Let go, the next Return is a press again.
        place("first");
        teacher.press(Qt::Key_Return);
        EXPECT_EQ(count("defaults"), 2);
    }
}

// Keys the application put somewhere just after a key took rows away hold the Return that may follow at once: it
// does nothing there, the default action included; once the keys move, or another key comes, Return is Return again.
TEST_F(KeyOriginViewTest, AHeldPlaceTakesTheNextReturnOnly)
{
    const struct
    {
        const char* name;
        std::function<void(KeyOriginViewTest&)> between;
        int defaults;
    } cases[] = {
        {"Return at once", [](KeyOriginViewTest&) {}, 0},
        {"after the keys moved", [](KeyOriginViewTest& t) { t.place("second"); }, 1},
        {"after another key", [](KeyOriginViewTest& t) { t.teacher.press(Qt::Key_X); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("screen.defaults = 0"));
        place("first");
        run(QStringLiteral("KeyOrigin.holdReturn(first)"));
        c.between(*this);
        teacher.press(Qt::Key_Return);
        EXPECT_EQ(count("defaults"), c.defaults);
        EXPECT_EQ(count("firstPresses"), 0);
        teacher.press(Qt::Key_Return);
        EXPECT_EQ(count("defaults"), c.defaults + 1) << "a second Return is the default action's";
    }
}

} // namespace
} // namespace tallyhoop::test
