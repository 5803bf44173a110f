/*
 * Computes the countdown ring's arc fraction and colour from plain inputs, and turns changes of
 * `active` into the `pulsing` property. Each setter stores only a changed value and calls
 * inputChanged. That method always emits inputsChanged, but it touches pulsing only after
 * componentComplete has run, and only when `active` flips. componentComplete records the starting
 * value of `active` without starting a pulse.
 */
#include "display/TimerRingModel.h"

#include "engine/GameState.h"
#include "ui/Theme.h"

namespace tallyhoop {

TimerRingModel::TimerRingModel(QObject* parent) : QObject(parent)
{}

double TimerRingModel::fractionFor(int remaining, int total, bool open)
{
    // A closed ring, or a total of zero or less, gives an empty arc instead of a division by that
    // total.
    if (!open || total <= 0) {
        return 0;
    }
    return double(remaining) / double(total);
}

QColor TimerRingModel::colorFor(int remaining, bool paused)
{
    // Paused comes before urgency: 3 seconds left while paused stays orange, not red.
    if (paused) {
        return NamedColor::orange();
    }
    if (remaining <= 5) {
        return NamedColor::red();
    }
    if (remaining <= 10) {
        return NamedColor::orange();
    }
    return QColor::fromRgbF(0.3F, 0.8F, 1.0F);
}

bool TimerRingModel::open() const
{
    return m_state == int(GameState::inQuestion);
}

bool TimerRingModel::active() const
{
    // kUrgentBelow is 6, so active holds from 5 seconds down, including 0.
    return open() && !m_paused && m_remaining < kUrgentBelow;
}

void TimerRingModel::setRemaining(int remaining)
{
    if (m_remaining != remaining) {
        m_remaining = remaining;
        inputChanged();
    }
}

void TimerRingModel::setTotal(int total)
{
    if (m_total != total) {
        m_total = total;
        inputChanged();
    }
}

void TimerRingModel::setPaused(bool paused)
{
    if (m_paused != paused) {
        m_paused = paused;
        inputChanged();
    }
}

void TimerRingModel::setState(int state)
{
    if (m_state != state) {
        m_state = state;
        inputChanged();
    }
}

void TimerRingModel::componentComplete()
{
    m_completed = true;
    m_lastActive = active();
}

void TimerRingModel::inputChanged()
{
    Q_EMIT inputsChanged();
    if (!m_completed) {
        return;
    }
    const bool nowActive = active();
    if (nowActive == m_lastActive) {
        return;
    }
    m_lastActive = nowActive;
    if (m_pulsing != nowActive) {
        m_pulsing = nowActive;
        Q_EMIT pulsingChanged();
    }
}

} // namespace tallyhoop
