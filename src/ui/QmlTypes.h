#pragma once

#include "app/AppMotionPreference.h"
#include "app/DisplayPreferences.h"
#include "student/NetworkManager.h"

#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The managers a view can be handed, known to QML by type (never created there) so that view-model properties of
// their pointer types type-check.
struct NetworkManagerForeign
{
    Q_GADGET
    QML_FOREIGN(tallyhoop::NetworkManager)
    QML_ANONYMOUS
};

struct DisplayPreferencesForeign
{
    Q_GADGET
    QML_FOREIGN(tallyhoop::DisplayPreferences)
    QML_ANONYMOUS
};

struct AppMotionPreferenceForeign
{
    Q_GADGET
    QML_FOREIGN(tallyhoop::AppMotionPreference)
    QML_ANONYMOUS
};

} // namespace tallyhoop
