#pragma once

#include <QColor>

#include <array>

namespace tallyhoop {

// The six team colours in palette order: red, blue, green, purple, orange, teal.
const std::array<QColor, 6>& teamColors();

// The colour of a team with `colorIndex`, by the model's palette rule (teamPaletteSlot).
QColor teamColor(int colorIndex);

} // namespace tallyhoop
