// A program that crashes on purpose, for the crash diagnostics tests: it installs the crash handler with the spool
// folder given, then dies as asked ("segv" or "terminate").
#include "app/CrashHandler.h"

#include <QCoreApplication>

#include <cstring>
#include <exception>

#include <sys/mman.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (!tallyhoop::CrashHandler::install(QString::fromLocal8Bit(argv[1]), QStringLiteral("9.8.7"),
                                          QStringLiteral("42"))) {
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
