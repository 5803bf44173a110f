#pragma once

#include "app/PreferenceTypes.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <memory>

namespace tallyhoop {

class MainScheduler;
class Settings;
class SoundManager;

// The teacher's display, sound and hosting preferences for the whole run. Loaded once from the settings (a value of
// the wrong kind or an unknown name reads as the default and is left in the file as it is); every assignment is
// written at once, also one that repeats the current value. The sound switch and volume reach the sound effects one
// main-loop turn after they change. Main thread only.
class DisplayPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tallyhoop::AppTheme theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(tallyhoop::FontSize fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY fontSizeChanged)
    Q_PROPERTY(QColor secondaryTextColor READ secondaryTextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor subtleFillColor READ subtleFillColor NOTIFY themeChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(int preferredDisplayIndex READ preferredDisplayIndex WRITE setPreferredDisplayIndex NOTIFY
                   preferredDisplayIndexChanged)
    Q_PROPERTY(tallyhoop::NetworkMode storedNetworkMode READ storedNetworkMode WRITE setStoredNetworkMode NOTIFY
                   storedNetworkModeChanged)
    // Read afresh at every read: the district policy can change during the run without a signal. Views that build
    // join addresses read it again at their own triggers.
    Q_PROPERTY(tallyhoop::NetworkMode networkMode READ networkMode NOTIFY storedNetworkModeChanged)
    Q_PROPERTY(QString relayHost READ relayHost WRITE setRelayHost NOTIFY relayHostChanged)
    Q_PROPERTY(
        int relayControllerPort READ relayControllerPort WRITE setRelayControllerPort NOTIFY relayControllerPortChanged)

public:
    // Loads the preferences, moves a relay secret left in the settings into the keychain, and queues the first
    // push of the sound preferences.
    DisplayPreferences(Settings& settings, MainScheduler& scheduler, std::weak_ptr<SoundManager> sounds,
                       QObject* parent = nullptr);

    AppTheme theme() const { return m_theme; }
    void setTheme(AppTheme theme);
    FontSize fontSize() const { return m_fontSize; }
    void setFontSize(FontSize size);
    double fontScale() const;
    bool soundEnabled() const { return m_soundEnabled; }
    void setSoundEnabled(bool enabled);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    int preferredDisplayIndex() const { return m_preferredDisplayIndex; }
    void setPreferredDisplayIndex(int index);
    NetworkMode storedNetworkMode() const { return m_storedNetworkMode; }
    void setStoredNetworkMode(NetworkMode mode);
    QString relayHost() const { return m_relayHost; }
    void setRelayHost(const QString& host);
    int relayControllerPort() const { return m_relayControllerPort; }
    void setRelayControllerPort(int port);
    // Kept in the keychain; never written back.
    QString relaySecret() const { return m_relaySecret; }

    // `cloud` while the district requires it, else the teacher's stored choice.
    NetworkMode networkMode() const;
    // The district policy over these preferences' settings, read afresh at each call.
    bool districtRequiresCloudMode() const;
    QColor secondaryTextColor() const;
    QColor subtleFillColor() const;

Q_SIGNALS:
    void themeChanged();
    void fontSizeChanged();
    void soundEnabledChanged();
    void volumeChanged();
    void preferredDisplayIndexChanged();
    void storedNetworkModeChanged();
    void relayHostChanged();
    void relayControllerPortChanged();

private:
    void loadRelaySecret();
    void pushMuted();
    void pushVolume();

    Settings& m_settings;
    MainScheduler& m_scheduler;
    std::weak_ptr<SoundManager> m_sounds;

    AppTheme m_theme = AppTheme::dark;
    FontSize m_fontSize = FontSize::normal;
    bool m_soundEnabled = true;
    float m_volume = 0.8F;
    int m_preferredDisplayIndex = 0;
    NetworkMode m_storedNetworkMode = NetworkMode::direct;
    QString m_relayHost;
    int m_relayControllerPort = 3001;
    QString m_relaySecret;
};

} // namespace tallyhoop
