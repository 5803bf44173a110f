#pragma once

#include <QList>

#include <optional>

namespace tallyhoop {

// Where the keyboard stands on the Jeopardy board. It only ever rests on a tile that can still be picked, so Return
// always picks something; the arrow keys jump over answered tiles and the holes of shorter columns.
//
// `open[column][row]` is true for a tile that can be picked; columns may differ in length.
class BoardCursor
{
public:
    using OpenTiles = QList<QList<bool>>;

    struct Cell
    {
        int column = 0;
        int row = 0;

        bool operator==(const Cell&) const = default;
    };

    // `at` when it is still open; otherwise the nearest open tile (fewest steps, the same column first, then below
    // before above and right before left); the top-left-most open tile without `at`; nothing on a board with no
    // open tile.
    static std::optional<Cell> settle(const OpenTiles& open, std::optional<Cell> at);
    // One arrow key from `from`: up or down to the next open tile of the column; left or right to the next column
    // that has one, on the row nearest `from`'s (the upper on a tie). `from` itself when there is none that way.
    static Cell step(const OpenTiles& open, Cell from, int columns, int rows);

private:
    static bool isOpen(const OpenTiles& open, int column, int row);
};

} // namespace tallyhoop
