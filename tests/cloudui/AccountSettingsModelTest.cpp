/*
 * Checks the account settings tab against a real account manager. The sign-in form is tested for
 * its buttons, fields and texts across the code request, code entry, the resend countdown and
 * going back. The hosting-mode picker is tested for its stored choice, caption and enabled state
 * under each mix of district policy, sign-in and stored mode, and for the fall-back to the local
 * network when the session ends while the tab is shown. Every request is answered by hand through
 * the fixture's transport, so an expectation can look at the state between a request and its
 * answer.
 */
#include "cloudui/AccountSettingsModel.h"
#include "AccountFixture.h"
#include "support/BuildInfo.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

using State = AccountManager::SignInState;

// The AccountFixture base is built before the form member, so the account already exists when the
// constructor attaches it.
class SignInFormTest : public ::testing::Test, public AccountFixture
{
protected:
    SignInFormTest() { form.setAccount(&account); }

    SignInFormModel form;
};

// Send is enabled for any non-empty text, even one space; checking the address is left to the
// account. While the request is open the form is busy and Send is off. The 200 answer moves the
// form to code entry.
TEST_F(SignInFormTest, SendButtonFollowsTheFieldAndTheRequest)
{
    const struct
    {
        const char* typed;
        bool enabled;
    } cases[] = {{"", false}, {" ", true}, {"t", true}, {"teacher@school.org", true}};
    for (const auto& c : cases) {
        form.setEditingEmail(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.canSend(), c.enabled) << '"' << c.typed << '"';
    }
    form.send();
    EXPECT_TRUE(form.busy());
    EXPECT_FALSE(form.canSend()) << "busy";
    transport.answer(200);
    EXPECT_TRUE(form.showsCodeEntry());
}

// Even a disabled Send can be triggered by Return. It sends nothing, but shows the account's own
// validation message and keeps the email step.
TEST_F(SignInFormTest, ReturnInTheEmptyEmailFieldStillAsksAndShowsTheAccountsMessage)
{
    ASSERT_FALSE(form.canSend());
    form.send();
    EXPECT_EQ(transport.count(), 0);
    EXPECT_TRUE(form.showsError());
    EXPECT_EQ(form.errorText(), QStringLiteral("Enter a valid email address."));
    EXPECT_TRUE(form.showsEmailEntry());
}

// The request body carries the address trimmed and lower-cased, while the field keeps exactly what
// was typed. Texts after the request take the address from the account state, not from the field.
TEST_F(SignInFormTest, TheTypedAddressGoesToTheAccountUnchanged)
{
    form.setEditingEmail(QStringLiteral("  Teacher@School.ORG\n"));
    form.send();
    EXPECT_EQ(transport.last().body, QByteArray(R"({"email":"teacher@school.org"})"));
    transport.answer(200);
    EXPECT_EQ(form.editingEmail(), QStringLiteral("  Teacher@School.ORG\n")) << "the field is the teacher's";
    EXPECT_EQ(form.codeSentText(), QStringLiteral("Code sent to teacher@school.org")) << "the state's address";
    EXPECT_EQ(form.resendHelp(), QStringLiteral("Send another code to teacher@school.org"));
}

TEST_F(SignInFormTest, VerifyEnablesAtExactlySixCharactersAsTheTeacherSeesThem)
{
    toCodeStep();
    const struct
    {
        const char* name;
        QString code;
        bool enabled;
    } cases[] = {
        {"five digits", QStringLiteral("12345"), false},
        {"six digits", QStringLiteral("123456"), true},
        {"six letters", QStringLiteral("abcdef"), true},
        {"six and a trailing space", QStringLiteral("123456 "), false},
        {"a combining accent is part of its letter", QStringLiteral("12345e\u0301"), true},
        {"an emoji is one character, two UTF-16 units", QStringLiteral("12345\U0001F44D"), true},
        {"five and an emoji", QStringLiteral("1234\U0001F44D"), false},
        {"seven", QStringLiteral("1234567"), false},
    };
    for (const auto& c : cases) {
        form.setEditingCode(c.code);
        EXPECT_EQ(form.canVerify(), c.enabled) << c.name;
    }
    form.setEditingCode(QStringLiteral("123456"));
    form.verify();
    // Once verify is running, both Verify and Resend stay off until the answer arrives.
    EXPECT_FALSE(form.canVerify()) << "busy";
    EXPECT_FALSE(form.canResend()) << "busy";
}

