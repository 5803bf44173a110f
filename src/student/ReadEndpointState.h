#pragma once

#include "student/DeferredText.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace tallyhoop {

// Everything the polling endpoints answer with, already serialised (the leaderboard when first asked for), so they
// never wait for the main thread.
struct ReadEndpointState
{
    QString gamestateJSON = QStringLiteral(R"({"state":"idle"})");
    QString teamsJSON = QStringLiteral(R"({"teams":[],"mode":"individual"})");
    DeferredText scoresJSON = QStringLiteral(R"({"leaderboard":[],"winner":"","teams":[]})");
    QSet<QString> approvedIds;
    QSet<QString> knownIds;                // a student id outside this set counts as removed
    QHash<QString, QString> sessionTokens; // student id → session token
};

} // namespace tallyhoop
