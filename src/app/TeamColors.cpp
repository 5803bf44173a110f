/*
 * Builds the team palette once, on first use, and gives a team's colour through the model's
 * palette slot.
 */
#include "app/TeamColors.h"

#include "model/ColorPalette.h"

namespace tallyhoop {

const std::array<QColor, 6>& teamColors()
{
    // A palette size other than six fails the build, not the lookup.
    static_assert(kTeamPaletteSize == 6);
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

QColor teamColor(int colorIndex)
{
    return teamColors()[size_t(teamPaletteSlot(colorIndex))];
}

} // namespace tallyhoop