// Return calls verify() even while canVerify is false, and "12 3" is sent as typed. That is the
// second request, after the code request. A 400 shows the service's own error text and leaves the
// code in the field.
TEST_F(SignInFormTest, ReturnInTheCodeFieldVerifiesAnyLengthAndARejectionKeepsTheText)
{
    toCodeStep();
    form.setEditingCode(QStringLiteral("12 3"));
    ASSERT_FALSE(form.canVerify());
    form.verify();
    ASSERT_EQ(transport.count(), 2);
    EXPECT_EQ(transport.last().body, QByteArray(R"({"email":"teacher@school.org","code":"12 3"})"));
    transport.answer(400, R"({"error":"That code is not right."})");
    EXPECT_EQ(form.errorText(), QStringLiteral("That code is not right."));
    EXPECT_EQ(form.editingCode(), QStringLiteral("12 3"));

    // A second verify while the first still runs is sent too; the success empties the field only once signed in.
    form.setEditingCode(QStringLiteral("654321"));
    form.verify();
    transport.answer(200, R"({"token":"T"})");
    EXPECT_EQ(form.editingCode(), QStringLiteral("654321")) << "still confirming the session";
    transport.answer(200, "{}");
    EXPECT_EQ(form.editingCode(), QString());
    EXPECT_TRUE(form.showsAccount());
    EXPECT_EQ(form.stateEmail(), QStringLiteral("teacher@school.org"));
}

// The countdown starts at 30s when the code request is answered and emits changed at least once a
// second. At 29s it shows "Resend in 1s". At 30s Resend is enabled and the spam hint appears. An
// answered resend starts the count at 30s again.
TEST_F(SignInFormTest, ResendLabelCountsDownAndBackKeepsTheAddress)
{
    form.setEditingEmail(QStringLiteral("Teacher@school.org"));
    form.send();
    transport.answer(200);
    EXPECT_EQ(form.resendLabel(), QStringLiteral("Resend in 30s"));
    EXPECT_FALSE(form.canResend());
    QSignalSpy changes(&form, &SignInFormModel::changed);
    scheduler.advance(29s);
    EXPECT_EQ(form.resendLabel(), QStringLiteral("Resend in 1s"));
    EXPECT_GE(changes.count(), 29);
    scheduler.advance(1s);
    EXPECT_EQ(form.resendLabel(), QStringLiteral("Resend code"));
    EXPECT_TRUE(form.canResend());
    EXPECT_TRUE(form.showSpamHint());
    form.resend();
    EXPECT_EQ(transport.count(), 2);
    transport.answer(200);
    EXPECT_EQ(form.resendLabel(), QStringLiteral("Resend in 30s"));

    form.setEditingCode(QStringLiteral("999"));
    // Back returns to the email step. It empties the code but keeps the email as the teacher typed
    // it, capitals included, and hides the spam hint again.
    form.back();
    EXPECT_TRUE(form.showsEmailEntry());
    EXPECT_EQ(form.editingCode(), QString());
    EXPECT_EQ(form.editingEmail(), QStringLiteral("Teacher@school.org"));
    EXPECT_FALSE(form.showSpamHint());
}

