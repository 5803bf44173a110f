/*
 * A watchdog thread works under m_lock. It pings the main thread through a queued call to
 * answer(), reads the HangDetector, then sleeps on a condition variable until the next deadline or
 * until answer() or the destructor wakes it. When a hang is detected it sends the main thread a
 * signal whose handler fills static frame buffers and writes one byte to a pipe; the watchdog then
 * symbolises those frames on its own thread and writes a record file. answer() moves a finished
 * hang into m_ended, which run() hands to store before removing the record. The lock is released
 * around stack capture, file writes and store.
 */
#include "app/HangWatchdog.h"

#include "app/CrashHandler.h"
#include "support/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace tallyhoop {

namespace {

// Capacity of the frame buffer: deeper stacks are cut to the innermost 64 frames.
constexpr int kMaxFrames = 64;
// How long the watchdog waits for the main thread to write its frames once signalled.
constexpr int kStackWaitMs = 1000;

// What the stack signal's handler touches, made before it is installed.
void* g_frames[kMaxFrames];
// Volatile sig_atomic_t, so the count written inside the handler is read back from memory by the
// watchdog once the pipe byte arrives.
volatile sig_atomic_t g_frameCount = 0;
// The handler writes into the write end and the watchdog polls the read end. start() makes both
// ends non-blocking and close-on-exec, and they are kept for the rest of the process.
int g_stackPipe[2] = {-1, -1};
// start() sets this to the thread that calls it, and every stack request is aimed at that thread.
pthread_t g_mainThread;
// Process-wide, so another watchdog's start() fails while this one is running.
std::atomic_bool g_watching{false};

// A real-time signal of its own, so no handler of the application or its libraries is in the way.
int stackSignal()
{
    return SIGRTMIN + 4;
}

// Runs on the main thread inside the signal. It calls only backtrace, which start() warmed up, and
// write, and it restores errno so the interrupted code sees its own value.
void onStackRequest(int)
{
    const int savedErrno = errno;
    g_frameCount = ::backtrace(g_frames, kMaxFrames);
    const char done = 1;
    (void)!::write(g_stackPipe[1], &done, 1);
    errno = savedErrno;
}

// "binary(_Z17holdv+0x1c) [0x…]" with the mangled name made readable, when there is one.
QString readableFrame(const char* symbol)
{
    QByteArray line(symbol);
    const qsizetype open = line.indexOf('(');
    const qsizetype plus = line.indexOf('+', open + 1);
    // If there is no parenthesis, or the line looks like "binary(+0x1c)" with no symbol before the
    // plus, the line is returned unchanged.
    if (open < 0 || plus <= open + 1) {
        return QString::fromLocal8Bit(line);
    }
    const QByteArray mangled = line.mid(open + 1, plus - open - 1);
    int status = 0;
    // __cxa_demangle returns a malloc'd string, hence the free. A name that does not demangle
    // gives a non-zero status and leaves the line as it was, and free(nullptr) does nothing.
    char* plain = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status == 0 && plain) {
        line.replace(open + 1, mangled.size(), QByteArray(plain));
    }
    std::free(plain);
    return QString::fromLocal8Bit(line);
}

qint64 millisecondsOf(HangDetector::Duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

} // namespace

// m_receiver is made on the constructing thread, so queued pings run on that thread's event loop.
HangWatchdog::HangWatchdog(Options options) : m_options(std::move(options)), m_receiver(std::make_unique<QObject>())
{}

// The thread is joined before g_watching is cleared, so no other watchdog can start while this
// thread still runs. The signal handler stays installed.
HangWatchdog::~HangWatchdog()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_started) {
        g_watching = false;
    }
}

