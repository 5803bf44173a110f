/*
 * Checks when the board editor writes a board to the library and when it reports it saved. Time
 * only moves through scheduler.advance, so each test can land just before or just on a wait: the
 * autosave fires 600 ms after the last edit and the lint 350 ms after. Writes finish later on
 * their own, so tests wait for the saveFinished count with settleUntil. Other tests cover failed
 * saves and closing mid-save, edits that name a clue that moved or is gone, freeing pictures only
 * after a save, and the health popover.
 */
#include "BoardEditorFixture.h"
#include "LibraryTestSupport.h"

#include "library/DeckImageStore.h"
#include "model/StrictJson.h"

#include <QFile>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

using json::uuidText;

// Adds helpers that read the open editor's current board, so they follow rows and columns as edits
// move them.
class BoardEditorSaveTest : public BoardEditorFixture
{
protected:
    // The model's field setters take ids as text, so this gives the id of the clue in column 0,
    // row 0 in that form.
    QString firstClueId() const { return uuidText(editor->board().categories.at(0).clues.at(0).id); }
    // Reads by grid position, not by id, so the result changes when rows or columns move.
    QString clueText(int column, int row) const { return editor->board().clue(column, row)->text; }
};

TEST_F(BoardEditorSaveTest, OneEditIsWrittenAfterTheAutosaveWaitAndReadsSaved)
{
    const JeopardyBoard board = writtenBoard({"History", "Rivers"});
    saveBoard(board);
    const QString before = storedFile(board.id).value("updatedAt").toString();
    BoardEditorModel& model = open(board);
    EXPECT_EQ(model.saveStatusText(), "Saved");
    EXPECT_EQ(model.selectionKey(), "clue:" + firstClueId());

    scheduler.advance(1s); // the stored stamp moves on only with the clock
    model.setClueText(firstClueId(), "Longest river in Africa");
    EXPECT_EQ(model.saveStatusText(), "Saving…");
    EXPECT_EQ(model.saveStatusSymbol(), "arrow.triangle.2.circlepath");

    QSignalSpy saves(&model, &BoardEditorModel::saveFinished);
    // 599 ms after the edit the save has not started, and the file still has the updatedAt read
    // before the editor opened.
    scheduler.advance(599ms);
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(storedFile(board.id).value("updatedAt").toString(), before);

    // The 600th millisecond starts the write. It finishes outside this call, so the test waits for
    // saveFinished rather than reading the file at once.
    scheduler.advance(1ms);
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 1; }));
    const QJsonObject stored = storedFile(board.id);
    EXPECT_EQ(stored.value("schemaVersion").toInt(), 1);
    // This compares the stamps as strings, so it holds only because a later stamp sorts after the
    // earlier one.
    EXPECT_GT(stored.value("updatedAt").toString(), before);
    EXPECT_EQ(storedClueText(board.id), "Longest river in Africa");
    EXPECT_EQ(model.saveStatusText(), "Saved");
    EXPECT_EQ(model.saveStatusSymbol(), "checkmark.circle");
}

TEST_F(BoardEditorSaveTest, TypingRestartsBothWaitsSoOnlyTheLastKeystrokeSavesAndLints)
{
    // The clue starts without text, so each lint run changes the report.
    JeopardyBoard board = writtenBoard({"History"});
    // An empty clue starts with one lint issue (checked below), so the single lint that typing
    // "Nile" leads to shows as a reportChanged.
    board.categories[0].clues[0].text.clear();
    BoardEditorModel& model = open(board);
    ASSERT_EQ(model.report().issuesForQuestion(board.categories[0].clues[0].id).size(), 1);
    QSignalSpy saves(&model, &BoardEditorModel::saveFinished);
    QSignalSpy lints(model.health(), &DeckHealthModel::reportChanged);
    QString typed;
    for (const QChar c : QStringLiteral("Nile")) {
        typed += c;
        model.setClueText(firstClueId(), typed);
        // Keystrokes land at 0, 300, 600 and 900 ms. Each one restarts both waits, so no gap
        // reaches 350 or 600 ms.
        scheduler.advance(300ms);
        EXPECT_EQ(model.saveStatusText(), "Saving…");
    }
    // Nothing is due yet, so running the pending work must not save or lint.
    scheduler.runPending();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(lints.count(), 0);

    // This reaches 600 ms after the last keystroke, so exactly one save starts.
    scheduler.advance(300ms);
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 1; }));
    // Well past the 350 ms lint wait, so any extra save or lint would have shown by now.
    scheduler.advance(5s);
    settleUntil([] { return true; });
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(lints.count(), 1);
    EXPECT_TRUE(model.report().issuesForQuestion(board.categories[0].clues[0].id).isEmpty());
    EXPECT_EQ(storedClueText(model.board().id), "Nile");
}

