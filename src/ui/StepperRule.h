#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

// What one press of a stepper's arrows gives: a step within the range, stopping at its ends. A bound value may lie
// outside the range (a stored setting, a clamped wager); a press never moves it further out and the stepper never
// rewrites it by itself: from above the top, "down" gives the top and "up" does nothing, and the same below the
// bottom. Nothing (no value) means the press does nothing.
std::optional<qint64> steppedUp(qint64 value, qint64 minimum, qint64 maximum, qint64 step);
std::optional<qint64> steppedDown(qint64 value, qint64 minimum, qint64 maximum, qint64 step);

// The stepper control's rule, holding the bound value in 64 bits. It never writes `value`: a press reports the new
// value through `stepped`, and the owner writes it wherever the value lives.
class StepperRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(qint64 minimum READ minimum WRITE setMinimum NOTIFY changed)
    Q_PROPERTY(qint64 maximum READ maximum WRITE setMaximum NOTIFY changed)
    Q_PROPERTY(qint64 step READ step WRITE setStep NOTIFY changed)
    Q_PROPERTY(bool canStepUp READ canStepUp NOTIFY changed)
    Q_PROPERTY(bool canStepDown READ canStepDown NOTIFY changed)

public:
    explicit StepperRule(QObject* parent = nullptr);

    qint64 value() const { return m_value; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    qint64 step() const { return m_step; }
    void setValue(qint64 value);
    void setMinimum(qint64 minimum);
    void setMaximum(qint64 maximum);
    void setStep(qint64 step);

    bool canStepUp() const;
    bool canStepDown() const;

    Q_INVOKABLE void stepUp();
    Q_INVOKABLE void stepDown();

Q_SIGNALS:
    void changed();
    void stepped(qint64 value);

private:
    void update(qint64& field, qint64 value);

    qint64 m_value = 0;
    qint64 m_minimum = 0;
    qint64 m_maximum = 0;
    qint64 m_step = 1;
};

} // namespace tallyhoop