bool HangWatchdog::start()
{
    // exchange sets the flag and reports whether it was already set, so only one of two starts
    // proceeds. Every failure path below clears the flag again.
    if (m_started || g_watching.exchange(true)) {
        return false;
    }
    // The pipe outlives any one watchdog, so a later start reuses it.
    if (g_stackPipe[0] < 0 && ::pipe2(g_stackPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        g_watching = false;
        return false;
    }
    g_mainThread = ::pthread_self();
    // backtrace loads its unwinder on first use, which allocates: do that now rather than in the handler.
    void* warmUp[2];
    (void)::backtrace(warmUp, 2);
    struct sigaction action
    {
    };
    action.sa_handler = onStackRequest;
    // SA_RESTART lets a system call the main thread was blocked in resume after the handler
    // returns, rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (::sigaction(stackSignal(), &action, nullptr) != 0) {
        g_watching = false;
        return false;
    }
    m_started = true;
    // The thread starts last, after the handler is in place, because it may signal the main thread
    // as soon as it detects a hang.
    m_thread = std::thread([this] { run(); });
    return true;
}

QString HangWatchdog::recordPath() const
{
    // The pid in the name gives each process its own record, so concurrent runs do not overwrite
    // each other.
    return QDir(m_options.spoolFolder).filePath(QStringLiteral("hang-%1.json").arg(CrashHandler::currentPid()));
}

// The record is compact JSON plus a newline. durationMs is the duration truncated to whole
// milliseconds, and time is beganAt in epoch seconds.
QByteArray HangWatchdog::payload(const Hang& hang) const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("kind"), QStringLiteral("hang")},
                                     {QStringLiteral("durationMs"), millisecondsOf(hang.duration)},
                                     {QStringLiteral("recovered"), hang.recovered},
                                     {QStringLiteral("time"), hang.beganAt},
                                     {QStringLiteral("appVersion"), m_options.appVersion},
                                     {QStringLiteral("build"), m_options.build},
                                     {QStringLiteral("pid"), CrashHandler::currentPid()},
                                     {QStringLiteral("frames"), QJsonArray::fromStringList(hang.frames)}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

// Runs on the main thread, queued there by ping().
void HangWatchdog::answer()
{
    {
        const std::lock_guard lock(m_lock);
        // answered returns a length only after check has reported hangBegan, so a late reply the
        // watchdog had not yet noticed records nothing.
        if (const auto length = m_detector.answered(HangDetector::Clock::now())) {
            // Without a current hang the watchdog is still taking its stack, and adds it when done.
            Hang ended = m_current.value_or(Hang{});
            ended.duration = *length;
            ended.recovered = true;
            m_ended = std::move(ended);
        }
        m_current.reset();
        // The next ping goes out one interval after this answer, so the main thread is asked at
        // most once per kInterval.
        m_nextPing = HangDetector::Clock::now() + HangDetector::kInterval;
        // m_replan satisfies the watchdog's wait predicate, waking it at once even when its
        // deadline is far off.
        m_replan = true;
    }
    m_wake.notify_all();
}

void HangWatchdog::ping()
{
    // The lambda waits in the main thread's event queue, so a blocked loop leaves the ping
    // unanswered until the loop runs again.
    QMetaObject::invokeMethod(
        m_receiver.get(), [this] { answer(); }, Qt::QueuedConnection);
}

QStringList HangWatchdog::mainThreadStack()
{
    char stale[16];
    // Drains a byte left by an earlier request whose handler finished after that wait had timed
    // out, so the poll below waits for this request's own byte.
    while (::read(g_stackPipe[0], stale, sizeof stale) > 0) {
    }
    g_frameCount = 0;
    if (::pthread_kill(g_mainThread, stackSignal()) != 0) {
        return {};
    }
    pollfd ready{g_stackPipe[0], POLLIN, 0};
    // If the handler does not write within kStackWaitMs, the hang is recorded with no frames.
    if (::poll(&ready, 1, kStackWaitMs) <= 0) {
        return {};
    }
    (void)!::read(g_stackPipe[0], stale, sizeof stale);
    // The count is read only after the pipe byte arrives, and the handler writes that byte after
    // storing the count.
    const int count = g_frameCount;
    // backtrace_symbols returns one malloc'd block holding every string, freed in a single call. A
    // null result leaves the list empty.
    char** symbols = ::backtrace_symbols(g_frames, count);
    QStringList frames;
    // The first frame is the handler's own.
    for (int i = 1; symbols && i < count; ++i) {
        frames.append(readableFrame(symbols[i]));
    }
    std::free(symbols);
    return frames;
}

