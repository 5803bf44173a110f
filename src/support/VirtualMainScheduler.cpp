#include "support/VirtualMainScheduler.h"

#include <QCoreApplication>

#include <utility>

namespace tallyhoop {

namespace {
// Virtual time starts well away from zero so that "now minus something" never goes below the epoch.
constexpr auto kVirtualEpoch = std::chrono::hours(1000);
} // namespace

VirtualMainScheduler::VirtualMainScheduler(QDateTime wallStart)
    : m_mainThread(std::this_thread::get_id()), m_now(MonoTime(kVirtualEpoch)), m_wallStart(std::move(wallStart)),
      m_wakeContext(new QObject)
{}

VirtualMainScheduler::~VirtualMainScheduler()
{
    // Handles may outlive the scheduler; cancelling them then must not reach back into it.
    for (auto& [key, timer] : m_timers) {
        *timer.release = nullptr;
    }
    // Under the lock that post() holds while it wakes the loop, so a post racing the scheduler's end never reaches
    // a deleted context.
    std::lock_guard lock(m_postedLock);
    delete std::exchange(m_wakeContext, nullptr);
    m_posted.clear();
}

void VirtualMainScheduler::post(Task fn)
{
    std::lock_guard lock(m_postedLock);
    m_posted.push_back(std::move(fn));
    // Tests that run a Qt event loop (real sockets) get posted work without calling runPending themselves.
    if (m_wakeContext != nullptr && QCoreApplication::instance() != nullptr) {
        QMetaObject::invokeMethod(
            m_wakeContext, [this] { drainPosted(); }, Qt::QueuedConnection);
    }
}

TaskHandle VirtualMainScheduler::after(Duration delay, Task fn)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    auto release = std::make_shared<TaskHandle::Release>();
    const TimerKey key(m_now + std::max(delay, Duration::zero()), m_sequence++);
    *release = [this, key] {
        // Extracted before it is destroyed, so work whose destruction cancels other work finds the map consistent.
        auto node = m_timers.extract(key);
    };
    m_timers.emplace(key, Timer{cancelled, release, std::move(fn)});
    return TaskHandle(cancelled, release);
}

MonoTime VirtualMainScheduler::now() const
{
    return m_now;
}

QDateTime VirtualMainScheduler::wallNow() const
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_now.time_since_epoch() - kVirtualEpoch);
    return m_wallStart.addMSecs(elapsed.count());
}

bool VirtualMainScheduler::isMainThread() const
{
    return std::this_thread::get_id() == m_mainThread;
}

void VirtualMainScheduler::advance(Duration by)
{
    const auto target = m_now + std::max(by, Duration::zero());
    drainPosted();
    while (runNextDue(target)) {
        drainPosted();
    }
    m_now = target;
    drainPosted();
}

void VirtualMainScheduler::runPending()
{
    advance(Duration::zero());
}

int VirtualMainScheduler::pendingTimers() const
{
    return static_cast<int>(m_timers.size());
}

int VirtualMainScheduler::postedCount() const
{
    std::lock_guard lock(m_postedLock);
    return static_cast<int>(m_posted.size());
}

bool VirtualMainScheduler::runNextDue(MonoTime limit)
{
    while (!m_timers.empty()) {
        auto it = m_timers.begin();
        if (it->first.first > limit) {
            return false;
        }
        Timer timer = std::move(it->second);
        m_now = it->first.first;
        m_timers.erase(it);
        *timer.release = nullptr;
        if (!timer.cancelled->exchange(true)) {
            timer.fn();
            return true;
        }
    }
    return false;
}

void VirtualMainScheduler::drainPosted()
{
    for (;;) {
        Task fn;
        {
            std::lock_guard lock(m_postedLock);
            if (m_posted.empty()) {
                return;
            }
            fn = std::move(m_posted.front());
            m_posted.pop_front();
        }
        fn();
    }
}

} // namespace tallyhoop
