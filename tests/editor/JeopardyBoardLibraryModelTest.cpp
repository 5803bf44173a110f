/*
 * Drives JeopardyBoardLibraryModel with no view, over the library and game that LibraryFixture
 * provides. It covers imports from a board file, a CSV and a drop, the folder the open panels
 * start in, the values each card shows, deletion, duplication, empty states, sheets, and export,
 * print and template writes through a scripted save panel. The fixture wires the model to the
 * services and panel before each test and records every select signal together with the sheet
 * shown at that moment, so a test can tell whether a choice came while a sheet was still up. Reads
 * finish later than the call that starts them: tests wait until isReadingFile goes false before
 * checking importError or importSuccess.
 */
#include "LibraryFixture.h"
#include "LibraryTestSupport.h"
#include "ScriptedSavePanel.h"

#include "editor/JeopardyBoardLibraryModel.h"
#include "import/CSVTemplates.h"
#include "model/StrictJson.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tallyhoop::test {
namespace {

class JeopardyBoardLibraryModelTest : public LibraryFixture
{
protected:
    // Services and the save panel are set before any test body touches the model. The connection
    // stores each select as (board id, activeSheet()), so an empty second member means the sheet
    // had already closed when select fired.
    JeopardyBoardLibraryModelTest()
    {
        model.setServices(services.get());
        model.setSavePanel(&panel);
        QObject::connect(&model, &JeopardyBoardLibraryModel::select, [this](const QString& id) {
            // What the deck step sees when it is told: which sheet is still up.
            selections.append({id, model.activeSheet()});
        });
    }

    // Reads one role of a card row from the cards model by role name, for example card(0,
    // "boardId").
    QVariant card(int row, const char* role) const { return model.cards()->value(row, role); }
    // A board file of board "Quiz": one category with one clue.
    QString quizBoardFile(qint64 schemaVersion = 1)
    {
        // make gives the category a full column of clues, and mid(0, 1) keeps only the first, so
        // an import of this file reports 1 categories, 1 clues.
        JeopardyBoard board = JeopardyBoard::make(QStringLiteral("Quiz"), {QStringLiteral("Rivers")});
        board.categories[0].clues = board.categories[0].clues.mid(0, 1);
        board.categories[0].clues[0].text = QStringLiteral("Longest river");
        board.categories[0].clues[0].answer = QStringLiteral("Nile");
        // Passing 2 gives the file that FailedImportsShowImportErrorWithTheirTexts expects to fail
        // with the newer-format text.
        board.schemaVersion = schemaVersion;
        // Every call writes the same path, so a second call replaces the first file.
        const QString path = folder.filePath(QStringLiteral("quiz.tallyhoopboard"));
        writeBytes(path, board.toJson().serialized(JsonFormat::indented));
        return path;
    }
    void waitForReads()
    {
        // Pumps events until no read is pending; every check of an import's result comes after
        // this.
        ASSERT_TRUE(settleUntil([&] { return !model.isReadingFile(); }));
    }

