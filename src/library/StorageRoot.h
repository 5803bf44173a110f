#pragma once

#include <QString>

namespace tallyhoop {

// The library folder: "Tallyhoop" in the user's data folder (XDG_DATA_HOME, usually ~/.local/share). Worked out once
// per process on first use and never created here: it comes into being with its first subfolder.
QString storageRoot();

// The folder of stored pictures, storageRoot() + "/images".
QString imagesFolder();

} // namespace tallyhoop
