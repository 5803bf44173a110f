#pragma once

#include "app/SoundManager.h"

#include <QStringList>

#include <map>
#include <memory>
#include <utility>

namespace tallyhoop::test {

// Players that write what is done to them into one shared journal ("tick play", "tick volume 0.3", …) and say they
// are playing from a play until a stop or until the test ends the sound (or at once, with soundsEndAtOnce).
class FakeEffects
{
public:
    class Player : public EffectPlayer
    {
    public:
        Player(FakeEffects& owner, QString name) : m_owner(owner), m_name(std::move(name)) {}
        void setVolume(float volume) override
        {
            note(QStringLiteral("volume ") + QString::number(static_cast<double>(volume), 'g', 6));
        }
        void playFromStart() override
        {
            playing = !m_owner.soundsEndAtOnce;
            note(QStringLiteral("play"));
        }
        void stop() override
        {
            playing = false;
            note(QStringLiteral("stop"));
        }
        bool isPlaying() const override { return playing; }

        bool playing = false;

    private:
        void note(const QString& what) { m_owner.journal.append(m_name + QLatin1Char(' ') + what); }

        FakeEffects& m_owner;
        QString m_name;
    };

    // A loader that leaves out the sounds named in `missing`.
    EffectPlayerLoader loader(QList<GameSound> missing = {})
    {
        return [this, missing](GameSound sound) -> std::unique_ptr<EffectPlayer> {
            if (missing.contains(sound)) {
                return nullptr;
            }
            auto player = std::make_unique<Player>(*this, gameSoundRawValue(sound));
            players[sound] = player.get();
            return player;
        };
    }

    QStringList takeJournal() { return std::exchange(journal, {}); }

    QStringList journal;
    bool soundsEndAtOnce = false;
    std::map<GameSound, Player*> players;
};

} // namespace tallyhoop::test
