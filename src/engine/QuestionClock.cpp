/*
 * Tracks the elapsed time of the open question, less paused spans, and counts its limit down in
 * passes scheduled a step apart on the main scheduler. Each countdown carries a shared run flag,
 * and a pass that finds it set does nothing. Reaching zero sets the flag before reachedZero is
 * sent. Remaining time is derived from the paused-adjusted elapsed time, so a paused countdown
 * holds its seconds.
 */
#include "engine/QuestionClock.h"

#include "support/Publish.h"

#include <QPointer>

#include <algorithm>

namespace tallyhoop {

namespace {

double toSeconds(Duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

QuestionClock::QuestionClock(MainScheduler& scheduler) : m_scheduler(scheduler), m_startTime(scheduler.now())
{}

QuestionClock::~QuestionClock()
{
    stop();
}

void QuestionClock::setPaused(bool paused)
{
    if (m_paused == paused) {
        return;
    }
    m_paused = paused;
    if (m_paused) {
        m_pauseStartedAt = m_scheduler.now();
    } else if (m_pauseStartedAt) {
        // Only the span of a finished pause is added here; an ongoing pause is counted live in
        // elapsed().
        m_pausedAccumulated += m_scheduler.now() - *m_pauseStartedAt;
        m_pauseStartedAt.reset();
    }
    Q_EMIT pausedChanged();
    Q_EMIT changed();
}

void QuestionClock::restart()
{
    m_startTime = m_scheduler.now();
    m_pausedAccumulated = Duration::zero();
    m_pauseStartedAt.reset();
}

void QuestionClock::start(qint64 seconds)
{
    setSecondsRemaining(seconds);
    stop();
    // Each countdown gets its own flag; a pass queued by an earlier run carries that run's flag,
    // not this one.
    auto run = std::make_shared<std::atomic_bool>(false);
    m_task = TaskHandle(run);
    // The first pass runs once the current work on the main thread is done, like every later one.
    schedulePass(run, seconds, std::nullopt, Duration::zero());
}

void QuestionClock::stop()
{
    m_task.cancel();
    m_step.cancel();
}

void QuestionClock::clearSecondsRemaining()
{
    setSecondsRemaining(0);
}

void QuestionClock::setSecondsRemaining(qint64 seconds)
{
    publishField(*this, m_secondsRemaining, seconds, &QuestionClock::secondsRemainingChanged);
}

void QuestionClock::schedulePass(const RunFlag& run, qint64 limit, std::optional<qint64> previous, Duration delay)
{
    // The guard drops a pass whose clock was destroyed before it ran.
    QPointer<QuestionClock> self(this);
    m_step = m_scheduler.after(delay, [self, run, limit, previous] {
        if (self) {
            self->pass(run, limit, previous);
        }
    });
}

void QuestionClock::pass(const RunFlag& run, qint64 limit, std::optional<qint64> previous)
{
    if (run->load()) {
        return;
    }
    const Duration elapsedTime = elapsed();
    qint64 remaining = limit;
    if (elapsedTime > Duration::zero()) {
        // Whole seconds only, since the duration division truncates: a limit of 30 with 12.7 s
        // elapsed leaves 18, floored at 0.
        remaining = std::max<qint64>(limit - elapsedTime / std::chrono::seconds(1), 0);
    }
    // A tick goes out on the first pass and then only when the whole-second count changes, not on
    // every 100 ms step.
    if (!previous || *previous != remaining) {
        setSecondsRemaining(remaining);
        Q_EMIT ticked(remaining);
    }
    if (run->load()) {
        return; // something reacting to the tick stopped the clock
    }
    if (remaining == 0) {
        run->store(true);
        Q_EMIT reachedZero();
        return;
    }
    schedulePass(run, limit, remaining, kStep);
}

Duration QuestionClock::elapsed() const
{
    const MonoTime now = m_scheduler.now();
    Duration paused = m_pausedAccumulated;
    if (m_pauseStartedAt) {
        paused += now - *m_pauseStartedAt;
    }
    return (now - m_startTime) - paused;
}

double QuestionClock::elapsedSeconds() const
{
    return toSeconds(elapsed());
}

std::optional<double> QuestionClock::clampedThinkSeconds(std::optional<qint64> thinkMs) const
{
    if (!thinkMs || *thinkMs < 0) {
        return std::nullopt;
    }
    const double claimed = static_cast<double>(*thinkMs) / 1000.0;
    const double elapsed = elapsedSeconds();
    const double upper = elapsed > 0 ? elapsed : 0;
    // With 5.0 s elapsed the claim is held to 4.25 to 5.0 s, so a claim of 3000 ms becomes 4.25
    // and one of 6000 ms becomes 5.0.
    const double shortest = elapsed - toSeconds(kThinkTimeAllowance);
    const double lower = shortest > 0 ? shortest : 0;
    return std::min(upper, std::max(claimed, lower));
}

} // namespace tallyhoop