TEST_F(BoardEditorSaveTest, AFailedSaveKeepsTheEditorOpenUntilTryAgainSaves)
{
    BoardEditorModel& model = open(writtenBoard({"History"}));
    QSignalSpy saves(&model, &BoardEditorModel::saveFinished);
    QSignalSpy closed(&model, &BoardEditorModel::closed);
    QSignalSpy used(&model, &BoardEditorModel::boardUsed);
    // From here every write to the board folder fails until mendBoardFolder.
    breakBoardFolder();

    model.setBoardName("World Rivers");
    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 1; }));
    EXPECT_EQ(model.saveStatusText(), "Not saved");
    EXPECT_EQ(model.saveStatusSymbol(), "exclamationmark.triangle.fill");
    EXPECT_TRUE(model.hasSaveError());
    EXPECT_FALSE(model.saveError().isEmpty());

    // Done and Use This Board each try one more save (counts 2 and 3). When those fail, the editor
    // neither closes nor hands the board on.
    model.done();
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 2; }));
    model.useThisBoard();
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 3; }));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(used.count(), 0);
    EXPECT_EQ(model.saveStatusText(), "Not saved");

    // Further edits don't clear the error by themselves.
    model.setClueText(firstClueId(), "Nile");
    // The error status stays through later edits; only a save that succeeds clears it.
    EXPECT_EQ(model.saveStatusText(), "Not saved");

    mendBoardFolder();
    model.tryAgain(); // at once, without the autosave wait
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 4; }));
    EXPECT_EQ(model.saveStatusText(), "Saved");
    EXPECT_FALSE(model.hasSaveError());
    EXPECT_EQ(storedFile(model.board().id).value("name").toString(), "World Rivers");

    model.done();
    // Once the save has gone through, Done closes the editor.
    ASSERT_TRUE(settleUntil([&] { return closed.count() == 1; }));
}

TEST_F(BoardEditorSaveTest, UseThisBoardWaitsForTheLintAfterTheLastFix)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
    // A final round with an empty clue and answer is a lint problem, so the board cannot be used
    // yet.
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), "Oceans", {}, {}, std::nullopt};
    BoardEditorModel& model = open(board);
    EXPECT_FALSE(model.canUseBoard());
    EXPECT_EQ(model.useBoardHelp(), "Fix the highlighted problems first");

    model.setFinalClue("Deepest trench");
    model.setFinalAnswer("Mariana");
    // canUseBoard follows the lint report, not the edit. After 349 ms the old report still blocks
    // it, and at 350 ms the new lint clears it.
    scheduler.advance(349ms);
    EXPECT_FALSE(model.canUseBoard());
    scheduler.advance(1ms);
    EXPECT_TRUE(model.canUseBoard());
    EXPECT_EQ(model.useBoardHelp(), "Select this board for the game");
}

TEST_F(BoardEditorSaveTest, AnEarlierSaveFinishingDoesNotCallANewerChangeSaved)
{
    BoardEditorModel& model = open(writtenBoard({"History"}));
    QSignalSpy saves(&model, &BoardEditorModel::saveFinished);
    model.setClueText(firstClueId(), "Nile");
    // At 600 ms the first write ("Nile") has started but not finished when the second edit comes
    // in.
    scheduler.advance(600ms); // the first save is on its way to the disk
    model.setClueText(firstClueId(), "Nile river");

    // When the older write finishes it must not mark the board saved, because "Nile river" is
    // still unwritten.
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 1; }));
    EXPECT_TRUE(model.isDirty());
    EXPECT_EQ(model.saveStatusText(), "Saving…");

    // The second edit started its own 600 ms wait, and only that save makes the status Saved.
    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 2; }));
    EXPECT_EQ(model.saveStatusText(), "Saved");
    EXPECT_EQ(storedClueText(model.board().id), "Nile river");
}

