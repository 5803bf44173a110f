/*
 * Publishes the latest ReadEndpointState as a shared pointer guarded by a mutex: replace allocates
 * outside the lock and swaps, while state() copies the pointer under the lock. Readers then work
 * on that immutable state without holding the lock.
 */
#include "student/ReadEndpointSnapshot.h"

namespace tallyhoop {

// Starts with a default state, so state() never hands out null before the first replace.
ReadEndpointSnapshot::ReadEndpointSnapshot() : m_state(std::make_shared<const ReadEndpointState>())
{}

void ReadEndpointSnapshot::replace(ReadEndpointState state)
{
    auto next = std::make_shared<const ReadEndpointState>(std::move(state));
    std::shared_ptr<const ReadEndpointState> previous;
    {
        std::lock_guard lock(m_lock);
        previous = std::exchange(m_state, std::move(next));
    }
    // `previous` may be the last reference: it is released here, outside the lock.
}

std::shared_ptr<const ReadEndpointState> ReadEndpointSnapshot::state() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

QString ReadEndpointSnapshot::gamestateJSON() const
{
    // Each accessor takes its own state; callers needing documents from one rebuild should call
    // state() once.
    return state()->gamestateJSON;
}

QString ReadEndpointSnapshot::teamsJSON() const
{
    return state()->teamsJSON;
}

bool ReadEndpointSnapshot::isValidSession(const ReadEndpointState& state, const QString& studentId,
                                          const std::optional<QString>& token)
{
    return sessionTokenMatches(state.sessionTokens, studentId, token);
}

bool sessionTokenMatches(const QHash<QString, QString>& tokens, const QString& studentId,
                         const std::optional<QString>& token)
{
    if (!token) {
        return false;
    }
    const auto stored = tokens.constFind(studentId);
    if (stored == tokens.constEnd()) {
        return false;
    }
    const QByteArray given = token->toUtf8();
    const QByteArray expected = stored->toUtf8();
    // Unequal lengths return early, so only the length, not the content, affects timing.
    if (given.size() != expected.size()) {
        return false;
    }
    // Every differing byte leaves a set bit, e.g. 'a' ^ 'c' = 2.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

} // namespace tallyhoop
