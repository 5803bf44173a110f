#pragma once

#include "engine/FinalRoundState.h"
#include "engine/StudentMessages.h"
#include "engine/StudentService.h"
#include "model/GameRules.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tallyhoop {

class Scoreboard;

// The final round of a Jeopardy board: its contenders (the teams, or the approved students) with their scores at the
// start, their wagers held between 0 and that score, their answers and the teacher's marks. The stage only moves
// forward; the round exists from its start until it is finished or skipped.
class FinalRound : public QObject
{
    Q_OBJECT

public:
    using Stage = FinalRoundState::Stage;

    // Final-round answers are cut to this many characters.
    static constexpr int kAnswerMaxCharacters = 200;

    FinalRound() = default;

    const std::optional<FinalRoundState>& state() const { return m_state; }
    bool isRunning() const { return m_state.has_value(); }
    bool stageIs(Stage stage) const { return m_state && m_state->stage == stage; }

    // The teams in a team game that has teams, else the approved students, each with its score now.
    static QList<FinalContender> contenders(TeamMode mode, const QList<Team>& teams, const QList<StudentInfo>& approved,
                                            const Scoreboard& scoreboard);
    // The id a team plays under.
    static QString teamContenderId(const QString& teamName);

    // Starts the round in its wagering stage.
    void begin(const JeopardyFinalRound& round, QList<FinalContender> contenders);
    // Moves to the next stage; nothing unless the round is in `from`.
    bool advance(Stage from, Stage to);
    void clear();

    // The contender a student plays for: its team's when the team plays, else its own; nothing when it watches.
    std::optional<QString> contenderId(const QString& studentId, const std::optional<QString>& teamName) const;
    // The contender's score at the start, never below 0; 0 for no contender.
    qint64 maxWager(const QString& contenderId) const;
    // While wagering only; a wager for no contender is ignored.
    void setWager(const QString& contenderId, qint64 wager);
    // While the clue shows only; the answer is cut, not trimmed. `studentId` sent it: for a team, the teammate
    // whose answer stands, so the verdict counts toward that student's answer tally.
    void setAnswer(const QString& contenderId, const QString& text, const QString& studentId);
    // The student who sent the contender's standing answer; nothing when none came.
    std::optional<QString> answeredBy(const QString& contenderId) const;
    // While judging only; the id is not checked against the contenders.
    void judge(const QString& contenderId, bool correct);

    // A student's own view; nothing when no round runs or it is done. The whole time limit goes with the clue: a
    // student who reconnects during it gets it all again.
    std::optional<FinalRoundPayload> payload(const std::optional<QString>& contenderId, qint64 timeLimit) const;

Q_SIGNALS:
    void changed();
    void stateChanged();

private:
    void publish(std::optional<FinalRoundState> state);

    std::optional<FinalRoundState> m_state;
    // Kept beside the published state: no student view or display shows who typed a team's answer.
    QMap<QString, QString> m_answeredBy;
};

} // namespace tallyhoop
