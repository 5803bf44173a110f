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
    property bool defaultEnabled: true

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: screen.defaultEnabled
        onActivated: screen.defaults++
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
                           "screen.defaultEnabled = true"));
        c.steps(*this);
        teacher.press(Qt::Key_Return);
        EXPECT_EQ(count("defaults"), c.defaults);
        EXPECT_EQ(count("firstPresses"), c.firstPresses);
        EXPECT_EQ(count("secondPresses"), c.secondPresses);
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

// A Return held down repeats: no repeat presses a control or runs the default action, but a text area takes the new
// lines.
TEST_F(KeyOriginViewTest, AHeldReturnsRepeatsPressNothing)
{
    const auto repeat = [this] {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        harness.settle();
    };
    place("first");
    repeat();
    EXPECT_EQ(count("defaults"), 0);
    EXPECT_EQ(count("firstPresses"), 0);

    teacher.press(Qt::Key_Tab);
    repeat();
    EXPECT_EQ(count("secondPresses"), 0);

    harness.click(harness.find(QStringLiteral("area")));
    repeat();
    EXPECT_EQ(run(QStringLiteral("areaBox.text")).toString(), QStringLiteral("\n"));
}

} // namespace
} // namespace tallyhoop::test
