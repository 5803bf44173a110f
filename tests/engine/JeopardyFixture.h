#pragma once

#include "EngineFixture.h"

namespace tallyhoop::test {

// A Jeopardy game with Ann (team Red), Bob (team Blue) and Cid (no team) on the roster.
class JeopardyFixture : public EngineFixture
{
protected:
    JeopardyFixture();

    // Two columns of five clues (100 … 500); the third clue of the first column is a Daily Double worth 300.
    static JeopardyBoard boardWithDailyDouble();
    // Starts the game on the board, with nothing sent or sounded yet.
    void start(const JeopardyBoard& board, TimingRules timing = noLimit());
    void buzzAndWin(const QString& studentId);
    bool answered(int category, int row) const { return game.activeJeopardyBoard()->clue(category, row)->answered; }

    QString ann, bob, cid;
};

} // namespace tallyhoop::test
