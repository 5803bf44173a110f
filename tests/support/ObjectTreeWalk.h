#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QSet>

namespace tallyhoop::test {

// Children in the object tree and in the visual tree: a Repeater's delegates, a Loader's item, a list's rows and a
// popup's content hang in one but not always the other.
inline QList<QObject*> objectAndVisualChildren(QObject* object)
{
    QList<QObject*> children = object->children();
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        const auto visual = item->childItems();
        for (QQuickItem* child : visual) {
            children.append(child);
        }
    }
    return children;
}

// Visits `root` and everything under it in both trees, breadth first and each once, until `visit` returns true.
template <typename Visit> void walkObjectTree(QObject* root, Visit visit)
{
    QSet<QObject*> seen;
    QList<QObject*> queue{root};
    while (!queue.isEmpty()) {
        QObject* object = queue.takeFirst();
        if (!object || seen.contains(object)) {
            continue;
        }
        seen.insert(object);
        if (visit(object)) {
            return;
        }
        queue.append(objectAndVisualChildren(object));
    }
}

} // namespace tallyhoop::test
