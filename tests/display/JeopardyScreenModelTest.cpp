/*
 * Tests the Jeopardy display model in two layers. Its static helpers, which choose the screen, lay
 * out the grid, size clue text and give the countdown, are checked directly against tables. A
 * model attached to the fixture's services at a 1280 by 800 view then follows the game through the
 * board, an open clue, a daily double and the final round. Most layout numbers below come from
 * that view size, so changing the fixture's width or height changes them all.
 */
#include "display/JeopardyScreenModel.h"
#include "DisplayFixture.h"

namespace tallyhoop::test {
namespace {

using Screen = JeopardyScreenModel::Screen;

// The cases fix the precedence: a pending daily double beats the final round, the final round
// beats an open clue, and an open clue beats any board state. Only then come no board, a board
// without categories, and the board itself.
TEST(JeopardyScreen, ChoiceInItsOrder)
{
    JeopardyBoard board;
    // One category, even with no clues, is enough for the board screen; empty has none and gives
    // noCategories.
    board.categories.append(JeopardyCategory{});
    const JeopardyBoard empty;
    struct Case
    {
        const char* name;
        bool dailyDouble;
        bool finalRound;
        bool clue;
        std::optional<JeopardyBoard> board;
        Screen screen;
    };
    const Case cases[] = {
        {"a pending daily double wins over everything", true, true, true, board, Screen::dailyDouble},
        {"daily double without a board", true, false, false, std::nullopt, Screen::dailyDouble},
        {"final round over an open clue", false, true, true, board, Screen::finalRound},
        {"an open clue without a board", false, false, true, std::nullopt, Screen::clue},
        {"an open clue on a board", false, false, true, board, Screen::clue},
        {"nothing open and no board", false, false, false, std::nullopt, Screen::noBoard},
        {"a board without categories", false, false, false, empty, Screen::noCategories},
        {"the board", false, false, false, board, Screen::board},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JeopardyScreenModel::screenFor(c.dailyDouble, c.finalRound, c.clue, c.board), c.screen) << c.name;
    }
}

TEST(JeopardyScreen, GridFillsTheWindow)
{
    // Each gap is 6. Six columns leave 7 gaps, so the width is (1280 - 42) / 6 = 206.333. In
    // height, the header and 5 rows take 7 gaps, so 96 + 5 × 132.4 + 42 = 800.
    const auto grid = JeopardyScreenModel::gridFor(QSizeF(1280, 800), 6, 5);
    EXPECT_NEAR(grid.columnWidth, 206.333, 1e-3);
    EXPECT_DOUBLE_EQ(grid.headerHeight, 96);
    EXPECT_DOUBLE_EQ(grid.cellHeight, 132.4);
    // At this size, 0.14 of the column and 0.4 of the cell would give about 28.9 and 53, so the
    // smaller fixed sizes 22 and 36 apply.
    EXPECT_DOUBLE_EQ(grid.headerTextSize, 22);
    EXPECT_DOUBLE_EQ(grid.valueTextSize, 36);

    // Narrow columns and short rows take the smaller sizes.
    const auto crowded = JeopardyScreenModel::gridFor(QSizeF(1024, 640), 12, 10);
    EXPECT_NEAR(crowded.headerTextSize, 0.14 * crowded.columnWidth, 1e-9);
    EXPECT_NEAR(crowded.valueTextSize, 0.4 * crowded.cellHeight, 1e-9);
    // Twelve columns take 13 gaps of 6, and ten rows with the header take 12.
    EXPECT_NEAR(6 * 13 + 12 * crowded.columnWidth, 1024, 1e-9);
    EXPECT_NEAR(crowded.headerHeight + 10 * crowded.cellHeight + 6 * 12, 640, 1e-9);

    // Room kept at the bottom for the join strip comes out of the value rows alone.
    const auto reserved = JeopardyScreenModel::gridFor(QSizeF(1280, 800), 6, 5, 50);
    EXPECT_DOUBLE_EQ(reserved.headerHeight, 96);
    // The 50 reserved comes out of the 5 rows alone: (800 - 96 - 42 - 50) / 5 = 122.4.
    EXPECT_DOUBLE_EQ(reserved.cellHeight, 122.4);
    EXPECT_NEAR(reserved.headerHeight + 5 * reserved.cellHeight + 6 * 7 + 50, 800, 1e-9);
}

TEST(JeopardyScreen, ClueTextSizeByCharacters)
{
    struct Case
    {
        QString text;
        double fraction;
    };
    // Bands by length: up to 80 characters takes 0.07, 81 to 150 takes 0.056, and over 150 takes
    // 0.044. The flag row would fall in the last band if counted by its 160 code points, so the
    // count is by what shows as one character.
    const Case cases[] = {
        {QString(80, u'x'), 0.07},
        {QString(81, u'x'), 0.056},
        {QString(150, u'x'), 0.056},
        {QString(151, u'x'), 0.044},
        // 80 flags are 80 characters, though 320 code units.
        {QStringLiteral("\U0001F1EB\U0001F1F7").repeated(80), 0.07},
    };
    for (const Case& c : cases) {
        // Streams the size so a failing row can be told apart, since the texts are runs of one
        // letter.
        EXPECT_DOUBLE_EQ(JeopardyScreenModel::clueTextFraction(c.text), c.fraction) << c.text.size();
    }
}

TEST(JeopardyScreen, CountdownOnlyWithALimitAndTimeLeft)
{
    EXPECT_FALSE(JeopardyScreenModel::countdownSeconds(std::nullopt, 12).has_value());
    // A limit with nothing left gives no countdown rather than 0.
    EXPECT_FALSE(JeopardyScreenModel::countdownSeconds(30, 0).has_value());
    EXPECT_EQ(JeopardyScreenModel::countdownSeconds(30, 6), 6);
}

class JeopardyScreenModelTest : public DisplayFixture
{
protected:
    JeopardyScreenModelTest()
    {
        // The view is sized before setServices, so the first layout already uses 1280 by 800.
        screen.setViewWidth(1280);
        screen.setViewHeight(800);
    }