    JeopardyBoardLibraryModel model;
    // Holds no path until a test assigns panel.path before it exports, prints or downloads the
    // template.
    ScriptedSavePanel panel{std::nullopt};
    QTemporaryDir folder;
    // Each (board id, active sheet) pair seen by the select handler, in the order the signals
    // fired.
    QList<std::pair<QString, QString>> selections;
};

TEST_F(JeopardyBoardLibraryModelTest, ImportedBoardFileIsSummarisedAndNeverChosen)
{
    const QString file = quizBoardFile();
    JeopardyBoard chosen = boardOf(QStringLiteral("Chosen"), 2, 2);
    saveBoard(chosen);
    // The game's board is set before the imports, so the test can show that importing neither
    // selects a board nor moves the game's choice.
    game.setActiveJeopardyBoard(library->jeopardyBoards().first());

    // The same file is imported twice, and each read must give its own board with a fresh id. The
    // library then lists Quiz, Quiz, Chosen, newest first.
    for (int round = 0; round < 2; ++round) {
        model.importBoardFile(QUrl::fromLocalFile(file));
        // The read is still pending right after the call returns, which is why waitForReads
        // follows.
        EXPECT_TRUE(model.isReadingFile());
        waitForReads();
        EXPECT_FALSE(model.hasImportError()) << model.importError().toStdString();
        EXPECT_EQ(model.importSuccess(), "\"Quiz\" imported \u2014 1 categories, 1 clues.");
        // Dismissed between rounds, so the second round's text is shown to be set again rather
        // than left over from the first.
        model.dismissImportSuccess();
        EXPECT_FALSE(model.hasImportSuccess());
    }
    EXPECT_EQ(cardNames(model), (QStringList{"Quiz", "Quiz", "Chosen"})) << "read twice, two boards with fresh ids";
    EXPECT_NE(card(0, "boardId"), card(1, "boardId"));
    EXPECT_TRUE(selections.isEmpty());
    EXPECT_EQ(game.activeJeopardyBoard()->id, chosen.id);
    EXPECT_TRUE(card(2, "active").toBool()) << "the outline stays on the game's board";
    EXPECT_FALSE(card(0, "active").toBool());
}

TEST_F(JeopardyBoardLibraryModelTest, FailedImportsShowImportErrorWithTheirTexts)
{
    const QString newer = quizBoardFile(2);
    const QString missingColumns = folder.filePath(QStringLiteral("short.csv"));
    // Only two of the four columns, so clue and answer are the ones named as missing, in that
    // order.
    writeBytes(missingColumns, "Category,Points\nScience,100\n");
    // An empty textStart is for files that can't be read: every text starts with it, so for those
    // cases only the isEmpty check below holds.
    const struct
    {
        const char* name;
        bool csv;
        QString path;
        QString textStart;
    } cases[] = {
        {"a board file of a newer format", false, newer, "This file was created by a newer version of Tallyhoop"},
        {"a CSV missing columns", true, missingColumns,
         "Missing required columns: clue, answer. Download the template for the correct format."},
        {"a board file that can't be read", false, folder.filePath(QStringLiteral("gone.tallyhoopboard")), ""},
        {"a CSV that can't be read", true, folder.filePath(QStringLiteral("gone.csv")), ""},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        if (failure.csv) {
            model.importCSV(QUrl::fromLocalFile(failure.path));
        } else {
            model.importBoardFile(QUrl::fromLocalFile(failure.path));
        }
        waitForReads();
        ASSERT_TRUE(model.hasImportError());
        EXPECT_TRUE(model.importError().startsWith(failure.textStart)) << model.importError().toStdString();
        EXPECT_FALSE(model.importError().isEmpty());
        EXPECT_FALSE(model.hasImportSuccess());
        // Clearing the error lets the next case's hasImportError reflect only its own failure.
        model.dismissImportError();
    }
    // None of the four failures added a board.
    EXPECT_TRUE(library->jeopardyBoards().isEmpty());
}

TEST_F(JeopardyBoardLibraryModelTest, CSVImportNamesTheBoardAfterTheFile)
{
    model.importCSV(QUrl::fromLocalFile(dataPath(QStringLiteral("import/jeopardy.csv"))));
    waitForReads();
    ASSERT_TRUE(model.hasImportSuccess()) << model.importError().toStdString();
    ASSERT_EQ(library->jeopardyBoards().size(), 1);
    const JeopardyBoard board = library->jeopardyBoards().first();
    // A CSV's board takes the file's base name without its extension.
    EXPECT_EQ(board.name, "jeopardy");
    // importSummary is the text the success alert shows, worked out here from the stored board.
    EXPECT_EQ(model.importSuccess(), JeopardyBoardLibraryModel::importSummary(board));
    EXPECT_TRUE(selections.isEmpty());
}

// The board library's open panels start where a file was last chosen for an import (in either panel, or the deck
// library's, after a restart too), else in Documents; a dropped file moves nothing.
TEST_F(JeopardyBoardLibraryModelTest, TheOpenPanelsStartInTheFolderLastUsedForImports)
{
    // With the home folder set to this temporary one, the start folder falls back to its Documents
    // folder until an import is chosen.
    QTemporaryDir home;
    HomeFolder teacherHome(home.path());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString csvFolder = home.filePath(QStringLiteral("Boards"));
    const QString dropFolder = home.filePath(QStringLiteral("Desktop"));
    for (const QString& folder : {documents, csvFolder, dropFolder}) {
        // Every folder must exist before files are copied into it and before it is compared as a
        // start folder.
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("import/jeopardy.csv")), csvFolder + QStringLiteral("/g.csv")));
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("import/jeopardy.csv")), dropFolder + QStringLiteral("/d.csv")));
    EXPECT_EQ(model.importStartFolder(), QUrl::fromLocalFile(documents)) << "nothing imported yet";

    // importChosenCSV is the road a file picked in the open panel takes, and it records that
    // file's folder.
    model.importChosenCSV(QUrl::fromLocalFile(csvFolder + QStringLiteral("/g.csv")));
    waitForReads();
    ASSERT_TRUE(model.hasImportSuccess()) << model.importError().toStdString();
    EXPECT_EQ(model.importStartFolder(), QUrl::fromLocalFile(csvFolder));

    // importDroppedFile imports the file but leaves the remembered folder as it was.
    model.importDroppedFile(dropFolder + QStringLiteral("/d.csv"));
    waitForReads();
    EXPECT_EQ(model.importStartFolder(), QUrl::fromLocalFile(csvFolder)) << "a drop is no choice in the panel";

    // After a restart of the shared settings, a fresh model reads the remembered folder from them
    // and not from the first model.
    sharedSettings.restart();
    JeopardyBoardLibraryModel nextRun;
    EXPECT_EQ(nextRun.importStartFolder(), QUrl::fromLocalFile(csvFolder));
}

