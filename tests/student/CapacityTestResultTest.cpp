/*
 * Tests capacity grades, grade texts, and `CapacityResult` storage. It checks the thresholds that
 * map reached students against requested students, and that grade names match exactly, including
 * case. A result stored in Settings must survive a reopen, encode its date as seconds since 2001
 * in key order, and be removed when any field is missing, mistyped or meaningless. It also checks
 * the relative-date text against a fixed "now".
 */
#include "student/CapacityTestResult.h"

#include "model/StrictJson.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tallyhoop;

namespace {

// One grading example: the students reached, the students requested, and the expected grade.
struct GradeCase
{
    qint64 reached;
    qint64 requested;
    CapacityGrade expected;
};

TEST(CapacityGrade, GradeForReachedAgainstRequested)
{
    // The cases judge against the requested count capped at 150. For example, 100 of 300 is
    // 100/150 = 0.667, which is below 0.75 and gives limited, and 149 of 2000 is 0.993, which
    // gives fair. A full ratio is excellent only when at least 150 students are reached. A
    // requested count of zero or below gives minimal.
    const std::vector<GradeCase> cases = {
        {150, 150, CapacityGrade::excellent},
        {150, 2000, CapacityGrade::excellent}, // large requests are judged against 150
        {100, 100, CapacityGrade::good},       // below 150 students "excellent" is out of reach
        {10, 10, CapacityGrade::good},
        {200, 100, CapacityGrade::good},
        {75, 100, CapacityGrade::fair}, // exactly 0.75
        {74, 100, CapacityGrade::limited},
        {40, 100, CapacityGrade::limited}, // exactly 0.4
        {39, 100, CapacityGrade::minimal},
        {100, 300, CapacityGrade::limited}, // 100 / 150 = 0.667
        {149, 2000, CapacityGrade::fair},
        {0, 10, CapacityGrade::minimal},
        {50, 0, CapacityGrade::minimal}, // nothing asked about
        {50, -3, CapacityGrade::minimal},
    };
    for (const GradeCase& c : cases) {
        // The message names the failing case.
        EXPECT_EQ(gradeFor(c.reached, c.requested), c.expected) << c.reached << " of " << c.requested;
    }
}

TEST(CapacityGrade, TextsAreExactAndCaseSensitive)
{
    EXPECT_EQ(capacityGradeText(CapacityGrade::excellent), QStringLiteral("Excellent"));
    EXPECT_EQ(capacityGradeText(CapacityGrade::minimal), QStringLiteral("Minimal"));
    EXPECT_EQ(capacityGradeFromText(u"Limited"), CapacityGrade::limited);
    // A lower-case name and an unknown word both give no grade.
    EXPECT_FALSE(capacityGradeFromText(u"limited"));
    EXPECT_FALSE(capacityGradeFromText(u"Great"));
}

CapacityResult sampleResult()
{
    CapacityResult result;
    result.testedAt = 50;
    result.recommended = 50;
    result.grade = CapacityGrade::limited;
    result.avgLatencyMs = 42;
    result.p95LatencyMs = 97;
    // The fractional 250 ms makes the reload comparison also check sub-second precision.
    result.testedDate = QDateTime(QDate(2025, 3, 10), QTime(14, 5, 9, 250), Qt::UTC);
    result.requested = 100;
    return result;
}

class StoredCapacityResult : public testing::Test
{
protected:
    // Each call opens a new Settings on the same file in the temporary directory, so opening it
    // twice acts like a restart. The launch arguments and the administrator path are left empty.
    std::unique_ptr<Settings> openSettings()
    {
        return std::make_unique<Settings>(m_dir.filePath(QStringLiteral("user.json")), QStringList(), QString());
    }

    // The key comes from the setting definition, so the test follows it.
    const QString m_key = QString::fromLatin1(setting::capacityTestLastResult.key);
    QTemporaryDir m_dir;
};

TEST_F(StoredCapacityResult, SurvivesARestart)
{
    {
        auto settings = openSettings();
        ASSERT_TRUE(sampleResult().store(*settings));
    }
    auto settings = openSettings();
    // The stored value must be a byte array, not text.
    EXPECT_EQ(settings->value(m_key)->typeId(), QMetaType::QByteArray);
    EXPECT_EQ(CapacityResult::loadStored(*settings), sampleResult());
}

TEST_F(StoredCapacityResult, EncodesTheDateAsSecondsSince2001)
{
    CapacityResult result = sampleResult();
    // 2001-01-01 00:01:40.500 UTC is 100.5 seconds after the reference date, hence
    // "testedDate":100.5. With `requested` reset, that key is left out.
    result.testedDate = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC);
    result.requested.reset();
    EXPECT_EQ(result.encoded(), QByteArray(R"({"avgLatencyMs":42,"grade":"Limited","p95LatencyMs":97,"recommended":50,)"
                                           R"("testedAt":50,"testedDate":100.5})"));
    // A default result has an invalid date, so `encoded()` gives nothing.
    EXPECT_FALSE((CapacityResult{}).encoded()) << "an invalid date has no stored form";
}

