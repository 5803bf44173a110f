/*
 * Resolves one reduce-motion flag from the stored setting, then the desktop value, then the
 * fallback, and signals only when that resolved flag flips. Both setters capture the flag before
 * the change and compare it afterwards through publishIfChanged. A desktop change that the stored
 * setting overrides therefore emits nothing. followDesktop subscribes to the portal's
 * SettingChanged and makes one asynchronous Read. Both paths unwrap the value through
 * animationsEnabledFromPortal and store its inverse.
 */
#include "app/AppMotionPreference.h"

#include "support/SessionBus.h"
#include "support/Settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tallyhoop {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimationsKey = QStringLiteral("enable-animations");

} // namespace

std::optional<bool> animationsEnabledFromPortal(const QVariant& value)
{
    QVariant inner = value;
    // The portal's older Read nests the value in one more variant than its newer ReadOne.
    for (int depth = 0; depth < 3 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        inner = inner.value<QDBusVariant>().variant();
    }
    if (inner.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return inner.toBool();
}

AppMotionPreference::AppMotionPreference(Settings& settings, QObject* parent) : QObject(parent), m_settings(settings)
{}

bool AppMotionPreference::reduceMotion() const
{
    const auto stored = m_settings.value(QString::fromLatin1(setting::reduceMotion.key));
    // A stored value of another type is ignored and falls through to the desktop value.
    if (stored && stored->typeId() == QMetaType::Bool) {
        return stored->toBool();
    }
    return m_desktopReduceMotion.value_or(setting::reduceMotion.fallback);
}

void AppMotionPreference::setReduceMotion(bool reduce)
{
    // Writing the value that already resolves, for instance false when nothing is stored and the
    // desktop reports false, emits nothing.
    const bool before = reduceMotion();
    m_settings.write(setting::reduceMotion, reduce);
    m_settings.sync();
    publishIfChanged(before);
}

void AppMotionPreference::setDesktopReduceMotion(std::optional<bool> reduce)
{
    const bool before = reduceMotion();
    m_desktopReduceMotion = reduce;
    publishIfChanged(before);
}

void AppMotionPreference::publishIfChanged(bool before)
{
    if (reduceMotion() != before) {
        Q_EMIT reduceMotionChanged();
    }
}

void AppMotionPreference::followDesktop()
{
    const std::optional<QDBusConnection> running = runningSessionBus();
    if (!running) {
        return;
    }
    QDBusConnection bus = *running;
    // The subscription comes before the Read, so a change that arrives while the Read is pending
    // is still seen.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    read << kInterfaceGroup << kAnimationsKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // The watcher is released on every path, including the error return.
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            return;
        }
        if (const auto enabled = animationsEnabledFromPortal(QVariant::fromValue(reply.value()))) {
            // "enable-animations" false means reduce motion, so the value is inverted.
            setDesktopReduceMotion(!*enabled);
        }
    });
}

void AppMotionPreference::onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // SettingChanged arrives for every portal group and key; only this one key is followed.
    if (group != kInterfaceGroup || key != kAnimationsKey) {
        return;
    }
    if (const auto enabled = animationsEnabledFromPortal(QVariant::fromValue(value))) {
        setDesktopReduceMotion(!*enabled);
    }
}

} // namespace tallyhoop