TEST_F(JeopardyBoardLibraryModelTest, ABoardNameHoldingPlaceholdersIsSummarisedAsTyped)
{
    // The board is named after its file, and the name goes into a text with placeholders of its own after it.
    const QString path = folder.filePath(QStringLiteral("Q%1 %2.csv"));
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("import/jeopardy.csv")), path));
    model.importCSV(QUrl::fromLocalFile(path));
    waitForReads();
    ASSERT_TRUE(model.hasImportSuccess()) << model.importError().toStdString();
    // The 2 categories and 3 clues come from the sample CSV. The name's %1 and %2 must appear as
    // typed, not replaced by those counts.
    EXPECT_EQ(model.importSuccess(), "\"Q%1 %2\" imported \u2014 2 categories, 3 clues.");
}

TEST_F(JeopardyBoardLibraryModelTest, DropsTakeTheirRoadByExtensionInAnyCase)
{
    const QString csv = dataPath(QStringLiteral("import/jeopardy.csv"));
    const QString boardFile = quizBoardFile();
    // Copies a source under a new name in the temporary folder and returns its URL. Each name is
    // used once, so no copy lands on an existing file.
    const auto copy = [&](const QString& from, const QString& name) {
        const QString to = folder.filePath(name);
        QFile::copy(from, to);
        return QUrl::fromLocalFile(to);
    };
    // A directory whose name ends in .csv: the extension alone must not get it read as a board.
    QDir(folder.path()).mkdir(QStringLiteral("folder.csv"));
    const auto refusal = [](const QString& name) {
        return QStringLiteral("Tallyhoop can't read a Jeopardy board from \u201C%1\u201D. Try a CSV or a Tallyhoop "
                              "board file.")
            .arg(name);
    };
    // accepted is what dropFiles returns, and it is false only for the empty drop. Refused files
    // are still accepted and then shown as the error. An empty error means the drop added a board
    // named boardName.
    const struct
    {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
        QString error; // empty: imported
        QString boardName;
    } cases[] = {
        {"nothing dropped", {}, false, {}, {}},
        {"a PDF", {copy(csv, QStringLiteral("notes.PDF"))}, true, refusal(QStringLiteral("notes.PDF")), {}},
        {"upper-case CSV", {copy(csv, QStringLiteral("DATA.CSV"))}, true, {}, QStringLiteral("DATA")},
        {"upper-case plain text", {copy(csv, QStringLiteral("LIST.TXT"))}, true, {}, QStringLiteral("LIST")},
        {"upper-case JSON", {copy(boardFile, QStringLiteral("BOARD.JSON"))}, true, {}, QStringLiteral("Quiz")},
        {"upper-case board file", {copy(boardFile, QStringLiteral("X.TALLYHOOPBOARD"))}, true, {}, "Quiz"},
        {"a folder",
         {QUrl::fromLocalFile(folder.filePath(QStringLiteral("folder.csv")))},
         true,
         refusal(QStringLiteral("folder.csv")),
         {}},
        {"no extension", {copy(csv, QStringLiteral("README"))}, true, refusal(QStringLiteral("README")), {}},
        {"three files: only the first is read",
         {copy(csv, QStringLiteral("first.csv")), copy(csv, QStringLiteral("second.csv")),
          copy(csv, QStringLiteral("third.csv"))},
         true,
         {},
         QStringLiteral("first")},
    };
    for (const auto& drop : cases) {
        SCOPED_TRACE(drop.name);
        // Count taken before the drop, so exactly one new board can be checked for.
        const qsizetype before = library->jeopardyBoards().size();
        EXPECT_EQ(model.dropFiles(drop.urls), drop.accepted);
        // settle first, so a read that the drop queues has begun before waitForReads looks at
        // isReadingFile.
        settle();
        waitForReads();
        if (!drop.error.isEmpty()) {
            EXPECT_EQ(model.importError(), drop.error);
            EXPECT_EQ(library->jeopardyBoards().size(), before);
        } else if (drop.accepted) {
            EXPECT_FALSE(model.hasImportError()) << model.importError().toStdString();
            ASSERT_EQ(library->jeopardyBoards().size(), before + 1);
            // Newest first, so first() is this drop's board. The JSON and board-file cases keep
            // the name stored inside the file, Quiz, not the file's name.
            EXPECT_EQ(library->jeopardyBoards().first().name, drop.boardName);
        }
        // Both dismissed every round so neither text carries into the next case.
        model.dismissImportError();
        model.dismissImportSuccess();
    }
    model.dropFiles({QUrl(QStringLiteral("https://example.com/board.csv"))});
    settle();
    EXPECT_FALSE(model.hasImportError()) << "a drop that names no local file does nothing";
}

