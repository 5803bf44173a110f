#pragma once

#include "engine/SoundPlayer.h"

#include <QStringList>

namespace tallyhoop::test {

// Records every sound asked for by its raw value, and "stopAll".
class FakeSoundPlayer : public SoundPlayer
{
public:
    void play(GameSound sound) override { played.append(gameSoundRawValue(sound)); }
    void stopAll() override { played.append(QStringLiteral("stopAll")); }

    QStringList played;
};

} // namespace tallyhoop::test
