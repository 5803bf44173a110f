#pragma once

#include "student/CapacityTestResult.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

namespace tallyhoop {

// Where a capacity test stands, as its screen shows it. `running` carries the step in progress (`total` is always the
// step, the end of the progress bar), `done` the result, `failed` the text shown to the teacher.
class CapacityTestState
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(qint64 step READ step CONSTANT)
    Q_PROPERTY(qint64 connected READ connected CONSTANT)
    Q_PROPERTY(qint64 total READ total CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    enum class Kind
    {
        running,
        done,
        failed,
        idle
    };
    Q_ENUM(Kind)

    CapacityTestState() = default;

    static CapacityTestState idle() { return {}; }
    static CapacityTestState running(qint64 step, qint64 connected);
    static CapacityTestState done(const CapacityResult& result);
    static CapacityTestState failed(const QString& message);

    Kind kind() const { return m_kind; }
    qint64 step() const { return m_step; }
    qint64 connected() const { return m_connected; }
    qint64 total() const { return m_total; }
    const std::optional<CapacityResult>& result() const { return m_result; }
    const QString& message() const { return m_message; }

    bool operator==(const CapacityTestState&) const = default;

private:
    Kind m_kind = Kind::idle;
    qint64 m_step = 0;
    qint64 m_connected = 0;
    qint64 m_total = 0;
    std::optional<CapacityResult> m_result;
    QString m_message;
};

} // namespace tallyhoop

Q_DECLARE_METATYPE(tallyhoop::CapacityTestState)