TEST_F(JeopardyBoardLibraryModelTest, SelectFiresOnATapAndAfterEitherUseThisBoardOnly)
{
    saveBoard(boardOf(QStringLiteral("Rivers"), 2, 2));
    const JeopardyBoard stored = library->jeopardyBoards().first();

    // A tap selects at once, with no sheet up.
    model.tapCard(0);
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections.at(0), std::make_pair(idText(stored.id), QString()));

    // Sheet keys join the case and the board id: preview- or editor- followed by idText of the id.
    model.previewCard(0);
    EXPECT_EQ(model.activeSheet(), "preview-" + idText(stored.id));
    ASSERT_NE(model.preview(), nullptr);
    // perform is the preview's Use This Board. select fires only after the sheet closes, as the
    // empty sheet in the recorded pair shows.
    model.preview()->perform();
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections.at(1), std::make_pair(idText(stored.id), QString())) << "after the preview closed";
    EXPECT_EQ(model.activeSheet(), "");

    model.editCard(0);
    EXPECT_EQ(model.activeSheet(), "editor-" + idText(stored.id));
    // The sheet wraps the editor model, hence editor()->editor(). Categories are addressed by the
    // text of their id.
    model.editor()->editor()->setCategoryName(idText(stored.categories.at(0).id), QStringLiteral("Lakes"));
    model.editor()->editor()->done();
    // Done closes the sheet later, so the test waits for it, then finds the rename saved with no
    // select.
    ASSERT_TRUE(settleUntil([&] { return model.activeSheet().isEmpty(); }));
    EXPECT_EQ(selections.size(), 2) << "\"Done\" only closes the editor";
    EXPECT_EQ(library->jeopardyBoards().first().categories.at(0).name, "Lakes");

    model.editCard(0);
    model.editor()->editor()->setCategoryName(idText(stored.categories.at(0).id), QStringLiteral("Seas"));
    // useThisBoard saves the edit and selects the board, but only once the editor has closed.
    model.editor()->editor()->useThisBoard();
    ASSERT_TRUE(settleUntil([&] { return selections.size() == 3; }));
    EXPECT_EQ(selections.at(2), std::make_pair(idText(stored.id), QString())) << "after the editor closed";
    EXPECT_EQ(library->jeopardyBoards().first().categories.at(0).name, "Seas") << "the saved board";

    // Duplicate, delete and create each run once here. Row 0 is the new copy when deleteCard(0)
    // runs.
    model.duplicateCard(0);
    ASSERT_TRUE(settleUntil([&] { return library->jeopardyBoards().size() == 2; }));
    model.deleteCard(0);
    model.confirmDeletion();
    model.createBoard();
    model.closeSheet();
    settle();
    EXPECT_EQ(selections.size(), 3) << "duplicate, delete and create never choose";
}

