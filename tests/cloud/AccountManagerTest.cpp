/*
 * Tests the email-code sign-in of AccountManager, driving every step synchronously: each request
 * waits in a FakeAccountTransport until the test answers it, and time moves only through the
 * VirtualMainScheduler's advance and runPending. The fixture's settings file in a temporary home
 * and its in-memory keychain outlive any manager the test rebuilds, so cases that replace
 * `account` still share what earlier managers stored. The helpers toCodeStep and signIn walk the
 * manager through its states by answering the newest request each time. The last test checks the
 * account_api helpers that build request bodies and read error replies.
 */
#include "cloud/AccountManager.h"
#include "FakeAccountTransport.h"
#include "TestSupport.h"
#include "cloud/InMemoryKeychain.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

using State = AccountManager::SignInState;

// Keychain item under which the manager keeps the session token; tests read and seed it through
// keychain->item and keychainWrite.
const QString kToken = QStringLiteral("cloud.jwt");
// Support contact handed to the manager; it appears in the suspended-account message checked in
// RefreshOutcomes.
const QString kSupport = QStringLiteral("help@example.org");

class AccountManagerTest : public ::testing::Test
{
protected:
    // The manager and the free keychainWrite and keychainDelete helpers reach this in-memory
    // keychain only once it is set as the backend; the destructor clears it so no later test
    // reaches this fixture's keychain.
    AccountManagerTest() { setKeychainBackend(keychain); }
    ~AccountManagerTest() override { setKeychainBackend(nullptr); }

    // Builds a manager over the fixture's members; a loop that reassigns `account` gets fresh
    // sign-in state but keeps the stored settings and keychain items.
    std::unique_ptr<AccountManager> makeManager(bool startSignedOut = false)
    {
        return std::make_unique<AccountManager>(
            AccountManager::Parts{scheduler, settings, transport, kSupport, startSignedOut});
    }

    // Through a code request and its 200 to the code step for "teacher@school.org".
    // Each helper answers its own request, the newest, so an older one can stay open.
    void toCodeStep()
    {
        account->requestCode(QStringLiteral("teacher@school.org"));
        transport.answer(200, {}, transport.count() - 1);
        // An ASSERT in a void helper ends only the helper, so a caller goes on after a failure
        // here.
        ASSERT_EQ(account->state(), State::codeRequested);
    }

    // Through the code step, a verify answered with `token` and its refresh answered with 200 {}.
    void signIn(const QString& token = QStringLiteral("T"))
    {
        toCodeStep();
        account->verifyCode(QStringLiteral("123456"));
        // Answers the verify with a body such as {"token":"T"}; the next line answers the /me
        // refresh that a stored token starts.
        transport.answer(200, QStringLiteral(R"({"token":"%1"})").arg(token).toUtf8(), transport.count() - 1);
        transport.answer(200, "{}", transport.count() - 1);
        ASSERT_EQ(account->state(), State::signedIn);
    }

    // Reads back what the manager wrote to the settings file.
    QString stored(const StringSetting& key) const { return settings.read(key); }

    // Members are built in declaration order: the home must exist before the settings file under
    // it, and `account`, built last, needs the scheduler, settings and transport already made.
    TemporaryHome home;
    // A user file, no launch arguments, and a third path under the home that the test never
    // writes.
    Settings settings{home.path() + QStringLiteral("/settings.json"), {}, home.path() + QStringLiteral("/none.json")};
    VirtualMainScheduler scheduler;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    FakeAccountTransport transport;
    LogCapture log;
    std::unique_ptr<AccountManager> account = makeManager();
};

