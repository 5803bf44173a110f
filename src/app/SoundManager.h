#pragma once

#include "engine/GameSound.h"
#include "engine/SoundPlayer.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace tallyhoop {

class NetworkManager;

// One prepared sound: what the sound effects need of an audio player.
class EffectPlayer
{
public:
    virtual ~EffectPlayer() = default;
    virtual void setVolume(float volume) = 0;
    virtual void playFromStart() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// Makes the prepared player of one sound; null when the sound has no file, which leaves that sound silent.
using EffectPlayerLoader = std::function<std::unique_ptr<EffectPlayer>(GameSound)>;

// The player of the sound files compiled into the application (":/sounds/<raw value>.wav").
EffectPlayerLoader resourceEffectLoader();

// The game's six sound effects on the teacher's machine, loaded once. Main thread only. The mute switch and the
// volume take effect at the next play: a sound that is playing goes on as it started.
class SoundManager : public QObject, public SoundPlayer
{
    Q_OBJECT
    Q_PROPERTY(bool isMuted READ isMuted WRITE setMuted NOTIFY isMutedChanged)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged)

public:
    static constexpr float kDefaultVolume = 0.8F;

    explicit SoundManager(const EffectPlayerLoader& loader = resourceEffectLoader(), QObject* parent = nullptr);
    ~SoundManager() override;

    bool isMuted() const { return m_isMuted; }
    void setMuted(bool muted);
    float volume() const { return m_volume; }
    void setVolume(float volume);

    void play(GameSound sound) override;
    void stopAll() override;

Q_SIGNALS:
    void isMutedChanged();
    void volumeChanged();

private:
    bool m_isMuted = false;
    float m_volume = kDefaultVolume;
    std::map<GameSound, std::unique_ptr<EffectPlayer>> m_players;
};

// The student service's "Mute Sound" switch copied to the sound effects at every flip, for as long as both live.
QMetaObject::Connection followMuteToggle(const std::shared_ptr<SoundManager>& sounds, NetworkManager& students);

} // namespace tallyhoop
