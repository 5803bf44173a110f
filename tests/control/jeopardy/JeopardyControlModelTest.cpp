/*
 * Tests the teacher's Jeopardy control model in two layers. The first layer checks the model's
 * static rules on plain values: panel choice, board-cursor movement, header and clue texts,
 * final-round previews with 64-bit saturation, and wager parsing by locale. The second layer uses
 * LiveJeopardyFixture to start a real game, drive JeopardyControlModel through clues, buzzes,
 * Daily Doubles and the final round, and compare the model's texts and flags with the engine's
 * state in `game`. Each fixture test calls startJeopardy before first touching model().
 */
#include "LiveJeopardyFixture.h"

#include "control/jeopardy/JeopardyControlModel.h"
#include "control/jeopardy/WagerText.h"

#include "app/TeamColors.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using Panel = JeopardyControlModel::Panel;
using Verdict = FinalRoundRow::Verdict;

// Fixture that builds one model per test and adds helpers that read the model's board cells and
// final-round rows by position.
class JeopardyControlModelTest : public LiveJeopardyFixture
{
protected:
    // The model is built on first use rather than in the constructor. The locale is fixed to US
    // English so that formatted numbers such as "5,000" do not depend on the machine running the
    // tests.
    JeopardyControlModel& model()
    {
        // The null check means later calls in a test reuse the same model, so its signals and
        // cursor state persist across steps.
        if (!m_model) {
            m_model = std::make_unique<JeopardyControlModel>();
            m_model->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            m_model->setServices(services.get());
        }
        return *m_model;
    }
    // boardRows is a list of rows, each holding one map per column, so this takes (row, column).
    // pickClue takes (column, row): picking (1, 0) answers cell(0, 1).
    QVariantMap cell(int row, int column) { return model().boardRows().at(row).toList().at(column).toMap(); }
    // Each call reads the current rows afresh, so a reference taken after a commit or verdict sees
    // the stored values.
    const FinalRoundRow& finalRow(int row) { return model().finalRows()->rows().at(row); }
    // Ann, Bob and Cid play; Ann found the Daily Double in "Rivers" (300) when `finder` is set.
    void pickDailyDouble() { model().pickClue(0, 2); }

    // Stays null until model() is first called.
    std::unique_ptr<JeopardyControlModel> m_model;
};

// Precedence is pending Daily Double, then final round, then open clue; the board shows only when
// none of the three holds. The {true, false, false} case proves a Daily Double alone is enough.
TEST(JeopardyControlRules, ThePanelFollowsThePendingDoubleThenTheFinalRoundThenTheClue)
{
    struct Case
    {
        bool dailyDouble, finalRound, clue;
        Panel panel;
    };
    const Case cases[] = {
        {true, true, true, Panel::dailyDoublePanel}, {true, false, false, Panel::dailyDoublePanel},
        {false, true, true, Panel::finalRoundPanel}, {false, true, false, Panel::finalRoundPanel},
        {false, false, true, Panel::cluePanel},      {false, false, false, Panel::boardPanel},
    };
    for (const Case& c : cases) {
        // The three flags are streamed into the failure message so a failing case can be
        // identified.
        EXPECT_EQ(JeopardyControlModel::panelFor(c.dailyDouble, c.finalRound, c.clue), c.panel)
            << c.dailyDouble << c.finalRound << c.clue;
    }
}

// A board drawn column by column: "o" a tile that can be picked, "." an answered one.
BoardCursor::OpenTiles tiles(const QStringList& columns)
{
    // Each string is one column read top to bottom. 'o' is open and any other character is closed,
    // so "o.o" gives {true, false, true}, and an empty string gives a column with no cells.
    BoardCursor::OpenTiles open;
    for (const QString& column : columns) {
        QList<bool> cells;
        for (const QChar cell : column) {
            cells.append(cell == u'o');
        }
        open.append(cells);
    }
    return open;
}