TEST_F(AccountManagerTest, RequestCodeNormalisesOrRefusesTheAddress)
{
    struct Case
    {
        const char* name;
        QString typed;
        QString sent; // empty: refused before any request
    };
    // Trimming and lower-casing happen before the check; the second case shows only the presence
    // of '@' and '.' is checked, not their order, and a refused address leaves `sent` empty.
    const Case cases[] = {
        {"white space, line break and capitals", QStringLiteral("  Teacher@School.ORG\n"),
         QStringLiteral("teacher@school.org")},
        {"'@' and '.' in the wrong order still pass", QStringLiteral("first.last@localhost"),
         QStringLiteral("first.last@localhost")},
        {"unicode is lower-cased too", QStringLiteral("ÉLÈVE@École.fr"), QStringLiteral("élève@école.fr")},
        {"no dot", QStringLiteral("teacher@school"), {}},
        {"no at sign", QStringLiteral("teacher.school.org"), {}},
        {"empty", QString(), {}},
        {"only spaces", QStringLiteral("   "), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before each case so a refused address can be shown to send no request.
        const int before = transport.count();
        account->requestCode(c.typed);
        if (c.sent.isEmpty()) {
            EXPECT_EQ(transport.count(), before);
            EXPECT_EQ(account->lastError(), QStringLiteral("Enter a valid email address."));
            EXPECT_FALSE(account->isBusy());
            continue;
        }
        ASSERT_EQ(transport.count(), before + 1);
        const AccountRequest& request = transport.last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, QStringLiteral("/api/auth/request"));
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Authorization"), QByteArray());
        // Content-Type is the only header: no Authorization goes out before sign-in.
        EXPECT_EQ(request.headers.size(), 1);
        EXPECT_EQ(request.body, QByteArray(R"({"email":")") + c.sent.toUtf8() + "\"}");
        EXPECT_EQ(request.timeout, 15s);
        EXPECT_TRUE(account->isBusy());
        EXPECT_EQ(account->lastError(), QString()) << "cleared once the request starts";
        transport.answer(200);
        EXPECT_EQ(account->state(), State::codeRequested);
        // email() holds the normalised address, not what was typed.
        EXPECT_EQ(account->email(), c.sent);
        EXPECT_FALSE(account->isBusy());
    }
}