TEST_F(BoardEditorSaveTest, AChangeDuringTheClosingSaveIsSavedBeforeTheEditorLeaves)
{
    // Runs the same check for both ways of leaving the editor.
    for (const bool use : {false, true}) {
        SCOPED_TRACE(use ? "Use This Board" : "Done");
        BoardEditorModel& model = open(writtenBoard({"History"}));
        QSignalSpy saves(&model, &BoardEditorModel::saveFinished);
        QSignalSpy closed(&model, &BoardEditorModel::closed);
        QSignalSpy used(&model, &BoardEditorModel::boardUsed);
        // Whether the editor had left when each save finished. The re-save can finish within the same turn of the
        // main loop as the first one, so the test records it as each happens rather than looking in between.
        QList<int> leftAtEachSave;
        QObject::connect(&model, &BoardEditorModel::saveFinished, &model,
                         [&] { leftAtEachSave.append(closed.count() + used.count()); });
        use ? model.useThisBoard() : model.done();
        // This edit arrives after the closing save has already been asked for.
        model.setClueText(firstClueId(), "Typed while saving");

        ASSERT_TRUE(settleUntil([&] { return closed.count() + used.count() == 1; }));
        // {0, 0} means neither the first save nor the re-save finished after the editor had left.
        EXPECT_EQ(leftAtEachSave, (QList<int>{0, 0}));
        EXPECT_EQ(saves.count(), 2);
        EXPECT_EQ(model.saveStatusText(), "Saved");
        EXPECT_EQ(storedClueText(model.board().id), "Typed while saving");
        if (use) {
            // The boardUsed signal carries the board, which must hold the late edit and match what
            // the library now holds.
            const auto handedOn = used.at(0).at(0).value<JeopardyBoard>();
            EXPECT_EQ(handedOn.categories.at(0).clues.at(0).text, "Typed while saving");
            EXPECT_EQ(handedOn, library->jeopardyBoards().constFirst());
        }
    }
}

TEST_F(BoardEditorSaveTest, ClosingTheEditorHandsAWaitingAutosaveToTheLibrary)
{
    BoardEditorModel& model = open(writtenBoard({"History"}));
    const QUuid id = model.board().id;
    model.setBoardName("Typed just before closing");
    // Destroying the editor while the 600 ms autosave is still waiting leaves no timer behind, yet
    // the library still writes the change.
    editor.reset();
    EXPECT_EQ(scheduler.pendingTimers(), 0);
    ASSERT_TRUE(settleUntil([&] { return !library->jeopardyBoards().isEmpty(); }));
    EXPECT_EQ(storedFile(id).value("name").toString(), "Typed just before closing");
}

TEST_F(BoardEditorSaveTest, AFieldWriteFindsItsClueByIdAfterTheGridChanged)
{
    BoardEditorModel& model = open(writtenBoard({"History", "Rivers"}));
    const QString movedUp = uuidText(model.board().clue(0, 3)->id);
    const QString removed = uuidText(model.board().clue(0, 1)->id);
    // After row 1 goes, the clue from row 3 sits at row 2 and row 3 holds what was row 4 ("History
    // clue 5").
    model.deleteRow(1);

    model.setClueText(movedUp, "Moved up a row");
    EXPECT_EQ(clueText(0, 2), "Moved up a row");
    EXPECT_EQ(clueText(0, 3), "History clue 5");

    const JeopardyBoard before = model.board();
    model.setClueText(removed, "Into the void");
    model.setClueAnswer(removed, "Nowhere");
    model.setClueDailyDouble(removed, true);
    // Writes that name a deleted clue's id change nothing, not even the daily double flag.
    EXPECT_EQ(model.board(), before);

    const QString column = uuidText(model.board().categories.at(1).id);
    model.requestDeleteCategory(column);
    model.confirmDelete();
    // Renaming a column that was deleted after confirmation leaves only "History" on the board.
    model.setCategoryName(column, "Renamed too late");
    EXPECT_EQ(model.categoryCount(), 1);
    EXPECT_EQ(model.board().categories.at(0).name, "History");
}

