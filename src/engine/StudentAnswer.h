#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tallyhoop {

// One accepted answer to the open question.
struct StudentAnswer
{
    QUuid id;
    QString studentId;
    // Exactly as the student sent it; compared with the correct letter after upper-casing both.
    QString value;
    bool isCorrect = false;
    // The device's own time stamp, kept as sent and never checked.
    qint64 timestamp = 0;
    qint64 pointsAwarded = 0;
    // Seconds after clamping to what the host measured; absent when the answer carried none.
    std::optional<double> thinkSeconds;

    bool operator==(const StudentAnswer&) const = default;
};

} // namespace tallyhoop
