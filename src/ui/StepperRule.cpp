/*
 * Works out what one press of a stepper's arrows gives, and exposes that to QML through
 * StepperRule. StepperRule only holds the bound value, range and step, and reports a press through
 * `stepped` without writing `value` itself. The free functions do the arithmetic. canStepUp,
 * canStepDown, stepUp and stepDown all call those same functions, so an arrow is enabled exactly
 * when a press would produce a value.
 */
#include "ui/StepperRule.h"

#include <limits>

namespace tallyhoop {

namespace {

// value + step, or the type's end where the sum would not fit.
qint64 saturatedAdd(qint64 value, qint64 step)
{
    qint64 sum = 0;
    // A GCC/Clang builtin: on overflow the result clamps towards the sign of step, so max + 1
    // gives max.
    if (__builtin_add_overflow(value, step, &sum))
        return step > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

std::optional<qint64> steppedUp(qint64 value, qint64 minimum, qint64 maximum, qint64 step)
{
    if (minimum > maximum || value >= maximum)
        return std::nullopt;
    if (value < minimum)
        return minimum;
    // A step of zero or less counts as 1, so a press always moves. For example, value 8 in range
    // 0…10 with step 5 gives min(13, 10) = 10.
    return std::min(saturatedAdd(value, std::max<qint64>(step, 1)), maximum);
}

std::optional<qint64> steppedDown(qint64 value, qint64 minimum, qint64 maximum, qint64 step)
{
    if (minimum > maximum || value <= minimum)
        return std::nullopt;
    if (value > maximum)
        return maximum;
    // The step is at least 1 before it is negated, so the negation cannot overflow.
    return std::max(saturatedAdd(value, -std::max<qint64>(step, 1)), minimum);
}

StepperRule::StepperRule(QObject* parent) : QObject(parent)
{}

// Every setter goes through here, so `changed` fires only on a real change. That one signal also
// refreshes canStepUp and canStepDown, which have no setters of their own.
void StepperRule::update(qint64& field, qint64 value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void StepperRule::setValue(qint64 value)
{
    update(m_value, value);
}

void StepperRule::setMinimum(qint64 minimum)
{
    update(m_minimum, minimum);
}

void StepperRule::setMaximum(qint64 maximum)
{
    update(m_maximum, maximum);
}

void StepperRule::setStep(qint64 step)
{
    update(m_step, step);
}

bool StepperRule::canStepUp() const
{
    return steppedUp(m_value, m_minimum, m_maximum, m_step).has_value();
}

bool StepperRule::canStepDown() const
{
    return steppedDown(m_value, m_minimum, m_maximum, m_step).has_value();
}

void StepperRule::stepUp()
{
    if (const std::optional<qint64> next = steppedUp(m_value, m_minimum, m_maximum, m_step))
        Q_EMIT stepped(*next);
}

void StepperRule::stepDown()
{
    if (const std::optional<qint64> next = steppedDown(m_value, m_minimum, m_maximum, m_step))
        Q_EMIT stepped(*next);
}

} // namespace tallyhoop
