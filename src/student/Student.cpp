/*
 * Defines the JSON form and hashing of a roster match result and of a student record. A
 * RosterMatchResult is a tagged value: the factories set the case and only the fields that case
 * carries, toJson writes it as a one-key object named after the case, and fromJson reads that key
 * back to choose the factory. Student::toJson nests the roster status through the same encoder,
 * and Student::fromJson decodes it through the matching decoder. Both qHash overloads feed every
 * compared field, so equal values hash alike.
 */
#include "student/Student.h"

#include <array>

namespace tallyhoop {

namespace {

const QString kMatchedNameKey = QStringLiteral("matchedName");
const QString kDistanceKey = QStringLiteral("distance");

// Indexed by size_t(Case), so the order here must follow the enum's order: reordering either one
// would make toJson and fromJson name the wrong case.
constexpr std::array<const char*, 4> kCaseNames = {"onRoster", "fuzzyMatch", "notOnRoster", "noRosterLoaded"};

} // namespace

RosterMatchResult RosterMatchResult::onRoster(const QString& matchedName)
{
    RosterMatchResult result;
    result.m_case = Case::onRoster;
    result.m_matchedName = matchedName;
    return result;
}

RosterMatchResult RosterMatchResult::fuzzyMatch(const QString& matchedName, qint64 distance)
{
    RosterMatchResult result;
    result.m_case = Case::fuzzyMatch;
    result.m_matchedName = matchedName;
    result.m_distance = distance;
    return result;
}

RosterMatchResult RosterMatchResult::notOnRoster()
{
    RosterMatchResult result;
    result.m_case = Case::notOnRoster;
    return result;
}

// The default constructor already leaves the case as noRosterLoaded, an empty name and a distance
// of 0.
RosterMatchResult RosterMatchResult::noRosterLoaded()
{
    return RosterMatchResult();
}

JsonObject RosterMatchResult::toJson() const
{
    JsonObject payload;
    // Only the two matching cases carry a name, so notOnRoster and noRosterLoaded encode an empty
    // payload object.
    if (m_case == Case::onRoster || m_case == Case::fuzzyMatch) {
        payload.insert(kMatchedNameKey, m_matchedName);
    }
    if (m_case == Case::fuzzyMatch) {
        payload.insert(kDistanceKey, m_distance);
    }
    JsonObject object;
    // For example, a fuzzy match of "Ana" at distance 1 becomes
    // {"fuzzyMatch":{"matchedName":"Ana","distance":1}}.
    object.insert(QString::fromLatin1(kCaseNames[size_t(m_case)]), std::move(payload));
    return object;
}

RosterMatchResult RosterMatchResult::fromJson(const JsonValue& value, const QString& path)
{
    const JsonObject& object = json::readObject(value, path);
    // With exactly one member checked here, front() below is that member; an empty object and one
    // naming two cases are refused alike.
    if (object.size() != 1) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("should hold exactly one case, not %1 keys").arg(object.size()));
    }
    const auto& [name, payloadValue] = object.members().front();
    // The payload's path extends the outer one with the case name, so a missing key in it is
    // reported under that case.
    const JsonObjectReader payload(payloadValue, json::memberPath(path, name));
    if (name == QLatin1String(kCaseNames[size_t(Case::onRoster)])) {
        return onRoster(payload.requiredString(kMatchedNameKey));
    }
    if (name == QLatin1String(kCaseNames[size_t(Case::fuzzyMatch)])) {
        return fuzzyMatch(payload.requiredString(kMatchedNameKey), payload.requiredInt64(kDistanceKey));
    }
    // The two cases without a payload ignore what their object holds.
    if (name == QLatin1String(kCaseNames[size_t(Case::notOnRoster)])) {
        return notOnRoster();
    }
    if (name == QLatin1String(kCaseNames[size_t(Case::noRosterLoaded)])) {
        return noRosterLoaded();
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                        QStringLiteral("names no roster match case (\"%1\")").arg(name));
}

size_t qHash(const RosterMatchResult& result, size_t seed)
{
    // Equality compares all three fields, so hashing the same three keeps equal results in one
    // bucket.
    return qHashMulti(seed, int(result.kind()), result.matchedName(), result.distance());
}

JsonObject Student::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("name"), name);
    // An absent team leaves the key out rather than writing an empty value, so fromJson can tell
    // no team from an empty name.
    if (teamName) {
        object.insert(QStringLiteral("teamName"), *teamName);
    }
    object.insert(QStringLiteral("score"), score);
    object.insert(QStringLiteral("correctAnswers"), correctAnswers);
    object.insert(QStringLiteral("totalAnswers"), totalAnswers);
    object.insert(QStringLiteral("isApproved"), isApproved);
    object.insert(QStringLiteral("rosterStatus"), rosterStatus.toJson());
    object.insert(QStringLiteral("isTestStudent"), isTestStudent);
    return object;
}

Student Student::fromJson(const JsonValue& value, const QString& path)
{
    const JsonObjectReader reader(value, path);
    Student student;
    student.id = reader.requiredString(QStringLiteral("id"));
    student.name = reader.requiredString(QStringLiteral("name"));
    student.teamName = reader.string(QStringLiteral("teamName"));
    student.score = reader.requiredInt64(QStringLiteral("score"));
    student.correctAnswers = reader.requiredInt64(QStringLiteral("correctAnswers"));
    student.totalAnswers = reader.requiredInt64(QStringLiteral("totalAnswers"));
    student.isApproved = reader.requiredBoolean(QStringLiteral("isApproved"));
    const QString statusKey = QStringLiteral("rosterStatus");
    // The nested decoder gets the member's own path, so an error inside the roster status points
    // at "rosterStatus" rather than at the student.
    student.rosterStatus = RosterMatchResult::fromJson(reader.required(statusKey), reader.pathOf(statusKey));
    student.isTestStudent = reader.requiredBoolean(QStringLiteral("isTestStudent"));
    return student;
}

size_t qHash(const Student& student, size_t seed)
{
    // The presence flag is hashed beside the value because value_or maps no team and an empty team
    // name to the same string, while equality of the optional tells them apart.
    return qHashMulti(seed, student.id, student.name, student.teamName.has_value(),
                      student.teamName.value_or(QString()), student.score, student.correctAnswers, student.totalAnswers,
                      student.isApproved, student.rosterStatus, student.isTestStudent);
}

} // namespace tallyhoop
