#pragma once

#include "engine/GameManager.h"
#include "library/DeckHealthReport.h"
#include "library/DeckManager.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallyhoop {

// The wizard's steps in their order; the position (counted from 1) is the number their badges show.
enum class SetupStep
{
    gameType,
    deck,
    teams,
    scoring,
    timing,
    display
};

// "Game Type", "Question Deck", "Teams", "Scoring", "Timing", "Display".
QString toRaw(SetupStep step);
std::optional<SetupStep> setupStepFromRaw(const QString& raw);
int stepPosition(SetupStep step);
const QList<SetupStep>& allSetupSteps();

// What the wizard shows and asks for, derived from the engine's published setup.
namespace SetupRules {

// All six; for Spin the Wheel only Game Type, the content step and Display.
QList<SetupStep> visibleSteps(std::optional<GameType> type);
bool isStepRequired(std::optional<GameType> type, SetupStep step);
QList<SetupStep> requiredSteps(std::optional<GameType> type);
QList<SetupStep> optionalSteps(std::optional<GameType> type);
// The raw title, but "Wheel Entries" for the content step of Spin the Wheel.
QString stepTitle(std::optional<GameType> type, SetupStep step);
// Scoring, timing and display have no confirmation and never count as complete.
bool isStepComplete(const GameManager& game, SetupStep step);
// The line under "New Game": blockers to fix, ready (with the wheel's entries), or what is still needed.
QString readinessText(const GameManager& game, const std::optional<DeckHealthReport>& report);
// The key of the content refresh: type, chosen deck and board, and their library copies, each stamped with id and
// save time. Any change of what the lint would read changes it.
QString contentRefreshID(const GameManager& game, const DeckManager& library);

} // namespace SetupRules

} // namespace tallyhoop
