/*
 * Collects per-stage latency histograms and per-thread scheduler waits in one process-wide
 * recorder and formats them as a text report. A Trace carries one request's moments; finish()
 * turns each pair of neighbouring moments into a stage duration and adds it to the histogram row
 * of the trace's kind, while record() feeds the span row directly. Adding a sample touches only
 * atomic counters and takes no lock; only the thread-wait table and the report file use mutexes.
 * The recorder is built on first use and writes its report again when it is destroyed at process
 * exit.
 */
#include "support/StageTimes.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

namespace tallyhoop::StageTimes {

namespace {

// Microsecond buckets below 1024 µs, then 64 buckets per doubling (within 1.6 %) up to about 18 minutes.
constexpr std::size_t kLinearBuckets = 1024;
constexpr std::size_t kSubBuckets = 64;
constexpr std::size_t kDoublings = 20;
constexpr std::size_t kBuckets = kLinearBuckets + kDoublings * kSubBuckets;

std::size_t bucketOf(std::uint64_t micros)
{
    if (micros < kLinearBuckets) {
        return static_cast<std::size_t>(micros);
    }
    const int exponent = std::bit_width(micros) - 1; // ≥ 10
    const std::size_t doubling = std::min<std::size_t>(static_cast<std::size_t>(exponent - 10), kDoublings - 1);
    // Keeps the six bits just below the leading one. For example, 1500 µs has exponent 10, so it
    // is doubling 0 and sub (1500 >> 4) & 63 = 29, which is bucket 1053.
    const std::size_t sub = static_cast<std::size_t>(micros >> (exponent - 6)) & (kSubBuckets - 1);
    return kLinearBuckets + doubling * kSubBuckets + sub;
}

// The upper edge of a bucket, in microseconds.
double bucketTop(std::size_t bucket)
{
    if (bucket < kLinearBuckets) {
        return static_cast<double>(bucket + 1);
    }
    const std::size_t doubling = (bucket - kLinearBuckets) / kSubBuckets;
    const std::size_t sub = (bucket - kLinearBuckets) % kSubBuckets;
    // Buckets in doubling d are 2^(d+4) µs wide. Bucket 1053 gives 1024 + 16 × 30 = 1504 µs, which
    // lies just above the 1500 µs that landed there.
    const double step = static_cast<double>(std::uint64_t{1} << (doubling + 4));
    return static_cast<double>(std::uint64_t{1} << (doubling + 10)) + step * static_cast<double>(sub + 1);
}

// The counters are relaxed atomics, so threads can add samples while a report reads them without
// blocking each other.
struct Histogram
{
    std::array<std::atomic<std::uint64_t>, kBuckets> counts{};
    std::atomic<std::uint64_t> total{0};
    std::atomic<std::int64_t> maxNanos{0};

    void add(Clock::duration duration)
    {
        // A negative duration counts as zero. The nanoseconds are divided down to microseconds
        // before bucketing, but the maximum keeps full nanoseconds.
        const std::int64_t nanos =
            std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
        counts[bucketOf(static_cast<std::uint64_t>(nanos) / 1000)].fetch_add(1, std::memory_order_relaxed);
        total.fetch_add(1, std::memory_order_relaxed);
        std::int64_t seen = maxNanos.load(std::memory_order_relaxed);
        // The maximum only ever rises: a failed exchange reloads seen, and the loop stops once
        // another thread has stored something as large.
        while (nanos > seen && !maxNanos.compare_exchange_weak(seen, nanos, std::memory_order_relaxed)) {
        }
    }

