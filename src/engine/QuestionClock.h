#pragma once

#include "support/MainScheduler.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace tallyhoop {

// The clock of the open question or clue: the time elapsed since it opened (paused time not counted) and the
// countdown of its time limit. The countdown is one task made of passes a step apart: the task stands for the whole
// run, the step for its next pass, and only one countdown ever runs.
class QuestionClock : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kStep = std::chrono::milliseconds(100);
    // A device's claimed think time may be at most this much shorter than what the host measured.
    static constexpr auto kThinkTimeAllowance = std::chrono::milliseconds(750);

    explicit QuestionClock(MainScheduler& scheduler);
    ~QuestionClock() override;

    qint64 secondsRemaining() const { return m_secondsRemaining; }
    bool paused() const { return m_paused; }

    // Every change keeps the pause bookkeeping, and does so before it is announced, so that observers read a
    // consistent elapsed time.
    void setPaused(bool paused);
    // The open question or clue starts now, with nothing paused.
    void restart();
    // Counts down from `seconds`, stopping a countdown still running.
    void start(qint64 seconds);
    void stop();
    // Forgets the seconds left, for a new game.
    void clearSecondsRemaining();

    Duration elapsed() const;
    double elapsedSeconds() const;
    // A device's think time in seconds, held between the elapsed time less the allowance and the elapsed time
    // (both at least 0); nothing for a missing or negative claim.
    std::optional<double> clampedThinkSeconds(std::optional<qint64> thinkMs) const;

Q_SIGNALS:
    void changed();
    void secondsRemainingChanged();
    void pausedChanged();
    // A pass found a new whole number of seconds left.
    void ticked(qint64 secondsRemaining);
    // The countdown ran out. It has ended before this is announced, so a countdown started in reaction is a new one.
    void reachedZero();

private:
    using RunFlag = std::shared_ptr<std::atomic_bool>;

    void setSecondsRemaining(qint64 seconds);
    void schedulePass(const RunFlag& run, qint64 limit, std::optional<qint64> previous, Duration delay);
    void pass(const RunFlag& run, qint64 limit, std::optional<qint64> previous);

    MainScheduler& m_scheduler;
    qint64 m_secondsRemaining = 0;
    bool m_paused = false;
    MonoTime m_startTime;
    Duration m_pausedAccumulated{0};
    std::optional<MonoTime> m_pauseStartedAt;
    TaskHandle m_task;
    TaskHandle m_step;
};

} // namespace tallyhoop
