/*
 * Takes a snapshot of the hosting, game and account state for a problem report. capture reads the
 * student service and its relay, the game manager, and the account when one is given and signed
 * in. It turns engine enums into case-name strings and turns the connection flags into a single
 * mode word.
 */
#include "app/DiagnosticsContext.h"

#include "cloud/AccountManager.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "student/StudentRelay.h"

namespace tallyhoop {

namespace {

// The case name, which a report names rather than the display title.
QString gameTypeCaseName(GameType type)
{
    switch (type) {
    case GameType::regularQuiz:
        return QStringLiteral("regularQuiz");
    case GameType::jeopardy:
        return QStringLiteral("jeopardy");
    case GameType::teamQuiz:
        return QStringLiteral("teamQuiz");
    case GameType::flashcardRace:
        return QStringLiteral("flashcardRace");
    case GameType::spinTheWheel:
        return QStringLiteral("spinTheWheel");
    case GameType::survey:
        return QStringLiteral("survey");
    }
    // Reached only for a value outside the listed cases.
    return QStringLiteral("-");
}

} // namespace

DiagnosticsContext DiagnosticsContext::capture(const GameManager& game, const NetworkManager& students,
                                               const AccountManager* account)
{
    DiagnosticsContext context;
    const StudentRelay* relay = students.relay().get();
    // With no relay, the relay counts as not connected and there is no room token.
    context.relayConnected = relay && relay->connectionState() == RelayConnectionState::connected;
    context.serverRunning = students.serverRunning();
    // A reconnecting relay with the local server up (cloud hosting binds it too) counts as direct.
    context.mode = context.relayConnected  ? QStringLiteral("cloud")
                   : context.serverRunning ? QStringLiteral("direct")
                                           : QStringLiteral("idle");
    context.bindAddress = students.bindAddress();
    context.roomToken = relay ? relay->lastRoomToken() : std::nullopt;
    context.gameState = gameStateName(game.state());
    context.gameType = game.selectedGameType() ? gameTypeCaseName(*game.selectedGameType()) : QStringLiteral("-");
    context.approvedStudents = students.approvedStudentRecords().size();
    context.connectedStudents = students.connectedCount();
    context.answersThisQuestion = game.answersThisQuestion().size();
    // Any other sign-in state, or a null account, leaves accountEmail empty, so the report has no
    // account line.
    if (account && account->state() == AccountManager::SignInState::signedIn) {
        context.accountEmail = account->email();
    }
    return context;
}

} // namespace tallyhoop