    void show() { screen.setServices(services.get()); }

    JeopardyScreenModel screen;
};

TEST_F(JeopardyScreenModelTest, BoardCellsRaggedAndAnswered)
{
    JeopardyBoard board = boardOf(3, 4);
    // Leaves column 1 with two clues; its rows 2 and 3 become slots while rowCount stays 4 from
    // the longer columns.
    board.categories[1].clues.remove(2, 2); // a column two clues short
    board.categories[2].clues[0].isDailyDouble = true;
    openJeopardyLobby(board);
    game.openJeopardyBoard();
    show();
    ASSERT_EQ(screen.screen(), Screen::board);
    EXPECT_EQ(screen.columnCount(), 3);
    EXPECT_EQ(screen.rowCount(), 4);
    EXPECT_EQ(screen.headerList().value(1, "name").toString(), "Category 2");

    game.pickClue(0, 1);
    game.closeClue();
    settle();
    ASSERT_EQ(screen.screen(), Screen::board);
    const auto cell = [this](int column, int row) {
        // cellList is row-major, so on three columns the cell at column 1, row 2 is index 2 × 3 +
        // 1 = 7.
        const int index = row * screen.columnCount() + column;
        return screen.cellList().value(index, "kind").toString() + QLatin1Char(' ') +
               screen.cellList().value(index, "points").toString();
    };
    EXPECT_EQ(cell(0, 0), "value 100");
    EXPECT_EQ(cell(0, 1), "answered "); // faint, without its value
    EXPECT_EQ(cell(1, 1), "value 200");
    EXPECT_EQ(cell(1, 2), "slot "); // the short column's invisible slots
    EXPECT_EQ(cell(1, 3), "slot ");
    EXPECT_EQ(cell(2, 3), "value 400"); // the other columns are whole
    EXPECT_EQ(cell(2, 0), "value 100"); // a daily double looks like any clue
    // Three columns take four gaps of 6, 24 in all.
    EXPECT_NEAR(screen.columnWidth(), (1280 - 24) / 3.0, 1e-9);
}

TEST_F(JeopardyScreenModelTest, ClueScreenHeaderCountdownAndBuzzer)
{
    JeopardyBoard board = boardOf(2, 3);
    board.categories[0].clues[2].points = 9'007'199'254'740'993; // beyond a double's exact integers
    board.categories[0].clues[2].text = QString(81, u'y');
    openJeopardyLobby(board, 10);
    const QString ann = admit("Ann");
    game.openJeopardyBoard();
    show();
    game.pickClue(0, 2);
    settle();
    ASSERT_EQ(screen.screen(), Screen::clue);
    // The header shows every digit of 2^53 + 1, so the points reach the text without passing
    // through a double.
    EXPECT_EQ(screen.clueHeader(), "Category 1 — 9007199254740993");
    // 81 characters fall in the 0.056 band of the 800-high view, which gives 44.8.
    EXPECT_DOUBLE_EQ(screen.clueTextSize(), 0.056 * 800);

    struct Tick
    {
        int remaining;
        bool shows;
        bool urgent;
    };
    for (const Tick tick : {Tick{10, true, false}, Tick{6, true, false}, Tick{5, true, true}, Tick{1, true, true}}) {
        // Advances by the difference between the time left and the tick's target, so each tick
        // lands on its exact second.
        scheduler.advance(std::chrono::seconds(game.timerSecondsRemaining() - tick.remaining));
        ASSERT_EQ(game.timerSecondsRemaining(), tick.remaining);
        EXPECT_EQ(screen.showsCountdown(), tick.shows);
        EXPECT_EQ(screen.countdownText(), QString::number(tick.remaining));
        // Urgency starts at 5 seconds left: 6 is not urgent, while 5 and 1 are.
        EXPECT_EQ(screen.countdownUrgent(), tick.urgent) << tick.remaining;
    }

    game.receiveBuzz(ann, 200);
    scheduler.advance(GameManager::kBuzzWindow);
    EXPECT_EQ(screen.buzzerName(), "Ann");

    game.judgeBuzz(true);
    settle();
    // Judging the buzz right closes the clue back to the board and clears the buzzer name.
    EXPECT_EQ(screen.screen(), Screen::board);
    EXPECT_EQ(screen.buzzerName(), "");
}

TEST_F(JeopardyScreenModelTest, DailyDoubleThenItsClue)
{
    JeopardyBoard board = boardOf(2, 2);
    board.categories[1].clues[1].isDailyDouble = true;
    openJeopardyLobby(board, std::nullopt);
    const QString ann = admit("Ann");
    game.openJeopardyBoard();
    show();
    game.pickClue(1, 1);
    ASSERT_EQ(screen.screen(), Screen::dailyDouble);
    EXPECT_EQ(screen.dailyDoubleCategory(), "Category 2");
    // Contender and wager are set before revealDailyDouble, which brings the clue screen.
    game.setDailyDoubleContenderId(ann);
    game.setDailyDoubleWager(150);
    game.revealDailyDouble();
    settle();
    EXPECT_EQ(screen.screen(), Screen::clue);
    EXPECT_FALSE(screen.showsCountdown()); // no time limit
}

TEST_F(JeopardyScreenModelTest, FinalRoundByStage)
{
    JeopardyBoard board = boardOf(1, 1);
    JeopardyFinalRound round;
    round.id = QUuid::createUuid();
    round.category = QStringLiteral("Rivers");
    round.clue = QString(150, u'z');
    round.answer = QStringLiteral("The Nile");
    board.finalRound = round;
    openJeopardyLobby(board, 30);
    admit("Ann");
    game.openJeopardyBoard();
    show();
    game.startFinalRound();
    settle();
    ASSERT_EQ(screen.screen(), Screen::finalRound);
    // Starting the final round shows its wagering stage before any clue.
    EXPECT_EQ(screen.finalStage(), "wagering");
    EXPECT_EQ(screen.finalCategory(), "Rivers");

    game.showFinalClue();
    settle();
    EXPECT_EQ(screen.finalStage(), "clue");
    // The final clue takes 0.8 of the clue size: 150 characters fall in the 0.056 band, so 0.056 ×
    // 0.8 × 800 = 35.84.
    EXPECT_DOUBLE_EQ(screen.finalClueTextSize(), 0.056 * 0.8 * 800);
    EXPECT_TRUE(screen.showsCountdown());
    // The countdown shows the lobby's full 30-second limit when the clue appears.
    EXPECT_EQ(screen.countdownText(), "30");

    game.showFinalAnswer();
    settle();
    EXPECT_EQ(screen.finalStage(), "judging");
    EXPECT_EQ(screen.finalAnswer(), "The Nile");
    EXPECT_EQ(screen.screen(), Screen::finalRound);
}

// The final round's longest clues keep 0.8 of the clue size, however small their capitals then are.
TEST_F(JeopardyScreenModelTest, ALongFinalClueKeepsItsSize)
{
    JeopardyBoard board = boardOf(1, 1);
    JeopardyFinalRound round;
    round.id = QUuid::createUuid();
    round.category = QStringLiteral("Rivers");
    round.clue = QString(151, u'z');
    round.answer = QStringLiteral("The Nile");
    board.finalRound = round;
    openJeopardyLobby(board, 30);
    admit("Ann");
    game.openJeopardyBoard();
    show();
    game.startFinalRound();
    game.showFinalClue();
    settle();
    // 151 characters cross into the 0.044 band: 0.044 × 0.8 × 800 = 28.16.
    EXPECT_DOUBLE_EQ(screen.finalClueTextSize(), 0.044 * 0.8 * 800);
}

} // namespace
} // namespace tallyhoop::test
