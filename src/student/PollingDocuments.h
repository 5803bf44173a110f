#pragma once

#include "student/ReadEndpointState.h"
#include "student/Student.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tallyhoop {

class GameManager;

// The three documents that the polling endpoints answer with, built on the main thread from the student lists and
// the game engine (which may be missing). Each is compact JSON from maps and lists; a document that cannot be written
// keeps the default text of ReadEndpointState.
namespace PollingDocuments {

// {"state": …} plus "question" while the engine offers a question payload; its "gameType", "imageURL" and "serial"
// are written as null when absent (a polling client reads the keys, unlike the socket protocol's left-out optionals).
QString gameState(const GameManager* game);
// {"teams": [{"name", "count"}…], "mode": …}: count = admitted students whose team name is exactly that name.
QString teams(const GameManager* game, const QList<Student>& approved);
// {"leaderboard": [{"studentId", "name", "score"}…], "winner", "teams": [{"name", "score"}…]}; the empty literal in
// a survey game.
QString scores(const GameManager* game, const QList<Student>& approved);

// A whole new state: the three documents, the admitted and known ids and a copy of the session tokens.
ReadEndpointState build(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                        const QHash<QString, QString>& sessionTokens);

} // namespace PollingDocuments

} // namespace tallyhoop
