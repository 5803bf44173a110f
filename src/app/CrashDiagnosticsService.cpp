/*
 * Keeps crash and hang payloads as JSON files in one folder and serves them to the problem report.
 * All file work goes through m_queue. onQueue wraps a task in a promise and blocks the caller
 * until the worker has run it, while start and clear only submit. storeNow writes each payload
 * under a fresh name and then prunes the folder to the newest kMaxPayloads. takeSpooled moves the
 * crash handler's spool files from earlier runs into the folder through storeNow.
 */
#include "app/CrashDiagnosticsService.h"

#include "app/CrashHandler.h"
#include "support/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <future>

#include <cerrno>
#include <signal.h>

namespace tallyhoop {

CrashDiagnosticsService::CrashDiagnosticsService(QString folder) : m_folder(std::move(folder))
{}

QString CrashDiagnosticsService::spoolFolder() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(CrashHandler::kSpoolFolder);
}

// The task captures promise and fn by reference. This holds together only because future.get()
// blocks until the task has run, so both locals outlive it.
template <typename Fn> auto CrashDiagnosticsService::onQueue(Fn fn) -> decltype(fn())
{
    using Result = decltype(fn());
    std::promise<Result> promise;
    auto future = promise.get_future();
    m_queue.submit([&promise, &fn] {
        if constexpr (std::is_void_v<Result>) {
            fn();
            promise.set_value();
        } else {
            promise.set_value(fn());
        }
    });
    return future.get();
}

void CrashDiagnosticsService::start()
{
    m_queue.submit([this] {
        if (Log::app().isInfoEnabled()) {
            qCInfo(Log::app, "crash diagnostics subscriber registered — %lld payload(s) pending",
                   static_cast<long long>(payloadFiles().size()));
        }
        // Runs after the count above, so the logged pending number does not include payloads taken
        // from the spool in this same step.
        if (const int taken = takeSpooled(); taken > 0) {
            qCInfo(Log::app, "received %d crash diagnostic payload(s)", taken);
        }
    });
}

int CrashDiagnosticsService::pendingCount()
{
    return onQueue([this] { return static_cast<int>(payloadFiles().size()); });
}

CrashDiagnosticsService::Pending CrashDiagnosticsService::pending(qint64 budgetBytes)
{
    return onQueue([this, budgetBytes] {
        Pending taken;
        qint64 total = 0;
        const QStringList files = payloadFiles();
        // payloadFiles is oldest first, so walking it in reverse fills the budget newest first.
        for (auto file = files.rbegin(); file != files.rend(); ++file) {
            QFile payload(*file);
            if (!payload.open(QIODevice::ReadOnly)) {
                continue; // stays on disk, neither sent nor counted
            }
            const QByteArray bytes = payload.readAll();
            // The first readable payload is always taken, whatever its size. Example with a budget
            // of 262144: 200000 is taken; 100000 would make 300000, so it is omitted; a following
            // 50000 makes 250000 and is taken.
            if (!taken.data.isEmpty() && total + bytes.size() > budgetBytes) {
                ++taken.omitted; // an older, smaller one may still fit
                continue;
            }
            taken.data.append(bytes);
            taken.paths.append(*file);
            total += bytes.size();
        }
        return taken;
    });
}

void CrashDiagnosticsService::store(const QByteArray& payload)
{
    onQueue([this, &payload] { storeNow(payload); });
}

void CrashDiagnosticsService::clear(const QStringList& paths, std::function<void()> done)
{
    // paths is copied into the task because clear returns before the task runs.
    m_queue.submit([paths, done = std::move(done)] {
        for (const QString& path : paths) {
            QFile::remove(path); // already gone is fine
        }
        qCInfo(Log::app, "cleared %lld delivered diagnostic payload(s)", static_cast<long long>(paths.size()));
        if (done) {
            done();
        }
    });
}

void CrashDiagnosticsService::flush()
{
    // An empty task waited on through the serial queue returns only after every task submitted
    // before it has finished.
    onQueue([] {});
}

