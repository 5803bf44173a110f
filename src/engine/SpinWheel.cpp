/*
 * Runs the spin wheel: spin draws a random target angle, fixes the winner from it right away, and
 * schedules a settle on the main scheduler. Each spin and each reset bumps a serial; settle acts
 * only when its serial is still the latest and the wheel is still turning, so stale timers do
 * nothing. indexUnderPointer maps an angle to the slice under the pointer, for both the winner
 * draw and the projector.
 */
#include "engine/SpinWheel.h"

#include "model/TextRules.h"
#include "support/Log.h"
#include "support/Publish.h"

#include <QPointer>

#include <cmath>

namespace tallyhoop {

namespace {

// A uniform real number in [0, 1], both ends possible: the top 53 bits over their largest value.
double closedUnit(RandomSource& random)
{
    constexpr double kLargest = 9007199254740991.0; // 2^53 - 1
    // Shifting right by 11 keeps 53 bits, which a double holds exactly, so the all-ones value
    // divides to exactly 1.0.
    return static_cast<double>(random.next64() >> 11) / kLargest;
}

} // namespace

SpinWheel::SpinWheel(MainScheduler& scheduler, RandomSource& random) : m_scheduler(scheduler), m_random(random)
{}

void SpinWheel::setEntries(QStringList entries)
{
    publishField(*this, m_entries, std::move(entries), &SpinWheel::entriesChanged);
}

void SpinWheel::removeEntry(const QString& name)
{
    if (m_isSpinning) {
        return;
    }
    QStringList entries = m_entries;
    // Every matching entry goes, not just the first; the shortened list replaces the old one
    // through setEntries.
    entries.removeIf([&](const QString& entry) { return textEquals(entry, name); });
    setEntries(std::move(entries));
}

void SpinWheel::spin(bool reduceMotion)
{
    if (m_entries.isEmpty() || m_isSpinning) {
        return;
    }
    publishField(*this, m_isSpinning, true, &SpinWheel::isSpinningChanged);
    // The previous winner is cleared as the new spin starts, so nothing shows a winner while the
    // wheel turns.
    publishField(*this, m_winner, std::optional<QString>(), &SpinWheel::winnerChanged);

    // Between 5 and 8 turns, both ends possible thanks to closedUnit.
    const double turns = kMinTurns + (kMaxTurns - kMinTurns) * closedUnit(m_random);
    // unit() stays below 1, and 360 × its largest value still rounds to below 360.
    const double extra = 360.0 * m_random.unit();
    // Added to the current rotation, so the angle only grows. Example: rotation 100, turns 5.5,
    // extra 90 gives 90 + 1980 + 100 = 2170.
    const double target = (extra + turns * 360.0) + m_rotation;

    const qint64 count = m_entries.size();
    // The winner is fixed now: entries changed while the wheel turns do not change it.
    const QString winner = m_entries.at(indexUnderPointer(target, count));

    publishField(*this, m_rotation, target, &SpinWheel::rotationChanged);
    // Any settle still scheduled from an earlier spin now carries an older serial and will be
    // ignored.
    ++m_serial;
    const qint64 serial = m_serial;
    qCInfo(Log::game, "spin %lld scheduled — entries=%lld target=%lld reduceMotion=%d", static_cast<long long>(serial),
           static_cast<long long>(count), static_cast<long long>(target), reduceMotion ? 1 : 0);

    QPointer<SpinWheel> self(this);
    // The timer handle is not kept; staleness is judged by the serial, and the QPointer skips the
    // call if the wheel was destroyed.
    m_scheduler.after(reduceMotion ? kSettleDelayReducedMotion : kSettleDelay, [self, serial, winner] {
        if (self) {
            self->settle(serial, winner);
        }
    });
}

void SpinWheel::settle(qint64 serial, const QString& winner)
{
    // A reset between spin and settle clears m_isSpinning and bumps the serial, so either check
    // stops a dead spin.
    const bool live = serial == m_serial && m_isSpinning;
    qCInfo(Log::game, "spin %lld timer fired — live=%d", static_cast<long long>(serial), live ? 1 : 0);
    if (!live) {
        return;
    }
    publishField(*this, m_winner, std::optional(winner), &SpinWheel::winnerChanged);
    publishField(*this, m_isSpinning, false, &SpinWheel::isSpinningChanged);
    Q_EMIT settled();
}

void SpinWheel::reset()
{
    setEntries(QStringList());
    publishField(*this, m_winner, std::optional<QString>(), &SpinWheel::winnerChanged);
    publishField(*this, m_isSpinning, false, &SpinWheel::isSpinningChanged);
    publishField(*this, m_rotation, 0.0, &SpinWheel::rotationChanged);
    // The bump makes any settle still pending from the last spin stale.
    ++m_serial;
}

qint64 SpinWheel::indexUnderPointer(double rotation, qint64 entryCount)
{
    if (entryCount < 1) {
        return 0;
    }
    const double slice = 360.0 / static_cast<double>(entryCount);
    // The wheel turned clockwise by `rotation` brings the angle −rotation of its own frame under the pointer.
    const double angle = std::fmod(std::fmod(-rotation, 360.0) + 360.0, 360.0);
    // The % keeps a quotient that rounds up to entryCount within range.
    return static_cast<qint64>(std::floor(angle / slice)) % entryCount;
}

} // namespace tallyhoop
