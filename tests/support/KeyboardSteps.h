#pragma once

#include "QmlHarness.h"

#include <QString>
#include <QStringList>

namespace tallyhoop::test {

// A teacher at the keyboard alone: keys go to the window as a keyboard sends them, and nothing is clicked.
class KeyboardSteps
{
public:
    explicit KeyboardSteps(QmlHarness& harness) : m_harness(harness) {}

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A key that closes the window or the screen holding the keys, on purpose: where the keys go is not looked at.
    void pressClosing(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    // Return held down on an X server for `repeats` repeats, then let go: the first press, then for each repeat a
    // release and a press of one moment that the platform did not mark as a repeat, as the server's own repeat can
    // arrive.
    void holdReturn(int repeats = 3);
    // The item that has the keyboard, or null.
    QQuickItem* focused() const;
    QString focusedName() const;
    // Tab (Shift+Tab when `backwards`) until the focus is on an item named `name`, as the teacher's choice (keys the
    // application placed on it go round the window and back); that item, or null when the focus went round the window
    // without reaching one or stayed where it was.
    QQuickItem* tabTo(const QString& name, bool backwards = false);
    // Where the keys land leaving `item` (given them as by Tab each time) by Tab, Ctrl+Tab, Shift+Tab and
    // Ctrl+Shift+Tab, in that order.
    QStringList exitsFrom(QQuickItem* item);
    // Whether `item` shows its own ring, the one that marks the keyboard's place on it (not a ring of a control inside
    // it). Every check of a ring goes through here.
    static bool showsFocusRing(const QQuickItem* item);

private:
    QmlHarness& m_harness;
};

} // namespace tallyhoop::test
