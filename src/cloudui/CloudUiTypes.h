#pragma once

#include "app/WindowController.h"
#include "cloud/AccountManager.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The account manager, known to QML by type (never created there) so that view-model properties of its pointer
// type type-check.
struct AccountManagerForeign
{
    Q_GADGET
    QML_FOREIGN(tallyhoop::AccountManager)
    QML_ANONYMOUS
};

// The window controller, through which the account button brings up the settings window.
struct WindowControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tallyhoop::WindowController)
    QML_ANONYMOUS
};

} // namespace tallyhoop
