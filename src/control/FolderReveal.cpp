/*
 * Shows a saved file in the desktop's file manager through the freedesktop FileManager1 ShowItems
 * call on the session bus. Otherwise it opens the file's parent folder with the desktop's default
 * handler. That fallback runs at once when no session bus is running, or later when the
 * asynchronous call returns an error.
 */
#include "control/FolderReveal.h"

#include "support/Log.h"
#include "support/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tallyhoop {
namespace {

void openFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void revealInFileManager(const QString& path)
{
    const std::optional<QDBusConnection> bus = runningSessionBus();
    if (!bus) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, here left empty.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Answered later, so a slow or missing file manager never holds the main thread.
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call));
    // The watcher is its own context object and deletes itself once the call finishes, whether it
    // succeeded or failed.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* done) {
        if (done->isError()) {
            qCInfo(Log::app, "file manager did not show the file — %s", qUtf8Printable(done->error().name()));
            openFolder(path);
        }
        done->deleteLater();
    });
}

} // namespace tallyhoop
