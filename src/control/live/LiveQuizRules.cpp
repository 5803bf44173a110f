/*
 * Derives what the live quiz screen shows from engine state, answers and scores: the header's
 * flags, the panel variant, vote counts, the timer read-out, the answer-row texts and the top of
 * the scoreboard. Every function is free and keeps no state, so views can call them in any order
 * and as often as they redraw. An absent game type compares unequal to every GameType, which gives
 * it the regular quiz's behaviour throughout.
 */
#include "control/live/LiveQuizRules.h"

#include "model/Ranking.h"

#include <algorithm>

namespace tallyhoop::LiveQuizRules {

HeaderControls headerControls(std::optional<GameType> type, GameState state, bool canAdvance, bool hasTimeLimit)
{
    HeaderControls controls;
    // With no type, the correct count, Reveal and Next all show; only a poll hides the count and
    // renames Reveal.
    const bool survey = type == GameType::survey;
    controls.showsCorrectCount = !survey;
    controls.showsReveal = type != GameType::teamQuiz;
    controls.revealTitle = survey ? QStringLiteral("Show Results") : QStringLiteral("Reveal");
    controls.revealEnabled = controls.showsReveal && state == GameState::inQuestion;
    controls.showsNext = type != GameType::flashcardRace;
    // The engine's rule also allows the lobby, which this screen never shows.
    controls.nextEnabled = controls.showsNext && canAdvance && isRevealed(state);
    controls.pauseEnabled = hasTimeLimit;
    return controls;
}

bool isRevealed(GameState state)
{
    return state == GameState::revealing || state == GameState::betweenQuestions;
}

bool showsResults(std::optional<GameType> type, GameState state)
{
    // Every state other than inQuestion counts, including states that isRevealed does not name; a
    // poll never shows results.
    return state != GameState::inQuestion && type != GameType::survey;
}

PanelVariant panelVariant(std::optional<GameType> type, bool hasQuestion)
{
    if (!hasQuestion) {
        return PanelVariant::noQuestion;
    }
    if (type == GameType::teamQuiz) {
        return PanelVariant::teamAnswer;
    }
    return type == GameType::survey ? PanelVariant::votes : PanelVariant::choices;
}

int letterPosition(const QString& letter)
{
    for (int i = 0; i < kShownChoices; ++i) {
        // Matching is exact and case-sensitive, so "b", "AB" and an empty string all fall through
        // to 0.
        if (letter.size() == 1 && letter.at(0) == kLetters[i]) {
            return i;
        }
    }
    return 0;
}

TeamAnswer teamAnswer(const Question& question)
{
    const int position = letterPosition(question.correct);
    // The letter stays as stored even after falling back to A; for three choices and a correct
    // "D", position 3 is past the list, so the text is "—".
    return {question.correct, position < question.choices.size() ? question.choices.at(position) : QStringLiteral("—")};
}

Tally tally(const QList<StudentAnswer>& answers)
{
    Tally result;
    for (const StudentAnswer& answer : answers) {
        if (answer.value.size() != 1) {
            continue;
        }
        const QChar letter = answer.value.at(0).toUpper();
        for (int i = 0; i < kShownChoices; ++i) {
            if (letter == kLetters[i]) {
                ++result.votes[i];
            }
        }
    }
    // votes always has four entries, so max_element never returns end; with no votes, leading is
    // 0, which barFraction turns into empty bars.
    result.leading = *std::max_element(result.votes.begin(), result.votes.end());
    return result;
}

QString votesText(qint64 count)
{
    return count == 1 ? QStringLiteral("1 vote") : QString::number(count) + QStringLiteral(" votes");
}

double barFraction(qint64 count, qint64 leading)
{
    // Bars are relative to the leading letter, not to the total: with votes 3 and 6, the leader
    // fills its row and the other fills 0.5 of it.
    return leading < 1 ? 0.0 : static_cast<double>(count) / static_cast<double>(leading);
}

qint64 correctCount(const QList<StudentAnswer>& answers)
{
    return std::count_if(answers.begin(), answers.end(), [](const StudentAnswer& a) { return a.isCorrect; });
}

RosterStrip rosterStrip(bool rosterLocked, bool temporarilyUnlocked)
{
    if (rosterLocked) {
        return RosterStrip::locked;
    }
    return temporarilyUnlocked ? RosterStrip::lateJoin : RosterStrip::none;
}

QString lateJoinText(qint64 secondsRemaining)
{
    return QStringLiteral("Roster unlocked — %1s remaining").arg(secondsRemaining);
}

QString waitingText(qsizetype waiting)
{
    if (waiting <= 0) {
        return {};
    }
    return waiting == 1 ? QStringLiteral("1 student waiting to join")
                        : QStringLiteral("%1 students waiting to join").arg(waiting);
}

QString buzzTitle(const std::optional<QString>& name)
{
    return name.value_or(QStringLiteral("Unknown")) + QStringLiteral(" buzzed in!");
}

TimerReadout timerReadout(qint64 seconds, qint64 limit, bool paused, GameState state)
{
    TimerReadout readout;
    readout.paused = paused;
    const bool running = state == GameState::inQuestion;
    if (!running) {
        readout.text = QStringLiteral("—");
        readout.accessibleName = QStringLiteral("Timer inactive");
        return readout;
    }
    readout.text = QString::number(seconds);
    readout.accessibleValue = readout.text;
    readout.accessibleName = QStringLiteral("Time remaining: %1 seconds%2")
                                 .arg(readout.text, paused ? QStringLiteral(", paused") : QString());
    // The branches run in priority order: an untimed question stays secondary even at 0 seconds,
    // and a pause shows orange even when red is due. With limit 30 and no pause, 12 seconds is
    // primary, 7 is orange and 5 is red.
    if (limit <= 0) {
        readout.tone = Tone::secondary;
    } else if (paused) {
        readout.tone = Tone::orange;
    } else if (seconds <= kTimerUrgentSeconds) {
        readout.tone = Tone::red;
    } else if (seconds <= kTimerWarningSeconds) {
        readout.tone = Tone::orange;
    } else {
        readout.tone = Tone::primary;
    }
    return readout;
}

QString displayName(const QString& studentId, const QList<Student>& students)
{
    const auto found =
        std::find_if(students.begin(), students.end(), [&studentId](const Student& s) { return s.id == studentId; });
    return found == students.end() ? studentId : found->name;
}

AnswerRowText answerRow(const StudentAnswer& answer, const QString& name, bool showResult)
{
    AnswerRowText row;
    row.name = name;
    row.value = answer.value;
    if (!showResult) {
        row.marker = QStringLiteral("dot");
        row.chipTone = Tone::secondary;
        row.accessibleName = name + QStringLiteral(", answered ") + answer.value;
        return row;
    }
    row.marker = answer.isCorrect ? QStringLiteral("check") : QStringLiteral("cross");
    row.chipTone = answer.isCorrect ? Tone::green : Tone::red;
    const QString verdict = answer.isCorrect ? QStringLiteral("correct") : QStringLiteral("incorrect");
    if (answer.pointsAwarded == 0) {
        row.accessibleName = QStringLiteral("%1, answered %2, %3").arg(name, answer.value, verdict);
        return row;
    }
    const bool gained = answer.pointsAwarded >= 1;
    // A negative number already carries its minus sign, so only gains get a prefix: 25 gives "+25"
    // and -25 gives "-25".
    row.badge = (gained ? QStringLiteral("+") : QString()) + QString::number(answer.pointsAwarded);
    row.badgeTone = gained ? Tone::green : Tone::red;
    // The magnitude of the lowest 64-bit value does not fit a signed number.
    const QString magnitude =
        gained ? QString::number(answer.pointsAwarded)
               : QString::number(static_cast<quint64>(0) - static_cast<quint64>(answer.pointsAwarded));
    // The unsigned subtraction gives 25 for -25, and 2^63 for the lowest value, which is spoken as
    // 9223372036854775808.
    row.accessibleName =
        QStringLiteral("%1, answered %2, %3, %4 %5 points")
            .arg(name, answer.value, verdict, gained ? QStringLiteral("plus") : QStringLiteral("minus"), magnitude);
    return row;
}

QList<RankedStudent> topScores(const QList<Student>& students, const QMap<QString, qint64>& scores)
{
    QList<RankedStudent> ranked;
    ranked.reserve(students.size());
    for (const Student& student : students) {
        ranked.append({student.id, student.name, scores.value(student.id, 0)});
    }
    // Sorting comes before the cut, so the five kept are the highest scorers rather than the first
    // five admitted.
    Ranking::sortHighestFirst(ranked, [](const RankedStudent& entry) { return entry.score; });
    if (ranked.size() > kTopScores) {
        ranked.resize(kTopScores);
    }
    const QList<qint64> places = Ranking::placesOf(ranked, [](const RankedStudent& entry) { return entry.score; });
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        ranked[i].place = places.at(i);
    }
    return ranked;
}

} // namespace tallyhoop::LiveQuizRules
