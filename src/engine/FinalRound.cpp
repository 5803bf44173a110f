/*
 * Runs the final round as a small state machine. contenders() builds the sides from the teams or
 * the approved students, and begin() opens the wagering stage. advance() moves from one named
 * stage to the next, and setWager, setAnswer and judge each act only in their own stage. Every
 * change copies the current FinalRoundState, edits the copy and hands it to publish(), so the
 * stored state is replaced whole rather than edited in place. Who sent each answer is kept in a
 * separate map that begin() and clear() empty, and payload() turns the state into one student's
 * view.
 */
#include "engine/FinalRound.h"

#include "engine/Scoreboard.h"
#include "library/DeckImageStore.h"
#include "model/TextRules.h"
#include "support/Publish.h"

#include <algorithm>

namespace tallyhoop {

QList<FinalContender> FinalRound::contenders(TeamMode mode, const QList<Team>& teams,
                                             const QList<StudentInfo>& approved, const Scoreboard& scoreboard)
{
    QList<FinalContender> contenders;
    // Teams are used only outside individual mode and only when some exist. A team game with an
    // empty team list falls through to the approved students, each with its own score.
    if (mode != TeamMode::individual && !teams.isEmpty()) {
        for (const auto& team : teams) {
            // A team's starting score is looked up by its name, 0 when the team has no entry yet.
            // Its id is the prefixed form from teamContenderId, the same form contenderId() later
            // searches for.
            contenders.append(FinalContender{teamContenderId(team.name), team.name,
                                             scoreboard.teamScores().value(team.name, 0), true});
        }
        return contenders;
    }
    for (const auto& student : approved) {
        contenders.append(FinalContender{student.id, student.name, scoreboard.score(student.id), false});
    }
    return contenders;
}

QString FinalRound::teamContenderId(const QString& teamName)
{
    return QStringLiteral("team:") + teamName;
}

void FinalRound::begin(const JeopardyFinalRound& round, QList<FinalContender> contenders)
{
    FinalRoundState state;
    state.stage = Stage::wagering;
    state.round = round;
    state.contenders = std::move(contenders);
    // The sender map belongs to any earlier round; emptying it here keeps an old sender from being
    // credited in this one.
    m_answeredBy.clear();
    publish(std::move(state));
}

bool FinalRound::advance(Stage from, Stage to)
{
    // The false result tells callers the move was refused; finishFinalRound relies on it to apply
    // the results only once.
    if (!stageIs(from)) {
        return false;
    }
    // Copy, change, publish: the stored state is never edited directly.
    FinalRoundState state = *m_state;
    state.stage = to;
    publish(std::move(state));
    return true;
}

void FinalRound::clear()
{
    m_answeredBy.clear();
    publish(std::nullopt);
}

std::optional<QString> FinalRound::contenderId(const QString& studentId, const std::optional<QString>& teamName) const
{
    if (!m_state) {
        return std::nullopt;
    }
    const auto hasContender = [this](const QString& id) {
        return std::any_of(m_state->contenders.begin(), m_state->contenders.end(),
                           [&](const FinalContender& contender) { return contender.id == id; });
    };
    // The team id is tried first. When the contenders are students it finds nothing, and the
    // student's own id is tried instead.
    if (teamName) {
        const QString teamId = teamContenderId(*teamName);
        if (hasContender(teamId)) {
            return teamId;
        }
    }
    if (hasContender(studentId)) {
        return studentId;
    }
    return std::nullopt;
}

qint64 FinalRound::maxWager(const QString& contenderId) const
{
    if (!m_state) {
        return 0;
    }
    for (const auto& contender : m_state->contenders) {
        if (contender.id == contenderId) {
            // A negative starting score caps the wager at 0: a score of -300 gives a cap of 0, and
            // a score of 1200 gives 1200.
            return std::max<qint64>(contender.score, 0);
        }
    }
    return 0;
}

void FinalRound::setWager(const QString& contenderId, qint64 wager)
{
    if (!stageIs(Stage::wagering)) {
        return;
    }
    const auto& contenders = m_state->contenders;
    const bool known = std::any_of(contenders.begin(), contenders.end(),
                                   [&](const FinalContender& entry) { return entry.id == contenderId; });
    if (!known) {
        return;
    }
    FinalRoundState state = *m_state;
    // Clamped into [0, cap]: with a starting score of 500, a wager of -20 is stored as 0 and one
    // of 900 as 500. A later wager from the same contender replaces the earlier one.
    state.wagers.insert(contenderId, std::min(std::max<qint64>(wager, 0), maxWager(contenderId)));
    publish(std::move(state));
}

void FinalRound::setAnswer(const QString& contenderId, const QString& text, const QString& studentId)
{
    if (!stageIs(Stage::clue)) {
        return;
    }
    FinalRoundState state = *m_state;
    // A second answer for the same contender replaces the first, text and sender alike, so the
    // last teammate to send is the one credited.
    state.answers.insert(contenderId, leftGraphemes(text, kAnswerMaxCharacters));
    m_answeredBy.insert(contenderId, studentId);
    publish(std::move(state));
}

std::optional<QString> FinalRound::answeredBy(const QString& contenderId) const
{
    const auto found = m_answeredBy.constFind(contenderId);
    if (found == m_answeredBy.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void FinalRound::judge(const QString& contenderId, bool correct)
{
    if (!stageIs(Stage::judging)) {
        return;
    }
    FinalRoundState state = *m_state;
    state.verdicts.insert(contenderId, correct);
    publish(std::move(state));
}

std::optional<FinalRoundPayload> FinalRound::payload(const std::optional<QString>& contenderId, qint64 timeLimit) const
{
    // A finished round yields no view, just as no round does.
    if (!m_state || m_state->stage == Stage::done) {
        return std::nullopt;
    }
    const Stage stage = m_state->stage;
    const JeopardyFinalRound& round = m_state->round;
    // The clue and its image show from the clue stage through judging; the correct answer shows
    // only while judging.
    const bool clueShown = stage == Stage::clue || stage == Stage::judging;

    FinalRoundPayload payload;
    payload.stage = finalRoundStageRawValue(stage);
    payload.category = round.category;
    if (clueShown) {
        payload.clue = round.clue;
        payload.imageURL = DeckImageStore::imageURLPath(round.imagePath);
    }
    if (stage == Stage::judging) {
        payload.answer = round.answer;
    }
    // A watching student (no contender) gets a cap of 0, no accepted wager or answer, and
    // isPlaying false.
    payload.maxWager = contenderId ? maxWager(*contenderId) : 0;
    // The clue stage sends the configured limit, not the time left; every other stage sends 0.
    payload.timeLimit = stage == Stage::clue ? timeLimit : 0;
    if (contenderId) {
        if (m_state->wagers.contains(*contenderId)) {
            payload.acceptedWager = m_state->wagers.value(*contenderId);
        }
        if (m_state->answers.contains(*contenderId)) {
            payload.acceptedAnswer = m_state->answers.value(*contenderId);
        }
    }
    payload.isPlaying = contenderId.has_value();
    return payload;
}

void FinalRound::publish(std::optional<FinalRoundState> state)
{
    // Every state change in this class goes through here, with stateChanged as its signal.
    publishField(*this, m_state, std::move(state), &FinalRound::stateChanged);
}

} // namespace tallyhoop
