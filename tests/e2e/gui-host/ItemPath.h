#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QQuickWindow;

namespace tallyhoop::e2e {

// An object of the windows named by objectNames (or, for a dotted name such as "lobby.pin", by the accessibility name
// an item carries): "[window:]name[index]/name[index]/…". Each name is looked for under
// the object the previous one found (the first under the windows); `window` is "control" or "display" (otherwise
// every window, the Control Panel first). Among the objects with a name the visible ones count when there are any,
// in the order a breadth-first walk meets them; the index (default 0) picks one of them.
struct ItemPath
{
    struct Step
    {
        QString name;
        int index = 0;
    };

    QString window;
    QList<Step> steps;

    // Nothing when the text is not such a path.
    static std::optional<ItemPath> parse(const QString& text);

    // The object, or null when none answers the path now.
    QObject* locate(const QList<QQuickWindow*>& windows) const;
};

// Children in the object tree and in the visual tree: a Repeater's delegates, a Loader's item and a popup's content
// hang in one but not always the other.
QList<QObject*> childrenOf(QObject* object);

// Visits `root` and everything under it breadth first, each object once, until `visit` returns true.
void walk(QObject* root, const std::function<bool(QObject*)>& visit);

// Whether an object is shown: an item visible in a window, or a popup or dialog that is open.
bool isShown(const QObject* object);

// The window a title names ("control" and "display" stand for the two main windows).
QQuickWindow* windowNamed(const QList<QQuickWindow*>& windows, const QString& name);

} // namespace tallyhoop::e2e
