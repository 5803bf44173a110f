/*
 * Runs the capacity test as a chain of callbacks on the main thread. run starts a readiness poll;
 * after a 200 comes a warm-up join, then beginStep and startProbes, which launch the step's probes
 * in batches. Each probeReported triggers judgeStepWhenComplete, which either moves on after a
 * pause or calls finish, and finish calls endRun. All per-run state lives in m_run. Every delayed
 * or probe-side continuation is wrapped by guarded or reportingBack, which check m_alive and the
 * run serial, so work left over from an ended run or a destroyed service does nothing. m_pause
 * holds the one pending timer; each new schedule replaces it, and endRun cancels it.
 */
#include "student/CapacityTestService.h"

#include "student/CapacityProbe.h"
#include "support/Log.h"
#include "support/Settings.h"

#include <algorithm>
#include <numeric>

namespace tallyhoop {

namespace {
// Readiness is polled here; only an HTTP 200 counts as ready.
const std::string kGameStatePath = "/api/gamestate";
} // namespace

// Created by run and destroyed by endRun; a guarded callback that finds it gone does nothing.
struct CapacityTestService::Run
{
    // Copied from m_runSerial when the run starts; callbacks compare their captured serial with
    // it.
    quint64 serial = 0;
    QString pin;
    QString host;
    quint16 port = 0;
    qint64 requested = 0;
    std::vector<qint64> steps;
    std::size_t stepIndex = 0;
    qint64 attempt = 0;
    // Kept apart from the state the screen shows, so that no progress update can undo it.
    bool stopRequested = false;
    // Every student this run's joins made, the warm-up's included: the clean-up removes these and no others.
    QStringList studentIds;

    // The step under way.
    qint64 stepSize = 0;
    // started counts the probes launched and reported counts the outcomes received. The step is
    // judged only once startingDone is set and reported has caught up with started.
    qint64 started = 0;
    qint64 reported = 0;
    bool startingDone = false;
    std::vector<CapacityProbe::Outcome> outcomes; // in the order the probes started

