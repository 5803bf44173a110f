/*
 * Drives AccountManager through NetworkAccountTransport against a local FakeHttpsServer over TLS.
 * It checks the bytes each account request puts on the wire, and how each scripted status and body
 * becomes a sign-in state, an error text, stored settings, keychain items and log lines. Tests
 * script a list of answers per path, and successive requests on that path receive them in turn.
 * The fixture helpers start one account call and pump the event loop until its completion callback
 * fires. Deadlines run on the VirtualMainScheduler, so the time-out tests advance virtual time
 * instead of waiting.
 */
#include "FakeHttpsServer.h"
#include "TestSupport.h"
#include "cloud/AccountManager.h"
#include "cloud/InMemoryKeychain.h"
#include "support/OutsideText.h"
#include "support/ReplyLimits.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

using State = AccountManager::SignInState;

// Pairs an origin with the test certificate authority read from the test data, so the transport
// accepts the fake server's certificate; the untrusting test builds its endpoint with an empty
// certificate instead.
CloudEndpoint endpointOf(const QUrl& origin)
{
    return {origin, QSslCertificate::fromPath(dataPath(QStringLiteral("tls/ca.pem")), QSsl::Pem)};
}

// The account over real HTTPS to a local fake of the service: what goes on the wire and how each answer is read.
class AccountNetworkTest : public ::testing::Test
{
protected:
    // Makes the in-memory keychain the backend used by keychainWrite, keychainDelete and the
    // account; this body runs only after every member, the AccountManager included, has been
    // built.
    AccountNetworkTest() { setKeychainBackend(keychain); }
    // The destructor body runs before the members are destroyed, so the backend is cleared while
    // keychain still exists.
    ~AccountNetworkTest() override { setKeychainBackend(nullptr); }

    // Runs the event loop until the account is no longer busy and no request is open.
    bool settle(const std::function<bool()>& until) { return waitUntil(until, 20s); }

    // Starts a code request and pumps events until its callback runs; ASSERT_TRUE in a void helper
    // only returns from the helper, so a timed-out wait fails the test while the caller carries
    // on.
    void requestCode(const QString& typed)
    {
        bool done = false;
        account.requestCode(typed, [&done] { done = true; });
        ASSERT_TRUE(settle([&done] { return done; }));
    }

    // Same pattern as requestCode, for checking a typed code.
    void verifyCode(const QString& typed)
    {
        bool done = false;
        account.verifyCode(typed, [&done] { done = true; });
        ASSERT_TRUE(settle([&done] { return done; }));
    }

    // Same pattern again, for a refresh of the session.
    void refresh()
    {
        bool done = false;
        account.refresh([&done] { done = true; });
        ASSERT_TRUE(settle([&done] { return done; }));
    }

    // Reads a value back from the settings the account writes to, to check what sign-in kept or
    // cleared.
    QString stored(const StringSetting& key) const { return settings.read(key); }

    // Settings live under this temporary directory, so each test starts with nothing stored.
    TemporaryHome home;
    Settings settings{home.path() + QStringLiteral("/settings.json"), {}, home.path() + QStringLiteral("/none.json")};
    // Holds the account's timers and queued work; tests move it explicitly with runPending and
    // advance.
    VirtualMainScheduler scheduler;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    // Declared before transport, which reads its origin while being built; member order is what
    // makes that origin valid.
    FakeHttpsServer server;
    QNetworkAccessManager network;
    NetworkAccountTransport transport{network, scheduler, endpointOf(server.origin())};
    // Tests that need another transport or a clean manager build their own AccountManager with the
    // same arguments.
    AccountManager account{{scheduler, settings, transport, QStringLiteral("help@example.org"), false}};
    // Collects log lines while it lives; tests that care only about lines after some point create
    // their own LogCapture there.
    LogCapture log;
};

