/*
 * Drives the real AccountToolbarItem QML component inside a toolbar with simulated clicks, and
 * reads its label, symbol and menu state from items found by object name. The harness loads inline
 * QML whose aliases bind the component to a fixture's account and preferences and to a window
 * controller with a minimal settings window. After each click the harness settles, so bindings and
 * popups have caught up before the next check. A screenshot is taken of each visible state.
 */
#include "AccountFixture.h"
#include "QmlHarness.h"
#include "app/WindowController.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace tallyhoop::test {
namespace {

// The toolbar's account button in a toolbar, driven by clicks, against a real account.
class AccountToolbarViewTest : public ::testing::Test
{
protected:
    AccountToolbarViewTest()
    {
        windows.declare({.id = QLatin1String(WindowController::kSettings),
                         .title = QStringLiteral("Settings"),
                         .shellSource = QStringLiteral("import QtQuick\nWindow { width: 320; height: 200 }\n"),
                         .rootSource = QStringLiteral("import QtQuick\nItem {}\n")});
    }
    ~AccountToolbarViewTest() override
    {
        for (QQuickWindow* window : windows.windows()) {
            delete window;
        }
    }

    // The account, preferences and window controller are handed in as initial values of the root's
    // alias properties. One settle after loading lets the bindings apply before the first check.
    void load(AccountFixture& fixture)
    {
        root = harness.loadText("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\n"
                                "import Tallyhoop.CloudUi\n"
                                "Item {\n"
                                "    property alias account: button.account\n"
                                "    property alias preferences: button.preferences\n"
                                "    property alias windows: button.windows\n"
                                "    ToolBar {\n"
                                "        width: parent.width\n"
                                "        RowLayout {\n"
                                "            anchors.fill: parent\n"
                                "            anchors.leftMargin: 8\n"
                                "            AccountToolbarItem { id: button }\n"
                                "            Item { Layout.fillWidth: true }\n"
                                "        }\n"
                                "    }\n"
                                "}\n",
                                {{QStringLiteral("account"), QVariant::fromValue(&fixture.account)},
                                 {QStringLiteral("preferences"), QVariant::fromValue(&fixture.preferences)},
                                 {QStringLiteral("windows"), QVariant::fromValue(&windows)}},
                                QSize(420, 300));
        ASSERT_NE(root, nullptr);
        harness.settle();
    }

    QQuickItem* item(const char* name) const { return harness.find(QLatin1String(name)); }
    QString label() const { return item("accountToolbarItem")->property("text").toString(); }
    QString symbol() const { return item("accountToolbarSymbol")->property("name").toString(); }
    bool menuOpen() const
    {
        // The menu is looked up with findObject rather than find, and its "opened" property tells
        // whether it is showing.
        return harness.findObject(QStringLiteral("accountToolbar.menu"))->property("opened").toBool();
    }
    // Fails this helper if the named item is missing, before clicking it.
    void click(const char* name)
    {
        ASSERT_NE(item(name), nullptr) << name;
        harness.click(item(name));
        harness.settle();
    }
    // Opening the menu can take several event-loop turns, so the helper waits until the menu
    // reports it is open.
    void openMenu()
    {
        click("accountToolbarItem");
        EXPECT_TRUE(waitUntil([this] { return menuOpen(); }));
        harness.settle();
    }
    // Picking an entry closes the menu, and the helper waits for that before the next check.
    void choose(const char* entry)
    {
        click(entry);
        EXPECT_TRUE(waitUntil([this] { return !menuOpen(); }));
        harness.settle();
    }
    // Every text in the loaded tree must be plain text; the list of rich texts must be empty.
    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(root), QStringList()); }

    // A separate engine for the windows the controller opens, declared before the controller that
    // takes it.
    QQmlEngine windowEngine;
    WindowController windows{windowEngine};
    QmlHarness harness;
    QQuickItem* root = nullptr;
};

// Signed out, a click opens the settings window instead of a menu. Signed in, the menu names the
// account and marks the local entry. Choosing the cloud stores it. Settings reuses the one window.
// Signing out keeps the stored "cloud".
TEST_F(AccountToolbarViewTest, SignInThenLocalThenCloudThenSignedOut)
{
    AccountFixture fixture;
    load(fixture);
    EXPECT_EQ(label(), QStringLiteral("Sign In"));
    EXPECT_EQ(symbol(), QStringLiteral("person.crop.circle"));
    harness.screenshot(QStringLiteral("toolbar-signed-out"));
    click("accountToolbarItem");
    ASSERT_EQ(windows.windows().size(), 1);
    EXPECT_EQ(windows.idOf(windows.windows().front()), QLatin1String(WindowController::kSettings));
    EXPECT_FALSE(menuOpen());

    fixture.signIn();
    harness.settle();
    EXPECT_EQ(label(), QStringLiteral("Local"));
    EXPECT_EQ(symbol(), QStringLiteral("person.crop.circle.badge.checkmark"));
    harness.screenshot(QStringLiteral("toolbar-local"));
    openMenu();
    EXPECT_EQ(item("accountToolbar.email")->property("text").toString(), QStringLiteral("teacher@school.org"));
    EXPECT_TRUE(item("accountToolbar.local")->isEnabled());
    EXPECT_TRUE(item("accountToolbar.local")->property("selected").toBool());
    expectPlainTexts();
    harness.screenshot(QStringLiteral("toolbar-menu-open"));
    choose("accountToolbar.cloud");
    EXPECT_EQ(fixture.storedMode(), QStringLiteral("cloud"));
    EXPECT_EQ(label(), QStringLiteral("Cloud"));
    EXPECT_EQ(symbol(), QStringLiteral("cloud.fill"));
    harness.screenshot(QStringLiteral("toolbar-cloud"));

    openMenu();
    choose("accountToolbar.settings");
    EXPECT_EQ(windows.windows().size(), 1) << "the open settings window is brought forward";
    openMenu();
    choose("accountToolbar.signOut");
    EXPECT_EQ(fixture.account.state(), AccountManager::SignInState::signedOut);
    EXPECT_EQ(label(), QStringLiteral("Sign In"));
    EXPECT_EQ(fixture.storedMode(), QStringLiteral("cloud"));
}

TEST_F(AccountToolbarViewTest, DistrictForcedCloud)
{
    // "true" as the argument value turns the policy on, just as "YES" does in the model tests.
    AccountFixture fixture({QStringLiteral("-district.requireCloudMode"), QStringLiteral("true")});
    load(fixture);
    fixture.signIn();
    harness.settle();
    EXPECT_EQ(label(), QStringLiteral("Cloud"));
    harness.screenshot(QStringLiteral("toolbar-district"));
    openMenu();
    EXPECT_FALSE(item("accountToolbar.local")->isEnabled());
    EXPECT_EQ(item("accountToolbar.local")->property("text").toString(),
              QStringLiteral("Local Network — managed by your district"));
    EXPECT_TRUE(item("accountToolbar.cloud")->property("selected").toBool());
    harness.screenshot(QStringLiteral("toolbar-district-menu-open"));
    // A plain click instead of choose, so the test does not wait for the menu to close. Clicking
    // the locked entry stores nothing and the label stays "Cloud".
    click("accountToolbar.local");
    EXPECT_EQ(fixture.storedMode(), QString());
    EXPECT_EQ(label(), QStringLiteral("Cloud"));
}

} // namespace
} // namespace tallyhoop::test