// step takes a cell as {column, row} and a delta of (columns, rows), and returns the start cell
// when no open tile lies that way.
TEST(JeopardyBoardCursor, ArrowKeysMoveOverOpenTilesOnly)
{
    using Cell = BoardCursor::Cell;
    struct Case
    {
        const char* name;
        QStringList board;
        Cell from;
        int columns, rows;
        Cell to;
    };
    // Sideways moves keep the row when it is open. Otherwise they take the nearest open row, and
    // the upper one on a tie: from {0, 1} into "ooo", "o.o", rows 0 and 2 are both one away, so
    // {1, 0}. A shorter column clamps to its last row, so {0, 4} into a 3-tile column gives {1,
    // 2}. Columns that are all answered or empty are skipped.
    const Case cases[] = {
        {"down skips an answered tile", {"o.o"}, {0, 0}, 0, 1, {0, 2}},
        {"up skips an answered tile", {"o.o"}, {0, 2}, 0, -1, {0, 0}},
        {"down at the bottom stays", {"oo"}, {0, 1}, 0, 1, {0, 1}},
        {"down over answered tiles to the end stays", {"oo.."}, {0, 1}, 0, 1, {0, 1}},
        {"up at the top stays", {"oo"}, {0, 0}, 0, -1, {0, 0}},
        {"right into a shorter column lands on its last row", {"ooooo", "ooo"}, {0, 4}, 1, 0, {1, 2}},
        {"right skips a column with nothing open", {"oo", "..", "oo"}, {0, 1}, 1, 0, {2, 1}},
        {"right on a tie takes the upper tile", {"ooo", "o.o"}, {0, 1}, 1, 0, {1, 0}},
        {"left into a column whose row is answered", {"o.o", "ooo"}, {1, 1}, -1, 0, {0, 0}},
        {"left at the edge stays", {"oo", "oo"}, {0, 1}, -1, 0, {0, 1}},
        {"right with nothing open that way stays", {"o", ".."}, {0, 0}, 1, 0, {0, 0}},
        {"right past an empty column", {"o", "", "o"}, {0, 0}, 1, 0, {2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardCursor::step(tiles(c.board), c.from, c.columns, c.rows), c.to) << c.name;
    }
}

// settle keeps an open cursor tile and otherwise looks for the nearest open tile. With no cursor
// it takes the leftmost open tile of the top row, and with nothing open it returns nullopt.
TEST(JeopardyBoardCursor, TheCursorRestsOnTheNearestOpenTile)
{
    using Cell = BoardCursor::Cell;
    struct Case
    {
        const char* name;
        QStringList board;
        std::optional<Cell> at;
        std::optional<Cell> settled;
    };
    // Distance rules traced. In "..o", "o" from {0, 0}, the own column's nearest open row is 2
    // away, but {1, 0} is 1 away and wins. When distances tie, the own column wins over a
    // neighbour, below wins over above, and right wins over left. A row past a column's end
    // settles on its last open row, as in "oo" from {0, 4} giving {0, 1}.
    const Case cases[] = {
        {"an open tile keeps it", {"oo", "oo"}, Cell{1, 1}, Cell{1, 1}},
        {"none yet: the top row, leftmost", {".o", "oo"}, std::nullopt, Cell{1, 0}},
        {"answered: the next one down its column", {".oo", "ooo"}, Cell{0, 0}, Cell{0, 1}},
        {"below before above", {"o.o"}, Cell{0, 1}, Cell{0, 2}},
        {"its own column before a neighbour as near", {"o.", "oo"}, Cell{0, 1}, Cell{0, 0}},
        {"a neighbour nearer than its column", {"..o", "o"}, Cell{0, 0}, Cell{1, 0}},
        {"right before left", {"o", ".", "o"}, Cell{1, 0}, Cell{2, 0}},
        {"a column that got shorter", {"oo"}, Cell{0, 4}, Cell{0, 1}},
        {"nothing open: no cursor", {"..", "."}, Cell{0, 0}, std::nullopt},
        {"no board: no cursor", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardCursor::settle(tiles(c.board), c.at), c.settled) << c.name;
    }
}

TEST(JeopardyControlRules, TextsOfTheHeaderTheClueValueAndTheFinder)
{
    // With no board the header is empty unless the final round is on, and then it needs no board
    // at all.
    EXPECT_EQ(JeopardyControlModel::progressFor(std::nullopt, false), "");
    EXPECT_EQ(JeopardyControlModel::progressFor(std::nullopt, true), "Final Jeopardy");
    JeopardyBoard empty = JeopardyBoard::make(QStringLiteral("Empty"), {});
    EXPECT_EQ(JeopardyControlModel::progressFor(empty, false), "0/0 clues answered");
    // A category with a fresh id is added to the empty board so the count below runs over three
    // clues.
    empty.categories.append(JeopardyCategory{QUuid::createUuid(), QStringLiteral("A"), {}});
    empty.categories[0].clues = {JeopardyClue::blank(100), JeopardyClue::blank(-5), JeopardyClue::blank(0)};
    empty.categories[0].clues[1].answered = true;
    empty.categories[0].clues[2].answered = true;
    // Points of 100, -5 and 0 with the last two flagged give 2/3. Only the answered flag counts,
    // so negative or zero points neither add nor remove a clue.
    EXPECT_EQ(JeopardyControlModel::progressFor(empty, false), "2/3 clues answered")
        << "answered by the flag alone, whatever the points";

    EXPECT_EQ(JeopardyControlModel::clueValueFor(400, std::nullopt), "400 pts");
    // Any wager value, 0 included, marks a Daily Double; only nullopt gives the plain points text.
    EXPECT_EQ(JeopardyControlModel::clueValueFor(400, 1200), "Daily Double \u00B7 1200 wagered");
    EXPECT_EQ(JeopardyControlModel::clueValueFor(400, 0), "Daily Double \u00B7 0 wagered");

    EXPECT_EQ(JeopardyControlModel::finderLabel(QStringLiteral("Ann"), std::nullopt), "Ann");
    EXPECT_EQ(JeopardyControlModel::finderLabel(QStringLiteral("Ann"), QStringLiteral("Otters")), "Ann (Otters)");
    // The hint names the points only when no finder is chosen, since then the clue plays at its
    // face value.
    EXPECT_EQ(JeopardyControlModel::finderHintFor(true, 300), "They answer alone \u2014 no buzzing.");
    EXPECT_EQ(JeopardyControlModel::finderHintFor(false, 300),
              "Nobody selected \u2014 this plays as a normal clue worth 300 points, open to any buzz.");
}

TEST(JeopardyControlRules, FinalRoundPreviewsAndAnswerLines)
{
    // Without a verdict there is no projection, so the preview is a dash. A zero wager leaves the
    // score unchanged either way, even for a negative score judged right.
    EXPECT_EQ(FinalRoundRow::previewFor(300, 200, Verdict::none), "\u2014");
    EXPECT_EQ(FinalRoundRow::previewFor(300, 200, Verdict::right), "300 \u2192 500");
    EXPECT_EQ(FinalRoundRow::previewFor(300, 200, Verdict::wrong), "300 \u2192 100");
    EXPECT_EQ(FinalRoundRow::previewFor(300, 0, Verdict::wrong), "300 \u2192 300");
    EXPECT_EQ(FinalRoundRow::previewFor(-100, 0, Verdict::right), "-100 \u2192 -100");

    // A missing answer and a submitted empty string are told apart. Submitted text is wrapped in
    // curly quotes with any markup kept as literal characters.
    EXPECT_EQ(FinalRoundRow::answerLineFor(std::nullopt), "no answer submitted");
    EXPECT_EQ(FinalRoundRow::answerLineFor(QString()), "(submitted a blank answer)");
    EXPECT_EQ(FinalRoundRow::answerLineFor(QStringLiteral("<b>Nile</b>")), "\u201C<b>Nile</b>\u201D");
}

// The preview adds and subtracts as the engine applies the wager: clamped at the 64-bit limits, never overflowing.
TEST(JeopardyControlRules, FinalRoundPreviewSaturatesAtTheLimits)
{
    // The bounds of qint64, which the projected sums clamp to.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case
    {
        const char* name;
        qint64 score;
        qint64 wager;
        Verdict verdict;
        std::optional<qint64> projected;
    };
    // Traces: 9e18 + 9e18 exceeds kMax and clamps there, and kMin - kMax clamps to kMin. kMin + 1
    // - 1 lands on kMin exactly with no clamping, and 9e18 - 9e18 is 0. With no verdict the result
    // is nullopt whatever the numbers.
    const Case cases[] = {
        {"a huge score doubled", 9000000000000000000, 9000000000000000000, Verdict::right, kMax},
        {"the largest score and any wager", kMax, 1, Verdict::right, kMax},
        {"a huge wager lost from a negative score", -9000000000000000000, 9000000000000000000, Verdict::wrong, kMin},
        {"the smallest score wagered away", kMin, kMax, Verdict::wrong, kMin},
        {"a wager lost back to the bottom", kMin + 1, 1, Verdict::wrong, kMin},
        {"a huge wager lost from a huge score", 9000000000000000000, 9000000000000000000, Verdict::wrong, 0},
        {"no verdict", kMax, kMax, Verdict::none, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FinalRoundRow::projectedScore(c.score, c.wager, c.verdict), c.projected) << c.name;
    }
    // The preview text prints the clamped number, not an overflowed one.
    EXPECT_EQ(FinalRoundRow::previewFor(9000000000000000000, 9000000000000000000, Verdict::right),
              "9000000000000000000 \u2192 9223372036854775807");
}

TEST(JeopardyControlRules, WagersAreReadAndWrittenInTheTeachersLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Group separators follow the locale, and the C locale writes none.
    EXPECT_EQ(wagerText(5000, us), "5,000");
    EXPECT_EQ(wagerText(5000, german), "5.000");
    EXPECT_EQ(wagerText(std::numeric_limits<qint64>::max(), QLocale::c()), "9223372036854775807");

    struct Case
    {
        QString text;
        QLocale locale;
        std::optional<qint64> wager;
    };
    // Parsing accepts the locale's separators, surrounding spaces and a minus sign, and takes
    // qint64's maximum exactly. One past the maximum, a decimal, a word or a null string yields
    // nullopt rather than a clamped or truncated value.
    const Case cases[] = {
        {QStringLiteral("5000"), us, 5000},
        {QStringLiteral("5,000"), us, 5000},
        {QStringLiteral(" 700 "), us, 700},
        {QStringLiteral("-50"), us, -50},
        {QStringLiteral("5.000"), german, 5000},
        {QStringLiteral("9223372036854775807"), us, std::numeric_limits<qint64>::max()},
        {QStringLiteral("9223372036854775808"), us, std::nullopt},
        {QStringLiteral("12.5"), us, std::nullopt},
        {QStringLiteral("five"), us, std::nullopt},
        {QString(), us, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsedWager(c.text, c.locale), c.wager) << c.text.toStdString();
    }
}

TEST_F(JeopardyControlModelTest, TheRaggedBoardHasMissingCellsAndItsHeadersTakeThePaletteByPosition)
{
    // The ragged board has columns of 5, 3 and 4 clues, so 12 clues in all and 5 rows, the height
    // of the tallest column.
    startJeopardy(raggedBoard(), {QStringLiteral("Ann")});
    EXPECT_EQ(model().panel(), Panel::boardPanel);
    EXPECT_EQ(model().progressText(), "0/12 clues answered");
    ASSERT_EQ(model().boardRows().size(), 5);
    const QVariantList headers = model().categories();
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers[1].toMap()["name"].toString(), "Capitals");
    // Header colours come from teamColor by column index, not from the category.
    EXPECT_EQ(headers[2].toMap()["color"].value<QColor>(), teamColor(2));

    // Column 1 has no rows 3 and 4; column 2 no row 4.
    for (int row = 0; row < 5; ++row) {
        EXPECT_TRUE(cell(row, 0)["exists"].toBool());
        // Cells past a column's end are still present in each row but flagged as not existing,
        // which keeps every row the same width.
        EXPECT_EQ(cell(row, 1)["exists"].toBool(), row < 3) << row;
        EXPECT_EQ(cell(row, 2)["exists"].toBool(), row < 4) << row;
    }
    EXPECT_EQ(cell(2, 0)["text"].toString(), "300") << "a Daily Double looks like any other tile";

    // (column 1, row 0) opens and is skipped, so cell(0, 1) turns answered and the count becomes
    // 1/12.
    model().pickClue(1, 0);
    model().skipClue();
    EXPECT_EQ(model().panel(), Panel::boardPanel);
    EXPECT_EQ(model().progressText(), "1/12 clues answered");
    EXPECT_TRUE(cell(0, 1)["answered"].toBool());
    EXPECT_EQ(cell(0, 1)["text"].toString(), "") << "an answered tile is blank";
    model().pickClue(1, 0);
    EXPECT_EQ(model().panel(), Panel::boardPanel) << "an answered clue cannot be picked again";
    // Row 4 of column 1 lies past that column's 3 clues, so the pick is ignored.
    model().pickClue(1, 4);
    EXPECT_EQ(model().panel(), Panel::boardPanel) << "a missing cell opens nothing";
}

