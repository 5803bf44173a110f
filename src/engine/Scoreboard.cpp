/*
 * Keeps running individual and team score tables plus per-student answer tallies, and builds
 * ranked leaderboards and "scores" payloads from them. Every mutation emits its table's own signal
 * and then changed(). holdStandings copies the live tables aside so heldPayload can rebuild the
 * same message later from the frozen copy. scheduleBroadcast paces broadcastDue through the
 * scheduler: a fire at once when the spacing has passed, otherwise a single trailing timer that
 * later changes ride on. reset clears everything for a new game.
 */
#include "engine/Scoreboard.h"

#include "model/Ranking.h"
#include "support/Publish.h"
#include "support/SaturatingMath.h"

#include <QPointer>

namespace tallyhoop {

Scoreboard::Scoreboard(MainScheduler& scheduler) : m_scheduler(scheduler)
{}

Scoreboard::~Scoreboard()
{
    // A timer still pending after destruction must not fire; the QPointer in its callback guards
    // the same case from the other side.
    m_pendingBroadcast.cancel();
}

void Scoreboard::add(const QString& key, qint64 amount, ScoreKind kind)
{
    ScoreTable& table = kind == ScoreKind::individual ? m_scores : m_teamScores;
    qint64& entry = table[key]; // created at 0, so even a score of 0 shows who answered
    // Saturating, so repeated huge awards or penalties stop at the qint64 limits instead of
    // wrapping sign.
    entry = saturatingAdd(entry, amount);
    if (kind == ScoreKind::individual) {
        Q_EMIT scoresChanged();
    } else {
        Q_EMIT teamScoresChanged();
    }
    Q_EMIT changed();
}

void Scoreboard::recordTally(const QString& studentId, bool correct)
{
    // operator[] creates a zeroed tally on the student's first answer, so total starts counting
    // from 1.
    AnswerTally& tally = m_tallies[studentId];
    tally.total = saturatingAdd(tally.total, 1);
    if (correct) {
        tally.correct = saturatingAdd(tally.correct, 1);
    }
    Q_EMIT talliesChanged();
    Q_EMIT changed();
}

void Scoreboard::remove(const QString& studentId)
{
    if (!m_scores.contains(studentId)) {
        return;
    }
    // The change is built on a copy and handed over whole, so m_scores is replaced in one step
    // under scoresChanged.
    ScoreTable scores = m_scores;
    scores.remove(studentId);
    publishField(*this, m_scores, std::move(scores), &Scoreboard::scoresChanged);
}

void Scoreboard::reset()
{
    // Dropping the pending timer and the last broadcast time means the next game's first change
    // broadcasts at once instead of waiting out the old spacing.
    cancelPendingBroadcast();
    m_lastBroadcastAt.reset();
    publishField(*this, m_scores, ScoreTable(), &Scoreboard::scoresChanged);
    publishField(*this, m_teamScores, ScoreTable(), &Scoreboard::teamScoresChanged);
    // The held copies are cleared without any signal; a heldPayload after reset yields boards with
    // every approved student at 0.
    m_heldScores.clear();
    m_heldTeamScores.clear();
    publishField(*this, m_tallies, TallyTable(), &Scoreboard::talliesChanged);
}

void Scoreboard::holdStandings()
{
    m_heldScores = m_scores;
    m_heldTeamScores = m_teamScores;
}

QList<IndividualScoreEntry> Scoreboard::individualLeaderboard(const QList<StudentInfo>& approved) const
{
    return individualBoard(m_scores, approved);
}

QList<IndividualScoreEntry> Scoreboard::individualBoard(const ScoreTable& scores, const QList<StudentInfo>& approved)
{
    QList<IndividualScoreEntry> entries;
    for (const auto& student : approved) {
        // Only approved students appear; a score kept for an id not in the roster is left out, and
        // a roster student with no entry shows 0.
        entries.append(IndividualScoreEntry{student.id, student.name, scores.value(student.id, 0)});
    }
    Ranking::sortHighestFirst(entries, [](const IndividualScoreEntry& entry) { return entry.score; });
    return entries;
}

QList<TeamScoreEntry> Scoreboard::teamLeaderboard(TeamMode mode, const QList<Team>& teams) const
{
    return teamBoard(m_teamScores, mode, teams);
}

QList<TeamScoreEntry> Scoreboard::teamBoard(const ScoreTable& teamScores, TeamMode mode, const QList<Team>& teams)
{
    QList<TeamScoreEntry> entries;
    // An individual game has no team board even if team scores were recorded.
    if (mode == TeamMode::individual) {
        return entries;
    }
    for (const auto& team : teams) {
        entries.append(TeamScoreEntry{team.name, teamScores.value(team.name, 0)});
    }
    Ranking::sortHighestFirst(entries, [](const TeamScoreEntry& entry) { return entry.score; });
    return entries;
}

QList<IndividualScoreEntry> Scoreboard::leaderboard(const QList<StudentInfo>& approved, TeamMode mode,
                                                    const QList<Team>& teams) const
{
    const auto teamsBoard = teamLeaderboard(mode, teams);
    // Empty both in individual mode and in a team game with no teams, so either case falls back to
    // the individual board.
    if (teamsBoard.isEmpty()) {
        return individualLeaderboard(approved);
    }
    QList<IndividualScoreEntry> entries;
    for (const auto& team : teamsBoard) {
        entries.append(IndividualScoreEntry{team.name, team.name, team.score});
    }
    return entries;
}

ScoresPayload Scoreboard::payload(const QList<StudentInfo>& approved, TeamMode mode, const QList<Team>& teams) const
{
    return payloadOf(m_scores, m_teamScores, approved, mode, teams);
}

ScoresPayload Scoreboard::heldPayload(const QList<StudentInfo>& approved, TeamMode mode, const QList<Team>& teams) const
{
    return payloadOf(m_heldScores, m_heldTeamScores, approved, mode, teams);
}

ScoresPayload Scoreboard::payloadOf(const ScoreTable& scores, const ScoreTable& teamScores,
                                    const QList<StudentInfo>& approved, TeamMode mode, const QList<Team>& teams)
{
    const auto individuals = individualBoard(scores, approved);
    ScoresPayload payload;
    payload.teams = teamBoard(teamScores, mode, teams);
    // Only the top 20 go out, but totalPlayers counts the whole roster: 35 approved students give
    // 20 entries and totalPlayers 35. questionSerial is left empty here.
    payload.individuals = individuals.mid(0, kBroadcastLeaderboardSize);
    payload.totalPlayers = individuals.size();
    return payload;
}

void Scoreboard::scheduleBroadcast(bool force)
{
    // A forced send replaces any trailing timer, so the change is not sent twice.
    if (force) {
        cancelPendingBroadcast();
        broadcastNow();
        return;
    }
    const MonoTime now = m_scheduler.now();
    // Example: last broadcast at 0 s, change at 1.2 s sends now; change at 0.3 s falls through and
    // waits 0.7 s.
    if (!m_lastBroadcastAt || now - *m_lastBroadcastAt >= kBroadcastSpacing) {
        broadcastNow();
        return;
    }
    if (m_pendingBroadcast.isPending()) {
        return; // it builds its message when it fires, so it carries this change too
    }
    // Positive here, since the branch above handled any elapsed time of a whole spacing or more.
    const Duration wait = kBroadcastSpacing - (now - *m_lastBroadcastAt);
    QPointer<Scoreboard> self(this);
    m_pendingBroadcast = m_scheduler.after(wait, [self] {
        if (!self) {
            return;
        }
        // The handle is emptied before broadcasting, so a change arriving after this fire
        // schedules its own trailing timer.
        self->m_pendingBroadcast = TaskHandle();
        self->broadcastNow();
    });
}

void Scoreboard::broadcastNow()
{
    // Stamped before the signal, so a scheduleBroadcast made from a broadcastDue handler counts
    // from this send.
    m_lastBroadcastAt = m_scheduler.now();
    Q_EMIT broadcastDue();
}

void Scoreboard::cancelPendingBroadcast()
{
    m_pendingBroadcast.cancel();
    m_pendingBroadcast = TaskHandle();
}

} // namespace tallyhoop
