/*
 * Tests how the board editor's keyboard focus moves over the grid. The fixture's named() turns
 * grid item keys into short names such as "B2" or "missing B3", so each expected position reads as
 * the teacher sees it. The tests step through arrow keys and their expected focus and selection,
 * check which keys the grid claims, check where focus lands after each kind of edit, check the
 * grid's lines, and check when a board counts as blank.
 */
#include "BoardEditorFixture.h"

#include "model/StrictJson.h"

#include <QKeySequence>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tallyhoop::test {
namespace {

using json::uuidText;
using Move = BoardEditorModel::GridMove;

// Where the grid's keys are, read as a teacher names the items: "header B", "B2" (column B, row index 2), "missing
// B3", "+ Add Category", "Add Row", "final".
class BoardEditorGridKeysTest : public BoardEditorFixture
{
protected:
    // The checks run in a fixed order: the fixed keys ("+ Add Category", "Add Row", "final")
    // first, then each column's header, clue keys and missing-tile keys. Rows are zero-based, so
    // "B2" is column B's third tile. Only rows 0 to 7 are searched, and any key not matched comes
    // back as "<key>" so that a failure still shows it.
    QString named(const QString& key) const
    {
        const JeopardyBoard& board = editor->board();
        if (key == BoardEditorModel::kAddCategoryKey)
            return QStringLiteral("+ Add Category");
        if (key == BoardEditorModel::kAddRowKey)
            return QStringLiteral("Add Row");
        if (key == QStringLiteral("final"))
            return QStringLiteral("final");
        for (const JeopardyCategory& category : board.categories) {
            if (key == QStringLiteral("category:") + uuidText(category.id))
                return QStringLiteral("header ") + category.name;
            for (int row = 0; row < 8; ++row) {
                if (row < category.clues.size() && key == QStringLiteral("clue:") + uuidText(category.clues[row].id))
                    return category.name + QString::number(row);
                if (key == BoardEditorModel::missingTileKey(category.id, row))
                    return QStringLiteral("missing ") + category.name + QString::number(row);
            }
        }
        return QStringLiteral("<%1>").arg(key);
    }
    QString keys() const { return named(editor->gridFocusKey()); }
    // "none" stands for an empty selection key, which is distinct from any item name.
    QString selected() const
    {
        return editor->selectionKey().isEmpty() ? QStringLiteral("none") : named(editor->selectionKey());
    }
    // Valid only where the tile exists; a missing tile has no clue to take the id from.
    QString clueKey(int column, int row) const { return "clue:" + uuidText(editor->board().clue(column, row)->id); }
    QString columnId(int column) const { return uuidText(editor->board().categories.at(column).id); }