TEST_F(JeopardyControlModelTest, TheKeyboardCursorPicksItsTileAndMovesOffAnsweredOnes)
{
    startJeopardy(raggedBoard(), {QStringLiteral("Ann")});
    // A cursor of (-1, -1) means no tile holds it.
    const auto cursor = [this] { return QPair<int, int>(model().cursorColumn(), model().cursorRow()); };
    EXPECT_EQ(cursor(), qMakePair(0, 0)) << "the top-left tile to start";
    // The spy starts after the initial placement, so only moves made from here on are counted.
    QSignalSpy moved(&model(), &JeopardyControlModel::cursorChanged);

    model().moveCursor(1, 0);
    EXPECT_EQ(cursor(), qMakePair(1, 0));
    // Up from the top row leaves the cursor in place, so the single recorded signal is the earlier
    // move right.
    model().moveCursor(0, -1);
    EXPECT_EQ(moved.count(), 1) << "no signal when the cursor stays";
    model().pickClue(model().cursorColumn(), model().cursorRow());
    ASSERT_TRUE(game.activeJeopardyClue());
    EXPECT_EQ(game.activeJeopardyClue()->text, "Capitals clue 1");
    // Answering the cursor's tile settles it down the same column, to (1, 1).
    model().skipClue();
    EXPECT_EQ(cursor(), qMakePair(1, 1)) << "off the answered tile, down its column";

    // A clue answered by the mouse moves it too.
    model().pickClue(1, 1);
    model().skipClue();
    model().pickClue(1, 2);
    model().skipClue();
    // After (1, 1) and (1, 2) the 3-tile column is done. From row 2, (0, 2) and (2, 2) are equally
    // near, and the right-hand one is taken.
    EXPECT_EQ(cursor(), qMakePair(2, 2)) << "Capitals is done: the nearest tile, to the right first";

    // Skipping every remaining clue leaves no open tile, so both settle and the arrow keys yield
    // no cursor.
    skipToFinalRound();
    EXPECT_EQ(cursor(), qMakePair(-1, -1)) << "no tile left";
    model().moveCursor(1, 0);
    EXPECT_EQ(cursor(), qMakePair(-1, -1)) << "the arrows find no tile either";
    EXPECT_TRUE(game.finalRound());
}

