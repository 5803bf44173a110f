#pragma once

namespace tallyhoop {

// The launch argument "-TallyhoopUITesting" (exact), read once from the application's arguments on first use.
bool isUITesting();

// A run driven by tests: isUITesting, or a process whose test main declared itself. Such a run starts no update
// checks and registers no installation.
bool isAutomatedTestRun();

// Called by the test main before anything reads isAutomatedTestRun.
void declareUnitTestRun();

} // namespace tallyhoop
