/*
 * Tests for walkKeys and for the key guard that the harness keeps. The first tests build a QML
 * scene with scene(), place it in a window of their own with show(), walk it, and check which
 * KeyWalk list names each fault and with what words. The tests after them load scenes through
 * QmlHarness under a fake gtest reporter, so the failures the harness raises as a screen closes,
 * or after a key is pressed, are caught as messages and checked rather than failing the test.
 * guardFindings holds the load, focus, press and settle steps that the shortcut and menu cases
 * share.
 */
#include "KeyReach.h"
#include "KeyPlace.h"
#include "QmlHarness.h"

#include <QQmlComponent>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace tallyhoop::test {
namespace {

// A push button as the app's are: Tab reaches it, Return presses it.
const QByteArray kKeyButton = R"(
    component KeyButton: Button {
        focusPolicy: Qt.TabFocus
        Keys.onReturnPressed: clicked()
    }
)";

// Wraps a body in a root Item with id root and a clicks counter that the scenes' handlers bump,
// and puts KeyButton ahead of the body so the body can use it. For example, scene("X") gives
// "import QtQuick\nimport QtQuick.Controls\nItem {\n    id: root\n    property int clicks: 0\n"
// followed by the component, then X, then "\n}\n".
QByteArray scene(const QByteArray& body)
{
    return "import QtQuick\nimport QtQuick.Controls\nItem {\n    id: root\n    property int clicks: 0\n" + kKeyButton +
           body + "\n}\n";
}

