#pragma once

#include <memory>

namespace tallyhoop {

class AccessControlService;
class GameManager;
class NetworkManager;

// Links the application's long-lived managers to one another: the engine and the student service know each other
// weakly (which is also how students' answers, buzzes and final-round entries reach the engine, by every road), the
// student service keeps its polling snapshot in step with both, the relay's room token and student count reach the
// game and the student service, and a newly joined student is matched against the class roster.
//
// Every step assigns rather than adds, so wiring again (each time the Control Panel is shown) leaves the same links
// and one callback per slot. Main thread only; the callbacks hold every manager weakly and do nothing once it is
// gone.
void wireManagers(GameManager& game, const std::shared_ptr<NetworkManager>& students, AccessControlService& access);

} // namespace tallyhoop
