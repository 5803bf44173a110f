#include "app/ManagerWiring.h"

#include "engine/GameManager.h"
#include "student/AccessControlService.h"
#include "student/NetworkManager.h"

#include <QPointer>

namespace tallyhoop {

void wireManagers(GameManager& game, const std::shared_ptr<NetworkManager>& students, AccessControlService& access)
{
    game.setStudentService(std::weak_ptr<StudentService>(students));
    students->setGameManager(&game);
    students->startSnapshotObservers();
    students->scheduleSnapshotRefresh();
    const std::weak_ptr<NetworkManager> weakStudents = students;
    const QPointer<AccessControlService> weakAccess(&access);
    students->setOnStudentJoined([weakStudents, weakAccess](const Student& student) {
        if (const auto service = weakStudents.lock(); service && weakAccess) {
            service->updateRosterStatus(student.id, *weakAccess);
        }
    });
}

} // namespace tallyhoop
