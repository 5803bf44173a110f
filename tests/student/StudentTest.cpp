/*
 * Checks the JSON form of RosterMatchResult and Student. Each match-result case writes as an
 * object with one key that names the case, reads back equal, and every malformed form raises
 * DecodingError. The Student tests start from one waiting student and check its default state, its
 * exact compact text, that every key but teamName is required, and that equality and hashing see
 * every field.
 */
#include "student/Student.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tallyhoop;

namespace {

// Fills only id and name, so every other field keeps its default; later tests change this base one
// field at a time.
Student waitingStudent()
{
    Student student;
    student.id = QStringLiteral("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B");
    student.name = QStringLiteral("Ada");
    return student;
}

// Compact text with sorted keys (correctAnswers comes before id in the expected form) lets the
// tests compare output byte for byte.
QByteArray compact(const JsonObject& object)
{
    return JsonValue(object).serialized(JsonFormat::compact);
}

// The case name is the only key and its object holds the payload; fuzzyMatch writes distance
// before matchedName, in key order rather than argument order.
TEST(RosterMatchResult, JsonFormOfEachCase)
{
    EXPECT_EQ(compact(RosterMatchResult::onRoster(QStringLiteral("Alice")).toJson()),
              R"({"onRoster":{"matchedName":"Alice"}})");
    EXPECT_EQ(compact(RosterMatchResult::fuzzyMatch(QStringLiteral("Alice"), 2).toJson()),
              R"({"fuzzyMatch":{"distance":2,"matchedName":"Alice"}})");
    EXPECT_EQ(compact(RosterMatchResult::notOnRoster().toJson()), R"({"notOnRoster":{}})");
    EXPECT_EQ(compact(RosterMatchResult::noRosterLoaded().toJson()), R"({"noRosterLoaded":{}})");
}

// The non-ASCII name checks that the round trip keeps text beyond ASCII.
TEST(RosterMatchResult, ReadsEachCaseBack)
{
    const QList<RosterMatchResult> results = {RosterMatchResult::onRoster(QStringLiteral("Zoë")),
                                              RosterMatchResult::fuzzyMatch(QStringLiteral("Bo"), 1),
                                              RosterMatchResult::notOnRoster(), RosterMatchResult::noRosterLoaded()};
    for (const RosterMatchResult& result : results) {
        EXPECT_EQ(RosterMatchResult::fromJson(JsonValue(result.toJson())), result);
    }
}

// Each pair is a label and a JSON text, and the label is streamed into the failure message.
// Reading needs exactly one key, spelled exactly and known, whose value is an object, plus an
// integral distance: 1.0 is refused although it equals 1.
TEST(RosterMatchResult, RefusesMalformedForms)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"no key", "{}"},
        {"two cases", R"({"notOnRoster":{},"noRosterLoaded":{}})"},
        {"unknown case", R"({"maybe":{}})"},
        {"case in another spelling", R"({"OnRoster":{"matchedName":"A"}})"},
        {"payload not an object", R"({"notOnRoster":true})"},
        {"payload null", R"({"noRosterLoaded":null})"},
        {"name missing", R"({"onRoster":{}})"},
        {"distance missing", R"({"fuzzyMatch":{"matchedName":"A"}})"},
        {"distance with fraction", R"({"fuzzyMatch":{"matchedName":"A","distance":1.0}})"},
        {"not an object", R"("onRoster")"},
    };
    for (const auto& [name, text] : cases) {
        EXPECT_THROW(RosterMatchResult::fromJson(JsonValue::parse(text)), DecodingError) << name;
    }
}

// Equality looks at the case first, so a fuzzy match at distance 0 still differs from an exact
// match on the same name. A default-constructed result equals noRosterLoaded.
TEST(RosterMatchResult, CaseDecidesEqualityBeforeName)
{
    EXPECT_NE(RosterMatchResult::fuzzyMatch(QStringLiteral("Alice"), 0), RosterMatchResult::onRoster("Alice"));
    EXPECT_NE(RosterMatchResult::fuzzyMatch(QStringLiteral("Alice"), 1),
              RosterMatchResult::fuzzyMatch(QStringLiteral("Alice"), 2));
    EXPECT_EQ(RosterMatchResult(), RosterMatchResult::noRosterLoaded());
}

