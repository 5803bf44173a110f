#pragma once

#include <QColor>

#include <array>

namespace tallyhoop {

// The six team colours in palette order: red, blue, green, purple, orange, teal.
const std::array<QColor, 6>& colorPalette();

// The team colour for `colorIndex`: the entry at the index modulo 6 (0 red, 5 teal, 6 red again, 7 blue). The setup
// wizard only makes indexes from 0 up; a negative index wraps the same way from the end (−1 teal), so every index has
// a colour.
QColor paletteColor(int colorIndex);

} // namespace tallyhoop