// A window of its own, outside the harness's walk as it closes: the scenes here are meant to fail it.
class KeyReachTest : public ::testing::Test
{
protected:
    // Builds the scene with the harness's engine and returns its root item, or null after adding a
    // failure when the QML does not compile, so callers assert that the result is not null.
    QQuickItem* show(const QByteArray& qml)
    {
        QQmlComponent component(&harness.engine());
        component.setData(qml, QUrl(QStringLiteral("qrc:/key-reach-test/scene.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(600, 400);
        item->setParent(window->contentItem());
        // setParent only hands over ownership; setParentItem is what puts the item in the window's
        // visual tree so it is drawn and takes keys.
        item->setParentItem(window->contentItem());
        // The scene fills the window, so items placed by x and y lie inside the area the walk can
        // see.
        item->setSize(QSizeF(600, 400));
        window->show();
        // EXPECT rather than ASSERT, so the item is still returned and the caller can go on even
        // if exposure timed out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return item;
    }

    // Null when no item in the window holds the keys.
    QQuickItem* focused() const { return window->activeFocusItem(); }

    // Supplies only the engine here; the window above is kept apart from it, so the closing walk
    // in the harness does not judge these scenes.
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(KeyReachTest, NamesEachWayTheKeysFail)
{
    // One fault scene: fault labels the trace, body is the QML placed after a working button, list
    // picks the KeyWalk list that should hold the finding, and named is the whole text expected
    // there.
    struct Case
    {
        const char* fault;
        QByteArray body;
        QStringList KeyWalk::*list;
        QString named;
    } cases[] = {
        {"a bare mouse area Tab never reaches",
         R"(MouseArea { objectName: "bareArea"; x: 200; width: 80; height: 40; onClicked: root.clicks++ })",
         &KeyWalk::withoutKeys, QStringLiteral("bareArea")},
        {"a button that takes Return ahead of the shortcuts and then does nothing with it",
         R"(Button { objectName: "deafButton"; x: 200; text: "Deaf"; focusPolicy: Qt.TabFocus
                     Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return })",
         &KeyWalk::deafToReturn, QStringLiteral("deafButton")},
        {"a text area that types Tab", R"(TextArea { objectName: "notes"; x: 200; width: 150; height: 60 })",
         &KeyWalk::traps, QStringLiteral("notes eats Tab")},
        {"a handler that swallows Tab",
         R"(TextField { objectName: "swallower"; x: 200; width: 150; Keys.onTabPressed: event => event.accepted = true })",
         &KeyWalk::traps, QStringLiteral("swallower keeps the keys")},
        {"a loop that leaves out the start",
         R"(KeyButton { id: loopA; objectName: "loopA"; y: 100; text: "A"; KeyNavigation.tab: loopB }
            KeyButton { id: loopB; objectName: "loopB"; y: 150; text: "B"; KeyNavigation.tab: loopC }
            KeyButton { id: loopC; objectName: "loopC"; y: 200; text: "C"; KeyNavigation.tab: loopB })",
         &KeyWalk::traps, QStringLiteral("Tab never comes back to first")},
        {"a field that swallows Shift+Tab",
         R"(TextField { objectName: "backStopper"; x: 200; width: 150; Keys.onBacktabPressed: event => event.accepted = true })",
         &KeyWalk::traps, QStringLiteral("backStopper keeps the keys on Shift+Tab")},
        {"Shift+Tab jumping past a stop Tab makes",
         R"(KeyButton { objectName: "skipped"; x: 200; text: "S" }
            KeyButton { objectName: "jumper"; x: 300; text: "J"
                        Keys.onBacktabPressed: event => parent.children[0].forceActiveFocus(Qt.BacktabFocusReason) })",
         &KeyWalk::traps, QStringLiteral("Shift+Tab never stops on skipped")},
        {"a stop that shows no ring",
         R"(Rectangle { objectName: "ringless"; x: 200; width: 40; height: 30; activeFocusOnTab: true })",
         &KeyWalk::unseen, QStringLiteral("ringless holds the keys with no ring")},
        {"a stop Tab reaches below the fold of a list that never scrolls to it",
         R"(Flickable { x: 200; width: 100; height: 40; clip: true; contentHeight: 400
                        KeyButton { objectName: "belowFold"; y: 200; text: "Below" } })",
         &KeyWalk::unseen, QStringLiteral("belowFold holds the keys out of view")},
    };
    for (const Case& test : cases) {
        // Prefixes every failure in this pass with the fault's description, so a failing case can
        // be told apart inside the loop.
        SCOPED_TRACE(test.fault);
        // The fault stands after a button that works, so the walk meets it on its way round.
        ASSERT_NE(show(scene(R"(KeyButton { objectName: "first"; text: "First" })" + QByteArray("\n") + test.body)),
                  nullptr);
        const KeyWalk walk = walkKeys(window.get());
        // The list is joined with spaces and compared whole, so it must hold exactly the one
        // expected entry. In the loop case, Tab goes from first to loopA, then B, C, B, C and
        // never back to first, which gives "Tab never comes back to first".
        EXPECT_EQ((walk.*test.list).join(u' ').toStdString(), test.named.toStdString())
            << walk.describe().toStdString();
        // Exactly one finding across the four lists, so the working button ahead of the fault adds
        // nothing and the fault is not also reported under another kind.
        EXPECT_EQ(walk.withoutKeys.size() + walk.deafToReturn.size() + walk.traps.size() + walk.unseen.size(), 1)
            << "the fault alone is found:\n"
            << walk.describe().toStdString();
        // The walk must still record first as a stop, which shows it got past the working button
        // before meeting the fault.
        EXPECT_TRUE(walk.stops.contains(QStringLiteral("first"))) << walk.stops.join(u' ').toStdString();
    }
}