QStringList CrashDiagnosticsService::payloadFiles() const
{
    QDir dir(m_folder);
    // QDir::Files leaves out the spool subfolder, so spooled files are never listed as payloads.
    QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.removeIf([](const QFileInfo& info) { return info.suffix() != QLatin1String("json"); });
    // A stable sort keeps the directory's listing order among files with equal times.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime aTime = a.lastModified();
        const QDateTime bTime = b.lastModified();
        if (!aTime.isValid() || !bTime.isValid()) {
            return !aTime.isValid() && bTime.isValid(); // a file without a date counts as the oldest
        }
        return aTime < bTime;
    });
    QStringList paths;
    for (const QFileInfo& info : entries) {
        paths.append(info.absoluteFilePath());
    }
    return paths;
}

void CrashDiagnosticsService::storeNow(const QByteArray& payload)
{
    if (!QDir().mkpath(m_folder)) {
        qCCritical(Log::app, "could not store a diagnostic payload: %s",
                   qUtf8Printable(QStringLiteral("cannot make the folder ") + m_folder));
        return;
    }
    // The name is "diagnostic-<epoch seconds>-<first 8 uppercase UUID characters>.json", so two
    // payloads stored in the same second still get different names.
    const QString name = QLatin1String(kFilePrefix) + QLatin1Char('-') +
                         QString::number(QDateTime::currentSecsSinceEpoch()) + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8) + QStringLiteral(".json");
    QFile file(m_folder + QLatin1Char('/') + name);
    // NewOnly makes the open fail rather than overwrite an existing file. A failed or short write
    // removes the partial file, so a truncated payload is never listed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(payload) != payload.size()) {
        qCCritical(Log::app, "could not store a diagnostic payload: %s", qUtf8Printable(file.errorString()));
        file.remove();
        return;
    }
    file.close();
    // Pruning after every store keeps the folder at or below kMaxPayloads.
    prune();
}

void CrashDiagnosticsService::prune()
{
    const QStringList files = payloadFiles();
    // Removes from the oldest while more than kMaxPayloads would remain. With 23 files, indexes 0,
    // 1 and 2 go (2+20<23, 3+20 stops), which leaves 20.
    for (qsizetype i = 0; i + kMaxPayloads < files.size(); ++i) {
        QFile::remove(files.at(i));
    }
}

namespace {

bool processGone(qint64 pid)
{
    // A pid of zero or less counts as gone; this includes the -1 that pidOfSpoolFile returns for
    // an unrecognised name. Signal 0 only probes the process. ESRCH means no such process, while
    // EPERM means it exists under another user, so that case counts as alive.
    return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

} // namespace

int CrashDiagnosticsService::takeSpooled()
{
    int taken = 0;
    QDir spool(spoolFolder());
    // Spool files are taken in name order.
    const QFileInfoList entries = spool.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : entries) {
        const qint64 pid = CrashHandler::pidOfSpoolFile(info.fileName());
        if (pid == CrashHandler::currentPid()) {
            continue; // this run's own, still waiting
        }
        // A hang's record is the payload so far: its own run stores it when the main thread answers again, so only
        // a run that is gone (killed while hung) leaves it for a later launch.
        if (CrashHandler::isHangRecord(info.fileName()) && !processGone(pid)) {
            continue;
        }
        // This check comes after the hang check, so an empty hang record of a live run is already
        // skipped above.
        if (info.size() == 0) {
            // An empty spool belongs to a run that is still going, or that ended without crashing (a kill, say).
            if (processGone(pid)) {
                QFile::remove(info.absoluteFilePath());
            }
            continue;
        }
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray payload = file.readAll();
        file.close();
        // storeNow rather than store, because this already runs on the worker. The spool file is
        // removed only after its payload has been handed over.
        storeNow(payload);
        QFile::remove(info.absoluteFilePath());
        ++taken;
    }
    return taken;
}

} // namespace tallyhoop