    // Columns A, B and C of 5, 3 and 5 clues.
    static JeopardyBoard unevenBoard()
    {
        // Every column starts with 5 clues. Resizing B to 3 leaves rows 3 and 4 of column B as
        // missing tiles.
        JeopardyBoard board = writtenBoard({"A", "B", "C"});
        board.categories[1].clues.resize(3);
        return board;
    }
};

// The arrows walk the header line, the rows (missing tiles included), "Add Row" and the final-round tile; Home and End
// keep to the line, Ctrl+Home and Ctrl+End go to the grid's ends. What they arrive on is selected when it can be.
TEST_F(BoardEditorGridKeysTest, TheArrowsWalkTheGridAndSelectWhatTheyArriveOn)
{
    open(unevenBoard());
    ASSERT_EQ(keys(), "A0") << "the keys start on the selected tile";
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString keys;
        QString selected;
    };
    // Each step gives the key, then the expected focus and selection. Moving onto a missing tile
    // or onto "final" without a final round keeps the previous selection. Left at A0 and Up on the
    // header line leave focus where it is, yet the key is still reported as handled.
    const Step steps[] = {
        {Qt::Key_Left, Qt::NoModifier, "A0", "A0"}, // nothing further left
        {Qt::Key_Right, Qt::NoModifier, "B0", "B0"},
        {Qt::Key_Down, Qt::NoModifier, "B1", "B1"},
        {Qt::Key_Down, Qt::NoModifier, "B2", "B2"},
        {Qt::Key_Down, Qt::NoModifier, "missing B3", "B2"}, // a missing tile selects nothing
        {Qt::Key_Right, Qt::NoModifier, "C3", "C3"},
        {Qt::Key_Down, Qt::NoModifier, "C4", "C4"},
        {Qt::Key_Down, Qt::NoModifier, "Add Row", "C4"},
        {Qt::Key_Down, Qt::NoModifier, "final", "C4"}, // no final round yet: its button selects nothing
        {Qt::Key_Down, Qt::NoModifier, "final", "C4"},
        {Qt::Key_Up, Qt::NoModifier, "Add Row", "C4"},
        {Qt::Key_Up, Qt::NoModifier, "C4", "C4"}, // back in the column it left
        {Qt::Key_Home, Qt::NoModifier, "A4", "A4"},
        {Qt::Key_End, Qt::NoModifier, "C4", "C4"},
        {Qt::Key_Home, Qt::ControlModifier, "header A", "header A"},
        {Qt::Key_Up, Qt::NoModifier, "header A", "header A"}, // nothing above the headers
        {Qt::Key_End, Qt::NoModifier, "+ Add Category", "header A"},
        {Qt::Key_Down, Qt::NoModifier, "C0", "C0"}, // under "+ Add Category": the last column
        {Qt::Key_End, Qt::ControlModifier, "final", "C0"},
        {Qt::Key_Up, Qt::KeypadModifier, "Add Row", "C0"}, // the keypad's arrows too
    };
    for (const Step& step : steps) {
        // Labels each step by its key combination, so a failing expectation names the step that
        // caused it.
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        EXPECT_TRUE(editor->gridKeyPressed(step.key, step.modifiers));
        EXPECT_EQ(keys(), step.keys);
        EXPECT_EQ(selected(), step.selected);
    }

    // With a final round present, selecting a clue directly also moves the keys to it, and
    // reaching the final tile now selects it.
    editor->addFinalRound();
    editor->select(std::optional<BoardEditorModel::Selection>(
        BoardEditorModel::Selection::clue(editor->board().categories[0].clues[4].id)));
    EXPECT_EQ(keys(), "A4") << "the keys follow a selection made by a click";
    editor->moveGridFocus(Move::last);
    EXPECT_EQ(selected(), "final") << "a final round is selected as its tile is reached";
}

