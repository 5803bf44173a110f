#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The keys of a grid of cards (the libraries, the content library) and of the board editor's grid, for QML: which
// card an arrow takes the keys to, and which keys ask for a menu.
class CardGridKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The card the keys go to from card `index` of `count`, laid out in rows of `columns`, when `key` (with
    // `modifiers`) is pressed: Left and Right the card before and after, Up and Down the card above and below. At an
    // edge, or below a short last row, the keys stay on `index`. -1 for a key that moves nothing (another key, or an
    // arrow with Shift, Ctrl or Alt).
    Q_INVOKABLE static int cardAfterKey(int key, int modifiers, int index, int count, int columns);
    // The Menu key, or Shift+F10: opens the menu of the item with the keys.
    Q_INVOKABLE static bool isMenuKey(int key, int modifiers);
};

} // namespace tallyhoop