TEST_F(AccountManagerTest, RequestCodeOutcomes)
{
    struct Case
    {
        const char* name;
        AccountResponse response;
        State state;
        QString error;
    };
    // Each response is whether no answer came at all, then status and body. Only status 200 sends
    // the code, whatever its body; any other status, including 204 and 0, is refused, and the
    // service's "error" string is shown as it stands, even as markup, while anything else gives
    // the generic message.
    const Case cases[] = {
        {"200 sends the code whatever the body", {false, 200, "not json"}, State::codeRequested, {}},
        {"no answer",
         {true, 0, {}},
         State::signedOut,
         QStringLiteral("Cannot reach Tallyhoop Cloud. Check your internet connection.")},
        {"another 2xx is a refusal",
         {false, 204, {}},
         State::signedOut,
         QStringLiteral("Could not send the code. Try again.")},
        {"not HTTP", {false, 0, {}}, State::signedOut, QStringLiteral("Could not send the code. Try again.")},
        {"the service's own text, verbatim",
         {false, 429, R"({"error":"Too many requests"})"},
         State::signedOut,
         QStringLiteral("Too many requests")},
        {"an error that is not a string",
         {false, 400, R"({"error":42})"},
         State::signedOut,
         QStringLiteral("Could not send the code. Try again.")},
        {"an error that is markup stays text",
         {false, 400, R"({"error":"<b>no</b>"})"},
         State::signedOut,
         QStringLiteral("<b>no</b>")},
        {"a body that is not an object",
         {false, 500, R"(["error"])"},
         State::signedOut,
         QStringLiteral("Could not send the code. Try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager per case, so one case's code step and countdown do not carry into the
        // next.
        account = makeManager();
        account->requestCode(QStringLiteral("teacher@school.org"));
        transport.answer(c.response);
        EXPECT_EQ(account->state(), c.state);
        EXPECT_EQ(account->lastError(), c.error);
        EXPECT_FALSE(account->isBusy());
        // The 30-second resend countdown starts only when the code was sent.
        EXPECT_EQ(account->resendSecondsRemaining(), c.state == State::codeRequested ? 30 : 0);
    }
}

TEST_F(AccountManagerTest, RefusedVerificationKeepsTheCodeStep)
{
    struct Case
    {
        const char* name;
        AccountResponse response;
        QString error;
    };
    const Case cases[] = {
        {"200 with an empty object", {false, 200, "{}"}, QStringLiteral("Wrong code. Check your email.")},
        {"200 with a token that is not a string",
         {false, 200, R"({"token":5})"},
         QStringLiteral("Wrong code. Check your email.")},
        {"200 with an empty token", {false, 200, R"({"token":""})"}, QStringLiteral("Wrong code. Check your email.")},
        {"200 that is not JSON", {false, 200, "token=T"}, QStringLiteral("Wrong code. Check your email.")},
        {"201 with a token", {false, 201, R"({"token":"T"})"}, QStringLiteral("Wrong code. Check your email.")},
        {"the service's text",
         {false, 400, R"({"error":"That code has expired."})"},
         QStringLiteral("That code has expired.")},
        {"no answer", {true, 0, {}}, QStringLiteral("Cannot reach Tallyhoop Cloud. Check your internet connection.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        account = makeManager();
        toCodeStep();
        // Ten seconds pass first, so the countdown reading 20 after the answer shows a refused
        // verify neither restarts nor stops it.
        scheduler.advance(10s);
        // Surrounding white space is trimmed and the letter is kept: the body sent is "12345a",
        // with no local check of the code's form.
        account->verifyCode(QStringLiteral("  12345a \n"));
        const AccountRequest& request = transport.last();
        EXPECT_EQ(request.path, QStringLiteral("/api/auth/verify"));
        EXPECT_EQ(request.body, QByteArray(R"({"email":"teacher@school.org","code":"12345a"})"));
        EXPECT_EQ(request.header("Authorization"), QByteArray());
        EXPECT_TRUE(account->isBusy());
        transport.answer(c.response);
        EXPECT_EQ(account->state(), State::codeRequested);
        EXPECT_EQ(account->lastError(), c.error);
        EXPECT_FALSE(account->isBusy());
        EXPECT_EQ(account->resendSecondsRemaining(), 20) << "the countdown runs on";
        // A refused verify stores neither a token nor an address.
        EXPECT_EQ(keychain->count(), 0);
        EXPECT_EQ(stored(setting::cloudEmail), QString());
    }
}

TEST_F(AccountManagerTest, VerifiedCodeStoresTheSessionAndConfirmsItBeforeEndingBusy)
{
    toCodeStep();
    // 26 seconds is past the 25 at which the spam hint appears, so its clearing on sign-in can be
    // seen.
    scheduler.advance(26s);
    ASSERT_TRUE(account->showSpamHint());
    account->verifyCode(QStringLiteral("123456"));
    // The verify answer's account object sets educator and the stored id before the refresh is
    // answered.
    transport.answer(200, R"({"token":"T","account":{"educator":true,"id":"acct-1"}})");

    EXPECT_EQ(account->state(), State::signedIn);
    EXPECT_EQ(account->email(), QStringLiteral("teacher@school.org"));
    EXPECT_EQ(keychain->item(kToken), QByteArray("T"));
    EXPECT_EQ(stored(setting::cloudEmail), QStringLiteral("teacher@school.org"));
    EXPECT_EQ(stored(setting::cloudAccountId), QStringLiteral("acct-1"));
    EXPECT_TRUE(account->educator());
    EXPECT_EQ(account->resendSecondsRemaining(), 0);
    EXPECT_FALSE(account->showSpamHint());

    // The refresh goes out at once and the sign-in stays busy until it is answered.
    ASSERT_EQ(transport.count(), 3);
    const AccountRequest& me = transport.last();
    EXPECT_EQ(me.method, "GET");
    EXPECT_EQ(me.path, QStringLiteral("/api/auth/me"));
    EXPECT_EQ(me.header("Authorization"), "Bearer T");
    EXPECT_EQ(me.header("Content-Type"), QByteArray());
    EXPECT_EQ(me.body, std::nullopt);
    EXPECT_EQ(me.timeout, 10s);
    EXPECT_TRUE(account->isBusy());
    // The refresh answer's educator is the string "yes" and it has no id, so educator becomes
    // false while acct-1 stays stored.
    transport.answer(200, R"({"account":{"educator":"yes"}})");
    EXPECT_FALSE(account->isBusy());
    EXPECT_FALSE(account->educator()) << "an educator flag that is not a boolean counts as false";
    EXPECT_EQ(stored(setting::cloudAccountId), QStringLiteral("acct-1")) << "no id: the stored one stays";
    EXPECT_EQ(scheduler.pendingTimers(), 0) << "the code wait ended";
    // Looks in every account log entry for the token followed by a quote, as it would appear
    // inside JSON.
    for (const LogEntry& entry : log.entries(QStringLiteral("account"))) {
        EXPECT_FALSE(entry.text.contains(QLatin1String("T\""))) << "the token is never logged";
    }
}

TEST_F(AccountManagerTest, KeyringThatCannotStoreTheTokenLeavesTheTeacherAtTheCodeStep)
{
    toCodeStep();
    // Every keychain write fails from here, so storing the verified token fails.
    keychain->setWritesFail(true);
    account->verifyCode(QStringLiteral("123456"));
    transport.answer(200, R"({"token":"T","account":{"educator":true,"id":"acct-1"}})");

    EXPECT_EQ(account->state(), State::codeRequested);
    EXPECT_EQ(account->lastError(), QStringLiteral("Couldn't store your sign-in in this computer's keyring. Make sure "
                                                   "a keyring service is running, then try again."));
    EXPECT_FALSE(account->isBusy());
    EXPECT_EQ(keychain->count(), 0);
    EXPECT_EQ(stored(setting::cloudEmail), QString());
    EXPECT_EQ(stored(setting::cloudAccountId), QString());
    EXPECT_FALSE(account->educator());
    // Only the code request and the verify went out.
    EXPECT_EQ(transport.count(), 2) << "no refresh without a stored token";
    // The token never falls back into the settings file.
    EXPECT_FALSE(readFile(home.path() + QStringLiteral("/settings.json")).contains("\"T\""))
        << "never kept in plain text instead";

    // Once the keyring works the same code step signs in.
    keychain->setWritesFail(false);
    // The same code is verified again without a new code request, from the code step kept after
    // the failure.
    account->verifyCode(QStringLiteral("123456"));
    transport.answer(200, R"({"token":"T"})");
    EXPECT_EQ(account->state(), State::signedIn);
    EXPECT_EQ(account->lastError(), QString());
}

TEST_F(AccountManagerTest, RefreshOutcomes)
{
    struct Case
    {
        const char* name;
        AccountResponse response;
        bool signedIn;
        QString error;
        QString logLine;
        bool educator;
    };
    // Only 401 and 403 sign out locally; a 500 whose body carries an account is applied like a
    // success, while a 200 without an "account" object changes nothing and logs nothing.
    const Case cases[] = {
        {"401 signs out",
         {false, 401, {}},
         false,
         QStringLiteral("Your session expired. Sign in again."),
         QStringLiteral("refresh — /me returned 401, signing out locally"),
         false},
        {"403 is a suspended account",
         {false, 403, R"({"error":"suspended"})"},
         false,
         QStringLiteral("This account is suspended. Contact help@example.org."),
         QStringLiteral("refresh — /me returned 403, signing out locally"),
         false},
        {"500 carrying an account is applied",
         {false, 500, R"({"account":{"educator":true,"id":"acct-9"}})"},
         true,
         {},
         QStringLiteral("refresh — educator=true"),
         true},
        {"200 without an account changes nothing", {false, 200, R"({"educator":true})"}, true, {}, {}, false},
        {"no answer keeps the sign-in",
         {true, 0, {}},
         true,
         {},
         QStringLiteral("refresh — /me unreachable, account state unchanged"),
         false},
        {"an answer that is not HTTP keeps it too",
         {false, 0, {}},
         true,
         {},
         QStringLiteral("refresh — /me unreachable, account state unchanged"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reseeded each case, since the cases that sign out clear the token, address and id.
        keychainWrite(kToken, QStringLiteral("T"));
        settings.write(setting::cloudEmail, QStringLiteral("teacher@school.org"));
        settings.write(setting::cloudAccountId, QStringLiteral("acct-1"));
        account = makeManager();
        // restore signs in from the stored token and address alone; the refresh it schedules goes
        // out only when runPending runs it.
        account->restore();
        ASSERT_EQ(account->state(), State::signedIn);
        scheduler.runPending();
        ASSERT_EQ(transport.open(), 1);
        EXPECT_EQ(transport.last().header("Authorization"), "Bearer T");
        // Captures only what the log gets from this answer on, leaving out what restore logged.
        LogCapture lines;
        transport.answer(c.response);

        EXPECT_EQ(account->state() == State::signedIn, c.signedIn);
        EXPECT_EQ(account->lastError(), c.error);
        EXPECT_EQ(account->educator(), c.educator);
        // Signing out clears the token, the address and the id together; keeping the sign-in keeps
        // all three.
        EXPECT_EQ(keychain->item(kToken).has_value(), c.signedIn);
        EXPECT_EQ(stored(setting::cloudEmail).isEmpty(), !c.signedIn);
        EXPECT_EQ(stored(setting::cloudAccountId).isEmpty(), !c.signedIn);
        if (c.logLine.isEmpty()) {
            EXPECT_EQ(lines.texts(QStringLiteral("account")), QStringList());
        } else {
            EXPECT_TRUE(lines.texts(QStringLiteral("account")).contains(c.logLine))
                << qPrintable(lines.texts(QStringLiteral("account")).join(u'\n'));
        }
        // The lines about /me failures or statuses are logged at error level.
        if (c.logLine.contains(QLatin1String("/me"))) {
            EXPECT_EQ(lines.entries(QStringLiteral("account")).front().level, QStringLiteral("error"));
        }
    }
}

TEST_F(AccountManagerTest, RefreshAnswerForAnEarlierSessionIsDropped)
{
    signIn(QStringLiteral("OLD"));
    account->refresh();
    ASSERT_EQ(transport.open(), 1);
    // Index of the refresh sent under the OLD session, answered only after a new sign-in.
    const int stale = transport.count() - 1;

    account->signOut();
    signIn(QStringLiteral("NEW"));
    // A 401 for the earlier session's refresh neither signs out the new session nor shows an
    // error.
    transport.answer(401, {}, stale);
    EXPECT_EQ(account->state(), State::signedIn);
    EXPECT_EQ(account->lastError(), QString());
    EXPECT_EQ(keychain->item(kToken), QByteArray("NEW"));

    // Signed out meanwhile: the answer is dropped as well.
    account->refresh();
    const int late = transport.count() - 1;
    account->signOut();
    // The answer arrives after the sign-out, so its educator flag and id are not applied.
    transport.answer(200, R"({"account":{"educator":true,"id":"x"}})", late);
    EXPECT_FALSE(account->educator());
    EXPECT_EQ(stored(setting::cloudAccountId), QString());
}

TEST_F(AccountManagerTest, StartUpRestore)
{
    struct Case
    {
        const char* name;
        bool token;
        bool email;
        bool startSignedOut;
        State state;
    };
    // Only a stored token together with a stored address signs in; a run that starts signed out
    // ignores both.
    const Case cases[] = {
        {"token and address", true, true, false, State::signedIn},
        {"token without address: the token stays unused", true, false, false, State::signedOut},
        {"address without token", false, true, false, State::signedOut},
        {"a UI-testing run that starts signed out", true, true, true, State::signedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores are cleared each case, so only this case's flags decide what restore finds.
        keychainDelete(kToken);
        settings.remove(setting::cloudEmail);
        if (c.token) {
            keychainWrite(kToken, QStringLiteral("T"));
        }
        if (c.email) {
            settings.write(setting::cloudEmail, QStringLiteral("teacher@school.org"));
        }
        const int before = transport.count();
        account = makeManager(c.startSignedOut);
        account->restore();
        EXPECT_EQ(account->state(), c.state) << "decided before any request";
        scheduler.runPending();
        // Exactly one refresh goes out, and only when restore signed in.
        EXPECT_EQ(transport.count(), before + (c.state == State::signedIn ? 1 : 0));
        // restore deletes no token, not even one it leaves unused.
        EXPECT_EQ(keychain->item(kToken).has_value(), c.token);
        if (c.state == State::signedIn) {
            // An unreachable refresh keeps the sign-in.
            transport.fail();
            EXPECT_EQ(account->state(), State::signedIn);
        }
        // Signing out everywhere sends the stored token, except in a run that starts signed out.
        const int sentBefore = transport.count();
        account->signOutEverywhere();
        // The sign-out-everywhere request is sent whenever a token is stored, even while signed
        // out for lack of an address.
        EXPECT_EQ(transport.count(), sentBefore + (c.token && !c.startSignedOut ? 1 : 0));
        // Fails any request still open, so the next case starts with none.
        if (transport.open() > 0) {
            transport.fail();
        }
        EXPECT_EQ(account->state(), State::signedOut);
        EXPECT_FALSE(account->isBusy());
    }
}

TEST_F(AccountManagerTest, CodeWaitCountsDownAndShowsTheSpamHint)
{
    toCodeStep();
    QSignalSpy ticks(account.get(), &AccountManager::resendSecondsRemainingChanged);
    EXPECT_EQ(account->resendSecondsRemaining(), 30);
    EXPECT_FALSE(account->canResend());
    for (int second = 1; second <= 30; ++second) {
        scheduler.advance(1s);
        ASSERT_EQ(account->resendSecondsRemaining(), 30 - second) << second;
        // The hint appears from 25 seconds elapsed on and stays once shown.
        ASSERT_EQ(account->showSpamHint(), second >= 25) << second;
    }
    // One change signal per second of the 30.
    EXPECT_EQ(ticks.count(), 30);
    EXPECT_TRUE(account->canResend());
    // The timer stops once the count is 0 and the hint is shown.
    EXPECT_EQ(scheduler.pendingTimers(), 0) << "the wait ends once both are settled";

    // A resend restarts the count; the hint stays.
    account->resendCode();
    EXPECT_FALSE(account->canResend()) << "busy while the request runs";
    // While the first resend is open the manager is busy, so this call is ignored.
    account->resendCode();
    EXPECT_EQ(transport.open(), 1) << "a second resend while busy sends nothing";
    transport.answer(200);
    // A sent resend restarts the count at 30 and keeps the hint.
    EXPECT_EQ(account->resendSecondsRemaining(), 30);
    EXPECT_TRUE(account->showSpamHint());
    account->resendCode();
    EXPECT_EQ(transport.open(), 0) << "nothing while the countdown runs";
    scheduler.advance(5s);
    EXPECT_EQ(account->resendSecondsRemaining(), 25);

    // Back clears both and stops the wait.
    account->cancelCodeEntry();
    EXPECT_EQ(account->state(), State::signedOut);
    EXPECT_EQ(account->resendSecondsRemaining(), 0);
    EXPECT_FALSE(account->showSpamHint());
    // A minute passing changes nothing, so Back left no timer that could tick.
    scheduler.advance(60s);
    EXPECT_EQ(account->resendSecondsRemaining(), 0);
    EXPECT_FALSE(account->showSpamHint());

    // So does a sign-out in the middle of a code step.
    toCodeStep();
    // The hint is shown before the sign-out, so its clearing can be seen.
    scheduler.advance(26s);
    account->signOut();
    EXPECT_EQ(account->resendSecondsRemaining(), 0);
    EXPECT_FALSE(account->showSpamHint());
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(AccountManagerTest, RefusedResendLeavesTheCountAtZero)
{
    toCodeStep();
    scheduler.advance(30s);
    // Called at zero, so the request goes out; its refusal sets no new countdown and resending
    // stays possible.
    account->resendCode();
    transport.answer(429, R"({"error":"Too many requests"})");
    EXPECT_EQ(account->state(), State::codeRequested);
    EXPECT_EQ(account->lastError(), QStringLiteral("Too many requests"));
    EXPECT_TRUE(account->canResend());
}

TEST_F(AccountManagerTest, OperationsThatDoNothingInTheWrongState)
{
    // Signed out, neither verify nor resend sends a request.
    account->verifyCode(QStringLiteral("123456"));
    account->resendCode();
    EXPECT_EQ(transport.count(), 0) << "signed out";
    signIn();
    const int before = transport.count();
    account->verifyCode(QStringLiteral("123456"));
    account->resendCode();
    account->cancelCodeEntry();
    EXPECT_EQ(transport.count(), before) << "signed in";
    EXPECT_EQ(account->state(), State::signedIn) << "Back only leaves a code step";
}

TEST_F(AccountManagerTest, SignOutEverywhereSignsOutWhateverTheServiceAnswers)
{
    // A 204, a 500 with an error body, and no answer at all: each ends signed out with no error
    // shown.
    const AccountResponse answers[] = {{false, 204, {}}, {false, 500, R"({"error":"boom"})"}, {true, 0, {}}};
    for (const AccountResponse& answer : answers) {
        SCOPED_TRACE(answer.status);
        signIn();
        account->signOutEverywhere();
        EXPECT_TRUE(account->isBusy());
        // The local session stays until the service has answered, whatever the answer.
        EXPECT_EQ(account->state(), State::signedIn) << "until the service has answered";
        const AccountRequest& request = transport.last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, QStringLiteral("/api/auth/signout-all"));
        EXPECT_EQ(request.header("Authorization"), "Bearer T");
        EXPECT_EQ(request.header("Content-Type"), QByteArray());
        EXPECT_EQ(request.body, std::nullopt);
        EXPECT_EQ(request.timeout, 10s);
        transport.answer(answer);
        EXPECT_EQ(account->state(), State::signedOut);
        EXPECT_FALSE(account->isBusy());
        EXPECT_EQ(account->lastError(), QString()) << "nothing is shown";
        EXPECT_EQ(keychain->count(), 0);
        EXPECT_EQ(stored(setting::cloudEmail), QString());
    }
}

TEST(AccountApiTest, BodiesAndErrorReplies)
{
    // Quotes and backslashes in values are escaped, and non-ASCII text is kept as UTF-8 rather
    // than escaped.
    EXPECT_EQ(account_api::jsonBody({{QStringLiteral("email"), QStringLiteral("a\"b\\c@d.e")},
                                     {QStringLiteral("code"), QStringLiteral("ü 1")}}),
              QByteArray(R"({"email":"a\"b\\c@d.e","code":"ü 1"})"));
    // A message comes back only for a JSON object whose "error" is a string; an empty string gives
    // an empty QString, not std::nullopt, while a number, null, another key, an array, an empty
    // body or truncated JSON give std::nullopt.
    const struct
    {
        const char* body;
        std::optional<QString> message;
    } cases[] = {
        {R"({"error":"Slow down"})", QStringLiteral("Slow down")},
        {R"({"error":""})", QString()},
        {R"({"error":7})", std::nullopt},
        {R"({"error":null})", std::nullopt},
        {R"({"message":"x"})", std::nullopt},
        {R"(["error"])", std::nullopt},
        {"", std::nullopt},
        {R"({"error":"a")", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(account_api::errorMessage(c.body), c.message) << c.body;
    }
}

} // namespace
} // namespace tallyhoop::test
