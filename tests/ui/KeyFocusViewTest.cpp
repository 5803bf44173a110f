#include "QmlHarness.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// A pane with a field and a plain item, a button outside it, and a popup with a field of its own.
const QByteArray kScreen = R"qml(
import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

Item {
    Column {
        id: pane
        TextField { id: field; objectName: "field" }
        Item { id: plain; objectName: "plain"; width: 10; height: 10 }
    }
    PlainButton { id: button; objectName: "button"; y: 200; text: "Elsewhere" }
    Popup {
        id: popup
        objectName: "popup"
        contentItem: TextField { id: popupField; objectName: "popupField" }
    }
}
)qml";

class KeyFocusViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(harness.loadText(kScreen, {}, QSize(400, 300)), nullptr); }

    QVariant run(const QString& script) { return harness.evaluate(script); }
    bool check(const QString& script) { return run(script).toBool(); }

    QmlHarness harness;
};

TEST_F(KeyFocusViewTest, HoldsIsTrueOnlyForWhatTheKeysAreOnOrInside)
{
    run(QStringLiteral("field.forceActiveFocus(Qt.TabFocusReason)"));
    ASSERT_TRUE(check(QStringLiteral("field.activeFocus")));

    const struct
    {
        const char* script;
        bool expected;
    } cases[] = {
        {"KeyFocus.holds(field)", true}, // the item with the keys itself
        {"KeyFocus.holds(pane)", true},  // a container around it
        {"KeyFocus.holds(button)", false},
        {"KeyFocus.holds(plain)", false}, // a sibling in the same container
        {"KeyFocus.holds(null)", false},
        {"KeyFocus.within(plain, pane)", true},
        {"KeyFocus.within(pane, plain)", false},
        {"KeyFocus.within(plain, null)", false}, // a popup with no content item yet
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(check(QString::fromLatin1(testCase.script)), testCase.expected) << testCase.script;
    }
}

TEST_F(KeyFocusViewTest, InsidePopupTellsAPopupsItemsFromTheScreens)
{
    run(QStringLiteral("popup.open()"));
    ASSERT_TRUE(waitUntil([this] { return check(QStringLiteral("popup.opened")); }));

    EXPECT_TRUE(check(QStringLiteral("KeyFocus.insidePopup(popupField)")));
    EXPECT_FALSE(check(QStringLiteral("KeyFocus.insidePopup(field)")));
    EXPECT_FALSE(check(QStringLiteral("KeyFocus.insidePopup(button)")));
    EXPECT_FALSE(check(QStringLiteral("KeyFocus.insidePopup(null)")));

    run(QStringLiteral("popup.close()"));
    ASSERT_TRUE(waitUntil([this] { return !check(QStringLiteral("popup.visible")); }));
}

// A control that has the keys already keeps the reason it got them for: forcing the focus again does not show its
// ring, giving the keys does.
TEST_F(KeyFocusViewTest, GiveShowsTheRingOnAControlThatHasTheKeysAlready)
{
    run(QStringLiteral("button.forceActiveFocus(Qt.OtherFocusReason)"));
    run(QStringLiteral("button.forceActiveFocus(Qt.TabFocusReason)"));
    ASSERT_TRUE(check(QStringLiteral("button.activeFocus")));
    ASSERT_FALSE(check(QStringLiteral("button.visualFocus")));

    run(QStringLiteral("KeyFocus.give(button, Qt.TabFocusReason)"));
    EXPECT_TRUE(check(QStringLiteral("button.visualFocus")));

    run(QStringLiteral("KeyFocus.give(button, Qt.OtherFocusReason)"));
    EXPECT_TRUE(check(QStringLiteral("button.activeFocus")));
    EXPECT_FALSE(check(QStringLiteral("button.visualFocus")));
}

// An item that is no control has no reason to be told, and takes the keys without a warning.
TEST_F(KeyFocusViewTest, GiveToAPlainItemMovesTheKeysWithoutAWarning)
{
    run(QStringLiteral("KeyFocus.give(plain, Qt.TabFocusReason)"));
    EXPECT_TRUE(check(QStringLiteral("plain.activeFocus")));
    EXPECT_TRUE(harness.takeWarnings().isEmpty());
}

} // namespace
} // namespace tallyhoop::test