TEST_F(BoardEditorSaveTest, AReplacedPictureIsDeletedOnlyAfterTheSaveAndOnlyWhenNoBoardNamesIt)
{
    const QString source = libraryPath("source.png");
    writeBytes(source, encode(testImage(40, 30), "png"));
    JeopardyBoard board = writtenBoard({"History"});
    // Two imports of the same source give two stored files. The open board names both, and the
    // duplicate below keeps only `shared`.
    board.categories[0].clues[0].imagePath = DeckImageStore::importImage(source);
    board.categories[0].clues[1].imagePath = DeckImageStore::importImage(source);
    const QString shared = *board.categories[0].clues[0].imagePath;
    const QString own = *board.categories[0].clues[1].imagePath;
    saveBoard(board);
    JeopardyBoard copy = board.duplicated();
    copy.categories[0].clues[1].imagePath.reset();
    saveBoard(copy);

    BoardEditorModel& model = open(board);
    QSignalSpy saves(&model, &BoardEditorModel::saveFinished);
    model.attachImage("clue:" + firstClueId(), QUrl::fromLocalFile(source));
    model.removeImage("clue:" + uuidText(board.categories[0].clues[1].id));
    EXPECT_NE(model.board().clue(0, 0)->imagePath, shared);
    EXPECT_FALSE(model.board().clue(0, 1)->imagePath);
    // The removed picture stays on disk while the saved board still names it.
    EXPECT_TRUE(QFile::exists(libraryPath(own))); // the saved board still names it until the save succeeds

    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return saves.count() == 1; }));
    // After the save, `own` is named by no board and is deleted. `shared` is still named by the
    // duplicate, and the new picture by the open board.
    ASSERT_TRUE(settleUntil([&] { return !QFile::exists(libraryPath(own)); }));
    EXPECT_TRUE(QFile::exists(libraryPath(shared))); // the duplicate still shows it
    EXPECT_TRUE(QFile::exists(libraryPath(*model.board().clue(0, 0)->imagePath)));
}

TEST_F(BoardEditorSaveTest, ATooLargePictureIsRefusedWithTheStoresText)
{
    const QString big = libraryPath("huge.png");
    // 30 × 1024 × 1024 bytes, which the store's message reports as 30 MB.
    writeBytes(big, QByteArray(30 * 1024 * 1024, 'x'));
    BoardEditorModel& model = open(writtenBoard({"History"}));
    model.attachImage("clue:" + firstClueId(), QUrl::fromLocalFile(big));
    EXPECT_EQ(model.imageError(),
              "“huge.png” is 30 MB, which is too large to send to student devices. Export it smaller and try again.");
    EXPECT_FALSE(model.board().clue(0, 0)->imagePath);
    // A refused picture leaves no path on the clue and no unsaved change.
    EXPECT_FALSE(model.isDirty());
    model.clearImageError();
    EXPECT_TRUE(model.imageError().isEmpty());
}

TEST_F(BoardEditorSaveTest, PickingAnIssueSelectsAndScrollsToItsItemAndClosesThePopover)
{
    // The unnamed second column and the missing answer at row 2 each give an issue to pick.
    JeopardyBoard board = writtenBoard({"History", ""});
    board.categories[0].clues[2].answer.clear();
    BoardEditorModel& model = open(board);
    model.setShowingHealth(true);
    const QString column = uuidText(board.categories[1].id);
    const QString clue = uuidText(board.categories[0].clues[2].id);

    struct Case
    {
        QString id;
        QString selection;
    };
    // Picking a clue id or a column id selects it and sets a scroll target with the same key.
    // Clearing the target empties it.
    for (const Case& c : {Case{clue, "clue:" + clue}, Case{column, "category:" + column}}) {
        model.setShowingHealth(true);
        model.focusIssue(c.id);
        EXPECT_EQ(model.selectionKey(), c.selection);
        EXPECT_EQ(model.scrollTarget(), c.selection);
        model.clearScrollTarget();
        EXPECT_TRUE(model.scrollTarget().isEmpty());
    }

    // Through the panel: a finding's click closes the popover, also when its item is gone.
    model.setShowingHealth(true);
    // The picked question's id names nothing on the board. The popover still closes, and the
    // selection stays on the column picked last.
    Q_EMIT model.health()->selectQuestion(uuidText(QUuid::createUuid()));
    EXPECT_FALSE(model.showingHealth());
    EXPECT_EQ(model.selectionKey(), "category:" + column);

    // Fix-its leave it open and re-lint 0.35 s later.
    model.setShowingHealth(true);
    // Deleting row 4 means the squareUpBoard fix-it acts on a report re-linted after the 350 ms
    // wait.
    model.deleteRow(4);
    scheduler.advance(350ms);
    Q_EMIT model.health()->squareUpBoard();
    EXPECT_TRUE(model.showingHealth());
    EXPECT_EQ(model.board().categories[0].clues.size(), 4);
}

} // namespace
} // namespace tallyhoop::test