TEST_F(KeyReachTest, AScreenTheKeysWorkWholePassesAndIsLeftAsItWas)
{
    // Each part of this screen answers the keys in its own way (a field, a button, a focus scope,
    // a list, an arrow group, a switch), and the walk has to find nothing wrong with any of them.
    QQuickItem* root = show(scene(R"(
    Column {
        spacing: 4
        TextField { id: name; objectName: "name"; width: 200 }
        KeyButton { objectName: "save"; text: "Save"; onClicked: root.clicks++ }
        // The keys land on the box around the mouse area, which answers Return itself.
        FocusScope {
            objectName: "row"; width: 200; height: 30; activeFocusOnTab: true
            Keys.onReturnPressed: root.clicks++
            MouseArea { anchors.fill: parent; onClicked: root.clicks++ }
            Rectangle { objectName: "focusRing"; anchors.fill: parent; visible: parent.activeFocus }
        }
        // Tab gives the keys to the list, which hands them to its current row: every row is reached.
        ListView {
            objectName: "list"; width: 200; height: 60; activeFocusOnTab: true
            model: 3
            delegate: Rectangle {
                objectName: "listRow" + index; width: 200; height: 20; TapHandler {}
                Rectangle { objectName: "focusRing"; anchors.fill: parent; visible: parent.activeFocus }
            }
        }
        // A group whose items the arrows walk: only the one holding the keys is a Tab stop.
        Row {
            id: tiles
            Repeater {
                model: 3
                AbstractButton {
                    required property int index
                    readonly property Item arrowKeysGroup: tiles
                    objectName: "tile" + index; width: 40; height: 30
                    focusPolicy: index === 1 ? Qt.TabFocus : Qt.NoFocus
                    Keys.onReturnPressed: clicked()
                    MouseArea { anchors.fill: parent; onClicked: parent.clicked() }
                }
            }
        }
        Switch { objectName: "toggle" }
        Component.onCompleted: name.forceActiveFocus()
    }
)"));
    ASSERT_NE(root, nullptr);
    // Activating the window and waiting for it makes the focus item and its focusReason real
    // before they are recorded.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_NE(focused(), nullptr);
    const int reason = focused()->property("focusReason").toInt();
    const KeyWalk walk = walkKeys(window.get());
    EXPECT_TRUE(walk.clean()) << walk.describe().toStdString();
    // The keys start on name through Component.onCompleted, so the first Tab lands on save and the
    // walk ends back on name. There are six stops: the list appears as its current row listRow0,
    // and the arrow group appears as tile1, its only Tab stop.
    EXPECT_EQ(walk.stops.join(u' ').toStdString(), "save row listRow0 tile1 toggle name")
        << "Tab came round from the field that had the keys";
    // Return was pressed on save, row and tile1, each of which bumps clicks when it really fires,
    // so a count of 0 shows that their effects were muted.
    EXPECT_EQ(root->property("clicks").toInt(), 0) << "what a press would do to the screen is muted";
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->objectName().toStdString(), "name") << "the keys went back where they were";
    EXPECT_EQ(focused()->property("focusReason").toInt(), reason) << "and for the reason they were there";
}

