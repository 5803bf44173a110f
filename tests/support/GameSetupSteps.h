#pragma once

#include "engine/GameManager.h"

namespace tallyhoop::test {

// Walks the setup wizard's steps as a teacher confirms them and starts the game: the engine is in the lobby after
// it when the deck and rules are valid. Jeopardy cannot start without a board, so one without a chosen board gets a
// one-clue board picked, as the teacher would have to.
inline void walkSetupAndStart(GameManager& game, GameType type, const Deck& deck, const TimingRules& timing)
{
    game.enterSetup();
    game.setSelectedGameType(type);
    game.setActiveDeck(deck);
    if (type == GameType::jeopardy && !game.activeJeopardyBoard()) {
        JeopardyClue clue;
        clue.id = QUuid::createUuid();
        clue.text = QStringLiteral("Longest river");
        clue.answer = QStringLiteral("the Nile");
        clue.points = 100;
        JeopardyBoard board;
        board.id = QUuid::createUuid();
        board.name = QStringLiteral("Rivers");
        board.categories = {JeopardyCategory{QUuid::createUuid(), QStringLiteral("Africa"), {clue}}};
        game.setActiveJeopardyBoard(board);
    }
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
