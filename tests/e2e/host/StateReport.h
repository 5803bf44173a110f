#pragma once

#include <QJsonObject>

namespace tallyhoop {
class GameManager;
class NetworkManager;
} // namespace tallyhoop

namespace tallyhoop::e2e {

// What the browser tests read of a game: the engine's state, scores, leaderboards, answers, buzzer, board and final
// round, and the student service's server, roster and connections, as one JSON object. Both test hosts print it.
QJsonObject gameStateReport(const GameManager& game, const NetworkManager& students);

} // namespace tallyhoop::e2e
