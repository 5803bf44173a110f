/*
 * Drives the QML SettingsView in a QmlHarness window with clicks and keys, over an AccountFixture.
 * The fixture's transport records each request it is given and replies only when the test calls
 * answer(), so every reply arrives just where a test places it. The fixture also carries the
 * scheduler behind the resend countdown and the preferences holding the stored hosting mode. A
 * second load on the same fixture shows a fresh view of the account state the first left. Tests
 * cover signing in and out, the hosting picker and its district lock, and where the keys rest.
 */
#include "AccountFixture.h"
#include "KeyPlace.h"
#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "support/BuildInfo.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The UI and CloudUi QML plugins are linked statically, and importing them this way lets the
// harness load Tallyhoop.CloudUi.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

// Every test loads the view at this size, and the sign-in test checks the width against it.
constexpr QSize kWindow{540, 470};

// The settings window's content on screen, driven by clicks and keys, against a real account manager.
class SettingsViewTest : public ::testing::Test
{
protected:
    // Gives the view the fixture's account manager and preferences. Loading again on the same
    // fixture builds a new view over the account state already reached. Shown while signed in, the
    // view sends an /api/auth/me request, which tests answer after load.
    void load(AccountFixture& fixture)
    {
        root = harness.load(QStringLiteral("Tallyhoop.CloudUi"), QStringLiteral("SettingsView"),
                            {{QStringLiteral("account"), QVariant::fromValue(&fixture.account)},
                             {QStringLiteral("preferences"), QVariant::fromValue(&fixture.preferences)}},
                            kWindow);
        ASSERT_NE(root, nullptr);
        harness.settle();
    }

    QQuickItem* item(const char* name) const { return harness.find(QLatin1String(name)); }
    bool shows(const char* name) const { return item(name) && item(name)->isVisible(); }
    bool enabled(const char* name) const { return item(name) && item(name)->isEnabled(); }
    QString text(const char* name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    // Asserts that the control is shown before clicking and names it in the failure; this view has
    // no page animations, so one settle follows.
    void click(const char* name)
    {
        ASSERT_TRUE(shows(name)) << name;
        harness.click(item(name));
        harness.settle();
    }
    // Key by key, as Qt Test types into a window.
    void typeKeys(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(harness.window(), c.toLatin1());
        }
        harness.settle();
    }
    // Clicks the field for focus first; typeKeys alone adds to whichever field already has focus,
    // as the sixth digit does.
    void type(const char* field, const QString& text)
    {
        click(field);
        typeKeys(text);
    }
    void pressReturn()
    {
        QTest::keyClick(harness.window(), Qt::Key_Return);
        harness.settle();
    }
    // Fails when any text under root is rich text, which matters for server messages that carry
    // markup, such as the tags in the 429 reply.
    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(root), QStringList()); }

    QmlHarness harness;
    QQuickItem* root = nullptr;
};

