#pragma once

#include "student/CapacityTestResult.h"
#include "student/CapacityTestState.h"
#include "support/MainScheduler.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tallyhoop {

class CapacityProbe;
class Settings;

// Measures how many students this machine's own student service takes: waits until the server answers, then joins
// simulated students in growing steps, each through the real join endpoint and a real WebSocket, and keeps the
// largest step that nearly all of them passed. Main thread only; the probes run on a background pool and report back
// through the scheduler.
//
// The scheduler and the settings must outlive the service. Destroying the service ends a run in progress without a
// result and without the completion callback, so its owner should keep it as long as the lobby can run a test.
class CapacityTestService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tallyhoop::CapacityTestState state READ state NOTIFY stateChanged)
    Q_PROPERTY(std::optional<tallyhoop::CapacityResult> lastResult READ lastResult NOTIFY lastResultChanged)
    // True from a run's start until it has ended, also while a stopped run winds down showing idle.
    Q_PROPERTY(bool runInProgress READ isRunInProgress NOTIFY runInProgressChanged)

public:
    static constexpr qint64 kMaxStep = 150;
    // A step passes when at least this share of its students got through.
    static constexpr double kPassShare = 0.97;
    static constexpr int kReadinessAttempts = 12;
    static constexpr std::chrono::milliseconds kReadinessRetryDelay{250};
    static constexpr std::chrono::milliseconds kProbeTimeout{8000};
    // Probes start in batches: a pause after every kProbeBatch started probes keeps the test from flooding the
    // listener with a whole step at once.
    static constexpr qint64 kProbeBatch = 25;
    static constexpr std::chrono::milliseconds kBatchPause{80};
    static constexpr std::chrono::milliseconds kStepPause{500};

    // The sheet adds where to send the details when the problem report can open.
    static constexpr char kServerNotReadyMessage[] = "Server not ready.";
    static constexpr char kCouldNotReachMessage[] =
        "Could not reach server. Wait a moment after the lobby opens, then click Retry.";

    struct LatencySummary
    {
        qint64 averageMs = 0;
        qint64 p95Ms = 0;

        bool operator==(const LatencySummary&) const = default;
    };

    CapacityTestService(MainScheduler& scheduler, Settings& settings, QObject* parent = nullptr);
    ~CapacityTestService() override;

    const CapacityTestState& state() const { return m_state; }
    const std::optional<CapacityResult>& lastResult() const { return m_lastResult; }

    // Called after a run that reached the server ends, with or without a result, with the ids of the simulated
    // students that run made; the lobby removes those students there, and only those. Not called when the server
    // never answered.
    using CompletionCallback = std::function<void(const QStringList& studentIds)>;
    void setOnTestComplete(CompletionCallback callback) { m_onTestComplete = std::move(callback); }

    // Starts a run against the student service at host:port with the game's PIN, for `requested` expected students:
    // shows idle, then the progress, then done or failed. Refused (false) while a run is under way: two runs would
    // close each other's sockets and both measure nonsense.
    Q_INVOKABLE bool run(const QString& pin, const QString& host, quint16 port, qint64 requested);
    // Asks the run to stop at its next check point (the start of a step, and before each probe starts) and shows idle
    // until it ends there. The request holds until then: the run's own progress never overwrites it.
    Q_INVOKABLE void requestStop();
    bool isRunInProgress() const { return m_run != nullptr; }

    // 10, 25, 50 and 100 while below `requested`, then the smaller of `requested` and kMaxStep.
    static std::vector<qint64> stepsFor(qint64 requested);
    static bool stepPasses(qint64 gotThrough, qint64 stepSize);
    // The mean and the 95th percentile (the ascending list's element at ⌊count × 0.95⌋), whole milliseconds truncated
    // toward zero; 0 and 0 without latencies.
    static LatencySummary summarize(std::vector<double> latenciesMs);

Q_SIGNALS:
    void stateChanged();
    void lastResultChanged();
    void runInProgressChanged();

private:
    struct Run;

    void setState(const CapacityTestState& state);
    void showProgress(const CapacityTestState& state);
    // fn, to run later on the main thread, unless the service or this run is gone by then.
    std::function<void()> guarded(std::function<void()> fn);
    // A completion for the probe pool: called there with the outcome, it posts fn(outcome) to the main thread,
    // guarded like the above.
    template <typename Outcome> std::function<void(Outcome)> reportingBack(std::function<void(const Outcome&)> fn);
    bool isCurrentRun(const std::weak_ptr<int>& alive, quint64 serial) const;

    void attemptReadiness();
    void readinessAnswered(int status, const std::optional<QString>& error);
    void warmUp();
    void beginStep();
    void startProbes();
    void probeReported(qint64 index, bool gotThrough, double latencyMs, const QString& studentId);
    void judgeStepWhenComplete();
    void finish(qint64 count, qint64 averageMs, qint64 p95Ms);
    void endRun();
    void noteStudent(const QString& studentId);

    MainScheduler& m_scheduler;
    Settings& m_settings;
    std::unique_ptr<CapacityProbe> m_session;
    CapacityTestState m_state;
    std::optional<CapacityResult> m_lastResult;
    CompletionCallback m_onTestComplete;
    std::unique_ptr<Run> m_run;
    quint64 m_runSerial = 0;
    TaskHandle m_pause;
    // Posted work holds this weakly and does nothing once the service is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tallyhoop
