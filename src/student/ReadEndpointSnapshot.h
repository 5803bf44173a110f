#pragma once

#include "student/ReadEndpointState.h"

#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace tallyhoop {

// The latest complete ReadEndpointState behind one short lock. The writer (the main thread) builds a whole new state
// outside the lock and swaps it in; readers (route handlers on any thread) take a reference to the current one and do
// all their work on it, so both answers of a reader come from the same rebuild and no one waits longer than a copy.
class ReadEndpointSnapshot
{
public:
    ReadEndpointSnapshot();

    void replace(ReadEndpointState state);

    // The current state; it never changes afterwards (a later replace installs another one).
    std::shared_ptr<const ReadEndpointState> state() const;
    QString gamestateJSON() const;
    QString teamsJSON() const;

    // True when `token` is the one stored for `studentId`. The bytes are compared in constant time for tokens of
    // equal length, so the position of a first difference cannot be timed.
    static bool isValidSession(const ReadEndpointState& state, const QString& studentId,
                               const std::optional<QString>& token);

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const ReadEndpointState> m_state;
};

// Whether `token` is the session token stored for the student, compared over the UTF-8 bytes in constant time
// (the same time wherever the first difference lies); an absent token or an unknown id never matches.
bool sessionTokenMatches(const QHash<QString, QString>& tokens, const QString& studentId,
                         const std::optional<QString>& token);

} // namespace tallyhoop
