// A program that crashes or hangs on purpose, for the crash diagnostics tests. With the spool folder given it
// installs the crash handler, then dies as asked ("segv" or "terminate"); or it starts the hang watchdog and holds
// its main thread: "hang" for three seconds, after which it quits once the hang's payload is stored in the spool's
// diagnostics folder, "hang-until-killed" until the test kills it.
#include "app/CrashDiagnosticsService.h"
#include "app/CrashHandler.h"
#include "app/HangWatchdog.h"

#include <QCoreApplication>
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
// watchdog takes names it.
__attribute__((noinline)) void holdTheMainThread(std::chrono::milliseconds held)
{
    std::this_thread::sleep_for(held);
    // Something left to do after the sleep, so the call is no tail call and this frame stays on the stack.
    g_heldFor = static_cast<int>(held.count());
}

namespace {

int hang(const QString& spoolFolder, std::chrono::milliseconds held)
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
    QTimer::singleShot(0, [held] { holdTheMainThread(held); });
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
        return hang(spoolFolder, 3000ms);
    }
    if (std::strcmp(argv[2], "hang-until-killed") == 0) {
        return hang(spoolFolder, 600000ms);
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