// One sign-in walked through every scripted answer of each endpoint in order, then two refreshes.
TEST_F(AccountNetworkTest, SignInOverTheWire)
{
    // The three answers go to the three requestCode calls in turn: the 204 still counts as a
    // failure with the generic text, the 429 shows the service's own error, and only the 200 moves
    // the state to codeRequested.
    server.script("/api/auth/request", {{204, {}}, {429, R"({"error":"Too many requests"})"}, {200, {}}});
    // The typed address carries spaces, a newline and capitals; the recorded body shows it trimmed
    // and lower-cased before sending.
    requestCode(QStringLiteral("  Teacher@School.ORG\n"));
    ASSERT_EQ(server.requests("/api/auth/request").size(), 1u);
    const RecordedRequest sent = server.requests("/api/auth/request").front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // No token exists yet, so no bearer header is expected on the code request.
    EXPECT_EQ(sent.header("Authorization"), QByteArray());
    EXPECT_EQ(sent.body, QByteArray(R"({"email":"teacher@school.org"})"));
    EXPECT_EQ(account.lastError(), QStringLiteral("Could not send the code. Try again."));
    EXPECT_EQ(account.state(), State::signedOut);

    requestCode(QStringLiteral("teacher@school.org"));
    EXPECT_EQ(account.lastError(), QStringLiteral("Too many requests"));
    EXPECT_EQ(account.state(), State::signedOut);
    requestCode(QStringLiteral("teacher@school.org"));
    EXPECT_EQ(account.state(), State::codeRequested);

    // The first 200 has no token and is treated as a wrong code; the second carries token T, which
    // is kept and then sent on the /me call that follows a successful verify without the test
    // asking for it.
    server.script("/api/auth/verify", {{200, "{}"}, {200, R"({"token":"T"})"}});
    server.script("/api/auth/me", {{200, R"({"account":{"educator":true,"id":"acct-7"}})"}});
    verifyCode(QStringLiteral("000000"));
    EXPECT_EQ(account.lastError(), QStringLiteral("Wrong code. Check your email."));
    EXPECT_EQ(account.state(), State::codeRequested);
    // Spaces around the code are trimmed before it goes into the body.
    verifyCode(QStringLiteral(" 123456 "));
    EXPECT_EQ(server.requests("/api/auth/verify").back().body,
              QByteArray(R"({"email":"teacher@school.org","code":"123456"})"));
    EXPECT_EQ(account.state(), State::signedIn);
    // The token is kept in the keychain under cloud.jwt, while the email goes to the settings
    // file.
    EXPECT_EQ(keychain->item(QStringLiteral("cloud.jwt")), QByteArray("T"));
    EXPECT_EQ(stored(setting::cloudEmail), QStringLiteral("teacher@school.org"));

    // Exactly one /me follows the verify: a GET carrying the bearer token and no content type.
    ASSERT_EQ(server.requests("/api/auth/me").size(), 1u);
    const RecordedRequest me = server.requests("/api/auth/me").front();
    EXPECT_EQ(me.method, "GET");
    EXPECT_EQ(me.header("Authorization"), "Bearer T");
    EXPECT_EQ(me.header("Content-Type"), QByteArray());
    EXPECT_TRUE(account.educator());
    EXPECT_EQ(stored(setting::cloudAccountId), QStringLiteral("acct-7"));

    // A 500 that carries an account is applied; a 401 signs out.
    server.script("/api/auth/me", {{500, R"({"account":{"educator":false}})"}, {401, R"({"error":"expired"})"}});
    // The 500 still applies educator=false from its body and keeps the session.
    refresh();
    EXPECT_FALSE(account.educator());
    EXPECT_EQ(account.state(), State::signedIn);
    // The 401 clears token, email and account id together and sets the expired-session text.
    refresh();
    EXPECT_EQ(account.state(), State::signedOut);
    EXPECT_EQ(keychain->item(QStringLiteral("cloud.jwt")), std::nullopt);
    EXPECT_EQ(stored(setting::cloudEmail), QString());
    EXPECT_EQ(stored(setting::cloudAccountId), QString());
    EXPECT_EQ(account.lastError(), QStringLiteral("Your session expired. Sign in again."));
    // The 401 path writes a fixed log line; the loop after it checks that no account log line ever
    // contains the bearer header.
    EXPECT_TRUE(log.texts(QStringLiteral("account"))
                    .contains(QStringLiteral("refresh — /me returned 401, signing out locally")));
    for (const QString& line : log.texts(QStringLiteral("account"))) {
        EXPECT_FALSE(line.contains(QLatin1String("Bearer"))) << qPrintable(line);
    }
}