TEST_F(JeopardyBoardLibraryModelTest, NewBoardOpensTheEditorAndSavesNothingItself)
{
    model.createBoard();
    ASSERT_NE(model.editor(), nullptr);
    EXPECT_EQ(model.sheetKind(), "editor");
    // The new board exists only in the editor: three categories of five clues, and nothing is
    // stored until the editor saves.
    const JeopardyBoard board = model.editor()->editor()->board();
    EXPECT_EQ(board.name, "New Board");
    ASSERT_EQ(board.categories.size(), 3);
    EXPECT_EQ(board.categories.at(2).name, "Category 3");
    EXPECT_EQ(board.clueCount(), 15);
    // settle gives any save a chance to land before the library is checked.
    settle();
    EXPECT_TRUE(library->jeopardyBoards().isEmpty());
    EXPECT_EQ(model.content(), "empty");
}

TEST_F(JeopardyBoardLibraryModelTest, DeleteAsksByNameAndLeavesTheGamesChoiceAlone)
{
    saveBoard(boardOf(QStringLiteral("Rivers"), 2, 2));
    const JeopardyBoard stored = library->jeopardyBoards().first();
    game.setActiveJeopardyBoard(stored);

    // deleteCard only opens the question; nothing is removed until confirmDeletion.
    model.deleteCard(0);
    EXPECT_TRUE(model.confirmsDelete());
    EXPECT_EQ(model.deleteMessage(), "\"Rivers\" will be permanently deleted.");
    model.cancelDeletion();
    EXPECT_FALSE(model.confirmsDelete());
    EXPECT_EQ(library->jeopardyBoards().size(), 1);

    model.deleteCard(0);
    model.confirmDeletion();
    EXPECT_FALSE(model.confirmsDelete()) << "closes without waiting for the deletion";
    ASSERT_TRUE(settleUntil([&] { return library->jeopardyBoards().isEmpty(); }));
    EXPECT_EQ(model.content(), "empty");
    // The game still holds the deleted board as its active one.
    ASSERT_TRUE(game.activeJeopardyBoard());
    EXPECT_EQ(game.activeJeopardyBoard()->id, stored.id);
}

TEST_F(JeopardyBoardLibraryModelTest, DuplicateSavesAFreshCopyAtTheFront)
{
    JeopardyBoard board = boardOf(QStringLiteral("Rivers"), 2, 2);
    // Marked answered so the copy can be shown to start with every clue unanswered.
    board.categories[0].clues[0].answered = true;
    saveBoard(board);
    model.duplicateCard(0);
    ASSERT_TRUE(settleUntil([&] { return library->jeopardyBoards().size() == 2; }));
    const JeopardyBoard copy = library->jeopardyBoards().first();
    EXPECT_EQ(copy.name, "Rivers (copy)");
    EXPECT_NE(copy.id, board.id);
    // The copy's categories get fresh ids too, not only the board.
    EXPECT_NE(copy.categories.at(0).id, board.categories.at(0).id);
    EXPECT_FALSE(copy.categories.at(0).clues.at(0).answered);
    EXPECT_EQ(cardNames(model), (QStringList{"Rivers (copy)", "Rivers"}));
}