void HangWatchdog::writeRecord(const Hang& hang)
{
    QDir().mkpath(m_options.spoolFolder);
    // QSaveFile writes to a temporary file and renames it on commit, so a process killed mid-write
    // leaves the previous record whole.
    QSaveFile record(recordPath());
    if (!record.open(QIODevice::WriteOnly) || record.write(payload(hang)) < 0 || !record.commit()) {
        qCWarning(Log::app, "could not keep the record of a hang: %s", qUtf8Printable(record.errorString()));
    }
}

void HangWatchdog::run()
{
    std::unique_lock lock(m_lock);
    // The first ping goes out on the first pass.
    m_nextPing = HangDetector::Clock::now();
    while (!m_stopping) {
        const auto now = HangDetector::Clock::now();
        m_replan = false;
        if (m_ended) {
            // exchange empties m_ended before the lock is dropped, so an answer arriving during
            // store can park another ended hang without overwriting this one.
            const Hang ended = *std::exchange(m_ended, std::nullopt);
            lock.unlock();
            qCWarning(Log::app, "the main thread did not answer for %lld ms",
                      static_cast<long long>(millisecondsOf(ended.duration)));
            m_options.store(payload(ended));
            // The record is removed only after store has returned.
            QFile::remove(recordPath());
            lock.lock();
            // Starts the pass again so it reads a fresh clock and whatever state the unlocked
            // section let change.
            continue;
        }
        if (m_detector.wantsPing() && now >= m_nextPing) {
            m_detector.pingSent(now);
            ping();
        }
        switch (m_detector.check(now)) {
        case HangDetector::Check::fine:
            break;
        case HangDetector::Check::hangBegan: {
            const auto waited = m_detector.waiting(now);
            // The wall-clock start is the current time minus the wait, truncated to whole seconds.
            // For example, 1000.0 s minus 2.3 s waited gives 997.
            const qint64 began = QDateTime::currentDateTimeUtc().addMSecs(-millisecondsOf(waited)).toSecsSinceEpoch();
            lock.unlock();
            // Capturing the stack and writing the first record happen without the lock, so
            // answer() can run on the main thread meanwhile.
            Hang hang{waited, began, mainThreadStack(), false};
            writeRecord(hang);
            lock.lock();
            // The main thread may have answered meanwhile; then this hang is over and its stack goes with it.
            if (m_detector.hung()) {
                m_current = std::move(hang);
            } else if (m_ended) {
                // answer() already parked a hang without frames, so the captured stack and start
                // time are attached to it before it reaches store.
                m_ended->frames = hang.frames;
                m_ended->beganAt = hang.beganAt;
            }
            break;
        }
        case HangDetector::Check::stillHung:
            if (m_current) {
                // Each stillHung pass rewrites the record with the growing duration, about every
                // kInterval. A run killed while hung therefore leaves its latest length.
                m_current->duration = m_detector.waiting(now);
                const Hang snapshot = *m_current;
                lock.unlock();
                writeRecord(snapshot);
                lock.lock();
            }
            break;
        }
        // While a ping waits, nextCheck picks the threshold time or the next interval. With no
        // ping waiting, the wake is the planned ping time.
        const auto wake = m_detector.wantsPing() ? m_nextPing : m_detector.nextCheck(now);
        m_wake.wait_until(lock, wake, [this] { return m_stopping || m_replan; });
    }
}

} // namespace tallyhoop
