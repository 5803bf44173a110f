#pragma once

#include "engine/StudentMessages.h"
#include "engine/StudentService.h"
#include "model/GameRules.h"
#include "support/MainScheduler.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace tallyhoop {

// Each student's correct and total answers over the game.
struct AnswerTally
{
    qint64 correct = 0;
    qint64 total = 0;

    bool operator==(const AnswerTally&) const = default;
};

using ScoreTable = QMap<QString, qint64>;
using TallyTable = QMap<QString, AnswerTally>;

// Which score table a change goes to.
enum class ScoreKind
{
    individual,
    team,
};

// The game's scores: each student's (by id), each team's (by name) and each student's answer tally, the
// leaderboards made from them, and the pace of the "scores" broadcasts. A missing entry counts as 0. Scores
// saturate instead of overflowing.
class Scoreboard : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kBroadcastSpacing = std::chrono::seconds(1);
    static constexpr int kBroadcastLeaderboardSize = 20;

    explicit Scoreboard(MainScheduler& scheduler);
    ~Scoreboard() override;

    const ScoreTable& scores() const { return m_scores; }
    const ScoreTable& teamScores() const { return m_teamScores; }
    const TallyTable& tallies() const { return m_tallies; }
    qint64 score(const QString& studentId) const { return m_scores.value(studentId, 0); }

    void add(const QString& key, qint64 amount, ScoreKind kind);
    void recordTally(const QString& studentId, bool correct);
    // Takes the student's individual score away; team scores keep what it earned.
    void remove(const QString& studentId);
    // Empties every table and forgets the broadcasts, for a new game.
    void reset();

    // Keeps the scores as they stand now apart, as the standings a question holds from its opening to its reveal.
    void holdStandings();

    // Approved students by score, highest first, ties in roster order.
    QList<IndividualScoreEntry> individualLeaderboard(const QList<StudentInfo>& approved) const;
    // The game's teams by score, highest first; none in an individual game.
    QList<TeamScoreEntry> teamLeaderboard(TeamMode mode, const QList<Team>& teams) const;
    // The team board as individual entries (studentId = name = the team's name) when there is one, else the
    // individual board.
    QList<IndividualScoreEntry> leaderboard(const QList<StudentInfo>& approved, TeamMode mode,
                                            const QList<Team>& teams) const;
    ScoresPayload payload(const QList<StudentInfo>& approved, TeamMode mode, const QList<Team>& teams) const;
    // The same message from the scores kept by the last holdStandings; the roster and teams are today's.
    ScoresPayload heldPayload(const QList<StudentInfo>& approved, TeamMode mode, const QList<Team>& teams) const;

    // At most one broadcast per spacing, with one trailing broadcast that carries every change made meanwhile;
    // `force` sends at once instead of any trailing one.
    void scheduleBroadcast(bool force);
    void broadcastNow();
    void cancelPendingBroadcast();

Q_SIGNALS:
    void changed();
    void scoresChanged();
    void teamScoresChanged();
    void talliesChanged();
    // The scores are to go out now; the owner builds the message at this moment.
    void broadcastDue();

private:
    static QList<IndividualScoreEntry> individualBoard(const ScoreTable& scores, const QList<StudentInfo>& approved);
    static QList<TeamScoreEntry> teamBoard(const ScoreTable& teamScores, TeamMode mode, const QList<Team>& teams);
    static ScoresPayload payloadOf(const ScoreTable& scores, const ScoreTable& teamScores,
                                   const QList<StudentInfo>& approved, TeamMode mode, const QList<Team>& teams);

    MainScheduler& m_scheduler;
    ScoreTable m_scores;
    ScoreTable m_teamScores;
    TallyTable m_tallies;
    ScoreTable m_heldScores;
    ScoreTable m_heldTeamScores;
    // Nothing stands for the distant past: the first score change of a game goes out at once.
    std::optional<MonoTime> m_lastBroadcastAt;
    TaskHandle m_pendingBroadcast;
};

} // namespace tallyhoop
