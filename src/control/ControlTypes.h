#pragma once

#include "app/FileOpenInbox.h"
#include "library/DeckManager.h"

#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The managers the Control Panel's QML is handed, known to QML by type (never created there).
struct FileOpenInboxForeign
{
    Q_GADGET
    QML_FOREIGN(tallyhoop::FileOpenInbox)
    QML_ANONYMOUS
};

struct DeckManagerForeign
{
    Q_GADGET
    QML_FOREIGN(tallyhoop::DeckManager)
    QML_ANONYMOUS
};

} // namespace tallyhoop
