/*
 * Keeps the test keyring's items in a hash behind one mutex, so tests and code on other threads
 * may use it at once. Each failure switch turns every later operation of its kind into the same
 * locked-keyring reply until it is cleared.
 */
#include "cloud/InMemoryKeychain.h"

namespace tallyhoop {

KeychainReply InMemoryKeychain::failure()
{
    return {KeychainReply::Outcome::failed, {}, kFailureCode, QStringLiteral("the keyring is locked")};
}

KeychainReply InMemoryKeychain::read(const QString& key)
{
    std::lock_guard guard(m_lock);
    if (m_readsFail) {
        return failure();
    }
    const auto found = m_items.constFind(key);
    if (found == m_items.cend()) {
        return {KeychainReply::Outcome::notFound};
    }
    return {KeychainReply::Outcome::ok, *found};
}

KeychainReply InMemoryKeychain::write(const QString& key, const QByteArray& data)
{
    std::lock_guard guard(m_lock);
    // Counted before the failure check, so a test sees rejected writes as attempts too.
    ++m_writes;
    if (m_writesFail) {
        return failure();
    }
    // Insert replaces an existing value, matching keychainWrite's create-or-replace.
    m_items.insert(key, data);
    // A default reply is Outcome::ok with no data.
    return {};
}

KeychainReply InMemoryKeychain::remove(const QString& key)
{
    std::lock_guard guard(m_lock);
    if (m_deletesFail) {
        return failure();
    }
    // A missing key answers notFound, which keychainDelete still counts as success.
    if (!m_items.remove(key)) {
        return {KeychainReply::Outcome::notFound};
    }
    return {};
}

// Ignores the write switch and the write count, so tests can seed items, even bytes that are not
// UTF-8, while writes are set to fail.
void InMemoryKeychain::put(const QString& key, const QByteArray& data)
{
    std::lock_guard guard(m_lock);
    m_items.insert(key, data);
}

std::optional<QByteArray> InMemoryKeychain::item(const QString& key) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_items.constFind(key);
    if (found == m_items.cend()) {
        return std::nullopt;
    }
    return *found;
}

int InMemoryKeychain::count() const
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_items.size());
}

void InMemoryKeychain::setReadsFail(bool fail)
{
    std::lock_guard guard(m_lock);
    m_readsFail = fail;
}

void InMemoryKeychain::setWritesFail(bool fail)
{
    std::lock_guard guard(m_lock);
    m_writesFail = fail;
}

void InMemoryKeychain::setDeletesFail(bool fail)
{
    std::lock_guard guard(m_lock);
    m_deletesFail = fail;
}

int InMemoryKeychain::writeCount() const
{
    std::lock_guard guard(m_lock);
    return m_writes;
}

} // namespace tallyhoop
