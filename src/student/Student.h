#pragma once

#include "model/StrictJson.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace tallyhoop {

// How a joined student's name compares with the class roster.
class RosterMatchResult
{
public:
    enum class Case
    {
        onRoster,      // the name equals a roster entry
        fuzzyMatch,    // the closest roster entry within the allowed edit distance
        notOnRoster,   // a roster is loaded and nothing matched
        noRosterLoaded // no class roster is loaded
    };

    RosterMatchResult() = default; // noRosterLoaded

    static RosterMatchResult onRoster(const QString& matchedName);
    static RosterMatchResult fuzzyMatch(const QString& matchedName, qint64 distance);
    static RosterMatchResult notOnRoster();
    static RosterMatchResult noRosterLoaded();

    Case kind() const { return m_case; }
    // The roster entry as the roster writes it; empty for notOnRoster and noRosterLoaded.
    const QString& matchedName() const { return m_matchedName; }
    // The edit distance of a fuzzy match; 0 for the other cases.
    qint64 distance() const { return m_distance; }

    // The factories leave the fields a case does not carry empty, so comparing every field compares what the case
    // carries.
    bool operator==(const RosterMatchResult&) const = default;

    // {"<case>": {payload}}: {"onRoster":{"matchedName":…}}, {"fuzzyMatch":{"matchedName":…,"distance":…}},
    // {"notOnRoster":{}}, {"noRosterLoaded":{}}.
    JsonObject toJson() const;
    // Refuses an object with no key or more than one, and a key that names no case. Throws DecodingError.
    static RosterMatchResult fromJson(const JsonValue& value, const QString& path = {});

private:
    Case m_case = Case::noRosterLoaded;
    QString m_matchedName;
    qint64 m_distance = 0;
};

size_t qHash(const RosterMatchResult& result, size_t seed = 0);

// One joined student as the student service keeps it. Identity for lists and views is `id`; equality compares every
// field. The live points and answer counts are the game engine's: these three stay 0 here.
struct Student
{
    QString id;   // upper-case UUID text made by the join
    QString name; // trimmed, 1 to 40 characters
    std::optional<QString> teamName;
    qint64 score = 0;
    qint64 correctAnswers = 0;
    qint64 totalAnswers = 0;
    bool isApproved = false;
    RosterMatchResult rosterStatus;
    bool isTestStudent = false; // a simulated student of the capacity test

    bool operator==(const Student&) const = default;

    // Keys equal the field names; "teamName" is left out when there is none.
    JsonObject toJson() const;
    // Every key but "teamName" is required; a missing key or a wrong type fails the whole record.
    static Student fromJson(const JsonValue& value, const QString& path = {});
};

size_t qHash(const Student& student, size_t seed = 0);

} // namespace tallyhoop
