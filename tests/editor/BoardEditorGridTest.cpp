/*
 * Tests the board editor model's grid and inspector. Cases cover the board summary, column drag
 * and move, short columns and missing tiles, adding rows and the value each new row gets, parsing
 * typed row points, the add-category form and its six-column limit, the Daily Double, tile and
 * column labels, each inspector pane, row levelling, and export or print failures. Every test
 * builds its board with the fixture's writtenBoard or JeopardyBoard::make and opens a fresh editor
 * on it.
 */
#include "BoardEditorFixture.h"
#include "LibraryTestSupport.h"
#include "ScriptedSavePanel.h"

#include "model/StrictJson.h"

#include <QFile>
#include <QLocale>

namespace tallyhoop::test {
namespace {

using json::uuidText;

class BoardEditorGridTest : public BoardEditorFixture
{
protected:
    // US English makes typed and shown points use comma grouping, as in "1,500". The destructor
    // restores the C locale so later tests see the default.
    BoardEditorGridTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~BoardEditorGridTest() override { QLocale::setDefault(QLocale::c()); }

    QStringList columnNames() const
    {
        QStringList names;
        for (const JeopardyCategory& category : editor->board().categories)
            names.append(category.name);
        return names;
    }
    QList<qsizetype> columnLengths() const
    {
        QList<qsizetype> lengths;
        for (const JeopardyCategory& category : editor->board().categories)
            lengths.append(category.clues.size());
        return lengths;
    }
    QString columnId(int index) const { return uuidText(editor->board().categories.at(index).id); }
    QString clueId(int column, int row) const { return uuidText(editor->board().clue(column, row)->id); }
    // Columns of 5, 3 and 5 clues.
    JeopardyBoard unevenBoard() const
    {
        // Rivers keeps 3 clues, so rows 3 and 4 are missing in that column.
        JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
        board.categories[1].clues.resize(3);
        return board;
    }
};

TEST_F(BoardEditorGridTest, TheSummaryCountsColumnsCluesAndBlanks)
{
    // A clue with empty text and a whitespace-only answer counts as blank, as does one with both
    // empty, which gives "2 blank". A clue with only a picture does not count as blank.
    JeopardyBoard twoBlank = writtenBoard({"History"});
    twoBlank.categories[0].clues[1].text.clear();
    twoBlank.categories[0].clues[1].answer = "  \n";
    twoBlank.categories[0].clues[3].text.clear();
    twoBlank.categories[0].clues[3].answer.clear();
    JeopardyBoard pictureOnly = writtenBoard({"History"}, 1);
    pictureOnly.categories[0].clues[0] = JeopardyClue::blank(100);
    pictureOnly.categories[0].clues[0].imagePath = "images/map.png";
    struct Case
    {
        JeopardyBoard board;
        QString summary;
    };
    for (const Case& c :
         {Case{writtenBoard({"A", "B", "C", "D", "E", "F"}), "6 categories · 30 clues"},
          Case{twoBlank, "1 category · 5 clues · 2 blank"},
          Case{JeopardyBoard::make("Empty", {}), "0 categories · 0 clues"}, Case{pictureOnly, "1 category · 1 clues"}})
        EXPECT_EQ(BoardEditorModel::summaryFor(c.board), c.summary);
}

TEST_F(BoardEditorGridTest, ADroppedHeaderMovesItsColumnToTheTarget)
{
    struct Case
    {
        int from;
        int to;
        QStringList after;
        bool accepted;
    };
    // The target is the column's index after the move: moving column 0 to 3 puts A last. Dropping
    // a column on its own place is refused and leaves the board clean.
    for (const Case& c : {Case{0, 3, {"A2", "C", "D", "A"}, true}, Case{3, 0, {"D", "A", "A2", "C"}, true},
                          Case{1, 1, {"A", "A2", "C", "D"}, false}}) {
        BoardEditorModel& model = open(writtenBoard({"A", "A2", "C", "D"}));
        EXPECT_EQ(model.dropCategoryText(columnId(c.from), c.to), c.accepted);
        EXPECT_EQ(columnNames(), c.after);
        EXPECT_EQ(model.isDirty(), c.accepted);
    }

    BoardEditorModel& model = open(writtenBoard({"A", "B"}));
    // Refused: a name that is not an id, an unknown id with braces, an unknown id without them,
    // and an empty list (from the null string).
    for (const QString& text :
         {QString("History"), "{" + uuidText(QUuid::createUuid()) + "}", uuidText(QUuid::createUuid()), QString()})
        EXPECT_EQ(model.dropOnCategory(text.isNull() ? QStringList() : QStringList{text}, 1),
                  BoardEditorModel::DropResult::refused)
            << text.toStdString();
    // Only the first dropped string counts.
    EXPECT_EQ(model.dropOnCategory({"History", columnId(0)}, 1), BoardEditorModel::DropResult::refused);
    // The first string is a real column id, so A moves to index 1.
    EXPECT_EQ(model.dropOnCategory({columnId(0), "History"}, 1), BoardEditorModel::DropResult::accepted);
    EXPECT_EQ(columnNames(), QStringList({"B", "A"}));
    // Indices outside the column range change nothing.
    model.moveCategory(0, 2);
    model.moveCategory(-1, 0);
    EXPECT_EQ(columnNames(), QStringList({"B", "A"}));
}

TEST_F(BoardEditorGridTest, ShortColumnsShowMissingTilesAndTakeRowValuesOnlyWhereTheyReach)
{
    BoardEditorModel& model = open(unevenBoard());
    // The row count follows the longest column, 5.
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_FALSE(model.cellAt(1, 3)["exists"].toBool());
    // The label uses a 1-based row, so tile index 3 is "row 4"; the object name keeps the 0-based
    // indices.
    EXPECT_EQ(model.cellAt(1, 3)["accessibleName"].toString(), "Missing tile in Rivers, row 4");
    EXPECT_EQ(model.cellAt(1, 3)["objectName"].toString(), "boardEditor.cell.1.3");
    EXPECT_TRUE(model.cellAt(1, 2)["exists"].toBool());

    // Setting row 3 changes only the columns that have a row 3; Rivers does not grow.
    EXPECT_TRUE(model.commitRowPoints(3, "300"));
    EXPECT_EQ(model.board().clue(0, 3)->points, 300);
    EXPECT_EQ(model.board().clue(2, 3)->points, 300);
    EXPECT_EQ(columnLengths(), QList<qsizetype>({5, 3, 5}));

    // A row is appended to every column, so Rivers's new clue is its index 3. It is worth 600, one
    // step above the largest value, 500.
    model.addRow();
    EXPECT_EQ(columnLengths(), QList<qsizetype>({6, 4, 6}));
    EXPECT_EQ(model.board().clue(1, 3)->points, 600);
    // Deleting index 5 and then index 4 shortens A and C from 6 to 4. Rivers, with 4 clues, has
    // neither row.
    model.deleteRow(5);
    model.deleteRow(4);
    EXPECT_EQ(columnLengths(), QList<qsizetype>({4, 4, 4}));

    model.squareUpBoard();
    EXPECT_EQ(columnLengths(), QList<qsizetype>({4, 4, 4}));
}

TEST_F(BoardEditorGridTest, AddRowGoesOneStepAboveTheLargestValueAndSaturates)
{
    struct Case
    {
        qint64 largest; // 0: a board without clues
        qint64 added;
    };
    // Expected values: 500 gives 600; no clues gives 100; -50 also gives 100; the qint64 maximum,
    // or 10 below it, gives the maximum instead of overflowing.
    for (const Case& c : {Case{500, 600}, Case{0, 100}, Case{-50, 100},
                          Case{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
                          Case{std::numeric_limits<qint64>::max() - 10, std::numeric_limits<qint64>::max()}}) {
        JeopardyBoard board = JeopardyBoard::make("Quiz", {"A", "B"});
        // Clamping every clue to the chosen value and then setting the first clue of column A to
        // it makes that value the board's largest.
        if (c.largest == 0)
            for (JeopardyCategory& category : board.categories)
                category.clues.clear();
        else
            for (JeopardyCategory& category : board.categories)
                for (JeopardyClue& clue : category.clues)
                    clue.points = std::min<qint64>(clue.points, c.largest);
        board.categories[0].clues.isEmpty() ? void() : void(board.categories[0].clues[0].points = c.largest);
        BoardEditorModel& model = open(board);
        model.addRow();
        // Reads column B, so the check also shows that the row was added to a column that did not
        // hold the largest value.
        EXPECT_EQ(model.board().categories[1].clues.constLast().points, c.added) << c.largest;
    }
}

TEST_F(BoardEditorGridTest, TheRowFieldReadsAndCommitsWholeNumbersInTheTeachersFormat)
{
    // Row 1 is worth 100, 100 and 200, so it is uneven, and its field shows "100".
    JeopardyBoard board = writtenBoard({"A", "B", "C"});
    board.categories[2].clues[1].points = 200;
    board.categories[0].clues[1].points = 100;
    board.categories[1].clues[1].points = 100;
    BoardEditorModel& model = open(board);
    EXPECT_TRUE(model.rowIsUneven(1));
    EXPECT_EQ(model.rowPointsText(1), "100");

    struct Case
    {
        QString typed;
        bool accepted;
        qint64 points;
    };
    // Accepted inputs include grouped digits, surrounding spaces, a negative number and the qint64
    // maximum. Each refused input that follows (one past the maximum, a decimal, a word, empty
    // text) returns false and leaves every column at the maximum from the accepted case before it.
    for (const Case& c : {Case{"250", true, 250}, Case{"1,500", true, 1500}, Case{" -20 ", true, -20},
                          Case{"9,223,372,036,854,775,807", true, std::numeric_limits<qint64>::max()},
                          Case{"9223372036854775808", false, std::numeric_limits<qint64>::max()},
                          Case{"12.5", false, std::numeric_limits<qint64>::max()},
                          Case{"lots", false, std::numeric_limits<qint64>::max()},
                          Case{"", false, std::numeric_limits<qint64>::max()}}) {
        EXPECT_EQ(model.commitRowPoints(1, c.typed), c.accepted) << c.typed.toStdString();
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(model.board().clue(column, 1)->points, c.points) << c.typed.toStdString();
    }
    EXPECT_FALSE(model.rowIsUneven(1));
    // The shown text uses the locale's grouping.
    EXPECT_EQ(model.rowPointsText(1), "9,223,372,036,854,775,807");

    // A board whose columns are empty: one line of missing tiles, worth 0, whose delete changes nothing.
    JeopardyBoard empty = JeopardyBoard::make("Quiz", {"A", "B"});
    for (JeopardyCategory& category : empty.categories)
        category.clues.clear();
    BoardEditorModel& hollow = open(empty);
    EXPECT_EQ(hollow.rowCount(), 1);
    EXPECT_EQ(hollow.rowPointsText(0), "0");
    hollow.deleteRow(0);
    EXPECT_FALSE(hollow.isDirty());
    EXPECT_FALSE(hollow.hasUndo());
    hollow.squareUpBoard();
    EXPECT_EQ(columnLengths(), QList<qsizetype>({1, 1}));
}

TEST_F(BoardEditorGridTest, TheAddCategoryFormTrimsTheNameAndStopsAtSixColumns)
{
    BoardEditorModel& model = open(writtenBoard({"A", "B", "C", "D", "E"}));
    model.setAddingCategory(true);
    // Whitespace-only names cannot be committed, and committing one adds no column.
    model.setNewCategoryName(" \t ");
    EXPECT_FALSE(model.canCommitNewCategory());
    model.commitNewCategory();
    EXPECT_EQ(model.categoryCount(), 5);

    // The name is trimmed. The sixth column gets as many clues as the board has rows (5), the form
    // closes and clears, the new header is selected, and "+ Add Category" disappears. No undo
    // entry is recorded.
    model.setNewCategoryName("  Volcanoes\t");
    EXPECT_TRUE(model.canCommitNewCategory());
    model.commitNewCategory();
    EXPECT_EQ(columnNames().constLast(), "Volcanoes");
    EXPECT_EQ(model.board().categories.constLast().clues.size(), 5);
    EXPECT_FALSE(model.addingCategory());
    EXPECT_TRUE(model.newCategoryName().isEmpty());
    EXPECT_EQ(model.selectionKey(), "category:" + columnId(5));
    EXPECT_FALSE(model.showsAddCategoryTile());
    EXPECT_FALSE(model.hasUndo());

    // At six columns the commit is refused, and the form stays open with its name kept until
    // cancelled.
    model.setAddingCategory(true);
    model.setNewCategoryName("Seventh");
    model.commitNewCategory();
    EXPECT_EQ(model.categoryCount(), 6);
    EXPECT_TRUE(model.addingCategory());
    EXPECT_EQ(model.newCategoryName(), "Seventh");
    model.cancelNewCategory();
    EXPECT_FALSE(model.addingCategory());
    EXPECT_TRUE(model.newCategoryName().isEmpty());

    // The empty board starts with five rows.
    BoardEditorModel& empty = open(JeopardyBoard::make("Quiz", {}));
    EXPECT_TRUE(empty.selectionKey().isEmpty());
    empty.setNewCategoryName("History");
    empty.commitNewCategory();
    EXPECT_EQ(empty.board().categories.at(0).clues.size(), 5);
}

TEST_F(BoardEditorGridTest, TheDailyDoubleMovesAndClears)
{
    JeopardyBoard board = writtenBoard({"A", "B"});
    board.categories[0].clues[0].isDailyDouble = true;
    board.categories[1].clues[0].isDailyDouble = true;
    BoardEditorModel& model = open(board);
    // The board starts with two Daily Doubles; toggling one clears both. Toggling (1, 2) and then
    // setting (0, 4) leaves only (0, 4) marked. None of these changes records an undo entry.
    model.toggleDailyDouble(clueId(0, 0)); // "Remove Daily Double" clears both
    EXPECT_TRUE(model.board().dailyDoublePositions().isEmpty());
    model.toggleDailyDouble(clueId(1, 2));
    model.setClueDailyDouble(clueId(0, 4), true);
    EXPECT_EQ(model.board().dailyDoublePositions(), QList<BoardPosition>({{0, 4}}));
    EXPECT_EQ(model.tileAccessibilityLabel(0, 4), "A, 500 points, A clue 5, Daily Double");
    model.setClueDailyDouble(clueId(0, 4), false);
    EXPECT_TRUE(model.board().dailyDoublePositions().isEmpty());
    EXPECT_FALSE(model.hasUndo());
}

TEST_F(BoardEditorGridTest, TilesNameTheirColumnPointsAndText)
{
    // Row 2 has only a picture and row 3 only an answer; neither counts as blank, and row 3 shows
    // no text.
    JeopardyBoard board = JeopardyBoard::make("Quiz", {"History"});
    board.categories[0].clues[2].imagePath = "images/map.png";
    board.categories[0].clues[3].answer = "Only an answer";
    BoardEditorModel& model = open(board);
    EXPECT_EQ(model.tileAccessibilityLabel(0, 1), "History, 200 points, empty");
    const QVariantMap picture = model.cellAt(0, 2);
    EXPECT_FALSE(picture["blank"].toBool());
    EXPECT_TRUE(picture["hasImage"].toBool());
    EXPECT_FALSE(model.cellAt(0, 3)["blank"].toBool());
    EXPECT_TRUE(model.cellAt(0, 3)["text"].toString().isEmpty());
    EXPECT_TRUE(model.cellAt(0, 0)["selected"].toBool());
    EXPECT_EQ(model.columnAt(0)["accessibleName"].toString(), "Column 1, History");

    // A name containing "%1" and "%2" appears verbatim in the labels, with no placeholder filled
    // in.
    model.setCategoryName(columnId(0), "Up 10%1 or %2");
    EXPECT_EQ(model.tileAccessibilityLabel(0, 1), "Up 10%1 or %2, 200 points, empty");
    EXPECT_EQ(model.columnAt(0)["accessibleName"].toString(), "Column 1, Up 10%1 or %2");

    // Clearing a picture-only clue removes the picture and can be undone.
    model.select(QStringLiteral("clue:") + clueId(0, 2));
    // Clearing a picture-only clue removes the picture, leaves nothing to clear and keeps the tile
    // selected. Unlike the Daily Double changes above, it can be undone.
    EXPECT_TRUE(model.pane()["canClear"].toBool());
    model.clearClue(clueId(0, 2));
    EXPECT_FALSE(model.board().clue(0, 2)->imagePath);
    EXPECT_FALSE(model.pane()["canClear"].toBool());
    EXPECT_EQ(model.selectionKey(), "clue:" + clueId(0, 2));
    model.applyUndo();
    EXPECT_EQ(model.board().clue(0, 2)->imagePath, "images/map.png");
}

TEST_F(BoardEditorGridTest, EachInspectorPaneShowsItsItem)
{
    // The second column has an empty name and is shown as "Untitled". Row 1 is worth 200, 200 and
    // 250, so the row note reports different amounts.
    JeopardyBoard board = writtenBoard({"History", "", "Cities"});
    board.categories[2].clues[1].points = 250;
    BoardEditorModel& model = open(board);

    model.select(QStringLiteral("clue:") + clueId(0, 2));
    QVariantMap pane = model.pane();
    EXPECT_EQ(pane["kind"], "clue");
    EXPECT_EQ(pane["header"], "History");
    EXPECT_EQ(pane["points"], "· 300");
    EXPECT_EQ(pane["rowNote"], "Row 3 is worth 300 in every column. Change it in the grid's left column.");
    EXPECT_EQ(pane["clearLabel"], "Clear the 300 point clue");
    model.select(QStringLiteral("clue:") + clueId(1, 1));
    EXPECT_EQ(model.pane()["header"], "Untitled");
    EXPECT_EQ(model.pane()["rowNote"],
              "Row 2 is worth different amounts in every column. Change it in the grid's left column.");

    struct MoveCase
    {
        int column;
        bool left;
        bool right;
    };
    // The first column cannot move left and the last cannot move right.
    for (const MoveCase& c : {MoveCase{0, false, true}, MoveCase{1, true, true}, MoveCase{2, true, false}}) {
        model.select(QStringLiteral("category:") + columnId(c.column));
        EXPECT_EQ(model.pane()["title"], QStringLiteral("Column %1").arg(c.column + 1));
        EXPECT_EQ(model.pane()["canMoveLeft"].toBool(), c.left);
        EXPECT_EQ(model.pane()["canMoveRight"].toBool(), c.right);
    }
    model.select(QStringLiteral("category:") + columnId(0));
    // The moved column stays selected, and its title follows its new position, "Column 2".
    model.moveCategory(0, 1);
    EXPECT_EQ(model.pane()["title"], "Column 2");
    EXPECT_EQ(model.pane()["moveLeftLabel"], "Move History column left");

    // Selecting "final" without a final round shows the "empty" pane. After adding one it shows
    // "final", with placeholder category text until a category is set.
    model.select(QStringLiteral("final"));
    EXPECT_EQ(model.pane()["kind"], "empty");
    model.addFinalRound();
    EXPECT_EQ(model.pane()["kind"], "final");
    EXPECT_EQ(model.finalTileCategory(), "No category yet");
    model.setFinalCategory("Oceans");
    EXPECT_EQ(model.finalTileCategory(), "Oceans");

    // An unknown clue id and an empty selection both show the "none" pane.
    model.select(QStringLiteral("clue:") + uuidText(QUuid::createUuid()));
    EXPECT_EQ(model.pane()["kind"], "none");
    model.select(QString());
    EXPECT_EQ(model.pane()["kind"], "none");

    // One column: neither move.
    BoardEditorModel& single = open(writtenBoard({"Solo"}));
    single.select(QStringLiteral("category:") + columnId(0));
    EXPECT_FALSE(single.pane()["canMoveLeft"].toBool());
    EXPECT_FALSE(single.pane()["canMoveRight"].toBool());
}

TEST_F(BoardEditorGridTest, LevellingARowLeavesShorterColumnsAlone)
{
    JeopardyBoard board = unevenBoard();
    board.categories[0].clues[4].points = 900;
    BoardEditorModel& model = open(board);
    // Levelling from column A's 900 sets C's row 4 to 900, leaves Rivers (no row 4) unlengthened
    // and records no undo entry.
    model.levelRowPoints(clueId(0, 4));
    EXPECT_EQ(model.board().clue(2, 4)->points, 900);
    EXPECT_EQ(columnLengths(), QList<qsizetype>({5, 3, 5}));
    EXPECT_FALSE(model.hasUndo());
}

TEST_F(BoardEditorGridTest, AFailedExportShowsItsOwnAlertAndLeavesTheSaveStatusAlone)
{
    BoardEditorModel& model = open(writtenBoard({"History"}));
    // The scripted panel refuses the export. The export error is set apart from the save state,
    // which stays "Saved" with no save error.
    ScriptedSavePanel panel;
    panel.refusal = FileError::writeFailed(QStringLiteral("remote:/board.csv"), QStringLiteral("not a local file"));
    model.setSavePanel(&panel);
    model.exportBoard(0);
    EXPECT_FALSE(model.exportError().isEmpty());
    EXPECT_FALSE(model.hasSaveError());
    EXPECT_EQ(model.saveStatusText(), "Saved");
    model.clearExportError();
    EXPECT_TRUE(model.exportError().isEmpty());

    // Printing finishes later, so the test waits for the panel to confirm before checking that the
    // PDF was written.
    panel.refusal.reset();
    panel.path = libraryPath("clues.pdf");
    model.printBoard(0);
    EXPECT_EQ(panel.lastRequest().prompt, "Save PDF");
    ASSERT_TRUE(settleUntil([&] { return !panel.confirmed.isEmpty(); }));
    EXPECT_TRUE(model.exportError().isEmpty());
    EXPECT_GT(QFile(libraryPath("clues.pdf")).size(), 0);

    // A path in a folder that does not exist fails later, which sets the export error but leaves
    // the board's save state unchanged.
    panel.path = libraryPath("no-such-folder/clues.pdf");
    model.printBoard(1);
    ASSERT_TRUE(settleUntil([&] { return !model.exportError().isEmpty(); }));
    EXPECT_FALSE(model.hasSaveError());
    EXPECT_FALSE(model.isDirty());
}

} // namespace
} // namespace tallyhoop::test
