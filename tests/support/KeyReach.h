#pragma once

#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tallyhoop::test {

// What a teacher at the keyboard alone finds on the window as it shows now (popups included), found with real keys:
// Tab pressed on the window until the keys come round to where they started, Shift+Tab back round from the first
// stop, then Return on every push button Tab stopped on. Each item is named by its objectName, else by its class and
// the nearest named item around it.
struct KeyWalk
{
    // The items Tab stopped on, in order, from the one the first Tab reached.
    QStringList stops;
    // Visible, enabled items that take a click (a MouseArea, a TapHandler, a button) that Tab never reached: neither
    // it nor an item around it was a stop. Under an open modal popup only the popup takes clicks, and with the keys
    // in a popup only the popup is walked.
    QStringList withoutKeys;
    // Push buttons Tab stopped on that Return did not press (their clicked signal never fired). Toggles (switches,
    // check boxes, tabs) and menu items, which answer the keys their own way, are left out.
    QStringList deafToReturn;
    // Where Tab does not lead on: "X eats Tab" (Tab typed into it), "X keeps the keys" (a handler swallowed it),
    // "Tab never comes back to X" (the keys go round a loop X is not on, or on past every bound), "Tab from X leads
    // nowhere", "Tab reaches nothing".
    QStringList traps;

    // Stops where the keys can't be seen: out of view, or with no ring (see KeyPlace.h).
    QStringList unseen;

    bool clean() const
    {
        return withoutKeys.isEmpty() && deafToReturn.isEmpty() && traps.isEmpty() && unseen.isEmpty();
    }
    // The findings, one kind a line, for a test's failure message.
    QString describe() const;
};

// Walks the window with the keys. Names in `allowed` are left out of the findings (the caller says why for each).
// The keys go back to the item that had them when the walk ends; what pressing Return set off is muted (see the
// source), so a test can walk a screen and go on with it.
KeyWalk walkKeys(QQuickWindow* window, const QSet<QString>& allowed = {});

} // namespace tallyhoop::test
