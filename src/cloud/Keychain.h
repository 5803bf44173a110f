#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tallyhoop {

// The few secrets of the application ("cloud.jwt", "rating.installId", "relay.secret"), each one item of the
// user's keyring under the service kKeychainService and the dotted key as its account. Synchronous and callable
// from any thread; failures are logged in the "account" category (the key, never the value) and otherwise only
// show as nothing or false. A missing item is an ordinary outcome and logs nothing.
inline constexpr char kKeychainService[] = "com.mossgrove.Tallyhoop";

// The stored text, or nothing when the item is missing, unreadable or not UTF-8.
std::optional<QString> keychainRead(const QString& key);
// A read that tells a missing item from a keyring that could not be read.
struct KeychainText
{
    std::optional<QString> value; // none when the item is missing or could not be read
    std::optional<QString> error; // why it could not be read; none for a missing item
};
KeychainText keychainReadChecked(const QString& key);
// Creates or replaces the item; true on success.
bool keychainWrite(const QString& key, const QString& value);
// True when the item is gone afterwards, also when there was none.
bool keychainDelete(const QString& key);

// What a keyring answers for one operation.
struct KeychainReply
{
    enum class Outcome
    {
        ok,
        notFound,
        failed
    };
    Outcome outcome = Outcome::ok;
    QByteArray data; // a read's bytes
    int code = 0;    // the keyring's own error code when failed
    QString text;    // and its description
};

// Where the three functions keep their items: the user's keyring in the application, an in-memory store in tests.
class KeychainBackend
{
public:
    virtual ~KeychainBackend() = default;
    virtual KeychainReply read(const QString& key) = 0;
    virtual KeychainReply write(const QString& key, const QByteArray& data) = 0;
    virtual KeychainReply remove(const QString& key) = 0;
};

// Replaces the process's keyring (null: the user's keyring again). For tests and start-up only.
void setKeychainBackend(std::shared_ptr<KeychainBackend> backend);

// The user's keyring through the Secret Service. Each job runs on a worker thread of its own event loop, so a
// caller on the GUI thread blocks at most `timeout` and never spins a nested loop; a keyring that does not answer in
// time is a failure.
class SecretServiceKeychain : public KeychainBackend
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    explicit SecretServiceKeychain(std::chrono::milliseconds timeout = kDefaultTimeout);
    ~SecretServiceKeychain() override;

    KeychainReply read(const QString& key) override;
    KeychainReply write(const QString& key, const QByteArray& data) override;
    KeychainReply remove(const QString& key) override;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace tallyhoop
