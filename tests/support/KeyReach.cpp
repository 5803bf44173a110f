#include "KeyReach.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

namespace tallyhoop::test {
namespace {

bool shown(const QQuickItem* item)
{
    return item->isVisible() && item->isEnabled() && item->width() > 0 && item->height() > 0;
}

// Whether Tab gives the item the keys: a control by its focus policy, any other item by its own flag.
bool takesKeys(const QQuickItem* item)
{
    if (item->activeFocusOnTab()) {
        return true;
    }
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus) != 0;
}

// Items in a group that is one Tab stop and whose items the arrows walk (a grid of tiles) declare it with the property
// `arrowKeysWalkItems`; that the arrows reach each of them is the group's own tests' to show.
bool reachable(const QQuickItem* item)
{
    for (const QQuickItem* around = item; around; around = around->parentItem()) {
        if (takesKeys(around) || around->property("arrowKeysWalkItems").toBool()) {
            return true;
        }
    }
    return false;
}

QString nameOf(const QObject* object, const QQuickItem* placed)
{
    if (!object->objectName().isEmpty()) {
        return object->objectName();
    }
    QString name = QString::fromUtf8(object->metaObject()->className());
    for (const QQuickItem* around = placed; around; around = around->parentItem()) {
        if (around != object && !around->objectName().isEmpty()) {
            return name + QStringLiteral(" in ") + around->objectName();
        }
    }
    return name;
}

// Every item of the window's scene, popups included (they hang under the overlay, a child of the content item).
QList<QQuickItem*> sceneItems(QQuickWindow* window)
{
    QList<QQuickItem*> items;
    QList<QQuickItem*> queue{window->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (!item->isVisible()) {
            continue;
        }
        items.append(item);
        queue.append(item->childItems());
    }
    return items;
}

bool takesClicks(const QQuickItem* item)
{
    // A menu's items answer the arrows and Return of their open menu; the menu bar's menus open by their Alt keys.
    if (item->inherits("QQuickMenuItem") || item->inherits("QQuickMenuBarItem")) {
        return false;
    }
    if (item->inherits("QQuickMouseArea")) {
        return item->property("acceptedButtons").toInt() != Qt::NoButton;
    }
    return item->inherits("QQuickAbstractButton");
}

bool isPushButton(const QQuickItem* item)
{
    return item->inherits("QQuickAbstractButton") && !item->inherits("QQuickMenuItem") &&
           !item->inherits("QQuickSwitch") && !item->inherits("QQuickCheckBox") &&
           !item->inherits("QQuickRadioButton") && !item->inherits("QQuickTabButton") &&
           !item->inherits("QQuickItemDelegate");
}

// Whether the item claims Return ahead of the window's shortcuts, as a button that takes Return does.
bool takesReturn(QQuickItem* item)
{
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    override.ignore();
    QCoreApplication::sendEvent(item, &override);
    return override.isAccepted();
}

} // namespace

QStringList clickTargetsWithoutKeys(QQuickWindow* window, const QSet<QString>& allowed)
{
    QStringList found;
    const auto note = [&](const QObject* object, const QQuickItem* placed) {
        const QString name = nameOf(object, placed);
        if (!allowed.contains(name) && !found.contains(name)) {
            found.append(name);
        }
    };
    for (QQuickItem* item : sceneItems(window)) {
        if (!shown(item)) {
            continue;
        }
        if (takesClicks(item) && !reachable(item)) {
            note(item, item);
        }
        // A tap handler belongs to the item it sits in.
        for (QObject* child : item->children()) {
            if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool() && !reachable(item)) {
                note(child, item);
            }
        }
    }
    return found;
}

QStringList buttonsDeafToReturn(QQuickWindow* window, const QSet<QString>& allowed)
{
    QStringList found;
    for (QQuickItem* item : sceneItems(window)) {
        // A button a click gave the keys to may leave Return to the screen's default button; from Tab it takes it.
        const bool clickedInto =
            item->hasActiveFocus() && item->property("focusReason").toInt() == Qt::MouseFocusReason;
        if (shown(item) && isPushButton(item) && takesKeys(item) && !clickedInto && !takesReturn(item)) {
            const QString name = nameOf(item, item);
            if (!allowed.contains(name) && !found.contains(name)) {
                found.append(name);
            }
        }
    }
    return found;
}

} // namespace tallyhoop::test
