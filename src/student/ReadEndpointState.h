#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace tallyhoop {

// Everything the polling endpoints answer with, already serialised, so they never wait for the main thread.
struct ReadEndpointState
{
    QString gamestateJSON = QStringLiteral(R"({"state":"idle"})");
    QString teamsJSON = QStringLiteral(R"({"teams":[],"mode":"individual"})");
    QString scoresJSON = QStringLiteral(R"({"leaderboard":[],"winner":"","teams":[]})");
    QSet<QString> approvedIds;
    QSet<QString> knownIds;                // a student id outside this set counts as removed
    QHash<QString, QString> sessionTokens; // student id → session token
};

} // namespace tallyhoop
