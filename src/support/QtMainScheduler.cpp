#include "support/QtMainScheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace tallyhoop {

QtMainScheduler::QtMainScheduler() : m_context(new QObject)
{}

QtMainScheduler::~QtMainScheduler()
{
    // Deleting the context drops queued work unrun, which releases anyone waiting in callAndWait.
    delete m_context;
}

void QtMainScheduler::post(Task fn)
{
    // The context's queued calls die with it, so `this` is never reached once the scheduler is gone.
    QMetaObject::invokeMethod(
        m_context,
        [this, fn = std::move(fn)] {
            ++m_ran;
            fn();
        },
        Qt::QueuedConnection);
}

int QtMainScheduler::runPosted()
{
    const quint64 before = m_ran;
    QCoreApplication::sendPostedEvents(m_context, QEvent::MetaCall);
    return static_cast<int>(m_ran - before);
}

TaskHandle QtMainScheduler::after(Duration delay, Task fn)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    auto release = std::make_shared<TaskHandle::Release>();
    auto arm = [this, delay, cancelled, release, fn = std::move(fn)]() mutable {
        if (cancelled->load()) {
            return;
        }
        auto* timer = new QTimer(m_context);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, m_context, [timer, cancelled, release, fn = std::move(fn)]() {
            *release = nullptr;
            timer->deleteLater();
            if (!cancelled->exchange(true)) {
                fn();
            }
        });
        // A cancelled timer would otherwise stay registered with the event loop, holding its work, until its time;
        // deleting it unregisters it and drops the work. The pointer goes null when the scheduler deletes its timers.
        *release = [timer = QPointer<QTimer>(timer)] { delete timer.data(); };
        timer->start(std::chrono::ceil<std::chrono::milliseconds>(delay));
    };
    if (isMainThread()) {
        arm();
    } else {
        post(std::move(arm));
    }
    return TaskHandle(cancelled, release);
}

MonoTime QtMainScheduler::now() const
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

QDateTime QtMainScheduler::wallNow() const
{
    return QDateTime::currentDateTimeUtc();
}

int QtMainScheduler::heldTimers() const
{
    return static_cast<int>(m_context->findChildren<QTimer*>(Qt::FindDirectChildrenOnly).size());
}

bool QtMainScheduler::isMainThread() const
{
    return QThread::currentThread() == m_context->thread();
}

} // namespace tallyhoop
