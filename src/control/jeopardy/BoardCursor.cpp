/*
 * Finds pickable tiles on a board given as one list of flags per column. settle keeps a cell that
 * is still open, or scans every open tile for the smallest ordering key; step searches along one
 * direction from a cell for an arrow key. Both only read the board and return cells.
 */
#include "control/jeopardy/BoardCursor.h"

#include <cstdlib>
#include <tuple>

namespace tallyhoop {

bool BoardCursor::isOpen(const OpenTiles& open, int column, int row)
{
    // A column or row outside the board counts as closed, so a cell left over from a larger board
    // is moved rather than read out of range.
    return column >= 0 && column < open.size() && row >= 0 && row < open[column].size() && open[column][row];
}

std::optional<BoardCursor::Cell> BoardCursor::settle(const OpenTiles& open, std::optional<Cell> at)
{
    if (at && isOpen(open, at->column, at->row)) {
        return at;
    }
    // The origin only matters when `at` was given; without it the key ignores the origin.
    const Cell origin = at.value_or(Cell{0, 0});
    std::optional<Cell> best;
    std::tuple<int, int, int, int, int, int> bestKey;
    for (int column = 0; column < open.size(); ++column) {
        for (int row = 0; row < open[column].size(); ++row) {
            if (!open[column][row]) {
                continue;
            }
            const int across = std::abs(column - origin.column);
            const int down = row - origin.row;
            // Without a place to start from, reading order: the top row first, then left to right.
            const auto key = at ? std::make_tuple(across + std::abs(down), across, down < 0 ? 1 : 0,
                                                  column < origin.column ? 1 : 0, row, column)
                                : std::make_tuple(row, column, 0, 0, 0, 0);
            if (!best || key < bestKey) {
                best = Cell{column, row};
                bestKey = key;
            }
        }
    }
    return best;
}

BoardCursor::Cell BoardCursor::step(const OpenTiles& open, Cell from, int columns, int rows)
{
    // A vertical move takes precedence when both counts are nonzero; only the sign of each count
    // is used.
    if (rows != 0) {
        const int direction = rows > 0 ? 1 : -1;
        // A column outside the board gives length 0, so the loop does not run and `from` is
        // returned.
        const int length =
            from.column >= 0 && from.column < open.size() ? static_cast<int>(open[from.column].size()) : 0;
        for (int row = from.row + direction; row >= 0 && row < length; row += direction) {
            if (open[from.column][row]) {
                return Cell{from.column, row};
            }
        }
        return from;
    }
    if (columns != 0) {
        const int direction = columns > 0 ? 1 : -1;
        for (int column = from.column + direction; column >= 0 && column < open.size(); column += direction) {
            std::optional<Cell> nearest;
            for (int row = 0; row < open[column].size(); ++row) {
                // The strict comparison keeps the upper row on a tie: from row 2 with rows 1 and 3
                // open, row 1 is chosen.
                if (open[column][row] && (!nearest || std::abs(row - from.row) < std::abs(nearest->row - from.row))) {
                    nearest = Cell{column, row};
                }
            }
            if (nearest) {
                return *nearest;
            }
        }
    }
    // Reached when both counts are 0 or no column that way has an open tile.
    return from;
}

} // namespace tallyhoop
