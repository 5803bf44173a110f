/*
 * Installs fatal-signal and std::terminate handlers that write one JSON payload into a spool file
 * opened ahead of time. install prepares all handler state in file-scope globals: the descriptor,
 * the frame pipe, the escaped version and build texts, and an alternate stack. The handlers then
 * only write out what is ready. g_written lets at most one payload be written per process.
 * releaseSpool deletes the unused spool on a normal end, and the name helpers parse "crash-" and
 * "hang-" spool names for CrashDiagnosticsService.
 */
#include "app/CrashHandler.h"

#include <QDir>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace tallyhoop::CrashHandler {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr size_t kTextCapacity = 256;
constexpr size_t kAltStackSize = 64 * 1024;

// Everything the handler touches, made at install time.
int g_spoolFd = -1;
// backtrace_symbols_fd writes the frames into end 1; writeFrames reads them back from end 0 and
// copies them into the spool as JSON.
int g_framePipe[2] = {-1, -1};
char g_version[kTextCapacity] = {};
char g_build[kTextCapacity] = {};
char g_spoolPath[4096] = {};
std::atomic_bool g_installed{false};
// Set by the first crash that writes, so a terminate that aborts does not write a second payload.
volatile sig_atomic_t g_written = 0;

// Copies `text` as the inside of a JSON string: quotes and backslashes escaped, control characters dropped.
void copyEscaped(char* out, size_t capacity, const QByteArray& text)
{
    size_t at = 0;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            continue;
        }
        const bool escape = c == '"' || c == '\\';
        // One byte stays reserved for the terminator, and an escaped character needs two. With
        // capacity 256 and at 254, a quote gives 256 >= 256 and stops; a plain letter is still
        // written at 254.
        if (at + (escape ? 2 : 1) >= capacity) {
            break;
        }
        if (escape) {
            out[at++] = '\\';
        }
        out[at++] = c;
    }
    out[at] = '\0';
}

