#pragma once

#include "engine/GameState.h"
#include "engine/StudentAnswer.h"
#include "model/Deck.h"
#include "student/Student.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace tallyhoop {

// The live quiz screen's rules, free of views and managers: which controls the header offers in which state, what
// the question panel shows, the counts, the poll's tally, the roster strips, the timer's read-out, the answer rows'
// texts and the scoreboard's top five. Every number is formatted here as plain decimal, a minus sign and no grouping.
namespace LiveQuizRules {

// The choice letters; a question with more choices shows its first four.
inline constexpr std::array<QChar, 4> kLetters{u'A', u'B', u'C', u'D'};
inline constexpr int kShownChoices = 4;
inline constexpr int kTopScores = 5;
// The timer turns orange at this many seconds left and red at the second number.
inline constexpr qint64 kTimerWarningSeconds = 10;
inline constexpr qint64 kTimerUrgentSeconds = 5;

// The colour a piece of text or a badge takes; the view maps each to its palette.
enum class Tone
{
    primary,
    secondary,
    orange,
    red,
    green,
    accent
};

// The header's flow buttons by game type (none counts as a Regular Quiz) and state.
struct HeaderControls
{
    bool showsCorrectCount = true;
    bool showsReveal = true;
    QString revealTitle;
    bool revealEnabled = false;
    bool showsNext = true;
    bool nextEnabled = false;
    bool pauseEnabled = false;

    bool operator==(const HeaderControls&) const = default;
};
HeaderControls headerControls(std::optional<GameType> type, GameState state, bool canAdvance, bool hasTimeLimit);

// Verdicts and points show once the question is closed, never in a poll.
bool showsResults(std::optional<GameType> type, GameState state);
bool isRevealed(GameState state);

enum class PanelVariant
{
    noQuestion,
    choices,
    teamAnswer,
    votes
};
PanelVariant panelVariant(std::optional<GameType> type, bool hasQuestion);

// The letter's place in the choices: A 0 … D 3; an unknown letter is taken as A.
int letterPosition(const QString& letter);

// The Team Quiz box: the correct letter as stored and its choice's text, "—" past the choices.
struct TeamAnswer
{
    QString letter;
    QString text;

    bool operator==(const TeamAnswer&) const = default;
};
TeamAnswer teamAnswer(const Question& question);

// Votes per letter A to D (a value counts for the letter it equals once upper-cased) and the largest of them.
struct Tally
{
    std::array<qint64, 4> votes{};
    qint64 leading = 0;
};
Tally tally(const QList<StudentAnswer>& answers);
// "1 vote", otherwise "<n> votes".
QString votesText(qint64 count);
// The bar's share of the row: count ÷ leading count, 0 when nobody leads.
double barFraction(qint64 count, qint64 leading);

qint64 correctCount(const QList<StudentAnswer>& answers);

enum class RosterStrip
{
    none,
    locked,
    lateJoin
};
RosterStrip rosterStrip(bool rosterLocked, bool temporarilyUnlocked);
QString lateJoinText(qint64 secondsRemaining);
// The waiting strip's label: "1 student waiting to join", "3 students waiting to join"; empty for none.
QString waitingText(qsizetype waiting);
// "<name> buzzed in!", "Unknown" standing in for a missing name.
QString buzzTitle(const std::optional<QString>& name);

// The question timer's read-out.
struct TimerReadout
{
    QString text;
    Tone tone = Tone::secondary;
    QString accessibleName;
    QString accessibleValue;
    bool paused = false;

    bool operator==(const TimerReadout&) const = default;
};
TimerReadout timerReadout(qint64 seconds, qint64 limit, bool paused, GameState state);

// One answer row: who (the raw student id when nobody matches), the chip, the points badge and the spoken label.
struct AnswerRowText
{
    QString name;
    QString value;
    Tone chipTone = Tone::secondary;
    // "check", "cross" or "dot".
    QString marker;
    QString badge;
    Tone badgeTone = Tone::secondary;
    QString accessibleName;

    bool operator==(const AnswerRowText&) const = default;
};
QString displayName(const QString& studentId, const QList<Student>& students);
AnswerRowText answerRow(const StudentAnswer& answer, const QString& name, bool showResult);

// The five admitted students with the highest scores, ties in admission order and sharing a place.
struct RankedStudent
{
    QString id;
    QString name;
    qint64 score = 0;
    qint64 place = 0;
};
QList<RankedStudent> topScores(const QList<Student>& students, const QMap<QString, qint64>& scores);

} // namespace LiveQuizRules

} // namespace tallyhoop