TEST_F(JeopardyBoardLibraryModelTest, EmptyStatesFollowTheSearchAsTyped)
{
    const struct
    {
        const char* name;
        QString search;
        QString title;
        QString message;
        bool buttons;
    } cases[] = {
        {"no search", "", "No Jeopardy Boards Yet",
         "Create a board, import a CSV, or take one from the Content Library.", true},
        {"only blanks count as a search", "  ", "No Results", "Try a different search term.", false},
        {"a search", "nile", "No Results", "Try a different search term.", false},
    };
    // The library is empty through all three cases, so content is empty each time and only the
    // texts and the buttons change.
    for (const auto& state : cases) {
        SCOPED_TRACE(state.name);
        model.setSearchText(state.search);
        EXPECT_EQ(model.content(), "empty");
        EXPECT_EQ(model.emptyTitle(), state.title);
        EXPECT_EQ(model.emptyMessage(), state.message);
        EXPECT_EQ(model.showsCreateButton(), state.buttons);
    }
    // With one board stored, a search of blanks matches it, while a real term that matches nothing
    // brings back the empty state.
    saveBoard(boardOf(QStringLiteral("Rivers"), 2, 2));
    model.setSearchText(QStringLiteral("  "));
    EXPECT_EQ(model.content(), "grid") << "blanks filter nothing";
    model.setSearchText(QStringLiteral("lakes"));
    EXPECT_EQ(model.content(), "empty");
}

// What a card shows is worked out from its board.
TEST_F(JeopardyBoardLibraryModelTest, CardValuesCountBlanksAndShowMarkers)
{
    // A board with no categories: an empty preview line, and the size text given here.
    JeopardyBoard none = JeopardyBoard::make(QStringLiteral("Bare"), {});
    EXPECT_EQ(JeopardyBoardLibraryModel::categoryPreview(none), "");
    EXPECT_EQ(JeopardyBoardLibraryModel::sizeText(none), "0\u00D71");
    EXPECT_EQ(JeopardyBoardLibraryModel::accessibilitySummary(none), "Bare, 0 categories, 0 clues");

    // An empty category name shows as Untitled. The preview lists only the first four names, so E
    // is left out. The size is five categories by five clues.
    JeopardyBoard five = JeopardyBoard::make(QStringLiteral("Five"), {"A", "", "C", "D", "E"});
    EXPECT_EQ(JeopardyBoardLibraryModel::categoryPreview(five), "A \u00B7 Untitled \u00B7 C \u00B7 D");
    EXPECT_EQ(JeopardyBoardLibraryModel::sizeText(five), "5\u00D75");

    JeopardyBoard one = JeopardyBoard::make(QStringLiteral("One"), {QStringLiteral("Rivers")});
    // Every clue is filled first, so only the edits below can make a clue blank.
    for (JeopardyClue& clue : one.categories[0].clues) {
        clue.text = QStringLiteral("Clue");
        clue.answer = QStringLiteral("Answer");
    }
    QList<JeopardyClue>& clues = one.categories[0].clues;
    // Clue 0 has only whitespace and line breaks, and it counts as blank like the cleared clues 1
    // and 2. Clues 3 and 4 keep an answer or a picture, so the count is 3.
    clues[0].text = QStringLiteral(" \n ");
    clues[0].answer = QStringLiteral("\n");
    clues[1].text.clear();
    clues[1].answer.clear();
    clues[2].text.clear();
    clues[2].answer.clear();
    clues[3].text.clear(); // answer only: not blank
    clues[4].text.clear();
    clues[4].answer.clear();
    clues[4].imagePath = QStringLiteral("images/x.png"); // a picture: not blank
    EXPECT_EQ(JeopardyBoardLibraryModel::blankCount(one), 3);
    EXPECT_EQ(JeopardyBoardLibraryModel::accessibilitySummary(one), "One, 1 categories, 5 clues, 3 blank");

    EXPECT_FALSE(JeopardyBoardLibraryModel::hasFinalRound(one));
    // A final round that is present but holds only blanks gives no crown. Any filled field, here
    // the answer, is enough to show one.
    one.finalRound = JeopardyFinalRound{};
    one.finalRound->category = QStringLiteral("  ");
    EXPECT_FALSE(JeopardyBoardLibraryModel::hasFinalRound(one)) << "a blank final round shows no crown";
    one.finalRound->answer = QStringLiteral("Nile");
    EXPECT_TRUE(JeopardyBoardLibraryModel::hasFinalRound(one));

    // A Daily Double on clue 1 sets the card's hasDailyDouble role. The roles are read only after
    // the board is stored and shows as card 0.
    one.categories[0].clues[1].isDailyDouble = true;
    saveBoard(one);
    EXPECT_EQ(card(0, "blankText").toString(), "3 blank");
    EXPECT_TRUE(card(0, "hasDailyDouble").toBool());
    EXPECT_TRUE(card(0, "hasFinalRound").toBool());
    EXPECT_EQ(card(0, "summary").toString(), "One, 1 categories, 5 clues, 3 blank");
    EXPECT_FALSE(card(0, "dateText").toString().isEmpty());
}

