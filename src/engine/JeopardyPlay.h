#pragma once

#include "model/JeopardyBoard.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tallyhoop {

// The Jeopardy board being played: the engine's own copy of the board (its clues are marked answered as they
// close), the open clue with its category, and the wager in play for it.
class JeopardyPlay : public QObject
{
    Q_OBJECT

public:
    JeopardyPlay() = default;

    const std::optional<JeopardyBoard>& board() const { return m_board; }
    const std::optional<JeopardyClue>& openClue() const { return m_openClue; }
    const std::optional<QString>& openCategory() const { return m_openCategory; }
    const std::optional<qint64>& wager() const { return m_wager; }

    void setBoard(std::optional<JeopardyBoard> board);
    bool allCluesAnswered() const;
    bool hasFinalRound() const;
    // The largest clue value of the board; nothing without a board.
    std::optional<qint64> maxClueValue() const;
    // What the open clue is worth: its wager, else its points.
    qint64 openClueValue() const;

    // Opens the clue with the wager in play; nothing when there is no such clue.
    std::optional<JeopardyClue> open(int categoryIndex, int clueIndex, std::optional<qint64> wager);
    // Marks the open clue answered on the board and closes it.
    void closeOpenClue();
    // Closes the open clue without marking it, for the final round.
    void clearOpenClue();
    // No board, no open clue, no wager: a new game.
    void reset();

Q_SIGNALS:
    void changed();
    void boardChanged();
    void openClueChanged();
    void openCategoryChanged();
    void wagerChanged();

private:
    std::optional<JeopardyBoard> m_board;
    std::optional<JeopardyClue> m_openClue;
    std::optional<QString> m_openCategory;
    std::optional<qint64> m_wager;
};

} // namespace tallyhoop
