/*
 * Builds one teacher's account stack for the cloud UI tests: settings in a temporary home that
 * read the given launch arguments, display preferences over them, an in-memory keyring installed
 * as the keychain backend for the fixture's lifetime, a transport the test answers by hand, and a
 * real account manager, all on virtual time. A helper sends a request and then answers it, so the
 * account reaches the next state before the helper returns.
 */
#pragma once

#include "../cloud/FakeAccountTransport.h"
#include "TestSupport.h"
#include "app/DisplayPreferences.h"
#include "cloud/AccountManager.h"
#include "cloud/InMemoryKeychain.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// A real account manager over an in-memory keyring and a transport the test answers, real preferences over settings
// in a temporary home, and virtual time. The launch arguments decide the district policy.
class AccountFixture
{
public:
    explicit AccountFixture(const QStringList& launchArguments = {})
        : settings(home.path() + QStringLiteral("/Tallyhoop.json"), launchArguments,
                   home.path() + QStringLiteral("/managed.json")),
          preferences(settings, scheduler, {})
    {
        // The keyring is installed before any test step runs, so the account finds it on its first
        // read or write.
        setKeychainBackend(keychain);
    }
    // Clears the backend so no later fixture is left pointing at this fixture's keyring.
    ~AccountFixture() { setKeychainBackend(nullptr); }

    // The code request is answered with 200 at once. ASSERT_EQ here stops only this helper, not
    // the calling test.
    void toCodeStep(const QString& email = QStringLiteral("teacher@school.org"))
    {
        account.requestCode(email);
        transport.answer(200);
        ASSERT_EQ(account.state(), AccountManager::SignInState::codeRequested);
    }

    // Uses three answers in order: the code request, the verify (which returns the token), and one
    // further request whose empty answer completes the sign-in.
    void signIn()
    {
        toCodeStep();
        account.verifyCode(QStringLiteral("123456"));
        transport.answer(200, R"({"token":"T"})");
        transport.answer(200, "{}");
        ASSERT_EQ(account.state(), AccountManager::SignInState::signedIn);
    }

    QString storedMode() const
    {
        // Gives an empty string when the user settings hold no "network.mode", so tests can
        // compare against "" for nothing stored.
        return settings.userValue(QStringLiteral("network.mode")).value_or(QVariant()).toString();
    }

    // Members are built in this order. Settings reads paths under the home, preferences reads
    // settings and scheduler, and the account reads scheduler, settings and transport, so none of
    // these may move above what it uses.
    TemporaryHome home;
    VirtualMainScheduler scheduler;
    Settings settings;
    DisplayPreferences preferences;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    FakeAccountTransport transport;
    AccountManager account{{scheduler, settings, transport, QStringLiteral("help@example.org"), false}};
};

} // namespace tallyhoop::test
