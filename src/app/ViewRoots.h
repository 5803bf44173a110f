#pragma once

namespace tallyhoop {

class MainScheduler;
class QtMainScheduler;
class TallyhoopApp;

// The process-wide look of the application: its names (the desktop's app id among them) and the controls' style.
// Runs once, after the QGuiApplication exists and before any window is made.
void configureApplication();

// Hands the view roots of both main windows what they need: the Game Display its DisplayServices, the Control Panel
// its ControlServices, each made for its root and owned by it. Lives beside the executable's entry because it links
// every view module, which the app library may not.
void installViewRoots(TallyhoopApp& tallyhoop, MainScheduler& scheduler);

// A quit's rounds end well within this; only work that posts itself again reaches it.
inline constexpr int kQuitRounds = 100;

// Once the main loop has ended, while the application still stands: the work still running on the shared workers (a
// PDF being laid out, a file being read) ends, and what it posts to the main thread runs, so a PDF the teacher has
// already placed is written before the process ends and no worker is left to answer through the scheduler once it is
// gone. Each round waits for the workers and runs what the main thread has queued; the rounds end with one that ran
// nothing while every worker was idle, or, logged, after kQuitRounds, so work that keeps posting more cannot hold the
// single-instance socket for ever. The similarity lint passes are abandoned instead of waited for, from the quit's
// first moment on, and no sentence model loads any more: the findings are of no use, and the first pass can take
// long loading the model. The one place the main thread waits for workers, which never wait for it.
void finishWorkAtQuit(QtMainScheduler& scheduler);

} // namespace tallyhoop
