/*
 * Runs the keychain functions and AccountManager against a real system keyring rather than an
 * in-memory backend, and skips both tests unless TALLYHOOP_TEST_KEYRING is set. The first test
 * walks one item through write, overwrite with non-ASCII text, delete and a second delete, and
 * expects no account log line from any of it. The second signs in through FakeAccountTransport,
 * checks that the token landed in the keyring under "cloud.jwt", restores it in a fresh
 * AccountManager, and signs out again.
 */
#include "FakeAccountTransport.h"
#include "TestSupport.h"
#include "cloud/AccountManager.h"
#include "cloud/Keychain.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// Runs inside scripts/with-test-keyring.sh: a private session bus and an unlocked keyring in a temporary HOME.
TEST(KeychainOnARealKeyring, WriteReadOverwriteAndDelete)
{
    // Only emptiness is checked; without the variable the test skips instead of running against
    // whatever keyring the session happens to have.
    if (qEnvironmentVariableIsEmpty("TALLYHOOP_TEST_KEYRING")) {
        GTEST_SKIP() << "needs the private keyring of scripts/with-test-keyring.sh";
    }
    LogCapture log;
    const QString key = QStringLiteral("rating.installId");

    // The item starts absent, and a missing item reads as nullopt rather than as an error.
    EXPECT_EQ(keychainRead(key), std::nullopt);
    EXPECT_TRUE(keychainWrite(key, QStringLiteral("first")));
    EXPECT_EQ(keychainRead(key), QStringLiteral("first"));
    // The overwrite carries an en dash and an umlaut, so a round trip that mangled non-ASCII text
    // would fail here.
    EXPECT_TRUE(keychainWrite(key, QStringLiteral("second – ü")));
    EXPECT_EQ(keychainRead(key), QStringLiteral("second – ü"));
    EXPECT_TRUE(keychainDelete(key));
    EXPECT_EQ(keychainRead(key), std::nullopt);
    // Deleting an item that is already gone still succeeds, and the empty log check that follows
    // shows no step logged anything.
    EXPECT_TRUE(keychainDelete(key));
    EXPECT_EQ(log.texts(QStringLiteral("account")), QStringList());
}

// A whole sign-in keeps the token in the real keyring, a later start finds it there, and a sign-out removes it.
TEST(KeychainOnARealKeyring, AccountSignInRestoreAndSignOut)
{
    if (qEnvironmentVariableIsEmpty("TALLYHOOP_TEST_KEYRING")) {
        GTEST_SKIP() << "needs the private keyring of scripts/with-test-keyring.sh";
    }
    TemporaryHome home;
    Settings settings(home.path() + QStringLiteral("/settings.json"), {}, home.path() + QStringLiteral("/none.json"));
    VirtualMainScheduler scheduler;
    FakeAccountTransport transport;
    const QString key = QStringLiteral("cloud.jwt");
    {
        // The manager lives only in this block, so the keychain check after it shows the token
        // outlasts the object that stored it.
        AccountManager account({scheduler, settings, transport, QStringLiteral("help@example.org"), false});
        account.requestCode(QStringLiteral("teacher@school.org"));
        // Each answer() replies to the request the manager has just sent: the code request, then
        // the verification that returns the token, then a request already carrying that token as
        // its bearer.
        transport.answer(200);
        account.verifyCode(QStringLiteral("123456"));
        transport.answer(200, R"({"token":"real-keyring-token"})");
        EXPECT_EQ(transport.last().header("Authorization"), "Bearer real-keyring-token");
        transport.answer(200, "{}");
        EXPECT_EQ(account.state(), AccountManager::SignInState::signedIn);
        EXPECT_EQ(account.lastError(), QString());
    }
    EXPECT_EQ(keychainRead(key), QStringLiteral("real-keyring-token"));

    // A new manager over the same settings and transport is given no transport answer before the
    // check, yet restore() must reach signedIn with the token kept in the keyring.
    AccountManager later({scheduler, settings, transport, QStringLiteral("help@example.org"), false});
    later.restore();
    EXPECT_EQ(later.state(), AccountManager::SignInState::signedIn);
    later.signOut();
    EXPECT_EQ(keychainRead(key), std::nullopt);
    // Signing out clears the stored email in the settings as well as the keychain item.
    EXPECT_EQ(settings.read(setting::cloudEmail), QString());
}

} // namespace
} // namespace tallyhoop::test