TEST_F(JeopardyControlModelTest, ABoardWithNoCategoriesShowsOneEmptyRow)
{
    // A board with no categories still gives one row, holding no cells.
    startJeopardy(JeopardyBoard::make(QStringLiteral("Blank"), {}), {QStringLiteral("Ann")});
    // With nothing to play the engine may already have moved on; the board's own texts are what is checked here.
    const auto board = game.activeJeopardyBoard();
    // The board is read from the engine rather than from the model, because the model may already
    // show the next stage.
    ASSERT_TRUE(board);
    EXPECT_EQ(model().categories().size(), 0);
    ASSERT_EQ(model().boardRows().size(), 1);
    EXPECT_EQ(model().boardRows().at(0).toList().size(), 0);
    EXPECT_EQ(JeopardyControlModel::progressFor(board, false), "0/0 clues answered");
}

TEST_F(JeopardyControlModelTest, ABuzzRaceJudgedWithTheKeysAndSkipOnlyWithoutABuzzer)
{
    const QStringList ids = startJeopardy(raggedBoard(), {QStringLiteral("Ann"), QStringLiteral("Bob")});
    const QString ann = ids[0], bob = ids[1];
    model().pickClue(0, 1);
    ASSERT_EQ(model().panel(), Panel::cluePanel);
    EXPECT_EQ(model().clueCategory(), "Rivers");
    EXPECT_EQ(model().clueValueText(), "200 pts");
    EXPECT_FALSE(model().clueHasWager());
    EXPECT_EQ(model().clueText(), "Rivers clue 2");
    EXPECT_EQ(model().clueAnswer(), "Rivers answer 2");
    EXPECT_FALSE(model().buzzerShown());
    // The Space and W shortcuts are enabled only while someone holds the buzzer.
    EXPECT_FALSE(keys->isEnabled(QStringLiteral("Space"))) << "nobody to judge yet";
    EXPECT_FALSE(keys->isEnabled(QStringLiteral("W")));

    // Time passes first so the buzzes land inside an open window. The smaller think time wins even
    // though it arrives second.
    scheduler.advance(std::chrono::seconds(2));
    buzz(bob, 1900);
    buzz(ann, 1400);
    closeBuzzWindow();
    ASSERT_TRUE(model().buzzerShown());
    EXPECT_EQ(model().buzzerText(), "Ann buzzed in!") << "the faster think time wins";
    EXPECT_TRUE(keys->isEnabled(QStringLiteral("Space")));

    // Skipping is refused while a buzz waits for judgement.
    model().skipClue();
    EXPECT_EQ(model().panel(), Panel::cluePanel) << "a buzz must be judged before the clue can go";

    // A wrong verdict clears the buzzer and reopens the clue, which disables Space again, so
    // triggering it reports false.
    ASSERT_TRUE(keys->trigger(QStringLiteral("W")));
    EXPECT_EQ(model().panel(), Panel::cluePanel) << "a wrong answer reopens buzzing";
    EXPECT_FALSE(model().buzzerShown());
    EXPECT_FALSE(keys->trigger(QStringLiteral("Space"))) << "no banner, no verdict";

    buzz(bob, 500);
    closeBuzzWindow();
    EXPECT_EQ(model().buzzerText(), "Bob buzzed in!");
    ASSERT_TRUE(keys->trigger(QStringLiteral("Space")));
    // A correct verdict adds the clue's 200 points and closes the clue.
    EXPECT_EQ(game.scores().value(bob), 200);
    EXPECT_EQ(model().panel(), Panel::boardPanel);
    EXPECT_EQ(model().progressText(), "1/12 clues answered");
}

