#pragma once

#include "support/Settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tallyhoop {


// How the capacity reached compares with the number of students the teacher asked about.
enum class CapacityGrade
{
    excellent,
    good,
    fair,
    limited,
    minimal
};

// "Excellent", "Good", "Fair", "Limited", "Minimal": the stored form and the text shown.
QString capacityGradeText(CapacityGrade grade);
// The grade spelled exactly so (case-sensitive); nothing for any other text.
std::optional<CapacityGrade> capacityGradeFromText(QStringView text);

// Requests of 150 or more are judged against 150; only those can be excellent. Short of the cap, at least 75 % of
// it is fair, at least 40 % limited, anything less minimal; a request below 1 is minimal.
CapacityGrade gradeFor(qint64 reached, qint64 requested);

// The outcome of one capacity test.
struct CapacityResult
{
    qint64 testedAt = 0;    // the largest step of simulated students that passed
    qint64 recommended = 0; // students recommended; the test sets it to testedAt
    CapacityGrade grade = CapacityGrade::minimal;
    qint64 avgLatencyMs = 0; // whole milliseconds, truncated
    qint64 p95LatencyMs = 0; // whole milliseconds, truncated
    QDateTime testedDate;    // when the test finished
    std::optional<qint64> requested;

    bool operator==(const CapacityResult&) const = default;

    // "today", "yesterday" or "<n> days ago": whole days from testedDate to `now` as the local calendar counts
    // them, so a test 23 hours ago late on the previous evening is still "today" (a future date gives a negative n).
    QString relativeDateText(const QDateTime& now = QDateTime::currentDateTime()) const;

    // Compact JSON with the field names as keys; "grade" as its text, "testedDate" as seconds since
    // 2001-01-01T00:00:00Z (a JSON number), "requested" left out when absent. Nothing for an invalid date.
    std::optional<QByteArray> encoded() const;
    // Every key but "requested" is required with its type; nothing when the text is refused.
    static std::optional<CapacityResult> decode(QByteArrayView utf8);

    // Writes the result under setting::capacityTestLastResult; a result that cannot be encoded leaves the stored one in place.
    // Tells whether it was stored.
    bool store(Settings& settings) const;
    // The stored result when it decodes and tested at least one student; otherwise removes the key and gives nothing.
    static std::optional<CapacityResult> loadStored(Settings& settings);
};

} // namespace tallyhoop
