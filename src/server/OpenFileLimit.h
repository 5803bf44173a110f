#pragma once

namespace tallyhoop {

// Raises the soft limit of open files to min(hard limit, 8192) so a full room of sockets fits. Runs at most once per
// process, whoever calls first (the application at launch, or the first server start); failure is only logged.
void raiseOpenFileLimit();

// The raise itself, run every time it is called; raiseOpenFileLimit runs it once.
void adjustOpenFileLimit();

} // namespace tallyhoop
