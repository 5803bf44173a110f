#pragma once

#include "engine/GameSound.h"

namespace tallyhoop {

// The application's sound effects as the engine sees them; held weakly, and the engine plays nothing without it.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Does nothing while sound is muted; an urgent tick that is already playing goes on playing.
    virtual void play(GameSound sound) = 0;
    virtual void stopAll() = 0;
};

} // namespace tallyhoop
