/*
 * Tests the QmlHarness itself by loading small inline QML views into it and checking what a view
 * test depends on. The checks cover finding items by name, clicking, screenshots, flagging texts
 * that would read markup, QML warnings failing a test, waiting for animations, and laying the
 * window out before a text is read. Each test builds its own harness, so a view and its window
 * live only for that test.
 */
#include "QmlHarness.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

namespace tallyhoop::test {
namespace {

// A dark background fills the root, so a screenshot pixel that nothing else covers shows this
// colour. The two Repeater delegates are named "row0" and "row1" from their index. The Button adds
// one to `clicks` on each click.
const QByteArray kView = R"(
import QtQuick
import QtQuick.Controls
Item {
    objectName: "root"
    property int clicks: 0
    property string label: "plain"
    Rectangle { anchors.fill: parent; color: "#1d2b3a" }
    Text { objectName: "caption"; text: parent.label; textFormat: Text.PlainText; color: "white"; font.pixelSize: 40 }
    Repeater {
        model: 2
        Text { objectName: "row" + index; y: 60 + index * 30; text: "row"; textFormat: Text.PlainText }
    }
    Button { objectName: "press"; x: 100; y: 200; width: 200; height: 60; text: "Press"; onClicked: parent.clicks++
             Keys.onReturnPressed: clicked() }
}
)";

TEST(QmlHarnessTest, LoadsFindsClicksAndWritesAScreenshot)
{
    QmlHarness harness;
    // The initial `label` reaches the caption through its binding, and the 400 by 300 size becomes
    // the root's own size because a plain Item is placed to fill the window.
    QQuickItem* root = harness.loadText(kView, {{QStringLiteral("label"), QStringLiteral("given")}}, QSize(400, 300));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->size(), QSizeF(400, 300));
    ASSERT_NE(harness.find(QStringLiteral("caption")), nullptr);
    EXPECT_EQ(harness.find(QStringLiteral("caption"))->property("text").toString(), QStringLiteral("given"));
    // A Repeater's delegates are found by `find` as well as items declared directly in the view.
    EXPECT_NE(harness.find(QStringLiteral("row1")), nullptr) << "delegates of a Repeater are found too";
    EXPECT_EQ(harness.find(QStringLiteral("missing")), nullptr);

    // The click goes through the window into the button's middle, so two clicks must count two.
    harness.click(harness.find(QStringLiteral("press")));
    harness.click(harness.find(QStringLiteral("press")));
    EXPECT_EQ(root->property("clicks").toInt(), 2);

    const QString path = harness.screenshot(QStringLiteral("harness-view"));
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    // The image is in device pixels, so on a scaled screen it is the logical size times the
    // window's ratio.
    EXPECT_EQ(shot.size(), QSize(400, 300) * harness.window()->devicePixelRatio());
    // The point (390, 290) lies in the bottom-right corner, away from the caption, rows and
    // button, so only the background rectangle can colour it there.
    EXPECT_EQ(shot.pixelColor(390, 290), QColor(QStringLiteral("#1d2b3a"))) << "the scene was rendered";
}

TEST(QmlHarnessTest, FindsTextsThatWouldReadMarkup)
{
    QmlHarness harness;
    harness.loadText(R"(
import QtQuick
Item {
    Text { objectName: "safe"; text: "<b>x</b>"; textFormat: Text.PlainText }
    Text { objectName: "auto"; text: "<i>name</i>" }
    Column { TextEdit { text: "y"; textFormat: TextEdit.RichText } }
}
)");
    // "safe" is plain text and is left out. "auto" keeps the default format and so counts. The
    // TextEdit counts as well, and with no objectName it is reported by its class.
    const QStringList rich = QmlHarness::richTexts(harness.root());
    ASSERT_EQ(rich.size(), 2) << rich.join(u'\n').toStdString();
    EXPECT_TRUE(rich.contains(QStringLiteral("auto: <i>name</i>")));
}

TEST(QmlHarnessTest, AQmlWarningFailsTheTest)
{
    const QByteArray broken = R"(
import QtQuick
Item { property int n: undefinedName.width }
)";
    // The warning for the unknown name is reported at load or when the harness is destroyed at the
    // block's end. Either way the failure is caught here and must name "undefinedName".
    EXPECT_NONFATAL_FAILURE(
        {
            QmlHarness harness;
            harness.loadText(broken);
        },
        "undefinedName");

    QmlHarness harness;
    harness.loadText(R"(
import QtQuick
Item { objectName: "later"; property var source: null; function poke() { return source.width } }
)");
    // The TypeError appears only when `poke` runs after the load. Taking it here keeps the
    // harness's destructor from failing this test on it.
    QMetaObject::invokeMethod(harness.root(), "poke");
    const QStringList warnings = harness.takeWarnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("TypeError"))) << warnings.first().toStdString();
}