TEST_F(JeopardyControlModelTest, ADailyDoubleWithNoFinderPlaysAsANormalClue)
{
    startJeopardy(raggedBoard(), {QStringLiteral("Ann"), QStringLiteral("Bob")});
    pickDailyDouble();
    ASSERT_EQ(model().panel(), Panel::dailyDoublePanel);
    EXPECT_EQ(model().dailyDoubleIntro(), "Rivers \u00B7 normally 300 points");
    // Option 0 is the "nobody" entry, so student options start at index 1.
    EXPECT_EQ(model().finderOptions(), QStringList({JeopardyControlModel::kNoFinder, "Ann", "Bob"}));
    EXPECT_EQ(model().finderIndex(), 0);
    EXPECT_FALSE(model().hasFinder());
    EXPECT_EQ(model().finderHint(),
              "Nobody selected \u2014 this plays as a normal clue worth 300 points, open to any buzz.");
    // Before any commit the wager defaults to the clue's own points.
    EXPECT_EQ(model().wager(), 300);

    // Without a finder no wager is stored: the clue opens at face value, with no wager and nobody
    // holding the buzzer.
    model().commitWagerAndReveal(QStringLiteral("5000")) /* the hidden field's text means nothing */;
    ASSERT_EQ(model().panel(), Panel::cluePanel);
    EXPECT_EQ(model().clueValueText(), "300 pts");
    EXPECT_FALSE(game.activeWager());
    EXPECT_FALSE(model().buzzerShown()) << "open to any buzz";
}

