#include "library/StorageRoot.h"

#include <QStandardPaths>

#include <mutex>
#include <optional>

namespace tallyhoop {

namespace {

// The web server's threads read the root too, so it sits behind a lock rather than in a function-local static that
// an override could no longer reach.
struct RootSlot
{
    std::mutex lock;
    std::optional<QString> root; // set by the first use or by the override, then never again
};

RootSlot& rootSlot()
{
    static RootSlot slot;
    return slot;
}

} // namespace

QString storageRoot()
{
    RootSlot& slot = rootSlot();
    const std::lock_guard guard(slot.lock);
    if (!slot.root) {
        slot.root =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallyhoop");
    }
    return *slot.root;
}

QString imagesFolder()
{
    return storageRoot() + QStringLiteral("/images");
}

bool overrideStorageRoot(const QString& root)
{
    RootSlot& slot = rootSlot();
    const std::lock_guard guard(slot.lock);
    if (slot.root) {
        return false;
    }
    slot.root = root;
    return true;
}

} // namespace tallyhoop