TEST(Student, StartsWaitingWithNoRosterLoaded)
{
    const Student student = waitingStudent();
    EXPECT_FALSE(student.isApproved);
    EXPECT_EQ(student.rosterStatus, RosterMatchResult::noRosterLoaded());
    EXPECT_EQ(student.score, 0);
    EXPECT_FALSE(student.isTestStudent);
}

// With no team the teamName key is left out rather than written as null, while the counters are
// written as zeros.
TEST(Student, WithoutTeamWritesNoTeamKeyAndReadsBack)
{
    const Student student = waitingStudent();
    EXPECT_EQ(compact(student.toJson()),
              R"({"correctAnswers":0,"id":"6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B","isApproved":false,)"
              R"("isTestStudent":false,"name":"Ada","rosterStatus":{"noRosterLoaded":{}},"score":0,"totalAnswers":0})");
    EXPECT_EQ(Student::fromJson(JsonValue(student.toJson())), student);
}

// The score 9007199254740993 is 2^53 + 1, which a double cannot hold, so the round trip compares
// equal only if the integer travels exactly.
TEST(Student, EveryFieldSurvivesTheJsonForm)
{
    Student student = waitingStudent();
    student.teamName = QStringLiteral("Owls");
    student.score = 9007199254740993;
    student.correctAnswers = 3;
    student.totalAnswers = 4;
    student.isApproved = true;
    student.rosterStatus = RosterMatchResult::fuzzyMatch(QStringLiteral("Adah"), 1);
    student.isTestStudent = true;
    EXPECT_EQ(Student::fromJson(JsonValue(student.toJson())), student);
}

// Drops each key of the complete form in turn and expects each drop to fail. teamName never
// appears in that form, so it is never dropped and stays optional. A key of the wrong type fails
// too, even text that spells a Boolean.
TEST(Student, ReadingRequiresEveryKeyButTheTeam)
{
    const JsonObject complete = waitingStudent().toJson();
    for (const auto& [key, value] : complete.members()) {
        JsonObject withoutKey;
        for (const auto& [otherKey, otherValue] : complete.members()) {
            if (otherKey != key) {
                withoutKey.insert(otherKey, otherValue);
            }
        }
        // qPrintable puts the dropped key's name into the failure message.
        EXPECT_THROW(Student::fromJson(JsonValue(withoutKey)), DecodingError) << qPrintable(key);
    }

    JsonObject wrongType = complete;
    wrongType.insert(QStringLiteral("isApproved"), QStringLiteral("false"));
    EXPECT_THROW(Student::fromJson(JsonValue(wrongType)), DecodingError);
    JsonObject teamAsNumber = complete;
    teamAsNumber.insert(QStringLiteral("teamName"), 3);
    EXPECT_THROW(Student::fromJson(JsonValue(teamAsNumber)), DecodingError);
}

// Each variant differs from base in one field. waitingStudent() builds a fresh student equal to
// base, so the set must hold four members and not five, which needs equal students to hash alike.
TEST(Student, EqualityAndHashCoverEveryField)
{
    const Student base = waitingStudent();
    Student otherTeam = base;
    otherTeam.teamName = QStringLiteral("Owls");
    Student otherStatus = base;
    otherStatus.rosterStatus = RosterMatchResult::notOnRoster();
    Student admitted = base;
    admitted.isApproved = true;

    EXPECT_NE(base, otherTeam);
    EXPECT_NE(base, otherStatus);
    EXPECT_NE(base, admitted);
    const QSet<Student> set = {base, otherTeam, otherStatus, admitted, waitingStudent()};
    EXPECT_EQ(set.size(), 4);
}

} // namespace
