#pragma once

#include <QString>

namespace tallyhoop {

// The sound effects the engine asks for; each plays the resource named after its raw value.
enum class GameSound
{
    question,
    correct,
    wrong,
    gameover,
    tick,
    tickUrgent,
};

// "question", "correct", "wrong", "gameover", "tick", "tick_urgent".
QString gameSoundRawValue(GameSound sound);

} // namespace tallyhoop
