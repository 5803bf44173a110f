#include "model/GameRules.h"

#include "model/TextRules.h"
#include "support/SaturatingMath.h"

#include <QHashFunctions>

namespace tallyhoop {

double speedBonusFactor(qint64 rank)
{
    if (rank < 0) {
        return speedBonusFactors.front();
    }
    if (rank >= qint64(speedBonusFactors.size())) {
        return speedBonusFactors.back();
    }
    return speedBonusFactors[size_t(rank)];
}

qint64 speedBonusPoints(qint64 basePoints, qint64 rank)
{
    return saturatingScale(basePoints, speedBonusFactor(rank));
}

// Team

bool operator==(const Team& a, const Team& b)
{
    return a.id == b.id && textEquals(a.name, b.name) && a.colorIndex == b.colorIndex &&
           std::equal(a.members.begin(), a.members.end(), b.members.begin(), b.members.end(), textEquals);
}

size_t qHash(const Team& team, size_t seed)
{
    seed = qHashMulti(seed, team.id);
    seed = textHash(team.name, seed);
    seed = qHashMulti(seed, team.colorIndex, team.members.size());
    for (const QString& member : team.members) {
        seed = textHash(member, seed);
    }
    return seed;
}

// TeamMode

QString toRaw(TeamMode mode)
{
    switch (mode) {
    case TeamMode::individual:
        return QStringLiteral("Individual");
    case TeamMode::presetTeams:
        return QStringLiteral("Preset Teams");
    case TeamMode::selfSelect:
        return QStringLiteral("Self-Select");
    }
    return {};
}

std::optional<TeamMode> teamModeFromRaw(const QString& raw)
{
    for (const TeamMode mode : allTeamModes()) {
        if (toRaw(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

const std::array<TeamMode, 3>& allTeamModes()
{
    static constexpr std::array<TeamMode, 3> kAll{TeamMode::individual, TeamMode::presetTeams, TeamMode::selfSelect};
    return kAll;
}

size_t qHash(TeamMode mode, size_t seed)
{
    return qHash(toRaw(mode), seed);
}

// TeamResult

JsonValue TeamResult::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("score"), score);
    return object;
}

bool operator==(const TeamResult& a, const TeamResult& b)
{
    return textEquals(a.name, b.name) && a.score == b.score;
}

size_t qHash(const TeamResult& result, size_t seed)
{
    return qHashMulti(textHash(result.name, seed), result.score);
}

// StudentResult

JsonValue StudentResult::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("name"), name);
    if (team) {
        object.insert(QStringLiteral("team"), *team);
    }
    object.insert(QStringLiteral("score"), score);
    object.insert(QStringLiteral("correct"), correct);
    object.insert(QStringLiteral("total"), total);
    return object;
}

bool operator==(const StudentResult& a, const StudentResult& b)
{
    return textEquals(a.name, b.name) && a.team.has_value() == b.team.has_value() &&
           (!a.team || textEquals(*a.team, *b.team)) && a.score == b.score && a.correct == b.correct &&
           a.total == b.total;
}

size_t qHash(const StudentResult& result, size_t seed)
{
    seed = textHash(result.name, seed);
    seed = qHashMulti(seed, result.team.has_value());
    if (result.team) {
        seed = textHash(*result.team, seed);
    }
    return qHashMulti(seed, result.score, result.correct, result.total);
}

// GameSession

JsonValue GameSession::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("id"), JsonValue::fromUuid(id));
    object.insert(QStringLiteral("deckId"), JsonValue::fromUuid(deckId));
    object.insert(QStringLiteral("gameType"), gameTypeToJson(gameType));
    object.insert(QStringLiteral("playedAt"), JsonValue::fromDate(playedAt));
    JsonArray teamArray;
    for (const TeamResult& team : teams) {
        teamArray.push_back(team.toJson());
    }
    object.insert(QStringLiteral("teams"), std::move(teamArray));
    JsonArray studentArray;
    for (const StudentResult& student : students) {
        studentArray.push_back(student.toJson());
    }
    object.insert(QStringLiteral("students"), std::move(studentArray));
    return object;
}

} // namespace tallyhoop
