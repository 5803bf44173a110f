/*
 * Derives two facts from a final round's state: whether every contender has a mark, and the text
 * name of a stage that a student's view carries.
 */
#include "engine/FinalRoundState.h"

#include <algorithm>

namespace tallyhoop {

bool FinalRoundState::allJudged() const
{
    // Only the contenders' ids are looked up, so verdicts stored for other ids neither help nor
    // hinder.
    return std::all_of(contenders.begin(), contenders.end(),
                       [this](const FinalContender& contender) { return verdicts.contains(contender.id); });
}

QString finalRoundStageRawValue(FinalRoundState::Stage stage)
{
    switch (stage) {
    case FinalRoundState::Stage::wagering:
        return QStringLiteral("wagering");
    case FinalRoundState::Stage::clue:
        return QStringLiteral("clue");
    case FinalRoundState::Stage::judging:
        return QStringLiteral("judging");
    case FinalRoundState::Stage::done:
        return QStringLiteral("done");
    }
    return QString();
}

} // namespace tallyhoop
