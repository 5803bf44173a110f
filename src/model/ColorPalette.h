#pragma once

namespace tallyhoop {

// Teams take their colour from a palette of six entries; the colours themselves belong to the views.
inline constexpr int kTeamPaletteSize = 6;

// The palette entry of a team with `colorIndex`: the index modulo 6 (0 red, 5 teal, 6 red again, 7 blue). The setup
// wizard only makes indexes from 0 up; a negative index wraps the same way from the end (−1 teal), so every index has
// a colour.
constexpr int teamPaletteSlot(int colorIndex)
{
    return ((colorIndex % kTeamPaletteSize) + kTeamPaletteSize) % kTeamPaletteSize;
}

} // namespace tallyhoop
