/*
 * Keeps the teacher's display, sound and hosting preferences in memory, loaded from Settings at
 * construction and written back with a sync on every setter call. Each setter goes through assign,
 * which updates the field and emits the matching signal only on a real change; the setter then
 * writes and syncs regardless. Sound changes never reach the sound manager directly. pushMuted and
 * pushVolume post a task to the main scheduler holding only a weak pointer, so a manager already
 * gone by then is skipped. The relay secret comes from the keychain, with a one-time move out of a
 * clear-text setting.
 */
#include "app/DisplayPreferences.h"

#include "app/SoundManager.h"
#include "cloud/Keychain.h"
#include "student/DistrictPolicy.h"
#include "support/MainScheduler.h"
#include "support/Settings.h"

#include <algorithm>
#include <limits>

namespace tallyhoop {

namespace {

const QString kRelaySecretItem = QStringLiteral("relay.secret");

// Saturates instead of wrapping: a stored value of 5000000000 reads as 2147483647, and one below
// the int range reads as its minimum.
int clampedInt(qint64 value)
{
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Assigns and notifies on a real change; the caller writes the setting either way.
template <typename Value, typename Signal>
void assign(DisplayPreferences& owner, Value& field, const Value& value, Signal changed)
{
    if (field != value) {
        field = value;
        Q_EMIT(owner.*changed)();
    }
}

} // namespace

DisplayPreferences::DisplayPreferences(Settings& settings, MainScheduler& scheduler, std::weak_ptr<SoundManager> sounds,
                                       QObject* parent)
    : QObject(parent), m_settings(settings), m_scheduler(scheduler), m_sounds(std::move(sounds))
{
    m_theme = appThemeFromRawValue(settings.read(setting::theme)).value_or(AppTheme::dark);
    m_fontSize = fontSizeFromRawValue(settings.read(setting::fontSize)).value_or(FontSize::normal);
    m_soundEnabled = settings.read(setting::soundEnabled);
    m_volume = static_cast<float>(settings.read(setting::volume));
    m_preferredDisplayIndex = clampedInt(settings.read(setting::preferredDisplayIndex));
    // Anything but the exact cloud raw value, including an empty or misspelt one, reads as direct.
    m_storedNetworkMode =
        settings.read(setting::networkMode) == rawValue(NetworkMode::cloud) ? NetworkMode::cloud : NetworkMode::direct;
    m_relayHost = settings.read(setting::relayHost);
    m_relayControllerPort = clampedInt(settings.read(setting::relayControllerPort));
    loadRelaySecret();
    // Queued, not applied: the sound manager gets the loaded values on a later turn, and only if
    // it still exists then.
    pushMuted();
    pushVolume();
}

void DisplayPreferences::loadRelaySecret()
{
    // A keychain copy wins outright, and a leftover clear-text setting is then neither read nor
    // removed.
    if (auto stored = keychainRead(kRelaySecretItem)) {
        m_relaySecret = *stored;
        return;
    }
    const QString legacy = m_settings.read(setting::legacyRelaySecret);
    // With neither a keychain entry nor a legacy value, the secret stays empty.
    if (legacy.isEmpty()) {
        return;
    }
    m_relaySecret = legacy;
    // A failed write leaves the clear-text copy where it is, so the move is tried again at the next start.
    if (keychainWrite(kRelaySecretItem, legacy)) {
        // Synced right after removal, so the clear-text copy leaves the file at once rather than
        // at a later flush.
        m_settings.remove(setting::legacyRelaySecret);
        m_settings.sync();
    }
}

void DisplayPreferences::pushMuted()
{
    // The task captures a copy of the weak pointer and the value at call time, so each change
    // carries its own state to the sound manager.
    m_scheduler.post([sounds = m_sounds, muted = !m_soundEnabled] {
        if (const auto manager = sounds.lock()) {
            manager->setMuted(muted);
        }
    });
}

void DisplayPreferences::pushVolume()
{
    m_scheduler.post([sounds = m_sounds, volume = m_volume] {
        if (const auto manager = sounds.lock()) {
            manager->setVolume(volume);
        }
    });
}

void DisplayPreferences::setTheme(AppTheme theme)
{
    assign(*this, m_theme, theme, &DisplayPreferences::themeChanged);
    // Written even when unchanged, as the canonical raw value, so a stored value that failed to
    // parse is replaced, e.g. by setTheme(dark) after a fallback.
    m_settings.write(setting::theme, rawValue(m_theme));
    m_settings.sync();
}

void DisplayPreferences::setFontSize(FontSize size)
{
    assign(*this, m_fontSize, size, &DisplayPreferences::fontSizeChanged);
    m_settings.write(setting::fontSize, rawValue(m_fontSize));
    m_settings.sync();
}

double DisplayPreferences::fontScale() const
{
    return tallyhoop::fontScale(m_fontSize);
}

void DisplayPreferences::setSoundEnabled(bool enabled)
{
    assign(*this, m_soundEnabled, enabled, &DisplayPreferences::soundEnabledChanged);
    m_settings.write(setting::soundEnabled, m_soundEnabled);
    m_settings.sync();
    // Pushed on every call, also when assign saw no change; the sound manager then just receives
    // the same mute state again.
    pushMuted();
}

void DisplayPreferences::setVolume(float volume)
{
    assign(*this, m_volume, volume, &DisplayPreferences::volumeChanged);
    // Widened to double for storage; narrowing it back at load gives the same float, so a volume
    // round-trips exactly.
    m_settings.write(setting::volume, static_cast<double>(m_volume));
    m_settings.sync();
    pushVolume();
}

void DisplayPreferences::setPreferredDisplayIndex(int index)
{
    assign(*this, m_preferredDisplayIndex, index, &DisplayPreferences::preferredDisplayIndexChanged);
    m_settings.write(setting::preferredDisplayIndex, m_preferredDisplayIndex);
    m_settings.sync();
}

void DisplayPreferences::setStoredNetworkMode(NetworkMode mode)
{
    assign(*this, m_storedNetworkMode, mode, &DisplayPreferences::storedNetworkModeChanged);
    m_settings.write(setting::networkMode, rawValue(m_storedNetworkMode));
    m_settings.sync();
}

void DisplayPreferences::setRelayHost(const QString& host)
{
    assign(*this, m_relayHost, host, &DisplayPreferences::relayHostChanged);
    m_settings.write(setting::relayHost, m_relayHost);
    m_settings.sync();
}

void DisplayPreferences::setRelayControllerPort(int port)
{
    assign(*this, m_relayControllerPort, port, &DisplayPreferences::relayControllerPortChanged);
    m_settings.write(setting::relayControllerPort, m_relayControllerPort);
    m_settings.sync();
}

NetworkMode DisplayPreferences::networkMode() const
{
    // The stored choice is left untouched while the district forces cloud, so it applies again
    // once the policy no longer requires cloud.
    return districtRequiresCloudMode() ? NetworkMode::cloud : m_storedNetworkMode;
}

bool DisplayPreferences::districtRequiresCloudMode() const
{
    // Queries the policy through the same Settings on every call instead of caching it.
    return tallyhoop::districtRequiresCloudMode(m_settings);
}

namespace {

// Secondary text reads 4.5:1 from the back of a room even where it stands on the subtle fill: white at 45 % on
// black, or grey 0.08 at 50 % on grey 0.94, reach only 4.4:1 and 3.4:1.
constexpr float kDarkSecondaryOpacity = 0.62F;
constexpr float kLightSecondaryOpacity = 0.72F;

} // namespace

QColor DisplayPreferences::secondaryTextColor() const
{
    switch (m_theme) {
    case AppTheme::dark:
        return QColor::fromRgbF(1.0F, 1.0F, 1.0F, kDarkSecondaryOpacity);
    case AppTheme::light:
        return QColor::fromRgbF(0.08F, 0.08F, 0.08F, kLightSecondaryOpacity);
    case AppTheme::highContrast:
        // High contrast, like any value outside the three themes, falls through to opaque white
        // after the switch.
        break;
    }
    return QColor::fromRgbF(1.0F, 1.0F, 1.0F, 1.0F);
}

QColor DisplayPreferences::subtleFillColor() const
{
    switch (m_theme) {
    case AppTheme::dark:
        return QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.09F);
    case AppTheme::light:
        return QColor::fromRgbF(0.0F, 0.0F, 0.0F, 0.07F);
    case AppTheme::highContrast:
        break;
    }
    // High contrast gets a 6 % white fill, fainter than the dark theme's 9 %.
    return QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.06F);
}

} // namespace tallyhoop