    double percentileMillis(double fraction) const
    {
        const std::uint64_t count = total.load(std::memory_order_relaxed);
        // Gives a 1-based rank. With 100 samples, p99 is floor(0.99 × 99) + 1 = 99, the 99th
        // smallest sample. The answer is the upper edge of the bucket holding that rank, in
        // milliseconds.
        const auto rank = static_cast<std::uint64_t>(fraction * static_cast<double>(count - 1)) + 1;
        std::uint64_t seen = 0;
        for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
            seen += counts[bucket].load(std::memory_order_relaxed);
            if (seen >= rank) {
                return bucketTop(bucket) / 1000.0;
            }
        }
        // Reached only when the bucket sums fall short of the rank; the largest sample seen stands
        // in.
        return static_cast<double>(maxNanos.load(std::memory_order_relaxed)) / 1e6;
    }
};

constexpr std::size_t kStages = Trace::kMoments; // the steps between the moments, then the whole
// One row per kind, indexed like kKindNames. The main row names only the two spans, and stages
// with no samples are never printed.
constexpr std::array<std::array<const char*, kStages>, 3> kStageNames{{
    {"arrived -> read", "read -> head parsed", "parsed -> handler", "handler -> response queued",
     "response queued -> written", "total (arrived -> written)"},
    {"arrived -> read", "read -> queued for main", "queued -> engine (main wait)", "engine -> ack queued",
     "ack queued -> written", "total (arrived -> written)"},
    {"snapshot rebuild (wall)", "snapshot rebuild (cpu)", "", "", "", ""},
}};
constexpr std::array<const char*, 3> kKindNames{"http", "answer", "main"};
// The row of histograms that record() fills, indexed by Span rather than by Trace moment.
constexpr std::size_t kSpanKind = 2;

struct ThreadWaits
{
    int threads = 0;
    std::int64_t ranNanos = 0;
    std::int64_t waitedNanos = 0;
};

// The calling thread's time on a processor and time runnable but waiting for one, from the kernel.
ThreadWaits readOwnWaits()
{
    ThreadWaits waits;
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        if (fields.size() >= 2) {
            // A thread counts only when both fields parsed, so a failed read adds nothing to the
            // thread count.
            waits.threads = 1;
            waits.ranNanos = fields[0].toLongLong();
            waits.waitedNanos = fields[1].toLongLong();
        }
    }
    return waits;
}

struct Recorder
{
    std::mutex threadsLock;
    std::map<std::string, ThreadWaits> threads;

    std::array<std::array<Histogram, kStages>, kKindNames.size()> histograms;
    std::mutex writing;
    QString path;

    // Writes the report once more at exit, so a run that never calls writeReport still leaves its
    // file.
    ~Recorder() { writeReport(); }
};

// Read once, during static initialisation. An unset or empty variable leaves measuring off.
const bool kEnabled = [] {
    const char* path = std::getenv("TALLYHOOP_STAGE_TIMES");
    return path && *path;
}();

Recorder& recorder()
{
    static Recorder* const instance = [] {
        static Recorder kept;
        // The file path is taken from the same variable the first time the recorder is used.
        kept.path = QString::fromLocal8Bit(std::getenv("TALLYHOOP_STAGE_TIMES"));
        return &kept;
    }();
    return *instance;
}

// The trace the current Scope set on this thread; it is empty outside any Scope.
thread_local std::shared_ptr<Trace> t_current;

// Null means the steady clock. The release store pairs with the acquire load in now().
std::atomic<Clock::time_point (*)()> g_clock{nullptr};

} // namespace

bool enabled()
{
    return kEnabled;
}

Clock::time_point now()
{
    const auto clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock() : Clock::now();
}

void setClock(Clock::time_point (*clock)())
{
    g_clock.store(clock, std::memory_order_release);
}

Trace::Trace(Kind kind, Clock::time_point arrived, Clock::time_point read) : m_kind(kind)
{
    m_moments.fill(read);
    // The first moment is never later than the read moment, so the first stage cannot be negative.
    m_moments[0] = std::min(arrived, read);
    // A zero time point marks the last moment as not yet stamped, and finish() tests for exactly
    // that.
    m_moments[kMoments - 1] = {};
}

void Trace::finish()
{
    if (m_moments[kMoments - 1] == Clock::time_point{}) {
        m_moments[kMoments - 1] = now();
    }
    auto& stages = recorder().histograms.at(static_cast<std::size_t>(m_kind));
    for (std::size_t moment = 1; moment < kMoments; ++moment) {
        // A moment not stamped takes the one before it, so its stage reads zero.
        if (m_moments[moment] < m_moments[moment - 1]) {
            m_moments[moment] = m_moments[moment - 1];
        }
        stages[moment - 1].add(m_moments[moment] - m_moments[moment - 1]);
    }
    // The last stage is the whole span, taken after clamping, so it equals the sum of the earlier
    // stages.
    stages[kStages - 1].add(m_moments[kMoments - 1] - m_moments[0]);
}

