/*
 * Turns each game state into its case name, the raw value and the form log lines print.
 */
#include "engine/GameState.h"

namespace tallyhoop {

QString gameStateName(GameState state)
{
    switch (state) {
    case GameState::idle:
        return QStringLiteral("idle");
    case GameState::setup:
        return QStringLiteral("setup");
    case GameState::lobby:
        return QStringLiteral("lobby");
    case GameState::inQuestion:
        return QStringLiteral("inQuestion");
    case GameState::revealing:
        return QStringLiteral("revealing");
    case GameState::betweenQuestions:
        return QStringLiteral("betweenQuestions");
    case GameState::gameOver:
        return QStringLiteral("gameOver");
    }
    // Only a value outside the seven listed states gets here, and it prints as an empty string.
    return {};
}

} // namespace tallyhoop
