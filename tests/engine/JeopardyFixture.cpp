/*
 * Sets up the Jeopardy tests: the constructor admits three students, and the helpers build a board
 * with one Daily Double, start a game with its opening traffic drained, and hand one student the
 * buzzer.
 */
#include "JeopardyFixture.h"

namespace tallyhoop::test {

JeopardyFixture::JeopardyFixture()
{
    ann = students->admit(QStringLiteral("Ann"), QStringLiteral("Red"));
    bob = students->admit(QStringLiteral("Bob"), QStringLiteral("Blue"));
    cid = students->admit(QStringLiteral("Cid"));
}

JeopardyBoard JeopardyFixture::boardWithDailyDouble()
{
    JeopardyBoard board = makeBoard(2, 5);
    board.categories[0].clues[2].isDailyDouble = true;
    return board;
}

void JeopardyFixture::start(const JeopardyBoard& board, TimingRules timing)
{
    startJeopardy(board, timing);
    // Runs the start's queued tasks before draining, so messages and sounds those tasks produce
    // are cleared as well.
    scheduler.runPending();
    students->takeMessages();
    sounds->played.clear();
}

void JeopardyFixture::buzzAndWin(const QString& studentId)
{
    game.receiveBuzz(studentId, std::nullopt);
    advance(GameManager::kBuzzWindow);
    ASSERT_EQ(game.activeBuzzerId(), studentId);
}

} // namespace tallyhoop::test
