#pragma once

#include <QString>

#include <optional>

namespace tallyhoop {

class AccountManager;
class GameManager;
class NetworkManager;

// The hosting and game state a problem report describes: states and counts only, the teacher's e-mail being its one
// personal value. Captured on the main thread just before a report is gathered; every field may be set afterwards.
struct DiagnosticsContext
{
    // "cloud" while the relay is connected, else "direct" while the local server runs, else "idle".
    QString mode = QStringLiteral("idle");
    bool serverRunning = false;
    std::optional<QString> bindAddress;
    bool relayConnected = false;
    std::optional<QString> roomToken;
    // The engine's state and game type by their case names ("inQuestion", "regularQuiz"); "-" for no game type.
    QString gameState = QStringLiteral("idle");
    QString gameType = QStringLiteral("-");
    qint64 approvedStudents = 0;
    qint64 connectedStudents = 0;
    qint64 answersThisQuestion = 0;
    // Present only while signed in, not while a sign-in code is awaited.
    std::optional<QString> accountEmail;

    // Reads the managers, the student service's relay and the account (none: signed out). Main thread only.
    static DiagnosticsContext capture(const GameManager& game, const NetworkManager& students,
                                      const AccountManager* account);
};

} // namespace tallyhoop
