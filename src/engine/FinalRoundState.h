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

    bool operator==(const FinalRoundState&) const = default;
};

} // namespace tallyhoop
