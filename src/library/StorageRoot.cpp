#include "library/StorageRoot.h"

#include <QStandardPaths>

namespace tallyhoop {

QString storageRoot()
{
    // A function-local static is initialised once, thread-safely, so the web server's threads may ask too.
    static const QString root =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallyhoop");
    return root;
}

QString imagesFolder()
{
    static const QString folder = storageRoot() + QStringLiteral("/images");
    return folder;
}

} // namespace tallyhoop
