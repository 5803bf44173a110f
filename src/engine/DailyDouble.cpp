/*
 * Holds a picked Daily Double and the wager being entered for it. Every field change goes through
 * publishField with the field's own signal, and the wager limits are worked out on demand from the
 * board maximum and the contender score passed in.
 */
#include "engine/DailyDouble.h"

#include "support/Publish.h"

#include <algorithm>

namespace tallyhoop {

void DailyDouble::setContenderId(std::optional<QString> contenderId)
{
    publishField(*this, m_contenderId, std::move(contenderId), &DailyDouble::contenderIdChanged);
}

void DailyDouble::setWager(qint64 wager)
{
    publishField(*this, m_wager, wager, &DailyDouble::wagerChanged);
}

void DailyDouble::hold(PendingDailyDouble pending)
{
    // Read before the move, since pending is moved into the field.
    const qint64 points = pending.points;
    publishField(*this, m_pending, std::optional(std::move(pending)), &DailyDouble::pendingChanged);
    setContenderId(std::nullopt);
    setWager(points);
}

std::optional<PendingDailyDouble> DailyDouble::release()
{
    // Copied before the field is cleared, so the caller still gets the clue.
    std::optional<PendingDailyDouble> pending = m_pending;
    publishField(*this, m_pending, std::optional<PendingDailyDouble>(), &DailyDouble::pendingChanged);
    return pending;
}

void DailyDouble::cancel()
{
    publishField(*this, m_pending, std::optional<PendingDailyDouble>(), &DailyDouble::pendingChanged);
    setContenderId(std::nullopt);
    setWager(0);
}

qint64 DailyDouble::maxWager(std::optional<qint64> boardMaxClueValue, std::optional<qint64> contenderScore) const
{
    qint64 base = 0;
    if (boardMaxClueValue) {
        base = *boardMaxClueValue;
    } else if (m_pending) {
        base = m_pending->points;
    }
    if (contenderScore) {
        // Board maximum 1000 and score 2500 allow 2500; with no board, a held clue of 400 and
        // score -300 allow 400.
        base = std::max(base, *contenderScore);
    }
    return std::max<qint64>(base, 0);
}

qint64 DailyDouble::clampedWager(std::optional<qint64> boardMaxClueValue, std::optional<qint64> contenderScore) const
{
    // A wager of -50 becomes 0, and 3000 against a limit of 2500 becomes 2500.
    return std::min(std::max<qint64>(m_wager, 0), maxWager(boardMaxClueValue, contenderScore));
}

} // namespace tallyhoop