void record(Span span, Clock::duration duration)
{
    // at() throws if the span index is outside the row.
    recorder().histograms[kSpanKind].at(static_cast<std::size_t>(span)).add(duration);
}

void recordThreadWaits(const char* name)
{
    if (!kEnabled) {
        return;
    }
    const ThreadWaits own = readOwnWaits();
    Recorder& all = recorder();
    std::lock_guard lock(all.threadsLock);
    // Threads that share a name add into one entry, and the report shows how many there were.
    ThreadWaits& sum = all.threads[name];
    sum.threads += own.threads;
    sum.ranNanos += own.ranNanos;
    sum.waitedNanos += own.waitedNanos;
}

std::chrono::nanoseconds threadCpuTime()
{
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

std::shared_ptr<Trace> current()
{
    return t_current;
}

Scope::Scope(std::shared_ptr<Trace> trace) : m_previous(std::exchange(t_current, std::move(trace)))
{}

Scope::~Scope()
{
    t_current = std::move(m_previous);
}

Clock::time_point fromRealtime(std::int64_t seconds, std::int64_t nanoseconds)
{
    timespec real{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    const Clock::time_point steadyNow = now();
    // How long ago the kernel stamp lies on the wall clock. For example, a stamp 2 ms old maps to
    // the steady now minus 2 ms.
    const std::int64_t agoNanos = (static_cast<std::int64_t>(real.tv_sec) - seconds) * 1'000'000'000 +
                                  (static_cast<std::int64_t>(real.tv_nsec) - nanoseconds);
    // A stamp later than the wall clock now is clamped to zero age, so it maps to now.
    return steadyNow - std::chrono::nanoseconds(std::max<std::int64_t>(agoNanos, 0));
}

QString report()
{
    QString text;
    const Recorder& all = recorder();
    for (std::size_t kind = 0; kind < kKindNames.size(); ++kind) {
        for (std::size_t stage = 0; stage < kStages; ++stage) {
            const Histogram& histogram = all.histograms[kind][stage];
            const std::uint64_t count = histogram.total.load(std::memory_order_relaxed);
            if (count == 0) {
                continue;
            }
            text += QStringLiteral("%1 %2 n %3  p50 %4 ms  p99 %5 ms  max %6 ms\n")
                        .arg(QLatin1String(kKindNames[kind]), -7)
                        .arg(QLatin1String(kStageNames[kind][stage]), -29)
                        .arg(count, 8)
                        .arg(histogram.percentileMillis(0.50), 7, 'f', 3)
                        .arg(histogram.percentileMillis(0.99), 7, 'f', 3)
                        .arg(static_cast<double>(histogram.maxNanos.load(std::memory_order_relaxed)) / 1e6, 7, 'f', 3);
        }
    }
    std::map<std::string, ThreadWaits> threads;
    {
        // The table is copied under the lock and then formatted outside it, so threads ending
        // meanwhile are not held up.
        std::lock_guard lock(recorder().threadsLock);
        threads = recorder().threads;
    }
    // The calling thread's own reading replaces any entry already named main.
    threads["main"] = readOwnWaits();
    for (const auto& [name, waits] : threads) {
        // Also avoids dividing by zero in the percentage below.
        if (waits.threads == 0 || waits.ranNanos == 0) {
            continue;
        }
        text +=
            QStringLiteral("thread  %1 x%2  ran %3 s, ready but waiting for a processor %4 s (%5 % of its run time)\n")
                .arg(QString::fromStdString(name), -13)
                .arg(waits.threads)
                .arg(static_cast<double>(waits.ranNanos) / 1e9, 0, 'f', 2)
                .arg(static_cast<double>(waits.waitedNanos) / 1e9, 0, 'f', 2)
                .arg(static_cast<double>(waits.waitedNanos) * 100.0 / static_cast<double>(waits.ranNanos), 0, 'f', 0);
    }
    return text;
}

void writeReport()
{
    if (!kEnabled) {
        return;
    }
    Recorder& all = recorder();
    // Keeps two writers, such as an explicit call and the exit-time destructor, from writing the
    // file at once; each write replaces the whole file.
    std::lock_guard lock(all.writing);
    QFile file(all.path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(report().toUtf8());
    }
}

} // namespace tallyhoop::StageTimes
