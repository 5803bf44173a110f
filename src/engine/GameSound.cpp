/*
 * Turns each sound effect into the raw value string naming its resource.
 */
#include "engine/GameSound.h"

namespace tallyhoop {

QString gameSoundRawValue(GameSound sound)
{
    switch (sound) {
    case GameSound::question:
        return QStringLiteral("question");
    case GameSound::correct:
        return QStringLiteral("correct");
    case GameSound::wrong:
        return QStringLiteral("wrong");
    case GameSound::gameover:
        return QStringLiteral("gameover");
    case GameSound::tick:
        return QStringLiteral("tick");
    case GameSound::tickUrgent:
        return QStringLiteral("tick_urgent");
    }
    // Reached only by a value outside the listed cases; it yields an empty string.
    return {};
}

} // namespace tallyhoop
