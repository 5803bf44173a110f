#pragma once

#include "model/JeopardyBoard.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tallyhoop {

// One side of the final round: a team ("team:" + its name) or a student (its id).
struct FinalContender
{
    QString id;
    QString name;
    // The score when the round started; it caps the wager and is not updated afterwards.
    qint64 score = 0;
    bool isTeam = false;

    bool operator==(const FinalContender&) const = default;
};

// The final round in progress. The stage only moves forward.
struct FinalRoundState
{
    enum class Stage
    {
        wagering,
        clue,
        judging,
        done,
    };

    Stage stage = Stage::wagering;
    JeopardyFinalRound round;
    QList<FinalContender> contenders;
    QMap<QString, qint64> wagers;
    QMap<QString, bool> verdicts;
    QMap<QString, QString> answers;

    // Every contender has a mark (also when there are no contenders): the round may be finished.
    bool allJudged() const;

    bool operator==(const FinalRoundState&) const = default;
};

// "wagering", "clue", "judging", "done": what a student's final-round view carries as its stage.
QString finalRoundStageRawValue(FinalRoundState::Stage stage);

} // namespace tallyhoop
