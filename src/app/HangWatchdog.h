#pragma once

#include "app/HangDetector.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tallyhoop {

// This platform's source of hang reports. A thread of its own pings the main thread through its event loop; when a
// ping goes unanswered for HangDetector::kThreshold it takes the main thread's stack (a dedicated signal makes the
// main thread write its own frames into a buffer made in advance, with async-signal-safe calls only) and keeps a
// provisional record, "hang-<pid>.json" in the spool folder, up to date while the hang lasts. When the main thread
// answers again the finished payload goes to `store` and the record is removed; a run killed while hung leaves the
// record for the next launch's CrashDiagnosticsService to store.
//
// Made, started and destroyed on the main thread, once per process; `store` runs on the watchdog's thread.
class HangWatchdog
{
public:
    struct Options
    {
        QString spoolFolder;
        QString appVersion;
        QString build;
        std::function<void(const QByteArray& payload)> store;
    };

    // One hang, as its payload tells it.
    struct Hang
    {
        HangDetector::Duration duration{};
        qint64 beganAt = 0; // seconds since 1970
        QStringList frames; // the main thread's stack while it was stuck, innermost first
        bool recovered = false;
    };

    explicit HangWatchdog(Options options);
    ~HangWatchdog();

    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // Installs the stack signal's handler and starts the thread. False, starting nothing, when the handler cannot be
    // installed or another watchdog runs in this process.
    bool start();

    QByteArray payload(const Hang& hang) const;
    // The record a hang leaves while it lasts: "<spoolFolder>/hang-<pid>.json".
    QString recordPath() const;

private:
    void run();
    void answer();
    void ping();
    QStringList mainThreadStack();
    void writeRecord(const Hang& hang);

    Options m_options;
    // Lives on the main thread; pings are queued to it, and die with it.
    std::unique_ptr<QObject> m_receiver;
    std::mutex m_lock;
    std::condition_variable m_wake;
    HangDetector m_detector;
    std::optional<Hang> m_current;
    std::optional<Hang> m_ended;
    HangDetector::TimePoint m_nextPing{};
    // Set by an answer: the watchdog plans its next ping, and stores a hang the answer ended.
    bool m_replan = false;
    bool m_stopping = false;
    bool m_started = false;
    std::thread m_thread;
};

} // namespace tallyhoop
