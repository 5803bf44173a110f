#include "TestSupport.h"
#include "cloud/Keychain.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// Runs inside scripts/with-test-keyring.sh: a private session bus and an unlocked keyring in a temporary HOME.
TEST(KeychainOnARealKeyring, WriteReadOverwriteAndDelete)
{
    if (qEnvironmentVariableIsEmpty("TALLYHOOP_TEST_KEYRING")) {
        GTEST_SKIP() << "needs the private keyring of scripts/with-test-keyring.sh";
    }
    LogCapture log;
    const QString key = QStringLiteral("rating.installId");

    EXPECT_EQ(keychainRead(key), std::nullopt);
    EXPECT_TRUE(keychainWrite(key, QStringLiteral("first")));
    EXPECT_EQ(keychainRead(key), QStringLiteral("first"));
    EXPECT_TRUE(keychainWrite(key, QStringLiteral("second – ü")));
    EXPECT_EQ(keychainRead(key), QStringLiteral("second – ü"));
    EXPECT_TRUE(keychainDelete(key));
    EXPECT_EQ(keychainRead(key), std::nullopt);
    EXPECT_TRUE(keychainDelete(key));
    EXPECT_EQ(log.texts(QStringLiteral("account")), QStringList());
}

} // namespace
} // namespace tallyhoop::test
