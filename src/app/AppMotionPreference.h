#pragma once

#include "engine/MotionPreference.h"

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <optional>

namespace tallyhoop {

class Settings;

// The one reduce-motion value of the application, read by the engine (how long the wheel takes to settle) and by
// the projector's wheel and confetti, so the two always agree. The typed setting "display.reduceMotion" wins when it
// is set; otherwise the desktop's "enable-animations" as the desktop portal reports it; otherwise off. Main thread.
class AppMotionPreference : public QObject, public MotionPreference
{
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    explicit AppMotionPreference(Settings& settings, QObject* parent = nullptr);

    bool reduceMotion() const override;
    // The teacher's own choice, stored as the typed setting.
    void setReduceMotion(bool reduce);

    // Asks the desktop portal for "enable-animations" and follows its changes. Best effort: without a session bus, a
    // portal or the key the desktop value stays unknown, and nothing is reported.
    void followDesktop();
    // The desktop's value as the portal reports it (nothing: unknown).
    void setDesktopReduceMotion(std::optional<bool> reduce);

Q_SIGNALS:
    void reduceMotionChanged();

private Q_SLOTS:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void publishIfChanged(bool before);

    Settings& m_settings;
    std::optional<bool> m_desktopReduceMotion;
};

// The portal's value of "enable-animations", unwrapped from the variants the portal's versions nest it in; nothing
// when it is not a Boolean.
std::optional<bool> animationsEnabledFromPortal(const QVariant& value);

} // namespace tallyhoop
