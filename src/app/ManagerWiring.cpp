#include "app/ManagerWiring.h"

#include "engine/GameManager.h"
#include "student/AccessControlService.h"
#include "student/NetworkManager.h"
#include "student/StudentRelay.h"

#include <QPointer>

namespace tallyhoop {

void wireManagers(GameManager& game, const std::shared_ptr<NetworkManager>& students, AccessControlService& access)
{
    game.setStudentService(std::weak_ptr<StudentService>(students));
    students->setGameManager(&game);
    students->startSnapshotObservers();
    students->scheduleSnapshotRefresh();
    const std::weak_ptr<NetworkManager> weakStudents = students;
    const QPointer<GameManager> weakGame(&game);
    students->relay()->setOnRoomToken([weakGame](const QString& token) {
        if (weakGame) {
            weakGame->setCurrentRoomToken(token);
        }
    });
    // The relay's count stands for the room only while the relay is connected; a count that arrives while it
    // connects or after it was lost is dropped.
    students->relay()->setOnStudentCount([weakStudents](qint64 count) {
        const auto service = weakStudents.lock();
        if (service && service->relay()->connectionState() == RelayConnectionState::connected) {
            service->setConnectedCount(count);
        }
    });
    const QPointer<AccessControlService> weakAccess(&access);
    students->setOnStudentJoined([weakStudents, weakAccess](const Student& student) {
        if (const auto service = weakStudents.lock(); service && weakAccess) {
            service->updateRosterStatus(student.id, *weakAccess);
        }
    });
}

} // namespace tallyhoop
