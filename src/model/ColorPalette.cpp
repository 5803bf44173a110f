/*
 * Keeps the six team colours in one static array and maps any colour index to an entry, wrapping
 * negative indexes from the end.
 */
#include "model/ColorPalette.h"

namespace tallyhoop {

const std::array<QColor, 6>& colorPalette()
{
    static const std::array<QColor, 6> palette{
        QColor(0xE5, 0x39, 0x35), // red
        QColor(0x1E, 0x88, 0xE5), // blue
        QColor(0x43, 0xA0, 0x47), // green
        QColor(0x8E, 0x24, 0xAA), // purple
        QColor(0xFB, 0x8C, 0x00), // orange
        QColor(0x00, 0x89, 0x7B), // teal
    };
    return palette;
}

QColor paletteColor(int colorIndex)
{
    const int size = int(colorPalette().size());
    // Adding size after the first % lifts a negative remainder: −1 % 6 is −1, and (−1 + 6) % 6
    // gives 5, teal.
    return colorPalette()[size_t(((colorIndex % size) + size) % size)];
}

} // namespace tallyhoop