// A 403 from /me ends the session with the suspended text, and signing out everywhere clears the
// local session even when the service answers 500.
TEST_F(AccountNetworkTest, SuspendedAccountAndSignOutEverywhere)
{
    keychainWrite(QStringLiteral("cloud.jwt"), QStringLiteral("T"));
    settings.write(setting::cloudEmail, QStringLiteral("teacher@school.org"));
    // The empty 200 answers the refresh that restore starts, and the 403 answers the explicit
    // refresh after it.
    server.script("/api/auth/me", {{200, "{}"}, {403, {}}});
    account.restore();
    // restore() leaves its refresh queued on the virtual scheduler; runPending sends it, and the
    // wait holds until it reaches the server.
    scheduler.runPending();
    ASSERT_TRUE(settle([this] { return server.requests("/api/auth/me").size() == 1; }));
    refresh();
    EXPECT_EQ(account.state(), State::signedOut);
    EXPECT_EQ(account.lastError(), QStringLiteral("This account is suspended. Contact help@example.org."));

    keychainWrite(QStringLiteral("cloud.jwt"), QStringLiteral("T2"));
    settings.write(setting::cloudEmail, QStringLiteral("teacher@school.org"));
    // A second manager over the same settings and keychain sends the new token T2 even though
    // restore() is never called on it.
    AccountManager restored{{scheduler, settings, transport, QStringLiteral("help@example.org"), false}};
    server.script("/api/auth/signout-all", {{500, R"({"error":"nope"})"}});
    bool done = false;
    restored.signOutEverywhere([&done] { done = true; });
    ASSERT_TRUE(settle([&done] { return done; }));
    // Sign-out-all is an empty POST that carries only the bearer header.
    const RecordedRequest sent = server.requests("/api/auth/signout-all").front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Authorization"), "Bearer T2");
    EXPECT_EQ(sent.header("Content-Type"), QByteArray());
    EXPECT_EQ(sent.body, QByteArray());
    EXPECT_EQ(restored.state(), State::signedOut);
    // The service's 500 does not stop the local sign-out; every keychain item is gone.
    EXPECT_EQ(keychain->count(), 0);
}

// At start-up a /me that cannot connect leaves the restored session as it was, logs one error line
// and shows no error; a code request made in the same state reports the lost connection.
TEST_F(AccountNetworkTest, UnreachableServiceAtStartUpKeepsTheTeacherSignedIn)
{
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Port 0 lets the system pick a free port; closing the probe right after leaves nothing
    // listening there, so connections to it are refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    QUrl nowhere = server.origin();
    nowhere.setPort(probe.serverPort());
    probe.close();
    // A separate transport on the same network manager aims at that closed port, so the fixture's
    // server is never reached.
    NetworkAccountTransport offline{network, scheduler, endpointOf(nowhere)};
    keychainWrite(QStringLiteral("cloud.jwt"), QStringLiteral("T"));
    settings.write(setting::cloudEmail, QStringLiteral("teacher@school.org"));
    AccountManager atStart{{scheduler, settings, offline, QStringLiteral("help@example.org"), false}};
    LogCapture lines;
    atStart.restore();
    // restore() reports signedIn at once, before any answer from the network.
    EXPECT_EQ(atStart.state(), State::signedIn);
    scheduler.runPending();
    // Waits for the first account log line, then checks it is the only one and that it is logged
    // at error level.
    ASSERT_TRUE(settle([&lines] { return !lines.texts(QStringLiteral("account")).isEmpty(); }));
    EXPECT_EQ(lines.texts(QStringLiteral("account")),
              QStringList{QStringLiteral("refresh — /me unreachable, account state unchanged")});
    EXPECT_EQ(lines.entries(QStringLiteral("account")).front().level, QStringLiteral("error"));
    EXPECT_EQ(atStart.state(), State::signedIn);
    EXPECT_EQ(atStart.lastError(), QString());

    // Asking for a code while offline tells the teacher so.
    bool done = false;
    atStart.requestCode(QStringLiteral("teacher@school.org"), [&done] { done = true; });
    ASSERT_TRUE(settle([&done] { return done; }));
    EXPECT_EQ(atStart.lastError(), QStringLiteral("Cannot reach Tallyhoop Cloud. Check your internet connection."));
}

// A 302 from /me pointing at a second local server is not followed: that server records no
// request, educator stays false and the session is kept.
TEST_F(AccountNetworkTest, TheTokenNeverFollowsARedirectToAnotherOrigin)
{
    FakeHttpsServer elsewhere;
    elsewhere.script("/api/auth/me", {{200, R"({"account":{"educator":true}})"}});
    // Status 302 with no body; the Location header set below gives the other server's full URL.
    ScriptedResponse moved{302, {}, {}};
    moved.headers = {{"Location", elsewhere.url(QStringLiteral("/api/auth/me")).toEncoded()}};
    server.script("/api/auth/me", {moved});
    keychainWrite(QStringLiteral("cloud.jwt"), QStringLiteral("T"));
    settings.write(setting::cloudEmail, QStringLiteral("teacher@school.org"));
    account.restore();
    refresh();
    EXPECT_EQ(elsewhere.requests().size(), 0u);
    EXPECT_FALSE(account.educator());
    EXPECT_EQ(account.state(), State::signedIn);
}