TEST_F(StoredCapacityResult, ReadsAStoredFormWithoutRequested)
{
    auto settings = openSettings();
    settings->setValue(m_key, QByteArray(R"({"testedAt":25,"recommended":25,"grade":"Minimal","avgLatencyMs":3,)"
                                         R"("p95LatencyMs":9,"testedDate":763308000})"));
    const auto loaded = CapacityResult::loadStored(*settings);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->requested.has_value());
    EXPECT_EQ(loaded->testedDate, QDateTime(QDate(2025, 3, 10), QTime(14, 0), Qt::UTC));
    // A usable stored value is left in place.
    EXPECT_TRUE(settings->value(m_key).has_value());
}

TEST_F(StoredCapacityResult, RemovesWhatCannotBeUsed)
{
    // Each case breaks one rule: a missing field, a lower-case grade, zero students tested, a
    // count or date of the wrong type, a fractional latency, bytes that are not JSON, or a value
    // stored as a string instead of bytes.
    const std::vector<std::pair<const char*, QVariant>> cases = {
        {"no p95", QByteArray(R"({"testedAt":25,"recommended":25,"grade":"Good","avgLatencyMs":3,"testedDate":1})")},
        {"grade in lower case", QByteArray(R"({"testedAt":25,"recommended":25,"grade":"excellent","avgLatencyMs":3,)"
                                           R"("p95LatencyMs":9,"testedDate":1})")},
        {"nothing tested", QByteArray(R"({"testedAt":0,"recommended":0,"grade":"Minimal","avgLatencyMs":0,)"
                                      R"("p95LatencyMs":0,"testedDate":1,"requested":10})")},
        {"count as text", QByteArray(R"({"testedAt":"25","recommended":25,"grade":"Good","avgLatencyMs":3,)"
                                     R"("p95LatencyMs":9,"testedDate":1})")},
        {"latency with fraction", QByteArray(R"({"testedAt":25,"recommended":25,"grade":"Good","avgLatencyMs":3.5,)"
                                             R"("p95LatencyMs":9,"testedDate":1})")},
        {"date as text", QByteArray(R"({"testedAt":25,"recommended":25,"grade":"Good","avgLatencyMs":3,)"
                                    R"("p95LatencyMs":9,"testedDate":"2025-03-10T14:00:00Z"})")},
        {"not JSON", QByteArray("Good, 25 students")},
        {"stored as text", QStringLiteral(R"({"testedAt":25})")},
    };
    for (const auto& [name, stored] : cases) {
        auto settings = openSettings();
        settings->setValue(m_key, stored);
        EXPECT_FALSE(CapacityResult::loadStored(*settings).has_value()) << name;
        // `loadStored` also deletes the unusable entry from the settings.
        EXPECT_FALSE(settings->value(m_key).has_value()) << name;
    }
}

TEST(CapacityResultDate, CountsWholeDaysOnTheLocalCalendar)
{
    // "Now" is in local time while the results are kept in UTC, so the conversion between the two
    // is exercised.
    const QDateTime now(QDate(2025, 3, 12), QTime(9, 0));
    // The expected texts follow whole 24-hour periods. For example, 23 hours back gives 0
    // ("today"), 25 hours gives 1, and 71 hours gives 2. One hour ahead also gives "today", while
    // a full day ahead gives "-1 days ago".
    const std::vector<std::pair<QDateTime, QString>> cases = {
        {now.addSecs(-60), QStringLiteral("today")},
        {now.addSecs(-23 * 3600), QStringLiteral("today")}, // late on the previous evening
        {now.addSecs(-25 * 3600), QStringLiteral("yesterday")},
        {now.addDays(-2), QStringLiteral("2 days ago")},
        {now.addDays(-3).addSecs(3600), QStringLiteral("2 days ago")},
        {now.addDays(-3), QStringLiteral("3 days ago")},
        {now.addDays(1), QStringLiteral("-1 days ago")},
        {now.addSecs(3600), QStringLiteral("today")},
    };
    for (const auto& [tested, expected] : cases) {
        CapacityResult result;
        result.testedDate = tested.toUTC();
        EXPECT_EQ(result.relativeDateText(now), expected) << qPrintable(tested.toString(Qt::ISODate));
    }
}

} // namespace
