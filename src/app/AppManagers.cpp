/*
 * Makes the four long-lived managers as shared objects and ends them in a fixed order: the student
 * service, then the engine, the roster, and the library last. wire() passes the engine and roster
 * by reference and the student service shared.
 */
#include "app/AppManagers.h"

#include "app/ManagerWiring.h"
#include "engine/GameManager.h"
#include "import/CSVImporter.h"
#include "library/DeckManager.h"
#include "student/AccessControlService.h"
#include "student/NetworkManager.h"

namespace tallyhoop {

AppManagers::AppManagers(MainScheduler& scheduler, RandomSource& random)
    : m_library(std::make_shared<DeckManager>(scheduler, &CSVImporter::importJeopardyBoard)),
      m_access(std::make_shared<AccessControlService>()), m_game(std::make_shared<GameManager>(scheduler, random)),
      m_students(std::make_shared<NetworkManager>(scheduler))
{}

AppManagers::~AppManagers()
{
    // This is already the reverse of declaration order, but writing it out keeps the student
    // service first even if the members are reordered.
    m_students.reset();
    m_game.reset();
    m_access.reset();
    m_library.reset();
}

void AppManagers::wire()
{
    wireManagers(*m_game, m_students, *m_access);
}

} // namespace tallyhoop
