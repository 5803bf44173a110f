/*
 * Judges from environment variables and the runtime folder's bus socket whether a session bus is
 * running. That judgement decides whether the session bus connection is handed out, and otherwise
 * the bus address is disabled.
 */
#include "support/SessionBus.h"

#include <QFile>

#include <sys/stat.h>

namespace tallyhoop {

namespace {
constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
constexpr char kDisabledAddress[] = "disabled:";
} // namespace

bool sessionBusAdvertised(const QProcessEnvironment& environment)
{
    const QString address = environment.value(QString::fromLatin1(kAddressVariable));
    if (!address.isEmpty()) {
        // Any other address counts as running without being tried; the disabled marker set by
        // keepSessionBusFromAutolaunching counts as none.
        return address != QLatin1String(kDisabledAddress);
    }
    const QString runtimeFolder = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtimeFolder.isEmpty()) {
        return false;
    }
    struct stat entry = {};
    const QByteArray socketPath = QFile::encodeName(runtimeFolder + QStringLiteral("/bus"));
    return ::stat(socketPath.constData(), &entry) == 0 && S_ISSOCK(entry.st_mode);
}

std::optional<QDBusConnection> runningSessionBus()
{
    if (!sessionBusAdvertised(QProcessEnvironment::systemEnvironment())) {
        return std::nullopt;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // An advertised bus that fails to connect also gives nothing.
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    return bus;
}

void keepSessionBusFromAutolaunching()
{
    if (!sessionBusAdvertised(QProcessEnvironment::systemEnvironment())) {
        qputenv(kAddressVariable, kDisabledAddress);
    }
}

} // namespace tallyhoop
