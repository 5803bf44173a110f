#pragma once

#include "support/MainScheduler.h"

#include <QObject>

#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace tallyhoop {

// MainScheduler with virtual time for tests: nothing runs until the test advances the clock (or, for posted work,
// until the test drains it or the Qt event loop turns). The thread that creates it is the main thread.
class VirtualMainScheduler : public MainScheduler
{
public:
    explicit VirtualMainScheduler(QDateTime wallStart = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    ~VirtualMainScheduler() override;

    void post(Task fn) override;
    TaskHandle after(Duration delay, Task fn) override;
    MonoTime now() const override;
    QDateTime wallNow() const override;
    bool isMainThread() const override;

    // Moves the clock forward by `by`, running everything that falls due in time order, including work scheduled by
    // work that ran. Each task sees now() equal to its own due time.
    void advance(Duration by);
    // Runs posted work and timers due at the current time.
    void runPending();
    // The number of timers it holds: scheduled, neither run nor cancelled (a cancelled one is let go at once).
    int pendingTimers() const;
    // The number of posted tasks not yet run.
    int postedCount() const;

private:
    using TimerKey = std::pair<MonoTime, quint64>;
    struct Timer
    {
        std::shared_ptr<std::atomic_bool> cancelled;
        std::shared_ptr<TaskHandle::Release> release;
        Task fn;
    };
    bool runNextDue(MonoTime limit);
    void drainPosted();

    std::thread::id m_mainThread;
    MonoTime m_now;
    QDateTime m_wallStart;
    std::map<TimerKey, Timer> m_timers; // the sequence number keeps keys unique and equal due times in order
    quint64 m_sequence = 0;
    mutable std::mutex m_postedLock;
    std::deque<Task> m_posted;
    QObject* m_wakeContext;
};

} // namespace tallyhoop
