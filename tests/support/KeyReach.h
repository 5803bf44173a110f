#pragma once

#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tallyhoop::test {

// What a teacher at the keyboard alone can't do on the window as it shows now (popups included).
//
// Every visible, enabled item that takes a click (a MouseArea, a TapHandler, a button) that Tab can't reach: neither
// it nor an item around it takes the focus from the keyboard. Each is named by its objectName, else by its class and
// the nearest named item around it; the names in `allowed` are left out (the caller says why for each).
QStringList clickTargetsWithoutKeys(QQuickWindow* window, const QSet<QString>& allowed = {});

// Every visible, enabled push button that Tab reaches but Return would not press: Return, Enter and Space press every
// button alike. Toggles (switches, check boxes, tabs) and menu items, which answer the keys their own way, are left
// out, and so is a button holding keys a click gave it (it may leave Return to the screen's default button).
QStringList buttonsDeafToReturn(QQuickWindow* window, const QSet<QString>& allowed = {});

} // namespace tallyhoop::test
