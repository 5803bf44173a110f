#pragma once

#include <memory>

namespace tallyhoop {

class AccessControlService;
class DeckManager;
class GameManager;
class MainScheduler;
class NetworkManager;
class RandomSource;

// The managers that live as long as the application: the library, the class roster, the engine and the student
// service, made once and handed to every window. Shared, because their neighbours hold them weakly. The student service
// goes first when they end, so it stops its server while the engine it reports to still exists.
class AppManagers
{
public:
    AppManagers(MainScheduler& scheduler, RandomSource& random);
    ~AppManagers();

    AppManagers(const AppManagers&) = delete;
    AppManagers& operator=(const AppManagers&) = delete;

    DeckManager& library() const { return *m_library; }
    AccessControlService& access() const { return *m_access; }
    GameManager& game() const { return *m_game; }
    const std::shared_ptr<GameManager>& gameShared() const { return m_game; }
    const std::shared_ptr<NetworkManager>& students() const { return m_students; }

    // Links the managers to one another (wireManagers); repeating it changes nothing.
    void wire();

private:
    std::shared_ptr<DeckManager> m_library;
    std::shared_ptr<AccessControlService> m_access;
    std::shared_ptr<GameManager> m_game;
    std::shared_ptr<NetworkManager> m_students;
};

} // namespace tallyhoop
