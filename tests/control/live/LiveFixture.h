#pragma once

#include "ControlFixture.h"
#include "ServerTestSupport.h"
#include "StudentSocket.h"
#include "app/KeyActionRegistry.h"
#include "control/live/LiveQuizModel.h"

#include <algorithm>
#include <memory>

namespace tallyhoop::test {

// The Control Panel's services with a key registry, as the application hands them to its screens, and students who
// join over HTTP and play over WebSockets on a real loopback server when a test hosts one.
class LiveFixture : public ControlFixture
{
protected:
    LiveFixture();
    ~LiveFixture() override;

    // A lobby of `type` over `deck` with a time limit (none when absent).
    void openLobbyTimed(GameType type, const Deck& deck, std::optional<int> secondsPerQuestion);
    // Serves on 127.0.0.1 on a free port.
    void host();
    // POST /api/join with the game's PIN over a fresh connection, the main loop turning meanwhile.
    HttpReply joinOverHttp(const QString& name);
    struct Player
    {
        QString id;
        QString token;
    };
    // Joins (decided on the main thread) and admits a student, keeping its session token.
    Player admitPlayer(const QString& name);
    // An admitted student's page, connected and past its opening messages.
    std::unique_ptr<StudentSocket> connectStudent(const Player& player);
    // Whether the student with this id is admitted.
    bool isAdmitted(const QString& studentId) const
    {
        const QList<Student>& admitted = network->approvedStudentRecords();
        return std::any_of(admitted.begin(), admitted.end(), [&](const Student& s) { return s.id == studentId; });
    }
    // The screen's view model, attached to the services.
    std::unique_ptr<LiveQuizModel> makeLiveModel();

    KeyActionRegistry keys;
    quint16 port = 0;
};

} // namespace tallyhoop::test