    // The last step that passed; a count of 0 while none has.
    qint64 passedCount = 0;
    // Reported by finish when a later step fails or a stop arrives.
    qint64 passedAverageMs = 0;
    qint64 passedP95Ms = 0;
};

CapacityTestService::CapacityTestService(MainScheduler& scheduler, Settings& settings, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_settings(settings), m_session(std::make_unique<CapacityProbe>()),
      m_lastResult(CapacityResult::loadStored(settings))
{}

CapacityTestService::~CapacityTestService()
{
    // The pause is cancelled and the run dropped before the pool is joined, so any callback still
    // queued on the main thread finds no run.
    m_pause.cancel();
    m_run.reset();
    // Joins the pool's threads: after this no probe can post to the scheduler any more.
    m_session.reset();
}

// Only one run at a time; the caller learns of a refusal from the false return.
bool CapacityTestService::run(const QString& pin, const QString& host, quint16 port, qint64 requested)
{
    if (m_run) {
        return false;
    }
    // Clears any done or failed state left by a previous run before the new run begins.
    setState(CapacityTestState::idle());
    m_run = std::make_unique<Run>();
    // The serial is set before any guarded callback is created, so those callbacks belong to this
    // run.
    m_run->serial = ++m_runSerial;
    Q_EMIT runInProgressChanged();
    m_run->pin = pin;
    m_run->host = host;
    m_run->port = port;
    m_run->requested = requested;
    m_run->steps = stepsFor(requested);
    qCInfo(Log::network, "capacity test starting — %s:%hu", qPrintable(host), port);
    attemptReadiness();
    return true;
}

void CapacityTestService::requestStop()
{
    if (m_run) {
        m_run->stopRequested = true;
    }
    setState(CapacityTestState::idle());
}

std::vector<qint64> CapacityTestService::stepsFor(qint64 requested)
{
    std::vector<qint64> steps;
    // Examples: 60 gives 10, 25, 50, 60. 25 gives 10, 25. 300 gives 10, 25, 50, 100, 150. A
    // request below 1 gives a single step of that size, which can never pass.
    for (const qint64 size : {10, 25, 50, 100}) {
        if (requested > size) {
            steps.push_back(size);
        }
    }
    steps.push_back(std::min(requested, kMaxStep));
    return steps;
}

bool CapacityTestService::stepPasses(qint64 gotThrough, qint64 stepSize)
{
    // Example: on a 150 step, 146 passes (0.973) but 145 fails (0.967). On a 10 step, only all 10
    // pass.
    return stepSize > 0 && double(gotThrough) / double(stepSize) >= kPassShare;
}

CapacityTestService::LatencySummary CapacityTestService::summarize(std::vector<double> latenciesMs)
{
    if (latenciesMs.empty()) {
        return {};
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    const double sum = std::accumulate(latenciesMs.begin(), latenciesMs.end(), 0.0);
    // The floor of count × 0.95 is always below the count: 10 latencies pick index 9, and 100 pick
    // index 95.
    const auto index = std::size_t(double(latenciesMs.size()) * 0.95);
    return {qint64(sum / double(latenciesMs.size())), qint64(latenciesMs[index])};
}

void CapacityTestService::setState(const CapacityTestState& state)
{
    // Equal states emit nothing, so repeated identical progress does not redraw.
    if (state == m_state) {
        return;
    }
    m_state = state;
    Q_EMIT stateChanged();
}

void CapacityTestService::showProgress(const CapacityTestState& state)
{
    // A stop request shows idle until the run ends at its next check point.
    if (m_run && m_run->stopRequested) {
        return;
    }
    setState(state);
}

std::function<void()> CapacityTestService::guarded(std::function<void()> fn)
{
    // The check is made when fn is about to run, against the run that was current when the wrapper
    // was made.
    return [this, alive = std::weak_ptr<int>(m_alive), serial = m_runSerial, fn = std::move(fn)] {
        if (isCurrentRun(alive, serial)) {
            fn();
        }
    };
}

template <typename Outcome>
std::function<void(Outcome)> CapacityTestService::reportingBack(std::function<void(const Outcome&)> fn)
{
    // Made on the main thread, so it belongs to the run under way; called on a pool thread.
    return [this, scheduler = &m_scheduler, alive = std::weak_ptr<int>(m_alive), serial = m_runSerial,
            fn = std::move(fn)](Outcome outcome) {
        // The pool-side call only moves the outcome into a task on the main thread; both the check
        // and fn run there.
        scheduler->post([this, alive, serial, fn, outcome = std::move(outcome)] {
            if (isCurrentRun(alive, serial)) {
                fn(outcome);
            }
        });
    };
}

bool CapacityTestService::isCurrentRun(const std::weak_ptr<int>& alive, quint64 serial) const
{
    // Only ever asked on the main thread, where the service is destroyed, so the answer cannot go stale.
    return !alive.expired() && m_run && m_run->serial == serial;
}

void CapacityTestService::attemptReadiness()
{
    m_session->fetchStatus(m_run->host, m_run->port, kGameStatePath,
                           reportingBack<CapacityProbe::Status>([this](const CapacityProbe::Status& status) {
                               readinessAnswered(status.status, status.error);
                           }));
}

void CapacityTestService::readinessAnswered(int status, const std::optional<QString>& error)
{
    // attempt starts at 0 for each run and is used here only in the log lines.
    const auto attempt = static_cast<long long>(m_run->attempt);
    if (error) {
        qCDebug(Log::network, "gamestate attempt %lld error: %s", attempt, qPrintable(*error));
    } else {
        qCDebug(Log::network, "gamestate attempt %lld: HTTP %lld", attempt, static_cast<long long>(status));
    }
    if (!error && status == 200) {
        warmUp();
        return;
    }
    // Each retry waits kReadinessRetryDelay. After the twelfth failed answer (attempt 11), the run
    // ends as failed. This path does not call the completion callback, because no student was
    // made.
    m_pause = m_scheduler.after(kReadinessRetryDelay, guarded([this] {
                                    if (m_run->attempt >= kReadinessAttempts - 1) {
                                        endRun();
                                        setState(CapacityTestState::failed(QString::fromUtf8(kServerNotReadyMessage)));
                                        return;
                                    }
                                    ++m_run->attempt;
                                    attemptReadiness();
                                }));
}

void CapacityTestService::warmUp()
{
    // The warm-up goes ahead whether or not the join succeeds. Its student id is still recorded so
    // that the clean-up removes it.
    m_session->probeJoin(QStringLiteral("WarmupUser"), m_run->pin, m_run->host, m_run->port, kProbeTimeout,
                         reportingBack<CapacityProbe::Outcome>([this](const CapacityProbe::Outcome& outcome) {
                             // Its outcome decides nothing; it only gets the server's paths warm.
                             noteStudent(outcome.studentId);
                             qCInfo(Log::network, "capacity warmup join ok=%d latency=%lldms", int(outcome.gotThrough),
                                    static_cast<long long>(outcome.latencyMs));
                             showProgress(CapacityTestState::running(m_run->steps.front(), 0));
                             beginStep();
                         }));
}

void CapacityTestService::beginStep()
{
    Run& run = *m_run;
    // This is the stop check point between steps. finish then reports the last passed step, or a
    // failure if none has passed.
    if (run.stopRequested) {
        finish(run.passedCount, run.passedAverageMs, run.passedP95Ms);
        return;
    }
    run.stepSize = run.steps[run.stepIndex];
    run.started = 0;
    run.reported = 0;
    run.startingDone = false;
    // Sized to the whole step so each probe can write its outcome by index in any order; a
    // negative size becomes an empty list.
    run.outcomes.assign(std::size_t(std::max<qint64>(run.stepSize, 0)), {});
    showProgress(CapacityTestState::running(run.stepSize, 0));
    startProbes();
}

void CapacityTestService::startProbes()
{
    Run& run = *m_run;
    while (run.started < run.stepSize && !run.stopRequested) {
        const qint64 index = run.started++;
        // Names are T0, T1, and so on within each step, so the same names come back in later
        // steps.
        m_session->probeJoin(
            QStringLiteral("T%1").arg(index), run.pin, run.host, run.port, kProbeTimeout,
            reportingBack<CapacityProbe::Outcome>([this, index](const CapacityProbe::Outcome& outcome) {
                probeReported(index, outcome.gotThrough, outcome.latencyMs, outcome.studentId);
            }));
        // After every 25th probe (indexes 24, 49, …) the loop hands over to a timer. On a 50 step,
        // the pause after index 49 resumes into a loop with nothing left to start, and only then
        // is startingDone set.
        if (index % kProbeBatch == kProbeBatch - 1) {
            m_pause = m_scheduler.after(kBatchPause, guarded([this] {
                                            showProgress(CapacityTestState::running(m_run->stepSize, 0));
                                            startProbes();
                                        }));
            return;
        }
    }
    // A stop before every probe started leaves the step with fewer probes, still judged against its full size.
    run.startingDone = true;
    // Every probe may already have reported during the batch pauses, so the step might be complete
    // now.
    judgeStepWhenComplete();
}

void CapacityTestService::probeReported(qint64 index, bool gotThrough, double latencyMs, const QString& studentId)
{
    noteStudent(studentId);
    // The student id is not kept in the outcome; noteStudent above has already taken it.
    m_run->outcomes[std::size_t(index)] = {gotThrough, latencyMs, {}};
    ++m_run->reported;
    judgeStepWhenComplete();
}

void CapacityTestService::judgeStepWhenComplete()
{
    Run& run = *m_run;
    if (!run.startingDone || run.reported < run.started) {
        return;
    }
    qint64 gotThrough = 0;
    std::vector<double> latencies;
    // Only the probes that started are counted, but stepPasses divides by the full step size.
    for (qint64 i = 0; i < run.started; ++i) {
        const auto& outcome = run.outcomes[std::size_t(i)];
        if (outcome.gotThrough) {
            ++gotThrough;
            latencies.push_back(outcome.latencyMs);
        }
    }
    // The step's held WebSockets are closed once it has been counted, so the next step starts with
    // none of them open.
    m_session->heldSockets().closeAll();
    showProgress(CapacityTestState::running(run.stepSize, gotThrough));
    // A failing first step leaves passedCount at 0, which finish reports as a failure.
    if (!stepPasses(gotThrough, run.stepSize)) {
        finish(run.passedCount, run.passedAverageMs, run.passedP95Ms);
        return;
    }
    const LatencySummary summary = summarize(std::move(latencies));
    m_pause = m_scheduler.after(kStepPause, guarded([this, summary] {
                                    Run& run = *m_run;
                                    // The last step finishes with its own numbers directly. Any
                                    // other step becomes the passed step, and the run moves on.
                                    if (run.stepIndex + 1 >= run.steps.size()) {
                                        finish(run.stepSize, summary.averageMs, summary.p95Ms);
                                        return;
                                    }
                                    run.passedCount = run.stepSize;
                                    run.passedAverageMs = summary.averageMs;
                                    run.passedP95Ms = summary.p95Ms;
                                    ++run.stepIndex;
                                    beginStep();
                                }));
}

void CapacityTestService::finish(qint64 count, qint64 averageMs, qint64 p95Ms)
{
    // Copied out because endRun destroys the Run they live in.
    const qint64 requested = m_run->requested;
    const QStringList studentIds = m_run->studentIds;
    // A run stopped before its first step still holds the warm-up's socket.
    m_session->heldSockets().closeAll();
    endRun();
    // A copy is called, so the callback can replace m_onTestComplete without destroying the
    // function that is running.
    const auto callback = m_onTestComplete;
    // Even without a result the server was reached, so the callback still gets the ids, such as
    // the warm-up's, to remove.
    if (count < 1) {
        setState(CapacityTestState::failed(QString::fromUtf8(kCouldNotReachMessage)));
        if (callback) {
            callback(studentIds);
        }
        return;
    }
    CapacityResult result;
    // recommended always equals testedAt here.
    result.testedAt = count;
    result.recommended = count;
    result.grade = gradeFor(count, requested);
    result.avgLatencyMs = averageMs;
    result.p95LatencyMs = p95Ms;
    result.testedDate = m_scheduler.wallNow();
    result.requested = requested;
    // A result that cannot be encoded keeps the stored one; the screen still shows the new result.
    result.store(m_settings);
    // The screen shows the new result even when store kept the older one.
    m_lastResult = result;
    Q_EMIT lastResultChanged();
    setState(CapacityTestState::done(result));
    if (callback) {
        callback(studentIds);
    }
}

void CapacityTestService::endRun()
{
    // Cancelling the timer and dropping the run makes every pending guarded or reporting callback
    // a no-op.
    m_pause.cancel();
    m_run.reset();
    Q_EMIT runInProgressChanged();
}

void CapacityTestService::noteStudent(const QString& studentId)
{
    // An outcome without an id adds nothing to the clean-up list.
    if (!studentId.isEmpty()) {
        m_run->studentIds.append(studentId);
    }
}

} // namespace tallyhoop