// Scrolled out of sight, a long list's rows are destroyed, and made anew as Tab brings them back: the walk knows the
// first stop by its place when the keys come round to another item standing there, and counts that item reached.
TEST_F(KeyReachTest, AStopMadeAnewInItsPlaceStillComesRound)
{
    // Each time later takes the keys, the Loader is switched off and on again, which destroys
    // remade and builds a fresh one in the same place. The walk then has to recognise that fresh
    // item as its first stop.
    ASSERT_NE(show(scene(R"(
    Loader { id: again; sourceComponent: KeyButton { objectName: "remade"; text: "Remade" } }
    KeyButton {
        objectName: "later"; y: 50; text: "Later"
        onActiveFocusChanged: if (activeFocus) { again.active = false; again.active = true }
    }
)")),
              nullptr);
    const KeyWalk walk = walkKeys(window.get());
    // Clean means the walk did not report "Tab never comes back", even though the item it started
    // from no longer exists.
    EXPECT_TRUE(walk.clean()) << walk.describe().toStdString();
    EXPECT_EQ(walk.stops.join(u' ').toStdString(), "remade later");
}

TEST_F(KeyReachTest, TheArrowsReachOnlyTheItemsThatSaySo)
{
    ASSERT_NE(show(scene(R"(
    KeyButton { objectName: "first"; text: "First" }
    Item {
        id: board
        y: 60; width: 300; height: 100
        // Not one of the group's items: the arrows never reach it.
        MouseArea { objectName: "stray"; width: 40; height: 40; onClicked: root.clicks++ }
        Row {
            x: 50
            Repeater {
                model: 2
                AbstractButton {
                    required property int index
                    readonly property Item arrowKeysGroup: board
                    objectName: "tile" + index; width: 40; height: 30
                    focusPolicy: index === 0 ? Qt.TabFocus : Qt.NoFocus
                    Keys.onReturnPressed: clicked()
                }
            }
        }
    }
    // A group with no Tab stop at all: the arrows have nowhere to start.
    Row {
        id: shut
        y: 200
        Repeater {
            model: 2
            AbstractButton {
                required property int index
                readonly property Item arrowKeysGroup: shut
                objectName: "shut" + index; width: 40; height: 30
                focusPolicy: Qt.NoFocus
            }
        }
    }
)")),
              nullptr);
    const KeyWalk walk = walkKeys(window.get());
    // stray sits inside board but does not name board as its arrowKeysGroup, so it is listed.
    // shut0 and shut1 are listed because their group has no Tab stop to start from. tile1 is not
    // listed: it shares a group with tile0, which is a Tab stop.
    EXPECT_EQ(walk.withoutKeys.join(u' ').toStdString(), "stray shut0 shut1");
    EXPECT_TRUE(walk.traps.isEmpty() && walk.deafToReturn.isEmpty()) << walk.describe().toStdString();
}

TEST_F(KeyReachTest, AnOpenModalPopupIsAllThatTakesClicks)
{
    // Builds a modal popup with focus true over a bare mouse area, so the walk has to ignore
    // everything under the popup and walk only what is inside it.
    QQuickItem* root = show(scene(R"(
    // Under the popup: a click never reaches it while the popup is open.
    MouseArea { objectName: "under"; width: 100; height: 100 }
    Popup {
        objectName: "sheet"
        modal: true
        focus: true
        x: 150; y: 100; width: 300; height: 200
        Column {
            KeyButton { objectName: "cancel"; text: "Cancel" }
            KeyButton { objectName: "confirm"; text: "Confirm"; onClicked: root.clicks++ }
            MouseArea { objectName: "inside"; width: 50; height: 20 }
        }
    }
)"));
    ASSERT_NE(root, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QObject* sheet = root->findChild<QObject*>(QStringLiteral("sheet"));
    ASSERT_NE(sheet, nullptr);
    // The popup is opened through its invokable open method.
    QMetaObject::invokeMethod(sheet, "open");
    // Waits until the popup reports that it is opened before walking it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    const KeyWalk walk = walkKeys(window.get());
    // Only the popup's own bare mouse area is listed. under is left out because, while the modal
    // popup is open, only the popup takes clicks.
    EXPECT_EQ(walk.withoutKeys.join(u' ').toStdString(), "inside");
    // With the keys inside the popup, only the popup is walked, so its two buttons are the only
    // stops.
    EXPECT_EQ(walk.stops.join(u' ').toStdString(), "cancel confirm");
    EXPECT_TRUE(walk.traps.isEmpty() && walk.deafToReturn.isEmpty()) << walk.describe().toStdString();
}

// The harness walks every screen as it closes and fails the test with one message naming each finding.
TEST(KeyReachHarnessTest, AScreenTheKeysFailFailsTheTestAsItCloses)
{
    ::testing::TestPartResultArray failures;
    {
        // Catches this thread's failures into failures instead of failing this test. The harness
        // is declared after the reporter, so it is destroyed first, and the closing walk it runs
        // then reports to the reporter.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QmlHarness harness;
        harness.loadText(scene(R"(
    Column {
        KeyButton { objectName: "fine"; text: "Fine" }
        MouseArea { objectName: "bareArea"; width: 80; height: 40 }
        Button { objectName: "deafButton"; text: "Deaf"; focusPolicy: Qt.TabFocus
                 Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return }
        TextArea { objectName: "notes"; width: 150; height: 60 }
    }
)"));
    }
    // The three faults must come as a single failure, and the loop below checks that the one
    // message names each of them.
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    for (const char* named : {"bareArea", "deafButton", "notes eats Tab"}) {
        EXPECT_NE(message.find(named), std::string::npos) << named << " in: " << message;
    }
}

// Every key a view test presses is guarded: once the screen settles, the keys are on a control a teacher can see.
TEST(KeyGuardTest, AKeyThatLeavesTheKeysNowhereFailsTheTest)
{
    // key labels the trace, onReturn is JavaScript spliced into the Return handler of acting,
    // closesOnPurpose makes the harness let the keys leave, and failure is the text the guard's
    // message must contain, or null when nothing should be found.
    struct Case
    {
        const char* key;
        QByteArray onReturn;
        bool closesOnPurpose;
        const char* failure;
    } cases[] = {
        {"hides the button that has them", "visible = false", false, "holds the keys but is not shown"},
        {"gives them to the screen's bare root", "root.forceActiveFocus()", false, "bare root"},
        {"gives them to an item Tab never stops on", "bare.forceActiveFocus()", false, "no control Tab stops on"},
        {"disables the button that has them", "enabled = false", false, "no item holds the keys"},
        {"gives them to a button below the fold", "hidden.forceActiveFocus(Qt.TabFocusReason)", false, "out of view"},
        {"gives them to a control without its ring", "ringless.forceActiveFocus()", false, "with no ring"},
        {"moves them on to the next button", "next.forceActiveFocus(Qt.TabFocusReason)", false, nullptr},
        {"closes the screen on purpose", "visible = false", true, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            QmlHarness harness;
            QQuickItem* root = harness.loadText(scene(R"(
    Item { id: bare; objectName: "bare"; width: 10; height: 10 }
    Column {
        KeyButton { objectName: "acting"; text: "Act"; Keys.onReturnPressed: )" +
                                                      test.onReturn + R"( }
        KeyButton { id: next; objectName: "next"; text: "Next" }
        Rectangle { id: ringless; objectName: "ringless"; width: 40; height: 30; activeFocusOnTab: true }
        Flickable {
            width: 100; height: 40; clip: true; contentHeight: 400
            KeyButton { id: hidden; objectName: "belowFold"; y: 200; text: "Below" }
        }
    }
)"),
                                                {}, QSize(400, 300));
            ASSERT_NE(root, nullptr);
            harness.find(QStringLiteral("acting"))->forceActiveFocus(Qt::TabFocusReason);
            if (test.closesOnPurpose) {
                // The case that closes the screen on purpose tells the harness so before the key
                // is pressed, and no finding is expected from it.
                harness.keysMayLeave();
            }
            QTest::keyClick(harness.window(), Qt::Key_Return);
            // Lets the screen settle after the press, since the guard judges where the keys are
            // once the screen has settled.
            harness.settle();
            // The screen's own walk as it closes is not what this test is about.
            harness.takeWarnings();
            harness.find(QStringLiteral("next"))->forceActiveFocus(Qt::TabFocusReason);
        }
        QStringList guarded;
        // Only messages that contain "after the keys" count as the guard's findings; anything else
        // the harness reports is ignored.
        for (int index = 0; index < failures.size(); ++index) {
            const QString message = QString::fromStdString(failures.GetTestPartResult(index).message());
            if (message.contains(QStringLiteral("after the keys"))) {
                guarded.append(message);
            }
        }
        if (test.failure) {
            // One guard finding that carries the expected words and names the key. For example,
            // disabling acting leaves no item holding the keys, which gives "no item holds the
            // keys".
            ASSERT_EQ(guarded.size(), 1) << guarded.join(u'\n').toStdString();
            EXPECT_TRUE(guarded.first().contains(QLatin1String(test.failure))) << guarded.first().toStdString();
            EXPECT_TRUE(guarded.first().contains(QLatin1String("Return"))) << "the key is named";
        } else {
            EXPECT_TRUE(guarded.isEmpty()) << guarded.join(u'\n').toStdString();
        }
    }
}

// The guard's findings after `press`, in a screen of `body`, with the keys first on the control named "start".
QStringList guardFindings(const QByteArray& body, const std::function<void(QQuickWindow*)>& press)
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QmlHarness harness;
        // A scene that fails to load returns one note in place of the guard's findings.
        if (!harness.loadText(scene(body), {}, QSize(400, 300))) {
            return {QStringLiteral("the scene did not load")};
        }
        // Gives the keys to the control named start and settles, so the guard judges only what
        // press changes.
        harness.find(QStringLiteral("start"))->forceActiveFocus(Qt::TabFocusReason);
        harness.settle();
        press(harness.window());
        harness.settle();
        harness.takeWarnings();
        // Called only after the press and the settle that follows it.
        harness.keysMayLeave();
    }
    QStringList guarded;
    // Keeps only the messages that contain "after the keys", just as the key guard test above
    // does.
    for (int index = 0; index < failures.size(); ++index) {
        const QString message = QString::fromStdString(failures.GetTestPartResult(index).message());
        if (message.contains(QStringLiteral("after the keys"))) {
            guarded.append(message);
        }
    }
    return guarded;
}

// A key a shortcut takes (a game key, a default action) never reaches the window as a key press; the guard looks
// after it all the same, and names it.
TEST(KeyGuardTest, AKeyAShortcutTakesIsGuardedAndNamed)
{
    // sequence is spliced into the Shortcut, key and modifiers are what is clicked, and named is
    // how the guard's message must name the key. For example, Key_E with ControlModifier must be
    // named "Ctrl+E".
    const struct
    {
        const char* sequence;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* named;
    } cases[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, "Space"},
        {"Right", Qt::Key_Right, Qt::NoModifier, "Right"},
        {"Return", Qt::Key_Return, Qt::NoModifier, "Return"},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, "Ctrl+E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        // The Shortcut moves the keys onto the bare root. Because start sets accepted to false in
        // Keys.onShortcutOverride, the key goes to the shortcut rather than to the button.
        const QStringList found = guardFindings(
            R"(
    Shortcut { sequence: ")" +
                QByteArray(c.sequence) +
                R"("; onActivated: root.forceActiveFocus() }
    KeyButton { objectName: "start"; text: "Start"; Keys.onShortcutOverride: event => event.accepted = false }
)",
            [&](QQuickWindow* window) { QTest::keyClick(window, c.key, c.modifiers); });
        // One finding, which names both the bare root and the key, even though the key never
        // reaches the window as a key press.
        ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
        EXPECT_TRUE(found.first().contains(QStringLiteral("bare root"))) << found.first().toStdString();
        EXPECT_TRUE(found.first().contains(QLatin1String(c.named))) << found.first().toStdString();
    }
}

// An open menu holds the keys on an entry it highlights. One with nothing to choose may hold them itself; one with an
// entry to choose and none highlighted leaves Return choosing nothing, and fails.
TEST(KeyGuardTest, AMenuHoldsTheKeysItselfOnlyWithNothingToChoose)
{
    // With false, both menu entries are disabled and the menu has nothing to choose. With true,
    // the first entry can be chosen.
    for (const bool entryEnabled : {false, true}) {
        SCOPED_TRACE(entryEnabled ? "an entry to choose" : "nothing to choose");
        const QStringList found = guardFindings(
            R"(
    Shortcut { sequence: "M"; onActivated: menu.open() }
    KeyButton { objectName: "start"; text: "Start" }
    Menu {
        id: menu
        MenuItem { text: "First"; enabled: )" +
                QByteArray(entryEnabled ? "true" : "false") + R"( }
        MenuItem { text: "Second"; enabled: false }
    }
)",
            [](QQuickWindow* window) { QTest::keyClick(window, Qt::Key_M); });
        // With nothing to choose, there are no findings. With an entry to choose, there is exactly
        // one.
        EXPECT_EQ(found.size(), entryEnabled ? 1 : 0) << found.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace tallyhoop::test