TEST_F(AccountNetworkTest, ACertificateOfAnotherAuthorityIsNeverAccepted)
{
    // The same server, but the client does not trust the test authority: no request gets through.
    NetworkAccountTransport untrusting{network, scheduler, CloudEndpoint{server.origin(), {}}};
    AccountManager strict{{scheduler, settings, untrusting, QStringLiteral("help@example.org"), false}};
    server.script("/api/auth/request", {{200, {}}});
    bool done = false;
    strict.requestCode(QStringLiteral("teacher@school.org"), [&done] { done = true; });
    ASSERT_TRUE(settle([&done] { return done; }));
    EXPECT_EQ(strict.lastError(), QStringLiteral("Cannot reach Tallyhoop Cloud. Check your internet connection."));
    // No recorded request at all shows the failure happened during the TLS handshake, before any
    // HTTP request was read.
    EXPECT_EQ(server.requests().size(), 0u);
}

// A delayed answer still counts as success, while a /me that is never answered ends only once
// kSessionTimeout of virtual time has passed.
TEST_F(AccountNetworkTest, DelayedAnswersArriveAndAHeldRequestEndsAtItsDeadline)
{
    server.script("/api/auth/request", {ScriptedResponse::after(300ms, 200)});
    requestCode(QStringLiteral("teacher@school.org"));
    EXPECT_EQ(account.state(), State::codeRequested);

    server.script("/api/auth/verify", {{200, R"({"token":"T"})"}});
    // held() never answers, so only the account's own deadline can end the /me that follows a
    // successful verify.
    server.script("/api/auth/me", {ScriptedResponse::held()});
    LogCapture lines;
    bool done = false;
    account.verifyCode(QStringLiteral("123456"), [&done] { done = true; });
    // Waits until /me is actually open before moving virtual time, so its deadline timer is
    // already running.
    ASSERT_TRUE(settle([this] { return server.requests("/api/auth/me").size() == 1; }));
    // One millisecond short of the deadline, with events processed, the verify callback must not
    // have fired; the last millisecond then ends it.
    scheduler.advance(account_api::kSessionTimeout - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(done) << "the session requests wait 10 s";
    scheduler.advance(1ms);
    ASSERT_TRUE(settle([&done] { return done; }));
    EXPECT_FALSE(account.isBusy());
    // The verify itself succeeded, so the unanswered /me leaves the session signedIn and logs the
    // unreachable line.
    EXPECT_EQ(account.state(), State::signedIn);
    EXPECT_TRUE(lines.texts(QStringLiteral("account"))
                    .contains(QStringLiteral("refresh — /me unreachable, account state unchanged")));
}

// Each of the four requests against a service that trickles a byte now and then (no idle time-out ever fires), one
// that never stops sending, and one whose answer is far too large: each ends, at its deadline or at the size limit,
// as the request's own "no answer".
TEST_F(AccountNetworkTest, EveryRequestEndsAtItsDeadlineOrItsSizeLimit)
{
    // Tells the two switches below which manager call to make and which outcome to check.
    enum class Kind
    {
        request,
        verify,
        me,
        signOutAll
    };
    // Each endpoint paired with the deadline the account applies to it: the two sign-in calls use
    // kSignInTimeout, and /me and sign-out-all use kSessionTimeout.
    const struct
    {
        Kind kind;
        QByteArray path;
        std::chrono::seconds deadline;
    } requests[] = {
        {Kind::request, "/api/auth/request", account_api::kSignInTimeout},
        {Kind::verify, "/api/auth/verify", account_api::kSignInTimeout},
        {Kind::me, "/api/auth/me", account_api::kSessionTimeout},
        {Kind::signOutAll, "/api/auth/signout-all", account_api::kSessionTimeout},
    };
    const QString unreachable = QStringLiteral("Cannot reach Tallyhoop Cloud. Check your internet connection.");
    for (const auto& request : requests) {
        // The answers are built against the reply size limit; endsAtDeadline marks those that only
        // a deadline can stop.
        for (const RunawayAnswer& answer : runawayAnswers(kMaxServiceReplyBytes)) {
            SCOPED_TRACE(std::string(request.path.constData()) + " " + answer.name);
            // Every round starts signed out with a fresh manager, so state left by the previous
            // runaway answer does not carry over.
            keychainDelete(QStringLiteral("cloud.jwt"));
            settings.remove(setting::cloudEmail);
            AccountManager manager{{scheduler, settings, transport, QStringLiteral("help@example.org"), false}};
            // Plain answers for the setup calls: the code request a verify needs, and the refresh
            // that restore makes before /me or sign-out-all.
            server.script("/api/auth/request", {{200, {}}});
            server.script("/api/auth/me", {{200, R"({"account":{"educator":false}})"}});
            if (request.kind == Kind::verify) {
                bool asked = false;
                manager.requestCode(QStringLiteral("teacher@school.org"), [&asked] { asked = true; });
                ASSERT_TRUE(settle([&asked] { return asked; }));
                ASSERT_EQ(manager.state(), State::codeRequested);
            }
            if (request.kind == Kind::me || request.kind == Kind::signOutAll) {
                keychainWrite(QStringLiteral("cloud.jwt"), QStringLiteral("T"));
                settings.write(setting::cloudEmail, QStringLiteral("teacher@school.org"));
                // The refresh a restore makes ends before the request under test goes out.
                LogCapture restored;
                manager.restore();
                scheduler.runPending();
                // Waits for the log line that the educator=false account scripted above produces,
                // which marks the end of the restore's refresh.
                ASSERT_TRUE(settle([&restored] {
                    return restored.texts(QStringLiteral("account"))
                        .contains(QStringLiteral("refresh — educator=false"));
                }));
                ASSERT_EQ(manager.state(), State::signedIn);
            }
            // Scripted only now, after setup has used its plain answers, so the runaway answer
            // goes to the request under test.
            server.script(request.path, {answer.response});
            // Counted before the call, so the wait below can tell when the new request has reached
            // the server.
            const std::size_t before = server.requests(request.path).size();
            LogCapture lines;
            bool done = false;
            const auto finished = [&done] { done = true; };
            switch (request.kind) {
            case Kind::request:
                manager.requestCode(QStringLiteral("teacher@school.org"), finished);
                break;
            case Kind::verify:
                manager.verifyCode(QStringLiteral("123456"), finished);
                break;
            case Kind::me:
                manager.refresh(finished);
                break;
            case Kind::signOutAll:
                manager.signOutEverywhere(finished);
                break;
            }
            ASSERT_TRUE(settle([&] { return server.requests(request.path).size() > before; }));
            if (answer.endsAtDeadline) {
                // Moves virtual time past the deadline while the server keeps trickling bytes;
                // answers stopped by the size limit finish without this step.
                ASSERT_TRUE(passDeadlineWhileTrickling(server, scheduler, request.deadline, [&done] { return done; }));
            }
            ASSERT_TRUE(settle([&done] { return done; }));
            EXPECT_FALSE(manager.isBusy());
            switch (request.kind) {
            case Kind::request:
                EXPECT_EQ(manager.lastError(), unreachable);
                EXPECT_EQ(manager.state(), State::signedOut);
                break;
            case Kind::verify:
                EXPECT_EQ(manager.lastError(), unreachable);
                EXPECT_EQ(manager.state(), State::codeRequested);
                break;
            // A refresh with no usable answer leaves the session as it was and logs the
            // unreachable line.
            case Kind::me:
                EXPECT_TRUE(lines.texts(QStringLiteral("account"))
                                .contains(QStringLiteral("refresh — /me unreachable, account state unchanged")));
                EXPECT_EQ(manager.state(), State::signedIn);
                break;
            case Kind::signOutAll:
                EXPECT_EQ(manager.state(), State::signedOut) << "this computer signs out whatever the service does";
                break;
            }
        }
    }
}

// An error text of over 3000 characters, starting with a control character, is shown cut down and
// cleaned, while the log keeps all of it.
TEST_F(AccountNetworkTest, TheServicesOwnErrorIsShownShortAndCleanAndLoggedWhole)
{
    // The C++ literal holds a backslash and an n, which the JSON body then decodes as a newline;
    // the shown text has a single space in its place.
    const QString flood = QString(QChar(0x202E)) + QStringLiteral("Slow down\\n") + QString(3000, QLatin1Char('z'));
    server.script("/api/auth/request", {{429, QByteArray(R"({"error":")") + flood.toUtf8() + QByteArray(R"("})")}});
    LogCapture lines;
    requestCode(QStringLiteral("teacher@school.org"));
    const QString shown = account.lastError();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Slow down zzz"))) << qPrintable(shown.left(40));
    // The shown text is exactly the limit long, with the ellipsis as its last character.
    EXPECT_EQ(shown.size(), kMaxShownOutsideCharacters);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
    const QStringList logged = lines.texts(QStringLiteral("account"));
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const QString& line) {
        return line.contains(QString(3000, QLatin1Char('z')));
    })) << "the whole text is in the log";
}

} // namespace
} // namespace tallyhoop::test
