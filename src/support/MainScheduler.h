#pragma once

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

namespace tallyhoop {

using Duration = std::chrono::nanoseconds;
// Monotonic time as the scheduler sees it: real steady time in the app, virtual time in tests.
using MonoTime = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// Handle to work scheduled with MainScheduler::after. Cancelling from the main thread (including from inside another
// task, or the task itself) guarantees the work will not run afterwards, and the scheduler lets go of it at once —
// its timer and everything the work holds — rather than keeping it until it would have been due.
class TaskHandle
{
public:
    // Drops a scheduler's hold on one task. Runs on the main thread.
    using Release = std::function<void()>;

    TaskHandle() = default;
    // A handle over a bare flag: cancelling sets it.
    explicit TaskHandle(std::shared_ptr<std::atomic_bool> cancelled) : m_cancelled(std::move(cancelled)) {}
    // For schedulers: cancelling also runs `*release` once, if it is still set then. The scheduler clears it when the
    // task runs and when the scheduler itself goes away, so a late cancel never reaches into either.
    TaskHandle(std::shared_ptr<std::atomic_bool> cancelled, std::shared_ptr<Release> release)
        : m_cancelled(std::move(cancelled)), m_release(std::move(release))
    {}

    void cancel();
    // True while the work is scheduled and neither cancelled nor run.
    bool isPending() const;

private:
    std::shared_ptr<std::atomic_bool> m_cancelled;
    std::shared_ptr<Release> m_release;
};

// The one way manager code reaches the main thread, waits, or reads the time.
class MainScheduler
{
public:
    using Task = std::function<void()>;

    virtual ~MainScheduler() = default;

    // Runs fn on the main thread, after everything posted before it. Callable from any thread.
    virtual void post(Task fn) = 0;
    // Runs fn on the main thread once `delay` has passed. Call from the main thread.
    virtual TaskHandle after(Duration delay, Task fn) = 0;
    virtual MonoTime now() const = 0;
    virtual QDateTime wallNow() const = 0;
    virtual bool isMainThread() const = 0;

    // Runs fn on the main thread and waits for its result. Must never be called from the main thread.
    // Gives nothing when the main loop goes away before the work ran ("service gone").
    template <typename Fn> auto callAndWait(Fn fn) -> std::optional<decltype(fn())>;
};

template <typename Fn> auto MainScheduler::callAndWait(Fn fn) -> std::optional<decltype(fn())>
{
    using Result = decltype(fn());
    static_assert(!std::is_void_v<Result>, "callAndWait needs a result");
    if (isMainThread()) {
        return fn(); // waiting here would deadlock the loop that must run fn
    }
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    // The promise is owned only by the posted task: a task dropped unrun breaks it, which ends the wait.
    post([promise = std::move(promise), fn = std::move(fn)]() mutable { promise->set_value(fn()); });
    try {
        return future.get();
    } catch (const std::future_error&) {
        return std::nullopt;
    }
}

} // namespace tallyhoop
