#pragma once

#include <QString>

namespace tallyhoop {

// Where a game stands, in the order a game passes through them.
enum class GameState
{
    idle,
    setup,
    lobby,
    inQuestion,
    revealing,
    betweenQuestions,
    gameOver,
};

// The case name ("idle", "inQuestion", …): the raw value, and how log lines print a state.
QString gameStateName(GameState state);

} // namespace tallyhoop