// The whole path from signed out to signed in and out again, with every reply given by hand
// through the fixture's transport.
TEST_F(SettingsViewTest, SignInFromEmailToAccountAndOut)
{
    AccountFixture fixture;
    load(fixture);
    EXPECT_EQ(fixture.transport.count(), 0) << "signed out: nothing to confirm";
    EXPECT_EQ(root->width(), 540);
    EXPECT_TRUE(shows("settings.emailBlock"));
    EXPECT_FALSE(shows("settings.codeBlock"));
    EXPECT_FALSE(shows("settings.accountBlock"));
    EXPECT_FALSE(enabled("settings.send")) << "empty field";
    EXPECT_FALSE(shows("settings.error"));
    EXPECT_EQ(text("settings.hosting.caption"),
              QStringLiteral("Students join over your classroom Wi-Fi. Sign in above to enable Tallyhoop Cloud."));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("settings-signed-out"));

    // Return in the empty field still asks, and the account's message shows.
    click("settings.email");
    pressReturn();
    EXPECT_EQ(text("settings.errorText"), QStringLiteral("Enter a valid email address."));
    EXPECT_TRUE(shows("settings.error"));

    // The request body carries the address lower-cased, while the field keeps the capitals as
    // typed.
    type("settings.email", QStringLiteral("Teacher@School.org"));
    EXPECT_TRUE(enabled("settings.send"));
    click("settings.send");
    EXPECT_TRUE(shows("settings.sendProgress"));
    EXPECT_FALSE(enabled("settings.send"));
    EXPECT_EQ(fixture.transport.last().body, QByteArray(R"({"email":"teacher@school.org"})"));
    // The 429 reply's error string becomes the error line as literal text, tags and all.
    fixture.transport.answer(429, R"({"error":"Too many requests <b>now</b>"})");
    harness.settle();
    EXPECT_EQ(text("settings.errorText"), QStringLiteral("Too many requests <b>now</b>"));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("settings-error-line"));

    // The error does not block another send, and a bare 200 moves the view to the code step.
    click("settings.send");
    fixture.transport.answer(200);
    harness.settle();
    EXPECT_TRUE(shows("settings.codeBlock"));
    EXPECT_FALSE(shows("settings.emailBlock"));
    EXPECT_EQ(text("settings.codeSent"), QStringLiteral("Code sent to teacher@school.org"));
    EXPECT_EQ(text("settings.resend"), QStringLiteral("Resend in 30s"));
    EXPECT_FALSE(enabled("settings.resend"));
    // Scheduler time only: 12 of the 30 s leaves 18 s.
    fixture.scheduler.advance(12s);
    harness.settle();
    EXPECT_EQ(text("settings.resend"), QStringLiteral("Resend in 18s"));
    EXPECT_FALSE(shows("settings.spamHint"));
    harness.screenshot(QStringLiteral("settings-code-requested-countdown"));

    // Verify stays disabled at five digits and enables at the sixth.
    type("settings.code", QStringLiteral("12345"));
    EXPECT_FALSE(enabled("settings.verify"));
    typeKeys(QStringLiteral("6"));
    EXPECT_TRUE(enabled("settings.verify"));

    // Another 18 s makes 12 + 18 = 30 s since the request, ending the countdown: Resend becomes
    // clickable and the spam hint appears.
    fixture.scheduler.advance(18s);
    harness.settle();
    EXPECT_TRUE(shows("settings.spamHint"));
    EXPECT_EQ(text("settings.resend"), QStringLiteral("Resend code"));
    EXPECT_TRUE(enabled("settings.resend"));
    harness.screenshot(QStringLiteral("settings-spam-hint"));

    click("settings.verify");
    EXPECT_TRUE(shows("settings.verifyProgress"));
    EXPECT_FALSE(enabled("settings.resend"));
    // Verifying takes two answers in order: the token reply, then the account reply from
    // /api/auth/me.
    fixture.transport.answer(200, R"({"token":"T"})");
    fixture.transport.answer(200, R"({"account":{"educator":true}})");
    harness.settle();
    EXPECT_TRUE(shows("settings.accountBlock"));
    EXPECT_EQ(text("settings.accountEmail"), QStringLiteral("teacher@school.org"));
    EXPECT_EQ(text("settings.hosting.caption"),
              QStringLiteral("Students join over your classroom Wi-Fi. Best for everyday classroom use."));

    // Cloud can be picked now, and the caption follows.
    click("settings.hosting.cloud");
    EXPECT_EQ(fixture.storedMode(), QStringLiteral("cloud"));
    EXPECT_TRUE(item("settings.hosting.cloud")->property("checked").toBool());
    EXPECT_TRUE(text("settings.hosting.caption").startsWith(QStringLiteral("Games run through ")));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("settings-signed-in"));

    click("settings.signOut");
    EXPECT_TRUE(shows("settings.emailBlock"));
    EXPECT_EQ(fixture.storedMode(), QStringLiteral("direct")) << "signing out while shown falls back";
    EXPECT_TRUE(item("settings.hosting.direct")->property("checked").toBool());
    EXPECT_EQ(text("settings.email"), QStringLiteral("Teacher@School.org"));
}

