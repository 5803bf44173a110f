#pragma once

#include "support/SerialWorker.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tallyhoop {

// Stored crash and hang payloads of earlier runs: one JSON file each in the library's "diagnostics" folder, at most
// the 20 newest, handed to the problem report, which has the ones it delivered removed. Their sources here are the
// crash handler's spool (CrashHandler), taken in at start, and the hang watchdog (HangWatchdog), which stores a hang
// when the main thread answers again and otherwise leaves its record in the spool, taken in at a start once its run
// is gone.
//
// Every file operation runs on one serial worker, in submission order. The calls that wait for it (pendingCount,
// pending, store) must not be made on the main thread: the report's gathering task on a worker thread makes them.
// Nothing of it runs in a signal handler.
class CrashDiagnosticsService
{
public:
    static constexpr int kMaxPayloads = 20;
    // What the report window attaches to one upload, at most; the newest payload goes even when larger.
    static constexpr qint64 kReportBudgetBytes = 262144;
    static constexpr char kFilePrefix[] = "diagnostic";

    struct Pending
    {
        QList<QByteArray> data; // newest first
        QStringList paths;      // the files those came from, in the same order
        int omitted = 0;        // readable payloads that did not fit the budget
    };

    // `folder` is the library's "diagnostics" folder; it is made with the first payload stored.
    explicit CrashDiagnosticsService(QString folder);

    const QString& folder() const { return m_folder; }
    // The crash handler's spool inside the folder.
    QString spoolFolder() const;

    // Queues the start: logs how many payloads are stored, then stores every payload the crash handler spooled in
    // an earlier run, and the record of every hang whose run is gone, and removes their spool files. Returns at
    // once.
    void start();

    // Wait for the worker.
    int pendingCount();
    Pending pending(qint64 budgetBytes);
    void store(const QByteArray& payload);
    // Queues the removal of delivered payload files; `done` runs on the worker afterwards.
    void clear(const QStringList& paths, std::function<void()> done = {});
    // Waits until everything queued so far has run.
    void flush();

    // The payload files, oldest first.
    QStringList payloadFiles() const;

private:
    template <typename Fn> auto onQueue(Fn fn) -> decltype(fn());
    void storeNow(const QByteArray& payload);
    void prune();
    int takeSpooled();

    const QString m_folder;
    SerialWorker m_queue;
};

} // namespace tallyhoop
