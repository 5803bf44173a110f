#pragma once

#include "cloud/Keychain.h"

#include <QHash>

#include <mutex>

namespace tallyhoop {

// A keyring in memory for tests: the items by key, and switches that make every operation of a kind fail the way a
// locked or absent keyring does.
class InMemoryKeychain : public KeychainBackend
{
public:
    static constexpr int kFailureCode = 7; // the keyring library's "other error"

    KeychainReply read(const QString& key) override;
    KeychainReply write(const QString& key, const QByteArray& data) override;
    KeychainReply remove(const QString& key) override;

    // Stores bytes as they are, bypassing the text encoding of keychainWrite.
    void put(const QString& key, const QByteArray& data);
    std::optional<QByteArray> item(const QString& key) const;
    int count() const;

    void setReadsFail(bool fail);
    void setWritesFail(bool fail);
    void setDeletesFail(bool fail);
    int writeCount() const;

private:
    static KeychainReply failure();

    mutable std::mutex m_lock;
    QHash<QString, QByteArray> m_items;
    bool m_readsFail = false;
    bool m_writesFail = false;
    bool m_deletesFail = false;
    int m_writes = 0;
};

} // namespace tallyhoop
