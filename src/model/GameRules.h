#pragma once

#include "model/Deck.h"
#include "model/StrictJson.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>

namespace tallyhoop {

// How questions are timed. The defaults are the engine's initial values.
struct TimingRules
{
    std::optional<int> secondsPerQuestion = 30; // nothing: no limit and no countdown
    bool autoAdvance = false;                   // move on by itself after the review pause
    int reviewPauseDuration = 5;                // seconds between reveal and automatic move on; below 1: no wait
    bool randomizeOrder = false;                // shuffle the questions when the first one opens
};

// How answers are scored. The defaults are the engine's initial values.
struct ScoringRules
{
    bool speedBonusEnabled = true;   // scale a correct answer's points by speedBonusFactor(rank)
    qint64 defaultPoints = 100;      // used where a question or clue has points below 1
    qint64 wrongAnswerPenalty = 0;   // taken from a buzzer judged wrong; 0 takes nothing
    bool lockOutWrongBuzzers = true; // a buzzer judged wrong may not buzz again on the same question or clue
};

// Factor for a correct answer by speed rank (0 = fastest).
inline constexpr std::array<double, 4> speedBonusFactors{1.0, 0.8, 0.6, 0.4};

// speedBonusFactors[rank]; ranks above 3 use the last entry, negative ranks the first.
double speedBonusFactor(qint64 rank);

// Base points × the rank's factor, truncated toward zero (7 at rank 1 → 5), saturating at the 64-bit limits.
qint64 speedBonusPoints(qint64 basePoints, qint64 rank);

struct Team
{
    QUuid id;
    QString name;       // teams are referred to by name everywhere in the game
    int colorIndex = 0; // the palette entry teamPaletteSlot(colorIndex)
    QStringList members;

    friend bool operator==(const Team& a, const Team& b);
};
size_t qHash(const Team& team, size_t seed = 0);

enum class TeamMode
{
    individual,
    presetTeams,
    selfSelect
};

// "Individual", "Preset Teams", "Self-Select".
QString toRaw(TeamMode mode);
// Exact, case-sensitive match of a raw value; nothing otherwise.
std::optional<TeamMode> teamModeFromRaw(const QString& raw);
const std::array<TeamMode, 3>& allTeamModes();
size_t qHash(TeamMode mode, size_t seed = 0);

struct TeamResult
{
    QString name;
    qint64 score = 0;

    JsonValue toJson() const;
    friend bool operator==(const TeamResult& a, const TeamResult& b);
};
size_t qHash(const TeamResult& result, size_t seed = 0);

struct StudentResult
{
    QString name;
    std::optional<QString> team; // nothing when the student had no team
    qint64 score = 0;
    qint64 correct = 0; // answers that were right
    qint64 total = 0;   // answers given

    // "team" only when present.
    JsonValue toJson() const;
    friend bool operator==(const StudentResult& a, const StudentResult& b);
};
size_t qHash(const StudentResult& result, size_t seed = 0);

// The record of one finished game, written to the library's "sessions" folder and never read back.
struct GameSession
{
    QUuid id;     // the engine's currentGameSessionId; also the file name
    QUuid deckId; // the active deck's id, or a new random UUID when there was none
    GameType gameType = GameType::regularQuiz;
    QDateTime playedAt;      // UTC
    QList<TeamResult> teams; // leaderboard order; empty (and written as []) without teams
    QList<StudentResult> students;

    // All six keys.
    JsonValue toJson() const;
};

} // namespace tallyhoop
