#pragma once

#include "engine/PendingDailyDouble.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tallyhoop {

// A Daily Double picked on the board and waiting for its wager: who found it (the teacher's "Who found it?") and the
// wager being entered, held to what the contender may stake when the clue opens.
class DailyDouble : public QObject
{
    Q_OBJECT

public:
    DailyDouble() = default;

    const std::optional<PendingDailyDouble>& pending() const { return m_pending; }
    const std::optional<QString>& contenderId() const { return m_contenderId; }
    qint64 wager() const { return m_wager; }

    void setContenderId(std::optional<QString> contenderId);
    void setWager(qint64 wager);

    // Holds the picked clue, with nobody chosen and its points as the proposed wager.
    void hold(PendingDailyDouble pending);
    // Lets the held clue go to be opened; contender and wager stay for the opening to read.
    std::optional<PendingDailyDouble> release();
    // "Put It Back", and a new game: nothing held, nobody chosen, wager 0.
    void cancel();

    // The larger of the board's largest clue (the held clue's points without a board) and the contender's score
    // when it has one, never below 0.
    qint64 maxWager(std::optional<qint64> boardMaxClueValue, std::optional<qint64> contenderScore) const;
    // The entered wager held between 0 and maxWager.
    qint64 clampedWager(std::optional<qint64> boardMaxClueValue, std::optional<qint64> contenderScore) const;

Q_SIGNALS:
    void changed();
    void pendingChanged();
    void contenderIdChanged();
    void wagerChanged();

private:
    std::optional<PendingDailyDouble> m_pending;
    std::optional<QString> m_contenderId;
    qint64 m_wager = 0;
};

} // namespace tallyhoop