// The picker and its caption for every combination of policy, sign-in and stored mode, and what a choice stores.
TEST(HostingModeTest, ChoiceRuleAndCaption)
{
    // The expected captions come from the model's own static functions, so the cloud host text is
    // not written out here.
    const QString host = cloudHost();
    const QString district = HostingModeModel::districtCaption(host);
    const QString cloud = HostingModeModel::cloudCaption(host);
    const QString signedInDirect =
        QStringLiteral("Students join over your classroom Wi-Fi. Best for everyday classroom use.");
    const QString signedOutDirect =
        QStringLiteral("Students join over your classroom Wi-Fi. Sign in above to enable Tallyhoop Cloud.");
    // For "stored" and "storedAfter", an empty string means nothing is stored under
    // "network.mode".
    struct Case
    {
        const char* name;
        QStringList arguments;
        bool signedIn;
        const char* stored; // before the choice; "" for nothing stored
        bool chooseCloud;
        const char* storedAfter;
        bool cloudShown;
        bool enabled;
        QString caption;
    };
    const QStringList policyOn{QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")};
    const QStringList policyOff{QStringLiteral("-district.requireCloudMode"), QStringLiteral("NO")};
    // Each row is one choice. For example, signed out and choosing the cloud stores nothing, shows
    // the local network and gives the signed-out caption. Under the policy an earlier "direct"
    // stays as it was, yet the cloud is shown and the picker is disabled.
    const Case cases[] = {
        {"signed out: cloud is refused", {}, false, "", true, "", false, true, signedOutDirect},
        {"signed in: cloud is stored", {}, true, "", true, "cloud", true, true, cloud},
        {"signed in: back to the local network", {}, true, "cloud", false, "direct", false, true, signedInDirect},
        {"signed out may pick the local network", {}, false, "cloud", false, "direct", false, true, signedOutDirect},
        {"policy on: nothing stored, cloud shown", policyOn, true, "direct", false, "direct", true, false, district},
        {"policy on while signed out", policyOn, false, "", true, "", true, false, district},
        {"policy off by argument", policyOff, true, "", true, "cloud", true, true, cloud},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountFixture fixture(c.arguments);
        // Writes the mode only for a non-empty "stored" string.
        if (*c.stored) {
            fixture.settings.setValue(QStringLiteral("network.mode"), QString::fromLatin1(c.stored));
        }
        // A preferences object made after the stored mode is written, used instead of the
        // fixture's, which was made before.
        DisplayPreferences preferences(fixture.settings, fixture.scheduler, {});
        if (c.signedIn) {
            fixture.signIn();
        }
        HostingModeModel hosting;
        hosting.setAccount(&fixture.account);
        hosting.setPreferences(&preferences);
        hosting.setOnScreen(true);
        QSignalSpy changes(&hosting, &HostingModeModel::changed);
        hosting.choose(c.chooseCloud);
        // Even a refused choice must emit changed, so a picker that moved to the refused option is
        // set back.
        EXPECT_GE(changes.count(), 1) << "the picker is told to show the effective mode again";
        EXPECT_EQ(fixture.storedMode(), QString::fromLatin1(c.storedAfter));
        EXPECT_EQ(hosting.cloudSelected(), c.cloudShown);
        EXPECT_EQ(hosting.pickerEnabled(), c.enabled);
        EXPECT_EQ(hosting.caption(), c.caption);
    }
}

// The policy comes from the launch arguments only. Its caption names the cloud host and points to
// the district's IT team.
TEST(HostingModeTest, DistrictCaptionNamesTheCloudHost)
{
    AccountFixture fixture({QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")});
    HostingModeModel hosting;
    hosting.setPreferences(&fixture.preferences);
    EXPECT_EQ(hosting.caption(),
              QStringLiteral("Your district requires Tallyhoop Cloud, so games always run through ") + cloudHost() +
                  QStringLiteral(". This is a managed setting — ask your district's IT team to "
                                 "change it."));
}

// The same key written to the user's own settings does not count as policy: the picker stays
// enabled and the cloud is not selected.
TEST(HostingModeTest, ThePolicyInTheUsersOwnSettingsIsNoPolicy)
{
    AccountFixture fixture;
    fixture.settings.setValue(QStringLiteral("district.requireCloudMode"), true);
    HostingModeModel hosting;
    hosting.setPreferences(&fixture.preferences);
    hosting.setAccount(&fixture.account);
    EXPECT_TRUE(hosting.pickerEnabled());
    EXPECT_FALSE(hosting.cloudSelected());
}

// With "cloud" stored, a sign-out moves it back to "direct" only while the tab is on screen and no
// district policy is set. Otherwise "cloud" stays.
TEST(HostingModeTest, SigningOutWhileShownFallsBackToTheLocalNetwork)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        bool onScreen;
        bool everywhere;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"sign out while shown", {}, true, false, "direct"},
        {"sign out everywhere while shown", {}, true, true, "direct"},
        {"not on screen", {}, false, false, "cloud"},
        {"district policy on",
         {QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")},
         true,
         false,
         "cloud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountFixture fixture(c.arguments);
        fixture.signIn();
        fixture.settings.setValue(QStringLiteral("network.mode"), QStringLiteral("cloud"));
        DisplayPreferences preferences(fixture.settings, fixture.scheduler, {});
        AccountSettingsModel tab;
        tab.setAccount(&fixture.account);
        tab.setPreferences(&preferences);
        tab.setOnScreen(c.onScreen);
        if (c.onScreen) {
            // Putting the tab on screen leaves exactly one request waiting, which is then answered
            // so the account is signed in again before the sign-out.
            ASSERT_EQ(fixture.transport.open(), 1) << "coming on screen confirms the sign-in";
            fixture.transport.answer(200, "{}");
        }
        // Signing out everywhere needs its request answered (204). A plain sign-out sends nothing
        // that needs an answer.
        if (c.everywhere) {
            tab.signIn()->signOutEverywhere();
            fixture.transport.answer(204);
        } else {
            tab.signIn()->signOut();
        }
        EXPECT_EQ(fixture.storedMode(), QString::fromLatin1(c.storedAfter));
    }
}

TEST(HostingModeTest, ASessionTheServiceDropsAlsoFallsBack)
{
    AccountFixture fixture;
    fixture.signIn();
    fixture.settings.setValue(QStringLiteral("network.mode"), QStringLiteral("cloud"));
    DisplayPreferences preferences(fixture.settings, fixture.scheduler, {});
    AccountSettingsModel tab;
    tab.setAccount(&fixture.account);
    tab.setPreferences(&preferences);
    tab.setOnScreen(true);
    // A 401 on the on-screen check ends the session. The tab then stores "direct" and shows the
    // session-expired message.
    fixture.transport.answer(401);
    EXPECT_EQ(fixture.storedMode(), QStringLiteral("direct"));
    EXPECT_EQ(tab.signIn()->errorText(), QStringLiteral("Your session expired. Sign in again."));

    // Coming on screen while already signed out moves nothing.
    fixture.settings.setValue(QStringLiteral("network.mode"), QStringLiteral("cloud"));
    DisplayPreferences again(fixture.settings, fixture.scheduler, {});
    AccountSettingsModel later;
    later.setAccount(&fixture.account);
    later.setPreferences(&again);
    later.setOnScreen(true);
    EXPECT_EQ(fixture.storedMode(), QStringLiteral("cloud"));
}

} // namespace
} // namespace tallyhoop::test
