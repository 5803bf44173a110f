#pragma once

#include <QString>

namespace tallyhoop {

// Asks the desktop's file manager to show the file selected (org.freedesktop.FileManager1.ShowItems over the session
// bus); where no file manager answers, opens the file's folder instead. Best effort: the desktop may do neither.
void revealInFileManager(const QString& path);

} // namespace tallyhoop
