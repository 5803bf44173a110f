#pragma once

#include "support/MainScheduler.h"

#include <QObject>
#include <QPointer>

namespace tallyhoop {

// MainScheduler over the Qt event loop of the thread that creates it (the GUI thread in the app).
class QtMainScheduler : public MainScheduler
{
public:
    QtMainScheduler();
    ~QtMainScheduler() override;

    void post(Task fn) override;
    TaskHandle after(Duration delay, Task fn) override;
    MonoTime now() const override;
    QDateTime wallNow() const override;
    bool isMainThread() const override;

    // Runs the work posted so far, on the main thread without its event loop: at quit, what the workers answered after
    // the loop ended. Work posted meanwhile, by that work too, waits for the next call. Gives how many tasks ran, so
    // a caller can tell a round that ran nothing.
    int runPosted();

    // The timers it holds: armed and neither fired nor cancelled, plus fired ones until the loop deletes them. A
    // cancelled timer is deleted at once.
    int heldTimers() const;

private:
    QObject* m_context;
    // Posted tasks run so far; only the main thread touches it.
    quint64 m_ran = 0;
};

} // namespace tallyhoop