TEST_F(JeopardyControlModelTest, TheFindersMaximumAndTheTypedWagerKeptUntilTheEngineClampsIt)
{
    const QStringList ids = startJeopardy(raggedBoard(), {QStringLiteral("Ann"), QStringLiteral("Bob")});
    // The second student starts at 1200 so the two finders' maximum wagers differ.
    game.adjustScore(ids[1], 1200);
    pickDailyDouble();

    // Option 1 is the first student, because option 0 is "nobody".
    model().chooseFinder(1);
    EXPECT_EQ(game.dailyDoubleContenderId(), ids[0]);
    EXPECT_TRUE(model().hasFinder());
    EXPECT_EQ(model().finderHint(), "They answer alone \u2014 no buzzing.");
    // With a score of 0 the maximum falls back to the board's top tile, 500. With 1200 points the
    // finder's own score is higher and becomes the maximum.
    EXPECT_EQ(model().maxWager(), 500) << "the board's top tile for a score of 0";
    model().chooseFinder(2);
    EXPECT_EQ(model().maxWager(), 1200) << "a higher score of the finder's own";
    EXPECT_EQ(model().maxWagerText(), "max 1200");
    model().chooseFinder(0);
    EXPECT_FALSE(game.dailyDoubleContenderId());
    // An out-of-range option clears the finder in the same way option 0 does.
    model().chooseFinder(7);
    EXPECT_FALSE(game.dailyDoubleContenderId()) << "an option that isn't there chooses nobody";
    model().chooseFinder(1);

    // A Daily Double wager is stored as typed, even above the maximum, and read back in the
    // model's locale. Text that does not parse returns false and keeps the stored wager. Changing
    // finder also keeps it.
    EXPECT_TRUE(model().commitWager(QStringLiteral("5,000")));
    EXPECT_EQ(game.dailyDoubleWager(), 5000) << "stored as typed, above max";
    EXPECT_EQ(model().wagerText(), "5,000");
    EXPECT_FALSE(model().commitWager(QStringLiteral("lots")));
    EXPECT_EQ(game.dailyDoubleWager(), 5000) << "text that isn't a number leaves the wager";
    model().chooseFinder(2);
    EXPECT_EQ(game.dailyDoubleWager(), 5000) << "another finder keeps the stored wager";
    model().chooseFinder(1);

    // Only the reveal clamps the wager, here 5000 down to the first student's maximum of 500. The
    // finder then holds the buzzer without buzzing.
    model().revealDailyDouble();
    ASSERT_EQ(model().panel(), Panel::cluePanel);
    EXPECT_EQ(game.activeWager(), 500);
    EXPECT_EQ(model().clueValueText(), "Daily Double \u00B7 500 wagered");
    EXPECT_TRUE(model().buzzerShown()) << "the finder holds the buzzer from the start";
    EXPECT_EQ(model().buzzerText(), "Ann buzzed in!");
}

TEST_F(JeopardyControlModelTest, ANegativeWagerIsRevealedAtZeroAndReturnCommitsBeforeTheReveal)
{
    const QStringList ids = startJeopardy(raggedBoard(), {QStringLiteral("Ann")});
    pickDailyDouble();
    model().chooseFinder(1);
    // A negative typed wager is stored and revealed as 0.
    model().commitWagerAndReveal(QStringLiteral("-50"));
    ASSERT_EQ(model().panel(), Panel::cluePanel);
    EXPECT_EQ(game.activeWager(), 0);
    EXPECT_EQ(model().clueValueText(), "Daily Double \u00B7 0 wagered");
    // With a wager on the clue, one verdict closes it. Wrong with a 0 wager leaves the score at 0.
    model().markWrong();
    EXPECT_EQ(model().panel(), Panel::boardPanel) << "one verdict closes a clue with a wager";
    EXPECT_EQ(game.scores().value(ids[0]), 0);
}

TEST_F(JeopardyControlModelTest, PutItBackAndAFinderWhoLeftBeforeTheReveal)
{
    const QStringList ids = startJeopardy(raggedBoard(), {QStringLiteral("Ann"), QStringLiteral("Bob")});
    pickDailyDouble();
    model().chooseFinder(2);
    model().commitWager(QStringLiteral("450"));
    // Putting the Daily Double back returns the tile unanswered, and it drops the chosen finder
    // and wager.
    model().putBack();
    EXPECT_EQ(model().panel(), Panel::boardPanel);
    EXPECT_FALSE(cell(2, 0)["answered"].toBool());

    pickDailyDouble();
    EXPECT_EQ(model().wager(), 300) << "picked again: the clue's points and no finder";
    EXPECT_FALSE(model().hasFinder());

    model().chooseFinder(2);
    model().commitWager(QStringLiteral("400"));
    // The second student, the chosen finder, is removed from the session after the wager is
    // stored. settle lets the removal reach the model.
    network->kickStudent(network->approvedStudentRecords().at(1), QStringLiteral("Removed by teacher."));
    settle();
    EXPECT_TRUE(model().hasFinder()) << "still the engine's finder";
    // The engine still names that finder, but the picker has no option for them, so it shows no
    // selection.
    EXPECT_EQ(model().finderIndex(), -1) << "the picker shows nobody it could offer";
    // The reveal uses the stored 400. Since the finder is gone, nobody is given the buzzer.
    model().revealDailyDouble();
    ASSERT_EQ(model().panel(), Panel::cluePanel);
    EXPECT_EQ(game.activeWager(), 400);
    EXPECT_FALSE(model().buzzerShown()) << "nobody holds the buzzer: the clue waits for a buzz";
    Q_UNUSED(ids);
}