TEST_F(JeopardyBoardLibraryModelTest, ExportAndPrintFailuresShowImportError)
{
    saveBoard(boardOf(QStringLiteral("Rivers"), 2, 2));
    panel.path = folder.filePath(QStringLiteral("rivers.tallyhoopboard"));
    // With 1 as the second argument the panel is asked for Rivers.tallyhoopboard, and the write
    // lands at the path the panel returns.
    model.exportCard(0, 1);
    settleUntil([&] { return QFile::exists(*panel.path); });
    EXPECT_EQ(panel.lastRequest().suggestedFileName, "Rivers.tallyhoopboard");
    EXPECT_FALSE(model.hasImportError());

    // A path under folders that don't exist, so the write fails, and the failure is reported
    // through the import error.
    panel.path = folder.filePath(QStringLiteral("missing/folder/rivers.pdf"));
    model.printCard(0, 0);
    ASSERT_TRUE(settleUntil([&] { return model.hasImportError(); }));
    model.dismissImportError();

    // The same failing path for a CSV export, asked for with 0 as the second argument.
    panel.path = folder.filePath(QStringLiteral("missing/folder/rivers.csv"));
    model.exportCard(0, 0);
    ASSERT_TRUE(settleUntil([&] { return model.hasImportError(); }));
}

TEST_F(JeopardyBoardLibraryModelTest, TemplateDownloadWritesTheJeopardyTemplate)
{
    panel.path = folder.filePath(QStringLiteral("template.csv"));
    model.downloadTemplate();
    EXPECT_EQ(panel.lastRequest().suggestedFileName, "Tallyhoop_jeopardy_template.csv");
    QFile written(*panel.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes written equal the template text encoded as UTF-8.
    EXPECT_EQ(written.readAll(), jeopardyTemplateCSV().toUtf8());
    // A write that succeeds raises no warning.
    EXPECT_FALSE(model.hasWarning());
}

TEST_F(JeopardyBoardLibraryModelTest, SheetsAreKeyedByCaseAndBoard)
{
    saveBoard(boardOf(QStringLiteral("Rivers"), 2, 2));
    const QString id = idText(library->jeopardyBoards().first().id);
    model.editCard(0);
    EXPECT_EQ(model.activeSheet(), "editor-" + id);
    // Opening another case replaces the sheet, and the editor model goes with it.
    model.previewCard(0);
    EXPECT_EQ(model.activeSheet(), "preview-" + id) << "another case replaces the sheet";
    EXPECT_EQ(model.editor(), nullptr);
    // The content library's key carries no board id.
    model.openContentLibrary();
    EXPECT_EQ(model.activeSheet(), "contentLibrary");
    EXPECT_NE(model.contentLibrary(), nullptr);
    EXPECT_EQ(model.preview(), nullptr);
    model.closeSheet();
    EXPECT_EQ(model.activeSheet(), "");
}

} // namespace
} // namespace tallyhoop::test
