#pragma once

namespace tallyhoop {

class MainScheduler;
class TallyhoopApp;

// The process-wide look of the application: its names (the desktop's app id among them) and the controls' style.
// Runs once, after the QGuiApplication exists and before any window is made.
void configureApplication();

// Hands the view roots of both main windows what they need: the Game Display its DisplayServices, the Control Panel
// its ControlServices, each made for its root and owned by it. Lives beside the executable's entry because it links
// every view module, which the app library may not.
void installViewRoots(TallyhoopApp& tallyhoop, MainScheduler& scheduler);

} // namespace tallyhoop