// A Behavior's animation, a state's transition and a standalone animation each hold the wait until they end, and
// each ends where it was going; a pulse that loops for ever never holds it.
TEST(QmlHarnessTest, WaitsForEveryAnimationThatEnds)
{
    QmlHarness harness;
    QQuickItem* root = harness.loadText(R"(
import QtQuick
Item {
    id: scene
    property bool moved: false
    Rectangle {
        objectName: "behaved"; width: 20; height: 20; x: scene.moved ? 200 : 0
        Behavior on x { NumberAnimation { objectName: "slide"; duration: 300 } }
    }
    Rectangle {
        id: stated; objectName: "stated"; width: 20; height: 20; y: 40
        states: State { name: "moved"; when: scene.moved; PropertyChanges { target: stated; y: 140 } }
        transitions: Transition { NumberAnimation { property: "y"; duration: 300 } }
    }
    Rectangle {
        objectName: "faded"; width: 20; height: 20; y: 80
        NumberAnimation on opacity { running: scene.moved; from: 1; to: 0.25; duration: 300 }
    }
    Rectangle {
        width: 20; height: 20; y: 120
        SequentialAnimation on rotation {
            objectName: "pulse"; loops: Animation.Infinite
            NumberAnimation { to: 30; duration: 100 }
            NumberAnimation { to: 0; duration: 100 }
        }
    }
}
)",
                                        {}, QSize(400, 300));
    ASSERT_NE(root, nullptr);
    // The looping pulse is already running, yet it is left out, so nothing is listed before
    // `moved` changes.
    EXPECT_EQ(QmlHarness::runningAnimations(root).join(u',').toStdString(), "")
        << "the pulse never ends, so it is not waited for";

    root->setProperty("moved", true);
    // Setting `moved` starts the Behavior's slide, the state's transition and the opacity
    // animation, which makes three that will end.
    EXPECT_EQ(QmlHarness::runningAnimations(root).size(), 3)
        << QmlHarness::runningAnimations(root).join(u',').toStdString();
    ASSERT_TRUE(harness.waitForAnimations());
    EXPECT_EQ(harness.find(QStringLiteral("behaved"))->x(), 200);
    EXPECT_EQ(harness.find(QStringLiteral("stated"))->y(), 140);
    // Each animation must have reached its target value exactly, not merely stopped.
    EXPECT_EQ(harness.find(QStringLiteral("faded"))->opacity(), 0.25);
    EXPECT_EQ(QmlHarness::runningAnimations(root).join(u',').toStdString(), "");
}

// A Loader that lets its item go gives it up for deletion. Once the harness settles, a name finds the item on show,
// never the one given up: that one has left the window, and its layouts are never placed again.
TEST(QmlHarnessTest, FindsTheShownItemNotOneAViewGaveUp)
{
    QmlHarness harness;
    QQuickItem* root = harness.loadText(R"(
import QtQuick
Item {
    property bool leaving: false
    Loader { active: !parent.leaving; sourceComponent: Text { objectName: "shown"; text: "leaving" } }
    Loader { sourceComponent: Text { objectName: "shown"; text: "staying" } }
}
)");
    ASSERT_NE(root, nullptr);
    // Deactivating the first Loader releases its "shown" Text. After `settle` deletes it, the name
    // can only find the second Loader's item.
    root->setProperty("leaving", true);
    harness.settle();
    QQuickItem* shown = harness.find(QStringLiteral("shown"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("text").toString(), QStringLiteral("staying"));
    // The found item must belong to the harness's window, not to one left detached.
    EXPECT_EQ(shown->window(), harness.window());
}

// A text in a layout wraps anew when the window narrows; read after layOut(), its line count is the narrow one.
TEST(QmlHarnessTest, LaysTheWindowOutBeforeATextIsRead)
{
    QmlHarness harness;
    harness.loadText(R"(
import QtQuick
import QtQuick.Layouts
RowLayout {
    Text {
        objectName: "wrapped"; Layout.fillWidth: true; wrapMode: Text.Wrap; font.pixelSize: 20
        text: "one two three four five six seven eight nine ten"
    }
}
)",
                     {}, QSize(800, 100));
    QQuickItem* text = harness.find(QStringLiteral("wrapped"));
    ASSERT_NE(text, nullptr);
    // At 800 wide the sentence fits on one line.
    EXPECT_EQ(text->property("lineCount").toInt(), 1);
    harness.window()->resize(200, 100);
    // Without `layOut` the RowLayout would not yet have narrowed the text, and the line count
    // would still be the wide one.
    harness.layOut();
    EXPECT_GT(text->property("lineCount").toInt(), 2);
}

} // namespace
} // namespace tallyhoop::test