// The window opens with the keys on the first control of the sign-in step it shows (they went nowhere, and the
// letters typed before a Tab were lost): the e-mail field while signed out, the code field once a code was asked
// for. Signed in, they are on the hosting mode in force, with its ring, and never on "Sign Out", where they once
// opened and went after "Verify →" by Return, so that a second Return signed the teacher out. Whatever the step, the
// keys then move to the next step's first control when the one they were in goes: a code sent by Return in the
// field, "Back", signing in and out.
TEST_F(SettingsViewTest, TheKeysOpenOnTheFirstControlOfTheStepShown)
{
    AccountFixture fixture;
    load(fixture);
    KeyboardSteps teacher(harness);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.email"));
    teacher.type(QStringLiteral("Teacher@School.org"));
    EXPECT_EQ(text("settings.email"), QStringLiteral("Teacher@School.org"));
    // Return in the e-mail field sends the address, and the bare 200 moves both the step and the
    // keys on to the code field.
    teacher.press(Qt::Key_Return);
    fixture.transport.answer(200);
    harness.settle();
    ASSERT_TRUE(shows("settings.codeBlock"));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.code"));
    // Back, reached by Tab and pressed with Return, brings the keys back to the e-mail field with
    // the address kept.
    ASSERT_NE(teacher.tabTo(QStringLiteral("settings.back")), nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.email"));
    EXPECT_EQ(text("settings.email"), QStringLiteral("Teacher@School.org"));

    // toCodeStep puts the account straight into the code step, and the fresh view opens with the
    // keys in the code field.
    fixture.toCodeStep();
    load(fixture);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.code"));
    teacher.type(QStringLiteral("123456"));
    EXPECT_EQ(text("settings.code"), QStringLiteral("123456"));
    teacher.press(Qt::Key_Return);
    // A token reply, then an empty account reply, signs in.
    fixture.transport.answer(200, R"({"token":"T"})");
    fixture.transport.answer(200, "{}");
    harness.settle();
    ASSERT_TRUE(shows("settings.accountBlock"));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.hosting.direct"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("settings.hosting.direct")));
    // None of the three keys moves the mode off direct or signs out.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        teacher.press(key);
        EXPECT_TRUE(shows("settings.accountBlock")) << "still signed in";
        EXPECT_TRUE(item("settings.hosting.direct")->property("checked").toBool()) << "the mode in force kept";
    }

    // Storing cloud and loading again opens signed in on cloud; the answer is for the /api/auth/me
    // confirm the new view sends.
    fixture.preferences.setStoredNetworkMode(NetworkMode::cloud);
    load(fixture);
    fixture.transport.answer(200, "{}");
    harness.settle();
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.hosting.cloud"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("settings.hosting.cloud")));
    harness.screenshot(QStringLiteral("settings-opened-signed-in"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(shows("settings.accountBlock"));
    EXPECT_EQ(fixture.storedMode(), QStringLiteral("cloud"));
    // "Sign Out" is a Tab away, and the keys the teacher moved there press it.
    ASSERT_NE(teacher.tabTo(QStringLiteral("settings.signOut"), true), nullptr);
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(shows("settings.emailBlock"));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.email"));
}

// With the hosting mode locked by the district, signed in, the keys rest on the account's address, with its ring,
// rather than on a button that signs the teacher out (or on no control at all).
TEST_F(SettingsViewTest, SignedInUnderTheDistrictPolicyTheKeysStayOffTheSignOutButtons)
{
    // The fixture is built with these extra arguments, which put the hosting mode under the
    // district policy.
    AccountFixture fixture({QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")});
    fixture.signIn();
    load(fixture);
    // Answers the /api/auth/me confirm sent when the view is shown.
    fixture.transport.answer(200, "{}");
    harness.settle();
    ASSERT_TRUE(shows("settings.accountBlock"));
    KeyboardSteps teacher(harness);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.accountEmail"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("settings.accountEmail")));
    harness.screenshot(QStringLiteral("settings-district-lock-keys"));
    // Neither key does anything while the keys rest on the address.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        teacher.press(key);
        EXPECT_TRUE(shows("settings.accountBlock")) << "still signed in";
        EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.accountEmail"));
        EXPECT_EQ(text("settings.accountEmail"), QStringLiteral("teacher@school.org"));
    }
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("settings.signOut")) << "a Tab away";
}

// A held Return in a field acts once: its repeats sent the address again and again, and once the sent address brought
// the code field they verified an empty code there.
TEST_F(SettingsViewTest, AHeldReturnInAFieldActsOnce)
{
    AccountFixture fixture;
    load(fixture);
    type("settings.email", QStringLiteral("teacher@school.org"));
    // An auto-repeated Return, as a held key repeats after its first press.
    const auto repeatReturn = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QCoreApplication::sendEvent(harness.window(), &press);
        harness.settle();
    };
    QTest::keyPress(harness.window(), Qt::Key_Return);
    harness.settle();
    repeatReturn();
    repeatReturn();
    // Only the first press reached the transport.
    EXPECT_EQ(fixture.transport.count(), 1) << "the address sent once";
    fixture.transport.answer(200);
    harness.settle();
    ASSERT_TRUE(shows("settings.codeBlock"));
    ASSERT_TRUE(item("settings.code")->hasActiveFocus());
    // The code field now has focus and is empty, and these repeats must not send it.
    repeatReturn();
    repeatReturn();
    QTest::keyRelease(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(fixture.transport.count(), 1) << "no code sent";
    EXPECT_FALSE(shows("settings.error"));
}

// Cloud needs a sign-in: clicked while signed out, it stores no mode at all, so storedMode stays
// empty.
TEST_F(SettingsViewTest, PickingCloudSignedOutChangesNothing)
{
    AccountFixture fixture;
    load(fixture);
    click("settings.hosting.cloud");
    EXPECT_EQ(fixture.storedMode(), QString());
    EXPECT_TRUE(item("settings.hosting.direct")->property("checked").toBool());
    EXPECT_FALSE(item("settings.hosting.cloud")->property("checked").toBool());
}

// The field keeps leading spaces and capitals, while the request carries the address trimmed and
// lower-cased.
TEST_F(SettingsViewTest, BackReturnsToTheAddressAsTyped)
{
    AccountFixture fixture;
    load(fixture);
    type("settings.email", QStringLiteral("  Teacher@School.org"));
    pressReturn();
    fixture.transport.answer(200);
    harness.settle();
    type("settings.code", QStringLiteral("12"));
    // Two digits, sent by Return; the body's code is the field's text as it stands.
    pressReturn();
    EXPECT_EQ(fixture.transport.last().body, QByteArray(R"({"email":"teacher@school.org","code":"12"})"))
        << "Return verifies whatever the length";
    // A 401 reply reads as a wrong code, and the code field keeps its text.
    fixture.transport.answer(401, "{}");
    harness.settle();
    EXPECT_EQ(text("settings.errorText"), QStringLiteral("Wrong code. Check your email."));
    EXPECT_EQ(text("settings.code"), QStringLiteral("12"));
    click("settings.back");
    EXPECT_TRUE(shows("settings.emailBlock"));
    EXPECT_FALSE(shows("settings.error"));
    EXPECT_EQ(text("settings.email"), QStringLiteral("  Teacher@School.org"));
}

// Under the district arguments the whole picker is disabled and checked on cloud, even signed out,
// and the caption names the cloud host.
TEST_F(SettingsViewTest, DistrictPolicyLocksThePickerOnCloud)
{
    AccountFixture fixture({QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")});
    load(fixture);
    EXPECT_FALSE(enabled("settings.hosting"));
    EXPECT_TRUE(item("settings.hosting.cloud")->property("checked").toBool());
    EXPECT_EQ(text("settings.hosting.caption"),
              QStringLiteral("Your district requires Tallyhoop Cloud, so games always run through ") + cloudHost() +
                  QStringLiteral(". This is a managed setting — ask your district's IT team to change it."));
    harness.screenshot(QStringLiteral("settings-district-policy"));
}

// A stored sign-in is confirmed with one /api/auth/me request when the view loads, and a 403 reply
// to it leaves the view signed out with the suspended message.
TEST_F(SettingsViewTest, ShowingTheTabConfirmsAStoredSignIn)
{
    AccountFixture fixture;
    fixture.signIn();
    // Counts what signIn itself sent, so the check below covers only the request the view makes.
    const int before = fixture.transport.count();
    load(fixture);
    EXPECT_EQ(fixture.transport.count(), before + 1);
    EXPECT_EQ(fixture.transport.last().path, QStringLiteral("/api/auth/me"));
    fixture.transport.answer(403);
    harness.settle();
    EXPECT_TRUE(shows("settings.emailBlock"));
    EXPECT_EQ(text("settings.errorText"), QStringLiteral("This account is suspended. Contact help@example.org."));
}

} // namespace
} // namespace tallyhoop::test
