/*
 * Grades a capacity test and keeps its result across launches. gradeFor turns the students reached
 * and the students requested into a grade. CapacityResult carries the outcome and renders its age
 * as text. encoded and decode map a result to and from compact JSON. store and loadStored put that
 * JSON under one settings key, and loadStored deletes the key whenever its contents are unusable.
 */
#include "student/CapacityTestResult.h"

#include "model/StrictJson.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tallyhoop {

namespace {

constexpr qint64 kGradeCap = 150;
constexpr double kFairShare = 0.75;
constexpr double kLimitedShare = 0.4;

// The stored form counts the date in seconds from 2001-01-01T00:00:00Z.
constexpr qint64 kReferenceDateMsecsSinceEpoch = 978307200000LL;
// About ±3000 years: anything beyond is no date we could have written.
constexpr double kMaxReferenceSeconds = 1e11;

// Indexed by the enum's value, so this order must match CapacityGrade's declaration order.
constexpr std::array<const char*, 5> kGradeTexts = {"Excellent", "Good", "Fair", "Limited", "Minimal"};

} // namespace

QString capacityGradeText(CapacityGrade grade)
{
    return QString::fromLatin1(kGradeTexts[size_t(grade)]);
}

std::optional<CapacityGrade> capacityGradeFromText(QStringView text)
{
    for (size_t index = 0; index < kGradeTexts.size(); ++index) {
        if (text == QLatin1String(kGradeTexts[index])) {
            return CapacityGrade(index);
        }
    }
    return std::nullopt;
}

CapacityGrade gradeFor(qint64 reached, qint64 requested)
{
    // A request of zero or less has no meaningful share and is always minimal.
    if (requested < 1) {
        return CapacityGrade::minimal;
    }
    // Examples: requested 200 and reached 150 gives cap 150 and excellent. Requested 100 and
    // reached 100 gives good. Requested 200 and reached 120 gives a share of 0.8, which is fair.
    // Reached 60 against a cap of 150 gives exactly 0.4, which is limited.
    const qint64 cap = std::min(requested, kGradeCap);
    if (reached >= cap) {
        return requested < kGradeCap ? CapacityGrade::good : CapacityGrade::excellent;
    }
    const double share = double(reached) / double(cap);
    if (share >= kFairShare) {
        return CapacityGrade::fair;
    }
    if (share >= kLimitedShare) {
        return CapacityGrade::limited;
    }
    return CapacityGrade::minimal;
}

QString CapacityResult::relativeDateText(const QDateTime& now) const
{
    const QDateTime from = testedDate.toLocalTime();
    const QDateTime to = now.toLocalTime();
    // Calendar days between the two dates, less one when the time of day has not come round again: whole days.
    qint64 days = from.date().daysTo(to.date());
    // Example: a test at 22:00 yesterday seen at 21:00 today is one calendar day back, but 22:00
    // today is still ahead, so the count drops to 0. The second branch mirrors this for dates
    // ahead of `now`.
    if (days > 0 && from.addDays(days) > to) {
        --days;
    } else if (days < 0 && from.addDays(days) < to) {
        ++days;
    }
    if (days == 0) {
        return QStringLiteral("today");
    }
    if (days == 1) {
        return QStringLiteral("yesterday");
    }
    // Counts of two or more and any negative count use this form.
    return QStringLiteral("%1 days ago").arg(days);
}

std::optional<QByteArray> CapacityResult::encoded() const
{
    if (!testedDate.isValid()) {
        return std::nullopt;
    }
    // The seconds may be fractional: a date half a second past 00:01 on the reference day gives
    // 60.5.
    const double seconds = double(testedDate.toMSecsSinceEpoch() - kReferenceDateMsecsSinceEpoch) / 1000.0;
    JsonObject object;
    object.insert(QStringLiteral("testedAt"), testedAt);
    object.insert(QStringLiteral("recommended"), recommended);
    object.insert(QStringLiteral("grade"), capacityGradeText(grade));
    object.insert(QStringLiteral("avgLatencyMs"), avgLatencyMs);
    object.insert(QStringLiteral("p95LatencyMs"), p95LatencyMs);
    object.insert(QStringLiteral("testedDate"), seconds);
    if (requested) {
        object.insert(QStringLiteral("requested"), *requested);
    }
    return JsonValue(std::move(object)).serialized(JsonFormat::compact);
}

std::optional<CapacityResult> CapacityResult::decode(QByteArrayView utf8)
{
    try {
        const JsonValue value = JsonValue::parse(utf8);
        const JsonObjectReader reader(value);
        CapacityResult result;
        result.testedAt = reader.requiredInt64(QStringLiteral("testedAt"));
        result.recommended = reader.requiredInt64(QStringLiteral("recommended"));
        const auto grade = capacityGradeFromText(reader.requiredString(QStringLiteral("grade")));
        if (!grade) {
            return std::nullopt;
        }
        result.grade = *grade;
        result.avgLatencyMs = reader.requiredInt64(QStringLiteral("avgLatencyMs"));
        result.p95LatencyMs = reader.requiredInt64(QStringLiteral("p95LatencyMs"));
        const double seconds = reader.requiredNumber(QStringLiteral("testedDate"));
        // Refusing values this large keeps seconds × 1000 within llround's range and keeps the
        // millisecond sum inside qint64.
        if (std::abs(seconds) > kMaxReferenceSeconds) {
            return std::nullopt;
        }
        result.testedDate =
            QDateTime::fromMSecsSinceEpoch(kReferenceDateMsecsSinceEpoch + std::llround(seconds * 1000.0), Qt::UTC);
        // The only optional key: when it is absent, requested stays empty instead of failing the
        // decode.
        result.requested = reader.int64(QStringLiteral("requested"));
        return result;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

bool CapacityResult::store(Settings& settings) const
{
    const auto bytes = encoded();
    if (!bytes) {
        return false;
    }
    settings.write(setting::capacityTestLastResult, *bytes);
    return true;
}

std::optional<CapacityResult> CapacityResult::loadStored(Settings& settings)
{
    const QByteArray bytes = settings.read(setting::capacityTestLastResult);
    if (!bytes.isEmpty()) {
        auto result = decode(bytes);
        // A result with testedAt of 0 or less is treated like unreadable bytes. Both lead to the
        // key being removed below, as does an empty read.
        if (result && result->testedAt > 0) {
            return result;
        }
    }
    settings.remove(setting::capacityTestLastResult);
    return std::nullopt;
}

} // namespace tallyhoop
