/*
 * Holds the Jeopardy board under play and the clue currently open, announcing each field change
 * through its own signal. A clue is opened with an optional wager. Closing it sets a copy of the
 * board with that clue marked answered, clears the open clue and category, then drops the wager.
 */
#include "engine/JeopardyPlay.h"

#include "support/Publish.h"

namespace tallyhoop {

void JeopardyPlay::setBoard(std::optional<JeopardyBoard> board)
{
    publishField(*this, m_board, std::move(board), &JeopardyPlay::boardChanged);
}

bool JeopardyPlay::allCluesAnswered() const
{
    // Without a board nothing counts as answered, yet a board with no clues at all counts as fully
    // answered.
    if (!m_board) {
        return false;
    }
    for (const auto& category : m_board->categories) {
        for (const auto& clue : category.clues) {
            if (!clue.answered) {
                return false;
            }
        }
    }
    return true;
}

bool JeopardyPlay::hasFinalRound() const
{
    return m_board && m_board->finalRound && !m_board->finalRound->isEmpty();
}

std::optional<qint64> JeopardyPlay::maxClueValue() const
{
    if (!m_board) {
        return std::nullopt;
    }
    return m_board->maxClueValue();
}

qint64 JeopardyPlay::openClueValue() const
{
    // A wager outranks the clue's points: a 400-point clue opened with a wager of 1000 is worth
    // 1000, and with nothing open and no wager the value is 0.
    return m_wager.value_or(m_openClue ? m_openClue->points : 0);
}

std::optional<JeopardyClue> JeopardyPlay::open(int categoryIndex, int clueIndex, std::optional<qint64> wager)
{
    if (!m_board) {
        return std::nullopt;
    }
    const auto clue = m_board->clue(categoryIndex, clueIndex);
    if (!clue) {
        return std::nullopt;
    }
    publishField(*this, m_wager, wager, &JeopardyPlay::wagerChanged);
    publishField(*this, m_openClue, clue, &JeopardyPlay::openClueChanged);
    publishField(*this, m_openCategory, std::optional(m_board->categories.at(categoryIndex).name),
                 &JeopardyPlay::openCategoryChanged);
    return clue;
}

void JeopardyPlay::closeOpenClue()
{
    if (m_board && m_openClue) {
        // The board is changed on a copy and set whole, so boardChanged goes out; every clue
        // sharing the open clue's id is marked.
        JeopardyBoard board = *m_board;
        for (auto& category : board.categories) {
            for (auto& clue : category.clues) {
                if (clue.id == m_openClue->id) {
                    clue.answered = true;
                }
            }
        }
        setBoard(std::move(board));
    }
    clearOpenClue();
    publishField(*this, m_wager, std::optional<qint64>(), &JeopardyPlay::wagerChanged);
}

void JeopardyPlay::reset()
{
    setBoard(std::nullopt);
    clearOpenClue();
    publishField(*this, m_wager, std::optional<qint64>(), &JeopardyPlay::wagerChanged);
}

void JeopardyPlay::clearOpenClue()
{
    publishField(*this, m_openClue, std::optional<JeopardyClue>(), &JeopardyPlay::openClueChanged);
    publishField(*this, m_openCategory, std::optional<QString>(), &JeopardyPlay::openCategoryChanged);
}

} // namespace tallyhoop
