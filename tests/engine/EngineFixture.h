#pragma once

#include "FakeRatingRecorder.h"
#include "FakeRelayStatus.h"
#include "FakeSoundPlayer.h"
#include "FakeStudentService.h"
#include "TestSupport.h"
#include "engine/GameManager.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tallyhoop::test {

using namespace std::chrono_literals;

// A game engine on virtual time with recording neighbours.
class EngineFixture : public ::testing::Test
{
protected:
    EngineFixture();

    // A deck of questions "Q1"…; each question's correct letter and points come from the lists (cycled).
    static Deck makeDeck(int count, const QStringList& correct = {QStringLiteral("B")},
                         const QList<qint64>& points = {100});

    // A board of `categories` columns "C1"… with `rows` clues each; the clue in column c, row r reads "C<c>R<r>"
    // (both from 1) and is worth 100 × r. No Daily Double, no final round.
    static JeopardyBoard makeBoard(int categories, int rows);
    // A final round "Rivers" / "Longest river in Africa" / "the Nile".
    static JeopardyFinalRound makeFinalRound();

    // Walks the wizard and starts the game: ends in the lobby (Spin the Wheel: inQuestion).
    void startGame(GameType type, const Deck& deck, TimingRules timing = noLimit());
    // startGame, then the lobby's Start: question 1 is open and its clock's first pass has run.
    void startQuestions(GameType type, const Deck& deck, TimingRules timing = noLimit());

    // startGame for Jeopardy with that board, then the lobby's Start: the board is shown.
    void startJeopardy(const JeopardyBoard& board, TimingRules timing = noLimit());

    static TimingRules noLimit();
    static TimingRules limit(int seconds, bool autoAdvance = false, int reviewPause = 5);

    AnswerPayload answer(const QString& studentId, const QString& value, std::optional<qint64> thinkMs = std::nullopt,
                         std::optional<qint64> serial = std::nullopt) const;

    void advance(Duration by) { scheduler.advance(by); }

    VirtualMainScheduler scheduler;
    SeededRandomSource random{20260105};
    std::shared_ptr<FakeStudentService> students = std::make_shared<FakeStudentService>();
    std::shared_ptr<FakeSoundPlayer> sounds = std::make_shared<FakeSoundPlayer>();
    std::shared_ptr<FakeRatingRecorder> ratings = std::make_shared<FakeRatingRecorder>();
    std::shared_ptr<FakeRelayStatus> relay = std::make_shared<FakeRelayStatus>();
    GameManager game{scheduler, random};
};

} // namespace tallyhoop::test
