#pragma once

#include "student/ReadEndpointState.h"
#include "student/Student.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace tallyhoop {

class GameManager;

// The three documents that the polling endpoints answer with, built on the main thread from the student lists and
// the game engine (which may be missing); the leaderboard only from copies taken there, when it is first read. Each is
// compact JSON from maps and lists; a document that cannot be written keeps the default text of ReadEndpointState.
namespace PollingDocuments {

// {"state": …} plus "question" while the engine offers a question payload; its "gameType", "imageURL" and "serial"
// are written as null when absent (a polling client reads the keys, unlike the socket protocol's left-out optionals).
QString gameState(const GameManager* game);
// {"teams": [{"name", "count"}…], "mode": …}: count = admitted students whose team name is exactly that name.
QString teams(const GameManager* game, const QList<Student>& approved);
// {"leaderboard": [{"studentId", "name", "score"}…], "winner", "teams": [{"name", "score"}…]}; the empty literal in
// a survey game.
QString scores(const GameManager* game, const QList<Student>& approved);

// What one rebuild can keep for the next: the id sets and every admitted student's name and id already written as
// JSON. They change only with the roster, while nearly every rebuild comes from an answer that changed a score, and
// writing them afresh each time for a whole class was most of a rebuild's time (which answers queued behind it on
// the main thread waited for).
class RosterCache
{
public:
    struct WrittenStudent
    {
        QByteArray name; // a JSON string, quotes included
        QByteArray id;
    };

    // Brings the cache in line with the lists; the work is redone only when an id or a name changed.
    void update(const QList<Student>& approved, const QList<Student>& pending);

    const QSet<QString>& approvedIds() const { return m_approvedIds; }
    const QSet<QString>& knownIds() const { return m_knownIds; }
    // In the order of the admitted list.
    const std::vector<WrittenStudent>& written() const { return *m_written; }
    // The same list, shared with whoever writes a document from it later: a roster change makes a new list.
    std::shared_ptr<const std::vector<WrittenStudent>> sharedWritten() const { return m_written; }
    // Where each admitted id stands in that list; empty when an id appears twice.
    const QHash<QString, qsizetype>& positions() const { return m_positions; }

private:
    bool m_filled = false;
    QList<Student> m_approved; // the lists as last seen (shared, not copied)
    QList<Student> m_pending;
    QSet<QString> m_approvedIds;
    QSet<QString> m_knownIds;
    std::shared_ptr<const std::vector<WrittenStudent>> m_written = std::make_shared<std::vector<WrittenStudent>>();
    QHash<QString, qsizetype> m_positions;
};

// The leaderboard alone, from the rebuilds' cache brought in line with the lists first; written when first read.
DeferredText scores(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                    RosterCache& cache);

// A whole new state: the three documents, the admitted and known ids and a copy of the session tokens.
ReadEndpointState build(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                        const QHash<QString, QString>& sessionTokens);
// The same, taking what has not changed since the last rebuild from the cache.
ReadEndpointState build(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                        const QHash<QString, QString>& sessionTokens, RosterCache& cache);

} // namespace PollingDocuments

} // namespace tallyhoop
