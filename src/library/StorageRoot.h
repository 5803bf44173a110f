#pragma once

#include <QString>

namespace tallyhoop {

// The library folder: "Tallyhoop" in the user's data folder (XDG_DATA_HOME, usually ~/.local/share). Worked out once
// per process on first use and never created here: it comes into being with its first subfolder.
QString storageRoot();

// The folder of stored pictures, storageRoot() + "/images".
QString imagesFolder();

// Puts the library somewhere else for the whole run (a UI-testing run's own folder). Only before the first use of
// storageRoot() and only once: false, changing nothing, when the root is already in use or already overridden.
bool overrideStorageRoot(const QString& root);

} // namespace tallyhoop
