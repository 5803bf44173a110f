/*
 * Checks the toolbar's account button model as the account goes from signed out through the code
 * request to signed in. It covers the button's title, symbol and help text, the menu entries, and
 * the mode choice the button stores. Settings open through a real window controller, and a
 * district policy from the launch arguments overrides the stored choice and locks the local entry.
 */
#include "cloudui/AccountToolbarModel.h"
#include "AccountFixture.h"
#include "support/BuildInfo.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using State = AccountManager::SignInState;

// The toolbar's account button over a real account and real preferences, with a window controller that can open
// the settings window.
class AccountToolbarTest : public ::testing::Test, public AccountFixture
{
protected:
    // The settings window is declared with a minimal QML shell, so openSettings creates a real
    // window that settingsWindows can count.
    explicit AccountToolbarTest(const QStringList& launchArguments = {}) : AccountFixture(launchArguments)
    {
        windows.declare({.id = QLatin1String(WindowController::kSettings),
                         .title = QStringLiteral("Settings"),
                         .shellSource = QStringLiteral("import QtQuick\nWindow { width: 320; height: 200 }\n"),
                         .rootSource = QStringLiteral("import QtQuick\nItem {}\n")});
        toolbar.setAccount(&account);
        toolbar.setPreferences(&preferences);
        toolbar.setWindows(&windows);
    }
    // Deletes every window the controller opened during the test.
    ~AccountToolbarTest() override
    {
        for (QQuickWindow* window : windows.windows()) {
            delete window;
        }
    }

    // Counts only windows whose id is the settings id. A result of 1 after repeated openSettings
    // calls shows the open window is reused.
    int settingsWindows() const
    {
        int n = 0;
        for (QQuickWindow* window : windows.windows()) {
            n += windows.idOf(window) == QLatin1String(WindowController::kSettings) ? 1 : 0;
        }
        return n;
    }

    // Declared before the controller, which takes the engine in its initialiser.
    QQmlEngine engine;
    WindowController windows{engine};
    AccountToolbarModel toolbar;
};

class DistrictToolbarTest : public AccountToolbarTest
{
protected:
    DistrictToolbarTest() : AccountToolbarTest({QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")}) {}
};

TEST_F(AccountToolbarTest, SignedOutOrWaitingForACodeItIsTheSignInButtonThatOpensTheSettings)
{
    // The same checks run twice, first signed out and then with a code requested. The second
    // openSettings still finds one window, and the open code request is left as it was.
    for (const bool waiting : {false, true}) {
        if (waiting) {
            toCodeStep();
        }
        EXPECT_FALSE(toolbar.showsMenu()) << waiting;
        EXPECT_EQ(toolbar.title(), QStringLiteral("Sign In"));
        EXPECT_EQ(toolbar.symbol(), QStringLiteral("person.crop.circle"));
        EXPECT_EQ(toolbar.help(), QStringLiteral("Sign in to Tallyhoop Cloud — students join from anywhere, even on "
                                                 "networks that block local connections"));
        toolbar.openSettings();
        EXPECT_EQ(settingsWindows(), 1) << "opened once, then brought to the front";
    }
    EXPECT_EQ(account.state(), State::codeRequested) << "the settings continue the open code request";
}

// Signed in with nothing stored, the button shows "Local". Choosing the cloud stores "cloud" and
// choosing local stores "direct", and each change updates the title, symbol and help text.
TEST_F(AccountToolbarTest, SignedInTheMenuNamesTheAccountAndSwitchesToTheCloud)
{
    QSignalSpy changed(&toolbar, &AccountToolbarModel::changed);
    signIn();
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(toolbar.showsMenu());
    EXPECT_EQ(toolbar.accountEmail(), QStringLiteral("teacher@school.org"));
    EXPECT_EQ(toolbar.title(), QStringLiteral("Local"));
    EXPECT_EQ(toolbar.symbol(), QStringLiteral("person.crop.circle.badge.checkmark"));
    EXPECT_EQ(toolbar.help(), QStringLiteral("Signed in to Tallyhoop Cloud — hosting on the local network"));
    EXPECT_EQ(toolbar.localEntryTitle(), QStringLiteral("Local Network"));
    EXPECT_EQ(toolbar.localEntrySymbol(), QStringLiteral("wifi"));
    EXPECT_TRUE(toolbar.localEntryEnabled());
    EXPECT_FALSE(toolbar.cloudSelected());

    changed.clear();
    toolbar.choose(true);
    EXPECT_EQ(storedMode(), QStringLiteral("cloud"));
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(toolbar.cloudSelected());
    EXPECT_EQ(toolbar.title(), QStringLiteral("Cloud"));
    EXPECT_EQ(toolbar.symbol(), QStringLiteral("cloud.fill"));
    EXPECT_EQ(toolbar.help(), QStringLiteral("Tallyhoop Cloud — students join via ") + cloudHost());

    toolbar.choose(false);
    EXPECT_EQ(storedMode(), QStringLiteral("direct"));
    EXPECT_EQ(toolbar.title(), QStringLiteral("Local"));

    toolbar.openSettings();
    EXPECT_EQ(settingsWindows(), 1) << "Account Settings…";
}

// Sign-out happens at once and sends no request. The stored "cloud" stays, because only the
// settings tab sets it back.
TEST_F(AccountToolbarTest, SignOutSignsOutAtOnceAndLeavesTheStoredCloudChoice)
{
    signIn();
    toolbar.choose(true);
    const int requests = transport.count();
    toolbar.signOut();
    EXPECT_EQ(account.state(), State::signedOut) << "no confirmation, no round trip";
    EXPECT_EQ(transport.count(), requests);
    EXPECT_EQ(toolbar.title(), QStringLiteral("Sign In"));
    EXPECT_FALSE(toolbar.showsMenu());
    EXPECT_EQ(storedMode(), QStringLiteral("cloud")) << "only the settings tab moves it back";
}

// With nothing stored, preferences report direct while storedMode() is empty. The policy still
// shows the cloud, and neither choice writes anything.
TEST_F(DistrictToolbarTest, TheDistrictPolicyForcesTheCloudAndLocksTheLocalEntry)
{
    signIn();
    ASSERT_EQ(preferences.storedNetworkMode(), NetworkMode::direct);
    EXPECT_EQ(toolbar.title(), QStringLiteral("Cloud")) << "whatever is stored";
    EXPECT_EQ(toolbar.symbol(), QStringLiteral("cloud.fill"));
    EXPECT_TRUE(toolbar.cloudSelected());
    EXPECT_EQ(toolbar.help(), QStringLiteral("Tallyhoop Cloud — required by your district (managed setting)"));
    EXPECT_EQ(toolbar.localEntryTitle(), QStringLiteral("Local Network — managed by your district"));
    EXPECT_EQ(toolbar.localEntrySymbol(), QStringLiteral("lock"));
    EXPECT_FALSE(toolbar.localEntryEnabled());
    for (const bool cloud : {true, false}) {
        toolbar.choose(cloud);
        EXPECT_EQ(storedMode(), QString()) << "nothing is stored under the policy: " << cloud;
    }
}

} // namespace
} // namespace tallyhoop::test
