/*
 * Checks the editor's single undo step, which always holds only the latest destructive edit:
 * column, row, clue and final-round removals. The tests look at the confirmation asked before a
 * column with written clues is deleted, the messages that name each loss, and where an undone item
 * goes back after the grid has changed. They also check what is selected afterwards. Typing and
 * non-destructive edits leave the pending step as it is.
 */
#include "BoardEditorFixture.h"

#include "model/StrictJson.h"

namespace tallyhoop::test {
namespace {

using json::uuidText;

class BoardEditorUndoTest : public BoardEditorFixture
{
protected:
    // Column names in their current order, so deletions and restores can be compared as one list.
    QStringList columnNames() const
    {
        QStringList names;
        for (const JeopardyCategory& category : editor->board().categories)
            names.append(category.name);
        return names;
    }
    QString columnId(int index) const { return uuidText(editor->board().categories.at(index).id); }
    // Reads by grid position, so the id follows whichever clue now sits there.
    QString clueId(int column, int row) const { return uuidText(editor->board().clue(column, row)->id); }
};

TEST_F(BoardEditorUndoTest, DeletingAWrittenColumnAsksFirstAndUndoPutsItBackSelected)
{
    struct Case
    {
        int written;
        QString message;
    };
    // The two cases cover the singular and plural wording of the count of written clues.
    for (const Case& c : {Case{1, "“History” has 1 clue written in it. You can undo this straight afterwards."},
                          Case{2, "“History” has 2 clues written in it. You can undo this straight afterwards."}}) {
        JeopardyBoard board = JeopardyBoard::make("Quiz", {"Rivers", "History", "Cities"});
        for (int r = 0; r < c.written; ++r)
            board.categories[1].clues[r].text = "Written";
        BoardEditorModel& model = open(board);

        model.requestDeleteCategory(columnId(1));
        EXPECT_EQ(model.confirmDeleteMessage(), c.message);
        // Asking to delete only opens the confirmation; the column stays until confirmDelete.
        EXPECT_EQ(model.categoryCount(), 3);
        model.confirmDelete();
        EXPECT_FALSE(model.hasConfirmDelete());
        EXPECT_EQ(columnNames(), QStringList({"Rivers", "Cities"}));
        EXPECT_EQ(model.undoMessage(), "“History” column deleted.");
        EXPECT_TRUE(model.selectionKey().isEmpty());

        model.applyUndo();
        EXPECT_EQ(columnNames(), QStringList({"Rivers", "History", "Cities"}));
        // The restored column is selected at its old index 1, and using the undo uses it up.
        EXPECT_EQ(model.selectionKey(), "category:" + columnId(1));
        EXPECT_FALSE(model.hasUndo());
    }
}

TEST_F(BoardEditorUndoTest, ABlankColumnGoesAtOnceAndAnUnnamedOneIsCalledUntitled)
{
    JeopardyBoard board = JeopardyBoard::make("Quiz", {"", "Rivers"});
    // Column 1 has a picture but no text, used for the second request below.
    board.categories[1].clues[0].imagePath = "images/only-a-picture.png";
    BoardEditorModel& model = open(board);
    model.requestDeleteCategory(columnId(0));
    EXPECT_FALSE(model.hasConfirmDelete());
    EXPECT_EQ(model.undoMessage(), "“Untitled” column deleted.");

    // A picture alone counts as written.
    model.requestDeleteCategory(columnId(0));
    EXPECT_EQ(model.confirmDeleteMessage(),
              "“Rivers” has 1 clue written in it. You can undo this straight afterwards.");
    // Cancelling keeps "Rivers", the one column left after the blank one was deleted.
    model.cancelDelete();
    EXPECT_EQ(model.categoryCount(), 1);
}

TEST_F(BoardEditorUndoTest, AColumnNameHoldingPlaceholdersIsShownAsTyped)
{
    // Each name is filled into a text that has placeholders of its own after the name's.
    for (const QString& name : {QStringLiteral("Sci%2"), QStringLiteral("%1 and %2"), QStringLiteral("100%3")}) {
        JeopardyBoard board = JeopardyBoard::make("Quiz", {name, "Rivers"});
        board.categories[0].clues[0].text = "Written";
        BoardEditorModel& model = open(board);

        model.requestDeleteCategory(columnId(0));
        EXPECT_EQ(model.confirmDeleteMessage(),
                  "“" + name + "” has 1 clue written in it. You can undo this straight afterwards.");
    }
}

TEST_F(BoardEditorUndoTest, EachDestructiveEditNamesItsLossAndTheLatestReplacesTheOneBefore)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), "Oceans", "Deepest", "Pacific", std::nullopt};
    BoardEditorModel& model = open(board);

    model.deleteRow(2);
    // Row messages count from 1, so deleting index 2 reads "Row 3".
    EXPECT_EQ(model.undoMessage(), "Row 3 deleted.");
    model.clearClue(clueId(0, 0));
    EXPECT_EQ(model.undoMessage(), "Clue cleared.");
    model.removeFinalRound();
    EXPECT_EQ(model.undoMessage(), "Final Jeopardy removed.");
    // deleteCategory deletes at once, with no confirmation step.
    model.deleteCategory(columnId(2));
    EXPECT_EQ(model.undoMessage(), "“Cities” column deleted.");

    // Typing and other edits leave it alone; only the last loss comes back.
    model.setClueText(clueId(0, 1), "Still typing");
    model.addRow();
    EXPECT_EQ(model.undoMessage(), "“Cities” column deleted.");
    // Only the column comes back. The final round stays removed and the cleared clue stays empty.
    model.applyUndo();
    EXPECT_EQ(columnNames(), QStringList({"History", "Rivers", "Cities"}));
    EXPECT_FALSE(model.board().finalRound);
    EXPECT_TRUE(model.board().clue(0, 0)->text.isEmpty());

    model.clearClue(clueId(1, 0));
    // Dismissing drops the step without restoring anything.
    model.dismissUndo();
    EXPECT_FALSE(model.hasUndo());
    EXPECT_TRUE(model.board().clue(1, 0)->text.isEmpty());
}