TEST_F(JeopardyControlModelTest, TheFinalRoundFromWagersToAppliedScores)
{
    const QStringList ids =
        startJeopardy(raggedBoard(), {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")}, 30);
    const QString ann = ids[0], bob = ids[1], cid = ids[2];
    // Scores of 300, 0 and -100 cover a positive, a zero and a negative contender.
    game.adjustScore(ann, 300);
    game.adjustScore(cid, -100);
    skipToFinalRound();
    ASSERT_EQ(model().panel(), Panel::finalRoundPanel);
    EXPECT_EQ(model().progressText(), "Final Jeopardy");
    EXPECT_TRUE(model().progressIsFinal());
    EXPECT_EQ(model().finalStage(), JeopardyControlModel::FinalStage::wageringStage);
    EXPECT_EQ(model().finalCategory(), "Oceans");
    ASSERT_EQ(model().finalRows()->rowCount(), 3);
    EXPECT_EQ(finalRow(0).scoreText, "300 points");
    EXPECT_EQ(finalRow(0).maxText, "of 300");
    EXPECT_EQ(finalRow(2).scoreText, "-100 points");
    // A negative score caps the wager at 0.
    EXPECT_EQ(finalRow(2).maxText, "of 0");
    EXPECT_EQ(finalRow(0).wagerLabel, "Wager for Ann");

    QSignalSpy resets(model().finalRows(), &QAbstractItemModel::modelReset);
    // Student wagers are clamped to the contender's score on arrival, so 50 from a score of 0 is
    // stored as 0.
    sendFinalWager(ann, 250);
    EXPECT_EQ(finalRow(0).wagerText, "250") << "a student's wager shows as it arrives";
    sendFinalWager(bob, 50);
    EXPECT_EQ(finalRow(1).wager, 0) << "Bob's score of 0 caps the wager";
    // Unlike the Daily Double, a teacher's final wager is clamped when stored: 5000 becomes 300
    // and -50 becomes 0. Text that does not parse returns false. Row 3 has no contender, so it is
    // refused.
    EXPECT_TRUE(model().commitFinalWager(0, QStringLiteral("5,000")));
    EXPECT_EQ(finalRow(0).wager, 300) << "5000 stored as the contender's score";
    EXPECT_TRUE(model().commitFinalWager(0, QStringLiteral("-50")));
    EXPECT_EQ(finalRow(0).wager, 0);
    EXPECT_FALSE(model().commitFinalWager(0, QStringLiteral("a lot")));
    EXPECT_TRUE(model().commitFinalWager(2, QStringLiteral("80")));
    EXPECT_EQ(finalRow(2).wager, 0) << "a contender below 0 can only wager 0";
    EXPECT_FALSE(model().commitFinalWager(3, QStringLiteral("80"))) << "only rows of the engine's contenders";
    model().commitFinalWager(0, QStringLiteral("200"));
    // Values change without resetting the row model, so a view's delegates and its teacher's
    // typing survive them.
    EXPECT_EQ(resets.count(), 0) << "stored values update the rows in place";

    model().showFinalClue();
    EXPECT_EQ(model().finalStage(), JeopardyControlModel::FinalStage::clueStage);
    EXPECT_EQ(model().finalClue(), "The deepest trench on Earth");
    // After the clue is shown, wagers are fixed and commits are ignored.
    model().commitFinalWager(0, QStringLiteral("100"));
    EXPECT_EQ(finalRow(0).wager, 200) << "a stale commit after the clue changes nothing";
    sendFinalAnswer(ann, QStringLiteral("Mariana"));
    sendFinalAnswer(bob, QString());
    // The clue stage ends by itself once its time runs out.
    scheduler.advance(std::chrono::seconds(31));
    ASSERT_EQ(model().finalStage(), JeopardyControlModel::FinalStage::judgingStage) << "the clock moves on by itself";
    EXPECT_EQ(finalRow(0).answerLine, "\u201CMariana\u201D");
    EXPECT_EQ(finalRow(1).answerKind, FinalRoundRow::AnswerKind::blank);
    EXPECT_EQ(finalRow(2).answerLine, "no answer submitted");
    EXPECT_EQ(finalRow(0).wageredText, "wagered 200");
    // With no verdict yet the preview is a dash.
    EXPECT_EQ(finalRow(0).previewText, "\u2014");

    EXPECT_FALSE(model().canFinishFinalRound());
    EXPECT_EQ(model().finishHelp(), "Mark everyone first");
    // Finishing stays disabled until every row has a verdict. Right for the first row previews 300
    // + 200 = 500, and changing it to wrong previews 300 - 200 = 100.
    model().judgeFinal(0, true);
    model().judgeFinal(1, false);
    EXPECT_FALSE(model().canFinishFinalRound());
    EXPECT_EQ(finalRow(0).previewText, "300 \u2192 500");
    model().judgeFinal(2, true);
    EXPECT_TRUE(model().canFinishFinalRound());
    model().judgeFinal(0, false);
    EXPECT_TRUE(model().canFinishFinalRound()) << "changing a verdict keeps it enabled";
    EXPECT_EQ(finalRow(0).verdict, Verdict::wrong);
    EXPECT_EQ(finalRow(0).previewText, "300 \u2192 100");
    EXPECT_EQ(model().finishHelp(), "Scores every wager and ends the game");

    // Results: 100 for the first student, and unchanged 0 and -100 for the two who wagered 0. The
    // second finish call finds the game over and changes nothing.
    model().finishFinalRound();
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_EQ(game.scores().value(ann), 100);
    EXPECT_EQ(game.scores().value(bob), 0);
    EXPECT_EQ(game.scores().value(cid), -100);
    model().finishFinalRound();
    EXPECT_EQ(game.scores().value(ann), 100) << "applied once";
}

// A clue worth 9000000000000000000 won, then the same final wager judged right: the row previews the clamped score and
// the round applies it, as the engine clamps it.
TEST_F(JeopardyControlModelTest, AHugeFinalWagerJudgedRightPreviewsTheClampedScore)
{
    JeopardyBoard board = raggedBoard();
    // Raising the first clue's points to 9e18 lets the score reach 9e18 through normal play.
    board.categories[0].clues[0].points = 9000000000000000000;
    const QStringList ids = startJeopardy(board, {QStringLiteral("Ann")}, 30);
    // The clue is played on the engine directly. A buzz with no think time is judged once the buzz
    // window has passed.
    game.pickClue(0, 0);
    game.receiveBuzz(ids[0], std::nullopt);
    scheduler.advance(GameManager::kBuzzWindow);
    game.judgeBuzz(true);
    settle();
    ASSERT_EQ(game.scores().value(ids[0]), 9000000000000000000);
    skipToFinalRound();
    // The wager equals the score, so the clamp to the contender's score leaves it whole.
    sendFinalWager(ids[0], 9000000000000000000);
    ASSERT_EQ(finalRow(0).wager, 9000000000000000000);
    model().showFinalClue();
    scheduler.advance(std::chrono::seconds(31));
    ASSERT_EQ(model().finalStage(), JeopardyControlModel::FinalStage::judgingStage);
    // Right would overflow and previews qint64's maximum, while wrong gives exactly 0. The round
    // applies the same clamped maximum.
    model().judgeFinal(0, true);
    EXPECT_EQ(finalRow(0).previewText, "9000000000000000000 \u2192 9223372036854775807");
    model().judgeFinal(0, false);
    EXPECT_EQ(finalRow(0).previewText, "9000000000000000000 \u2192 0");
    model().judgeFinal(0, true);
    model().finishFinalRound();
    EXPECT_EQ(game.scores().value(ids[0]), std::numeric_limits<qint64>::max());
}

TEST_F(JeopardyControlModelTest, SkippingTheRoundWhileJudgingChangesNoScore)
{
    const QStringList ids = startJeopardy(raggedBoard(), {QStringLiteral("Ann")});
    game.adjustScore(ids[0], 400);
    skipToFinalRound();
    // The round is taken through every stage with a verdict recorded, then skipped. Skipping ends
    // the game without applying any wager.
    model().commitFinalWager(0, QStringLiteral("400"));
    model().showFinalClue();
    model().showFinalAnswer();
    model().judgeFinal(0, true);
    model().skipFinalRound();
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_EQ(game.scores().value(ids[0]), 400);
}

TEST_F(JeopardyControlModelTest, MuteAndEndGame)
{
    startJeopardy(raggedBoard(), {QStringLiteral("Ann")});
    EXPECT_EQ(model().muteIcon(), "speaker.wave.2");
    EXPECT_EQ(model().muteLabel(), "Mute sound");
    // The icon and label follow the mute state even when it changes outside the model.
    network->toggleMute();
    EXPECT_EQ(model().muteIcon(), "speaker.slash") << "also when muted from the menu";
    EXPECT_EQ(model().muteLabel(), "Unmute sound");
    model().toggleMute();
    EXPECT_FALSE(network->isMuted());

    // Requesting the end only raises the confirmation. Closing it leaves the game running, and
    // confirming ends it and hides the dialog.
    model().requestEndGame();
    EXPECT_TRUE(model().showEndGameConfirm());
    model().closeEndGame();
    EXPECT_EQ(game.state(), GameState::betweenQuestions) << "Cancel changes nothing";
    model().requestEndGame();
    model().confirmEndGame();
    EXPECT_FALSE(model().showEndGameConfirm());
    EXPECT_EQ(game.state(), GameState::gameOver);
}

} // namespace
} // namespace tallyhoop::test
