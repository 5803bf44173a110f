/*
 * Tests the keychain functions over an InMemoryKeychain that the fixture installs as the backend
 * for each test and removes afterwards. The tests cover a read and a delete of a missing item,
 * overwriting one key, a stored value that is not valid UTF-8, and forced backend failures. Each
 * failure must write one error-level line in the "account" category naming the operation and the
 * key, never the value; the other outcomes must log nothing at all.
 */
#include "cloud/Keychain.h"
#include "TestSupport.h"
#include "cloud/InMemoryKeychain.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

class KeychainTest : public ::testing::Test
{
protected:
    // Every test gets a fresh store, built by the member initializer below; SetUp makes it the
    // backend the keychain functions use.
    void SetUp() override { setKeychainBackend(store); }
    // Clearing the backend keeps this fixture's store from outliving the test in the keychain
    // functions' global state.
    void TearDown() override { setKeychainBackend(nullptr); }

    std::shared_ptr<InMemoryKeychain> store = std::make_shared<InMemoryKeychain>();
    LogCapture log;
};

TEST_F(KeychainTest, MissingItemsAreOrdinaryOutcomes)
{
    EXPECT_EQ(keychainRead(QStringLiteral("cloud.jwt")), std::nullopt);
    EXPECT_TRUE(keychainDelete(QStringLiteral("cloud.jwt")));
    EXPECT_TRUE(log.texts(QStringLiteral("account")).isEmpty());
}

TEST_F(KeychainTest, WriteOverwriteReadAndDelete)
{
    EXPECT_TRUE(keychainWrite(QStringLiteral("rating.installId"), QStringLiteral("first")));
    EXPECT_TRUE(keychainWrite(QStringLiteral("rating.installId"), QStringLiteral("zweite – ü")));
    // Writing the same key twice replaces the item rather than adding a second one.
    EXPECT_EQ(store->count(), 1);
    EXPECT_EQ(keychainRead(QStringLiteral("rating.installId")), QStringLiteral("zweite – ü"));
    // The backend holds the value as its UTF-8 bytes.
    EXPECT_EQ(store->item(QStringLiteral("rating.installId")), QStringLiteral("zweite – ü").toUtf8());

    EXPECT_TRUE(keychainDelete(QStringLiteral("rating.installId")));
    EXPECT_EQ(keychainRead(QStringLiteral("rating.installId")), std::nullopt);
    EXPECT_TRUE(log.texts(QStringLiteral("account")).isEmpty());
}

TEST_F(KeychainTest, ItemThatIsNotUtf8ReadsAsNothingWithoutALogLine)
{
    // The explicit length of 8 covers the two leading bytes plus " token"; 0xFF can never occur in
    // UTF-8, so the read gives nullopt, and unlike a backend failure it logs nothing.
    store->put(QStringLiteral("cloud.jwt"), QByteArray("\xff\xfe token", 8));
    EXPECT_EQ(keychainRead(QStringLiteral("cloud.jwt")), std::nullopt);
    EXPECT_TRUE(log.texts(QStringLiteral("account")).isEmpty());
}

TEST_F(KeychainTest, FailuresAreLoggedWithTheKeyAndNeverTheValue)
{
    // With all three operations failing, each call returns its failure value and adds one log
    // line.
    store->setReadsFail(true);
    store->setWritesFail(true);
    store->setDeletesFail(true);

    EXPECT_EQ(keychainRead(QStringLiteral("cloud.jwt")), std::nullopt);
    EXPECT_FALSE(keychainWrite(QStringLiteral("relay.secret"), QStringLiteral("hunter2")));
    EXPECT_FALSE(keychainDelete(QStringLiteral("cloud.jwt")));

    const auto entries = log.entries(QStringLiteral("account"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, QStringLiteral("keychain read failed for cloud.jwt — error 7 (the keyring is locked)"));
    EXPECT_EQ(entries[1].text,
              QStringLiteral("keychain write failed for relay.secret — error 7 (the keyring is locked)"));
    EXPECT_EQ(entries[2].text,
              QStringLiteral("keychain delete failed for cloud.jwt — error 7 (the keyring is locked)"));
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.level, QStringLiteral("error"));
        // The value passed to the failed write must not show up in any log text.
        EXPECT_FALSE(entry.text.contains(QStringLiteral("hunter2")));
    }
}

} // namespace
} // namespace tallyhoop::test
