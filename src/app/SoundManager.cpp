/*
 * Plays the game's sound effects from WAV files compiled into the application resources.
 * resourceEffectLoader builds a QSoundEffect-backed player for a sound when its file exists.
 * SoundManager asks the loader once for each of the six sounds and keeps only the players it gets.
 * play applies the mute switch and the current volume and restarts the sound, except that an
 * urgent tick already playing is left to finish. followMuteToggle keeps the mute switch in step
 * with the student service.
 */
#include "app/SoundManager.h"

#include "student/NetworkManager.h"
#include "support/Log.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace tallyhoop {

namespace {

class SoundEffectPlayer : public EffectPlayer
{
public:
    // The status handler uses the effect as its context, so the handler ends with the player.
    // m_reported limits the error log to one line per player.
    SoundEffectPlayer(const QString& fileName, const QUrl& source)
    {
        // QSoundEffect decodes in the background and reports a file it cannot read later, as its status.
        QObject::connect(&m_effect, &QSoundEffect::statusChanged, &m_effect, [this, fileName] {
            if (m_effect.status() == QSoundEffect::Error && !m_reported) {
                m_reported = true;
                qCCritical(Log::app, "sound %s failed to load: %s", qUtf8Printable(fileName),
                           "the file is not a WAV file the audio output can decode");
            }
        });
        m_effect.setSource(source);
    }

    void setVolume(float volume) override { m_effect.setVolume(volume); }
    void playFromStart() override { m_effect.play(); }
    // QSoundEffect has no position: a stopped effect starts from the beginning at its next play.
    void stop() override { m_effect.stop(); }
    bool isPlaying() const override { return m_effect.isPlaying(); }

private:
    QSoundEffect m_effect;
    bool m_reported = false;
};

} // namespace

EffectPlayerLoader resourceEffectLoader()
{
    return [](GameSound sound) -> std::unique_ptr<EffectPlayer> {
        const QString fileName = gameSoundRawValue(sound) + QStringLiteral(".wav");
        // Checked with the ":/" path but loaded through the matching "qrc:" URL, because
        // QSoundEffect takes a URL.
        if (!QFile::exists(QStringLiteral(":/sounds/") + fileName)) {
            return nullptr;
        }
        return std::make_unique<SoundEffectPlayer>(fileName, QUrl(QStringLiteral("qrc:/sounds/") + fileName));
    };
}

SoundManager::SoundManager(const EffectPlayerLoader& loader, QObject* parent) : QObject(parent)
{
    for (const GameSound sound : {GameSound::question, GameSound::correct, GameSound::wrong, GameSound::gameover,
                                  GameSound::tick, GameSound::tickUrgent}) {
        // A sound whose loader returns null stays out of the map, and play then ignores it.
        if (auto player = loader(sound)) {
            m_players.emplace(sound, std::move(player));
        }
    }
}

SoundManager::~SoundManager() = default;

void SoundManager::setMuted(bool muted)
{
    // Signals only on a real change, so setting the same value again, from QML or from
    // followMuteToggle, emits nothing.
    if (m_isMuted != muted) {
        m_isMuted = muted;
        Q_EMIT isMutedChanged();
    }
}

void SoundManager::setVolume(float volume)
{
    if (m_volume != volume) {
        m_volume = volume;
        Q_EMIT volumeChanged();
    }
}

void SoundManager::play(GameSound sound)
{
    if (m_isMuted) {
        return;
    }
    const auto found = m_players.find(sound);
    if (found == m_players.end()) {
        return;
    }
    EffectPlayer& player = *found->second;
    // The volume is applied at each play, so a change reaches the next sound, not one that is
    // already playing.
    player.setVolume(m_volume);
    if (sound == GameSound::tickUrgent) {
        // Restarting it every second would cut it off; it plays out instead.
        if (player.isPlaying()) {
            return;
        }
    } else {
        // Every other sound restarts: a second correct during the first cuts the first off and
        // starts over.
        player.stop();
    }
    player.playFromStart();
}

void SoundManager::stopAll()
{
    for (auto& entry : m_players) {
        entry.second->stop();
    }
}

QMetaObject::Connection followMuteToggle(const std::shared_ptr<SoundManager>& sounds, NetworkManager& students)
{
    // The connection ends with either object.
    return QObject::connect(&students, &NetworkManager::isMutedChanged, sounds.get(),
                            [manager = sounds.get(), &students] { manager->setMuted(students.isMuted()); });
}

} // namespace tallyhoop
