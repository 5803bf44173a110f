#pragma once

#include "engine/GameManager.h"

namespace tallyhoop::test {

// Walks the setup wizard's steps as a teacher confirms them and starts the game: the engine is in the lobby after
// it when the deck and rules are valid.
inline void walkSetupAndStart(GameManager& game, GameType type, const Deck& deck, const TimingRules& timing)
{
    game.enterSetup();
    game.setSelectedGameType(type);
    game.setActiveDeck(deck);
    game.setTimingRules(timing);
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    game.startGame();
}

// A student's answer to the question open now, as the student service hands it to the engine.
inline void answerOpenQuestion(GameManager& game, const QString& studentId, const QString& value)
{
    AnswerPayload payload;
    payload.value = value;
    payload.studentId = studentId;
    payload.questionSerial = game.questionSerial();
    game.receiveAnswer(payload);
}

} // namespace tallyhoop::test
