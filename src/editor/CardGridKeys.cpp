/*
 * Works out where an arrow press takes the keys in a card grid, and recognises the keys that ask
 * for a menu. Both drop the keypad flag first, so keypad arrows count the same as the main ones.
 */
#include "editor/CardGridKeys.h"

#include <algorithm>

namespace tallyhoop {

namespace {

// The keypad's keys are the same keys.
Qt::KeyboardModifiers held(int modifiers)
{
    return Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
}

} // namespace

int CardGridKeys::cardAfterKey(int key, int modifiers, int index, int count, int columns)
{
    if (held(modifiers) != Qt::NoModifier) {
        return -1;
    }
    int step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -std::max(1, columns);
        break;
    case Qt::Key_Down:
        step = std::max(1, columns);
        break;
    default:
        return -1;
    }
    // For example, index 7 of 8 with 3 columns: Down gives 10, which is past the end, so the keys
    // stay on 7.
    const int target = index + step;
    return target >= 0 && target < count ? target : index;
}

bool CardGridKeys::isMenuKey(int key, int modifiers)
{
    return (key == Qt::Key_Menu && held(modifiers) == Qt::NoModifier) ||
           (key == Qt::Key_F10 && held(modifiers) == Qt::ShiftModifier);
}

} // namespace tallyhoop
