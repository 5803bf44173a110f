#pragma once

#include <QString>

namespace tallyhoop {

// This platform's source of crash reports: a handler for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT) and for std::terminate that writes one small JSON payload (kind, signal, time, version, build, process id
// and the stack's frames) into a spool file opened in advance, then lets the crash go on as it would have. The
// handler uses only async-signal-safe calls: everything it needs (the open file, a pipe for the frames, the texts)
// is made when it is installed. The next launch's CrashDiagnosticsService stores what the spool holds.
namespace CrashHandler {

inline constexpr char kSpoolFolder[] = "spool";

// Opens "<spoolFolder>/crash-<pid>.json" and installs the handlers; once per process (later calls change nothing).
// False, installing nothing, when the spool file cannot be made.
bool install(const QString& spoolFolder, const QString& appVersion, const QString& build);
// A run that ends normally removes its empty spool file; the handlers stay (an exit can still crash).
void releaseSpool();

// The process id a spool file name carries ("crash-123.json" or a hang's record "hang-123.json" → 123), or -1.
qint64 pidOfSpoolFile(const QString& fileName);
// Whether the spool file is a hang's record (HangWatchdog) rather than a crash's spool.
bool isHangRecord(const QString& fileName);
qint64 currentPid();

} // namespace CrashHandler

} // namespace tallyhoop