// Other keys, and the grid's keys with other modifiers, are not the grid's: the window's shortcuts and the fields keep
// them. The Menu key and Shift+F10 open the focused item's menu.
TEST_F(BoardEditorGridKeysTest, OnlyTheGridsOwnKeysMoveIt)
{
    open(unevenBoard());
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool grid;
        bool menu;
    };
    // Arrows with Shift, Alt or Ctrl are not grid keys, but Ctrl+End is. The Menu key and
    // Shift+F10 count as menu keys; plain F10 is neither kind.
    const Case cases[] = {
        {Qt::Key_Right, Qt::ShiftModifier, false, false},  {Qt::Key_Left, Qt::AltModifier, false, false},
        {Qt::Key_Down, Qt::ControlModifier, false, false}, {Qt::Key_Space, Qt::NoModifier, false, false},
        {Qt::Key_Return, Qt::NoModifier, false, false},    {Qt::Key_Tab, Qt::NoModifier, false, false},
        {Qt::Key_Menu, Qt::NoModifier, false, true},       {Qt::Key_F10, Qt::ShiftModifier, false, true},
        {Qt::Key_F10, Qt::NoModifier, false, false},       {Qt::Key_End, Qt::ControlModifier, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        EXPECT_EQ(BoardEditorModel::isGridKey(c.key, c.modifiers), c.grid);
        EXPECT_EQ(BoardEditorModel::isMenuKey(c.key, c.modifiers), c.menu);
    }
    // A refused key returns false and leaves focus on A0.
    EXPECT_FALSE(editor->gridKeyPressed(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(keys(), "A0");
}

// An edit never leaves the keys on an item that went: a deleted column hands them to its neighbour, a deleted row to
// the tile now in its place, a squared-up column to the tile that filled the gap; an added column takes them, a
// cancelled one gives them back to "+ Add Category", and an undo puts them on what it brought back.
TEST_F(BoardEditorGridKeysTest, AfterEachEditTheKeysAreOnAnItemThatShows)
{
    struct Case
    {
        const char* name;
        std::function<void(BoardEditorModel&)> edit;
        QString keys;
    };
    const auto atKey = [](BoardEditorModel& model, const QString& key) { model.focusGridItem(key); };
    // Every case opens a fresh uneven board with focus on header B (set by the loop below),
    // applies its edit and names where focus must end. Deleting the middle column passes focus to
    // the column that moves into its place, and deleting the last passes it to the one before.
    const Case cases[] = {
        {"a middle column deleted", [&](BoardEditorModel& m) { m.deleteCategory(columnId(1)); }, "header C"},
        {"the last column deleted", [&](BoardEditorModel& m) { m.deleteCategory(columnId(2)); }, "header B"},
        {"a column deleted while a tile of it had the keys",
         [&](BoardEditorModel& m) {
             atKey(m, clueKey(0, 2));
             m.deleteCategory(columnId(0));
         },
         "header B"},
        {"every column deleted",
         [&](BoardEditorModel& m) {
             // Always deletes index 0, because the remaining columns shift left after each delete.
             for (int i = 0; i < 3; ++i)
                 m.deleteCategory(columnId(0));
         },
         "+ Add Category"},
        {"the column deleted undone",
         [&](BoardEditorModel& m) {
             m.deleteCategory(columnId(1));
             m.applyUndo();
         },
         "header B"},
        {"a cleared clue undone",
         [&](BoardEditorModel& m) {
             // Focus is moved away to "Add Row" before the undo, so "C4" proves that the undo
             // brings focus back to the restored clue.
             m.clearClue(uuidText(m.board().clue(2, 4)->id));
             atKey(m, m.addRowKey());
             m.applyUndo();
         },
         "C4"},
        {"a deleted row undone",
         [&](BoardEditorModel& m) {
             m.deleteRow(1);
             atKey(m, "final");
             m.applyUndo();
         },
         "A1"},
        {"the removed final round undone",
         [&](BoardEditorModel& m) {
             m.addFinalRound();
             m.removeFinalRound();
             atKey(m, clueKey(0, 0));
             m.applyUndo();
         },
         "final"},
        {"a row deleted under the keys",
         [&](BoardEditorModel& m) {
             // Row 2 moves up into row 1, so focus stays at C1, now on the tile that was below.
             atKey(m, clueKey(2, 1));
             m.deleteRow(1);
         },
         "C1"},
        {"the last row deleted under the keys",
         [&](BoardEditorModel& m) {
             // With no row below, focus goes to the row above, C3.
             atKey(m, clueKey(2, 4));
             m.deleteRow(4);
         },
         "C3"},
        {"a row deleted by its button, by a key",
         [&](BoardEditorModel& m) {
             // After a row delete, focusRow puts focus on that row's first column.
             m.deleteRow(1);
             m.focusRow(1);
         },
         "A1"},
        {"the last row deleted by its button, by a key",
         [&](BoardEditorModel& m) {
             m.deleteRow(4);
             m.focusRow(4);
         },
         "A3"},
        {"the gap the keys were on squared up",
         [&](BoardEditorModel& m) {
             // Squaring up fills column B's missing row 4, and focus stays there, now on a real
             // tile.
             atKey(m, BoardEditorModel::missingTileKey(m.board().categories[1].id, 4));
             m.squareUpBoard();
         },
         "B4"},
        {"a new column added",
         [&](BoardEditorModel& m) {
             m.setAddingCategory(true);
             m.setNewCategoryName("D");
             m.commitNewCategory();
         },
         "header D"},
        {"a new column cancelled",
         [&](BoardEditorModel& m) {
             // Cancelling sends focus to "+ Add Category", not back to B1 where it was before the
             // form opened.
             atKey(m, clueKey(1, 1));
             m.setAddingCategory(true);
             m.setNewCategoryName("D");
             m.cancelNewCategory();
         },
         "+ Add Category"},
        {"the sixth column added, and with it \"+ Add Category\" gone",
         [&](BoardEditorModel& m) {
             // Three more columns make six, which removes the "+ Add Category" tile. Focus then
             // rests on the last header added.
             for (const char* name : {"D", "E", "F"}) {
                 m.setAddingCategory(true);
                 m.setNewCategoryName(name);
                 m.commitNewCategory();
             }
         },
         "header F"},
        {"a finding picked in the lint popover",
         [&](BoardEditorModel& m) { m.focusIssue(uuidText(m.board().clue(2, 3)->id)); }, "C3"},
        {"the final round added", [&](BoardEditorModel& m) { m.addFinalRound(); }, "final"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardEditorModel& model = open(unevenBoard());
        // Takes column 1's grid key from columnAt, the same source the view uses.
        model.focusGridItem(model.columnAt(1).value("gridKey").toString());
        c.edit(model);
        EXPECT_EQ(keys(), c.keys);
        // The focus key must appear in some grid line, which proves it names an item that is still
        // shown.
        const QList<QStringList> lines = model.gridLines();
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                [&](const QStringList& line) { return line.contains(model.gridFocusKey()); }));
    }
}

TEST_F(BoardEditorGridKeysTest, TheGridsLinesNameEachItemOnce)
{
    BoardEditorModel& model = open(unevenBoard());
    const JeopardyBoard& board = model.board();
    const QList<QStringList> lines = model.gridLines();
    // For the 5-row uneven board there are 8 lines: headers, 5 tile rows, "Add Row" and "final".
    // lines[4] is tile row 3, where column B has a missing tile.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringList({"category:" + columnId(0), "category:" + columnId(1), "category:" + columnId(2),
                                     BoardEditorModel::kAddCategoryKey}));
    EXPECT_EQ(lines[4],
              QStringList({clueKey(0, 3), BoardEditorModel::missingTileKey(board.categories[1].id, 3), clueKey(2, 3)}));
    EXPECT_EQ(lines[6], QStringList({BoardEditorModel::kAddRowKey}));
    EXPECT_EQ(lines[7], QStringList({"final"}));
    EXPECT_EQ(model.cellAt(1, 3).value("gridKey"), BoardEditorModel::missingTileKey(board.categories[1].id, 3));
    EXPECT_EQ(model.cellAt(2, 3).value("gridKey"), clueKey(2, 3));
    EXPECT_EQ(model.columnAt(1).value("gridKey"), "category:" + columnId(1));

    // A board with no columns has only "+ Add Category" and "final". With nothing selected, focus
    // starts on the first of these.
    open(JeopardyBoard::make("Empty", {}));
    EXPECT_EQ(editor->gridLines(), (QList<QStringList>{{BoardEditorModel::kAddCategoryKey}, {"final"}}));
    EXPECT_EQ(keys(), "+ Add Category") << "nothing selected: the keys start on the grid's first item";
}

// The editor opens with the keys in the name of a board with nothing written on it, as "New Board" makes it.
TEST_F(BoardEditorGridKeysTest, ABoardWithNothingWrittenOpensAtItsName)
{
    // A final round with empty fields, or a single clue that has only a picture, each count as
    // something written, so neither board is blank.
    JeopardyBoard withFinal = JeopardyBoard::make("Final only", {"A"});
    withFinal.finalRound = JeopardyFinalRound{QUuid::createUuid(), {}, {}, {}, std::nullopt};
    JeopardyBoard pictureOnly = JeopardyBoard::make("Picture", {"A"});
    pictureOnly.categories[0].clues[2].imagePath = "images/map.png";
    struct Case
    {
        const char* name;
        JeopardyBoard board;
        bool blank;
    };
    const Case cases[] = {
        {"as New Board makes it", JeopardyBoard::make("New Board", {"Category 1", "Category 2", "Category 3"}), true},
        {"no columns", JeopardyBoard::make("Empty", {}), true},
        {"written clues", writtenBoard({"A"}), false},
        {"an empty final round", withFinal, false},
        {"a clue with only a picture", pictureOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.board).isBlankBoard(), c.blank);
    }
}

} // namespace
} // namespace tallyhoop::test
