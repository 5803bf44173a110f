// A program that crashes or hangs on purpose, for the crash diagnostics tests. With the spool folder given it
// installs the crash handler, then dies as asked ("segv" or "terminate"); or it starts the hang watchdog and holds
// its main thread: "hang" until the watchdog's record of the hang exists (at most a minute), after which it quits once
// the hang's payload is stored in the spool's diagnostics folder, "hang-until-killed" until the test kills it.
#include "app/CrashDiagnosticsService.h"
#include "app/CrashHandler.h"
#include "app/HangWatchdog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include <sys/mman.h>

using namespace std::chrono_literals;

volatile int g_heldFor = 0;

// The hang itself, out of line and exported (the helper is linked with its symbols exported) so that the stack the
// watchdog takes names it. The main thread is held until the watchdog's record of the hang is on disk (so the hang
// is noticed however busy the machine is), or for at most `limit`.
__attribute__((noinline)) void holdTheMainThread(const QString& record, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (QFileInfo(record).size() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    // Something left to do after the wait, so the call is no tail call and this frame stays on the stack.
    g_heldFor = static_cast<int>(limit.count());
}

namespace {

int hang(const QString& spoolFolder, std::chrono::milliseconds held, bool untilKilled)
{
    tallyhoop::CrashDiagnosticsService diagnostics(QFileInfo(spoolFolder).path());
    tallyhoop::HangWatchdog watchdog({.spoolFolder = spoolFolder,
                                      .appVersion = QStringLiteral("9.8.7"),
                                      .build = QStringLiteral("42"),
                                      .store = [&diagnostics](const QByteArray& payload) {
                                          diagnostics.store(payload);
                                          QMetaObject::invokeMethod(qApp, &QCoreApplication::quit,
                                                                    Qt::QueuedConnection);
                                      }});
    if (!watchdog.start()) {
        return 3;
    }
    const QString record =
        QDir(spoolFolder).filePath(QStringLiteral("hang-%1.json").arg(QCoreApplication::applicationPid()));
    // Held until killed: the record alone does not end the hold.
    QTimer::singleShot(0, [record, held, untilKilled] { holdTheMainThread(untilKilled ? QString() : record, held); });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString spoolFolder = QString::fromLocal8Bit(argv[1]);
    if (std::strcmp(argv[2], "hang") == 0) {
        return hang(spoolFolder, 60000ms, false);
    }
    if (std::strcmp(argv[2], "hang-until-killed") == 0) {
        return hang(spoolFolder, 600000ms, true);
    }
    if (!tallyhoop::CrashHandler::install(spoolFolder, QStringLiteral("9.8.7"), QStringLiteral("42"))) {
        return 3;
    }
    if (std::strcmp(argv[2], "segv") == 0) {
        // A write to a read-only page: a real segmentation fault, not a sanitizer's report.
        void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    } else if (std::strcmp(argv[2], "terminate") == 0) {
        std::terminate();
    }
    return 4;
}
