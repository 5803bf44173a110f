#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace tallyhoop::StageTimes {

// Where the time of one request or one answer goes, stage by stage, for the benchmarks: a histogram per stage in
// this process, written out as p50 / p99 / max when the process ends. Off unless the environment variable
// TALLYHOOP_STAGE_TIMES names the file to write (read once, at the first question); when off, nothing is measured
// and the only cost on the request path is reading that one flag.
//
// Times are taken from the steady clock (see now()). A trace is stamped by whoever holds it at each step (the
// connection's queue, then the main thread, then the queue again), never by two threads at once.

using Clock = std::chrono::steady_clock;

bool enabled();

// What every stamp reads: the steady clock, unless a test has set a clock of its own.
Clock::time_point now();
// Sets the clock the stamps read, or the steady clock again with null: a test moves the time the stages see by hand
// instead of waiting for it. Set it only while no trace is stamped.
void setClock(Clock::time_point (*clock)());

// One request's or answer's moments, in order; a moment not stamped counts as the one before it.
class Trace
{
public:
    enum class Kind
    {
        http,   // arrived, read, parsed, handler started, response queued, written
        answer, // arrived, read, queued for the main thread, engine started, acknowledgement queued, written
    };
    static constexpr std::size_t kMoments = 6;

    Trace(Kind kind, Clock::time_point arrived, Clock::time_point read);

    Kind kind() const { return m_kind; }
    void stamp(std::size_t moment) { stamp(moment, now()); }
    void stamp(std::size_t moment, Clock::time_point at) { m_moments.at(moment) = at; }
    // Stamps the last moment (unless it already is) and adds the stages to the histograms.
    void finish();
    // Marks the trace as handed to the engine: from here on the first frame sent under it is the acknowledgement.
    void arm() { m_armed.store(true, std::memory_order_release); }
    // True for the first caller after arm() only.
    bool claim()
    {
        return m_armed.load(std::memory_order_acquire) && !m_claimed.exchange(true, std::memory_order_acq_rel);
    }

private:
    Kind m_kind;
    std::array<Clock::time_point, kMoments> m_moments{};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_claimed{false};
};

// Work on the main thread that answers wait behind, timed whole.
enum class Span
{
    snapshotRebuild,    // the polling documents of the whole class, rebuilt after a change: wall time
    snapshotRebuildCpu, // the same on the thread's own processor time, which a busy machine does not stretch
};
void record(Span span, Clock::duration duration);
// The calling thread's processor time so far, for the spans measured in it.
std::chrono::nanoseconds threadCpuTime();

// Adds the calling thread's life to the report under the name: how long it ran and how long it was ready but waited
// for a processor (the kernel's run-queue delay). Threads call it as they end; the report adds the thread that
// writes it as "main". Under a loaded machine this tells the scheduler's waits from our own.
void recordThreadWaits(const char* name);

// The trace of the work this thread is doing right now, if any: set around a student's message while it is handed
// on, so what that work sends can carry it.
std::shared_ptr<Trace> current();

class Scope
{
public:
    explicit Scope(std::shared_ptr<Trace> trace);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::shared_ptr<Trace> m_previous;
};

// Kernel receive time (CLOCK_REALTIME) → the stamps' clock, through both clocks read now.
Clock::time_point fromRealtime(std::int64_t seconds, std::int64_t nanoseconds);

// The report: one line per stage that saw samples (count, p50, p99, max in milliseconds).
QString report();
// Writes the report to the file the environment names; nothing when off. Also runs at process exit.
void writeReport();

} // namespace tallyhoop::StageTimes
