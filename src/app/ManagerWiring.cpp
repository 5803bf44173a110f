#include "app/ManagerWiring.h"

#include "engine/GameManager.h"
#include "student/AccessControlService.h"
#include "student/NetworkManager.h"

#include <QPointer>

namespace tallyhoop {

void wireManagers(GameManager& game, const std::shared_ptr<NetworkManager>& students, AccessControlService& access)
{
    const QPointer<GameManager> weakGame(&game);
    game.setStudentService(std::weak_ptr<StudentService>(students));
    students->setGameManager(&game);
    students->startSnapshotObservers();
    students->scheduleSnapshotRefresh();
    students->setOnAnswerReceived([weakGame](const AnswerPayload& payload) {
        if (weakGame) {
            weakGame->receiveAnswer(payload);
        }
    });
    students->setOnBuzzReceived([weakGame](const BuzzPayload& payload) {
        if (weakGame) {
            weakGame->receiveBuzz(payload.studentId, payload.thinkMs);
        }
    });
    students->setOnFinalWagerReceived([weakGame](const FinalWagerPayload& payload) {
        if (weakGame) {
            weakGame->receiveFinalWager(payload.studentId, payload.wager);
        }
    });
    students->setOnFinalAnswerReceived([weakGame](const FinalAnswerPayload& payload) {
        if (weakGame) {
            weakGame->receiveFinalAnswer(payload.studentId, payload.text);
        }
    });
    const std::weak_ptr<NetworkManager> weakStudents = students;
    const QPointer<AccessControlService> weakAccess(&access);
    students->setOnStudentJoined([weakStudents, weakAccess](const Student& student) {
        if (const auto service = weakStudents.lock(); service && weakAccess) {
            service->updateRosterStatus(student.id, *weakAccess);
        }
    });
}

} // namespace tallyhoop
