#pragma once

#include "support/MainScheduler.h"
#include "support/RandomSource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tallyhoop {

// The wheel of Spin the Wheel. A spin draws its target angle, and so its winner, when it starts, and announces the
// winner once the wheel has come to rest. The rotation only grows from spin to spin; a settle that is no longer the
// latest spin's (a newer spin, a reset) does nothing.
class SpinWheel : public QObject
{
    Q_OBJECT

public:
    // A spin turns the wheel this many whole turns (a random real number between the two) plus a random angle.
    static constexpr double kMinTurns = 5;
    static constexpr double kMaxTurns = 8;
    // The projector's wheel animation takes 4 s; the winner is announced just after it has come to rest.
    static constexpr auto kSettleDelay = std::chrono::milliseconds(4100);
    static constexpr auto kSettleDelayReducedMotion = std::chrono::milliseconds(500);

    SpinWheel(MainScheduler& scheduler, RandomSource& random);

    const QStringList& entries() const { return m_entries; }
    const std::optional<QString>& winner() const { return m_winner; }
    bool isSpinning() const { return m_isSpinning; }
    double rotation() const { return m_rotation; }

    void setEntries(QStringList entries);
    // Removes every entry equal to the name; ignored while the wheel turns.
    void removeEntry(const QString& name);
    // Ignored without entries or while the wheel turns.
    void spin(bool reduceMotion);
    void settle(qint64 serial, const QString& winner);
    // An empty wheel at rest at 0 degrees; a spin still settling never produces a winner.
    void reset();

    // The entry under the pointer at 12 o'clock once the wheel is turned clockwise by `rotation` degrees: slice i
    // covers [i·s, (i+1)·s) of the wheel's own frame, s = 360 / entryCount. Shared with the projector's wheel.
    static qint64 indexUnderPointer(double rotation, qint64 entryCount);

Q_SIGNALS:
    void changed();
    void entriesChanged();
    void winnerChanged();
    void isSpinningChanged();
    void rotationChanged();
    // A spin came to rest on its winner.
    void settled();

private:
    MainScheduler& m_scheduler;
    RandomSource& m_random;
    QStringList m_entries;
    std::optional<QString> m_winner;
    bool m_isSpinning = false;
    double m_rotation = 0;
    qint64 m_serial = 0;
};

} // namespace tallyhoop
