/*
 * Holds the speed-bonus lookup, the team-mode text forms, and equality, hashing and JSON writing
 * for teams, results and game sessions. Each hash folds fields into a running seed in the same
 * order its operator== compares them, with presence flags and list sizes folded in before their
 * contents. The JsonForm<GameType> specialisation lets the GameSession field table write gameType
 * through gameTypeToJson, so a session stores the raw display title. Records here get toJson only.
 */
#include "model/GameRules.h"

#include "model/JsonRecord.h"
#include "model/TextRules.h"
#include "support/SaturatingMath.h"

#include <QHashFunctions>

namespace tallyhoop {

double speedBonusFactor(qint64 rank)
{
    // The rank is clamped to the table: a negative rank takes the first factor, and any rank past
    // the end takes the last one.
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
    // The rank's factor is applied to basePoints through saturatingScale.
    return saturatingScale(basePoints, speedBonusFactor(rank));
}

// Team

bool operator==(const Team& a, const Team& b)
{
    // Members compare in order, so the same names in another order make unequal teams.
    return a.id == b.id && textEquals(a.name, b.name) && a.colorIndex == b.colorIndex &&
           std::equal(a.members.begin(), a.members.end(), b.members.begin(), b.members.end(), textEquals);
}

size_t qHash(const Team& team, size_t seed)
{
    seed = qHashMulti(seed, team.id);
    seed = textHash(team.name, seed);
    // colorIndex is hashed and compared raw, so 0 and 6 are different teams even though
    // teamPaletteSlot gives both red.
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
    // A value outside the three enumerators gives an empty string, which teamModeFromRaw never
    // matches.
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

auto jsonFields(std::type_identity<TeamResult>)
{
    return std::tuple{jsonField(u"name", &TeamResult::name), jsonField(u"score", &TeamResult::score)};
}

JsonValue TeamResult::toJson() const
{
    return writeRecord(*this);
}

bool operator==(const TeamResult& a, const TeamResult& b)
{
    // Scores compare exactly and names with textEquals.
    return textEquals(a.name, b.name) && a.score == b.score;
}

size_t qHash(const TeamResult& result, size_t seed)
{
    return qHashMulti(textHash(result.name, seed), result.score);
}

// StudentResult

auto jsonFields(std::type_identity<StudentResult>)
{
    return std::tuple{jsonField(u"name", &StudentResult::name), jsonField(u"team", &StudentResult::team),
                      jsonField(u"score", &StudentResult::score), jsonField(u"correct", &StudentResult::correct),
                      jsonField(u"total", &StudentResult::total)};
}

JsonValue StudentResult::toJson() const
{
    return writeRecord(*this);
}

bool operator==(const StudentResult& a, const StudentResult& b)
{
    // Two results without a team are equal, and a result with a team never equals one without.
    return textEquals(a.name, b.name) && a.team.has_value() == b.team.has_value() &&
           (!a.team || textEquals(*a.team, *b.team)) && a.score == b.score && a.correct == b.correct &&
           a.total == b.total;
}

size_t qHash(const StudentResult& result, size_t seed)
{
    seed = textHash(result.name, seed);
    // The presence flag goes in before the team text, matching operator==.
    seed = qHashMulti(seed, result.team.has_value());
    if (result.team) {
        seed = textHash(*result.team, seed);
    }
    return qHashMulti(seed, result.score, result.correct, result.total);
}

// GameSession

template <> struct JsonForm<GameType>
{
    // This form supplies only write, since GameSession is only written in this file.
    static JsonValue write(GameType type) { return gameTypeToJson(type); }
};

auto jsonFields(std::type_identity<GameSession>)
{
    // Sessions are written with these six keys, in this order.
    return std::tuple{
        jsonField(u"id", &GameSession::id),
        jsonField(u"deckId", &GameSession::deckId),
        jsonField(u"gameType", &GameSession::gameType),
        jsonField(u"playedAt", &GameSession::playedAt),
        jsonField(u"teams", &GameSession::teams),
        jsonField(u"students", &GameSession::students),
    };
}

JsonValue GameSession::toJson() const
{
    return writeRecord(*this);
}

} // namespace tallyhoop