void writeAll(const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(g_spoolFd, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void writeText(const char* text)
{
    writeAll(text, std::strlen(text));
}

void writeNumber(long long value)
{
    char digits[24];
    int at = 0;
    const bool negative = value < 0;
    // Negating through unsigned arithmetic gives the magnitude even for the most negative long
    // long, where plain negation would overflow.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[at++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && at < 23);
    if (negative) {
        writeAll("-", 1);
    }
    while (at > 0) {
        writeAll(&digits[--at], 1);
    }
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

// The frames as backtrace_symbols_fd gives them, one line each, read back through the pipe and written as JSON
// strings.
void writeFrames()
{
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, g_framePipe[1]);
    writeText("[");
    char chunk[512];
    bool lineOpen = false;
    bool started = false;
    for (;;) {
        // The pipe is non-blocking, so once it is drained read returns -1 and ends the loop. If
        // pipe2 failed, both ends are -1 and the frames come out as "[]".
        const ssize_t got = ::read(g_framePipe[0], chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                if (lineOpen) {
                    writeText("\"");
                    lineOpen = false;
                }
                continue;
            }
            if (!lineOpen) {
                // Each line after the first gets a leading comma, so the array stays valid JSON.
                writeText(started ? ",\"" : "\"");
                lineOpen = true;
                started = true;
            }
            if (c == '"' || c == '\\') {
                writeAll("\\", 1);
                writeAll(&c, 1);
            } else if (static_cast<unsigned char>(c) >= 0x20) {
                writeAll(&c, 1);
            }
        }
    }
    if (lineOpen) {
        writeText("\"");
    }
    writeText("]");
}

void writePayload(const char* kind, int signal)
{
    // A payload is written once per process, and never when install did not open the spool.
    if (g_written || g_spoolFd < 0) {
        return;
    }
    g_written = 1;
    writeText("{\"kind\":\"");
    writeText(kind);
    writeText("\",\"signal\":");
    writeNumber(signal);
    writeText(",\"signalName\":\"");
    // Terminate passes signal 0, which gives an empty signalName.
    writeText(signal > 0 ? signalName(signal) : "");
    writeText("\",\"time\":");
    writeNumber(static_cast<long long>(::time(nullptr)));
    writeText(",\"appVersion\":\"");
    writeText(g_version);
    writeText("\",\"build\":\"");
    writeText(g_build);
    writeText("\",\"pid\":");
    writeNumber(static_cast<long long>(::getpid()));
    writeText(",\"frames\":");
    writeFrames();
    writeText("}\n");
    ::fsync(g_spoolFd);
}

void onFatalSignal(int signal)
{
    // Once the payload is written, the default action is restored and the signal raised again, so
    // the process still dumps core or ends as it would have.
    writePayload("crash", signal);
    // The default action, as if nothing had been here: a core dump or the plain end of the process.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onTerminate()
{
    // SIGABRT goes back to its default before abort, so the abort ends the process without
    // entering onFatalSignal. If it did enter, g_written would still block a second payload.
    writePayload("terminate", 0);
    ::signal(SIGABRT, SIG_DFL);
    ::abort();
}

} // namespace

bool install(const QString& spoolFolder, const QString& appVersion, const QString& build)
{
    // exchange returns the earlier value, so a repeat call returns true and changes nothing. Each
    // failure below clears the flag, so a later call can try again.
    if (g_installed.exchange(true)) {
        return true;
    }
    if (!QDir().mkpath(spoolFolder)) {
        g_installed = false;
        return false;
    }
    const QByteArray path = QDir(spoolFolder).filePath(QStringLiteral("crash-%1.json").arg(::getpid())).toLocal8Bit();
    // The path plus its terminating zero must fit in g_spoolPath. The memcpy copies size+1 bytes
    // to include the zero that QByteArray keeps after its data.
    if (static_cast<size_t>(path.size()) >= sizeof g_spoolPath) {
        g_installed = false;
        return false;
    }
    std::memcpy(g_spoolPath, path.constData(), static_cast<size_t>(path.size()) + 1);
    // O_TRUNC empties a file left by an earlier process that had the same pid.
    g_spoolFd = ::open(g_spoolPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (g_spoolFd < 0) {
        g_installed = false;
        return false;
    }
    // A missing pipe is tolerated: the payload is still written, with an empty frames array.
    if (::pipe2(g_framePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        g_framePipe[0] = g_framePipe[1] = -1;
    }
    copyEscaped(g_version, sizeof g_version, appVersion.toUtf8());
    copyEscaped(g_build, sizeof g_build, build.toUtf8());

    // backtrace loads its unwinder on first use, which allocates: do that now rather than in the handler.
    void* warmUp[2];
    (void)::backtrace(warmUp, 2);

    // A stack of its own, so a stack overflow can still be reported.
    static char* alternateStack = new char[kAltStackSize];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = kAltStackSize;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    // SA_ONSTACK runs the handler on the alternate stack. SA_RESETHAND restores the default action
    // on entry, so a fault inside the handler ends the process instead of looping.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    std::set_terminate(onTerminate);
    return true;
}

void releaseSpool()
{
    // A spool that already holds a payload is kept for the next launch to take in.
    if (g_spoolFd < 0 || g_written) {
        return;
    }
    ::close(g_spoolFd);
    g_spoolFd = -1;
    ::unlink(g_spoolPath);
}

qint64 pidOfSpoolFile(const QString& fileName)
{
    // Only whole names match. "hang-123.json" gives 123; "crash-x.json" or "other-5.json" gives
    // -1.
    static const QRegularExpression pattern(QStringLiteral("^(?:crash|hang)-([0-9]+)\\.json$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

bool isHangRecord(const QString& fileName)
{
    // The pid check rejects names that merely start with "hang-", such as "hang-x.json".
    return fileName.startsWith(QLatin1String("hang-")) && pidOfSpoolFile(fileName) >= 0;
}

qint64 currentPid()
{
    return static_cast<qint64>(::getpid());
}

} // namespace tallyhoop::CrashHandler