TEST_F(BoardEditorUndoTest, DeletingThreeColumnsRestoresOnlyTheLastAtItsOldPlace)
{
    BoardEditorModel& model = open(writtenBoard({"A", "B", "C", "D", "E", "F"}));
    model.deleteCategory(columnId(2));
    model.deleteCategory(columnId(0));
    // Traced: deleting C leaves A B D E F, deleting A leaves B D E F, and deleting index 3 removes
    // F.
    model.deleteCategory(columnId(3));
    EXPECT_EQ(columnNames(), QStringList({"B", "D", "E"}));
    model.applyUndo();
    // F goes back at index 3, its place when it was deleted.
    EXPECT_EQ(columnNames(), QStringList({"B", "D", "E", "F"}));
    EXPECT_EQ(model.selectionKey(), "category:" + columnId(3));
}

TEST_F(BoardEditorUndoTest, ARowUndoneAfterColumnsMovedGoesBackByColumnPosition)
{
    BoardEditorModel& model = open(writtenBoard({"A", "B", "C"}, 3));
    model.deleteRow(1);
    // Moves column A to the end, giving B, C, A.
    EXPECT_TRUE(model.dropCategoryText(columnId(0), 2)); // B, C, A
    model.applyUndo();
    // The row's saved cells go back by column position, not by column. Position 0 (now B) gets "A
    // clue 2", while column A at position 2 keeps its own clue 3 below.
    EXPECT_EQ(model.board().clue(0, 1)->text, "A clue 2");
    EXPECT_EQ(model.board().clue(1, 1)->text, "B clue 2");
    EXPECT_EQ(model.board().clue(2, 1)->text, "C clue 2");
    EXPECT_EQ(model.board().clue(2, 2)->text, "A clue 3");
}

TEST_F(BoardEditorUndoTest, TheRestoredFinalRoundReplacesANewOneAndIsSelected)
{
    JeopardyBoard board = writtenBoard({"A"});
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), "Oceans", "Deepest", "Pacific", "images/sea.png"};
    BoardEditorModel& model = open(board);
    model.removeFinalRound();
    EXPECT_TRUE(model.selectionKey().isEmpty());
    model.addFinalRound();
    EXPECT_EQ(model.selectionKey(), "final");
    model.applyUndo();
    // Undo puts back the removed final round, picture included, in place of the one just added.
    EXPECT_EQ(model.board().finalRound, board.finalRound);
    EXPECT_EQ(model.selectionKey(), "final");
}

TEST_F(BoardEditorUndoTest, AClearedDailyDoubleComesBackBesideANewOne)
{
    JeopardyBoard board = writtenBoard({"A", "B"});
    board.categories[0].clues[0].isDailyDouble = true;
    BoardEditorModel& model = open(board);
    model.clearClue(clueId(0, 0));
    EXPECT_FALSE(model.board().clue(0, 0)->isDailyDouble);
    // Clearing drops the daily double and keeps the row's 100 points.
    EXPECT_EQ(model.board().clue(0, 0)->points, 100);
    model.toggleDailyDouble(clueId(1, 3));
    model.applyUndo();
    // The restored daily double stands beside the one toggled at column 1, row 3, giving two.
    EXPECT_EQ(model.board().dailyDoublePositions().size(), 2);
    EXPECT_EQ(model.selectionKey(), "clue:" + clueId(0, 0));
}

TEST_F(BoardEditorUndoTest, AClueUndoFindsItsClueByIdAfterTheColumnMoved)
{
    BoardEditorModel& model = open(writtenBoard({"A", "B"}));
    const QString cleared = clueId(0, 0);
    model.clearClue(cleared);
    // Clearing an unknown id changes nothing and keeps "Clue cleared." pending.
    model.clearClue(uuidText(QUuid::createUuid())); // gone: no change, the pending step stays
    EXPECT_EQ(model.undoMessage(), "Clue cleared.");
    model.moveCategory(0, 1);
    model.applyUndo();
    // After the move column A is at index 1, and undo finds the clue there by its id.
    EXPECT_EQ(model.board().categories.at(1).clues.at(0).text, "A clue 1");
    EXPECT_EQ(model.selectionKey(), "clue:" + cleared);
}

} // namespace
} // namespace tallyhoop::test
