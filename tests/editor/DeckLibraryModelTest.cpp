/*
 * Tests how DeckLibraryModel runs the library screen: which sheet is active (editor, review,
 * paste, generate, content library), imports from the open panel and from drops, asking before a
 * delete, the empty and loading states, export, print and template writes through a scripted save
 * panel, and whether the topic entry is offered. LibraryFixture supplies the library, game,
 * services and the settle helpers. Most steps finish on a later turn of the event loop, so tests
 * settle until a sheet kind or flag changes rather than checking at once. One sheet replaces
 * another only after the first has closed, and activeSheet is empty in between.
 */
#include "LibraryFixture.h"
#include "LibraryTestSupport.h"
#include "ScriptedSavePanel.h"

#include "FakeLanguageModel.h"
#include "editor/DeckLibraryModel.h"
#include "import/CSVTemplates.h"
#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tallyhoop::test {
namespace {

// Points the model at the fixture's services and at a scripted save panel, so exports, prints and
// template downloads write to panel.path or fail with panel.refusal instead of showing a dialog.
class DeckLibraryModelTest : public LibraryFixture
{
protected:
    // The base fixture's services already exist when this body runs, so the model can be wired to
    // them before any test step.
    DeckLibraryModelTest()
    {
        model.setServices(services.get());
        model.setSavePanel(&panel);
    }

    // Reads one role, by name, from the card grid's row; used to check a card's texts and its
    // active outline.
    QVariant card(int row, const char* role) const { return model.cards()->value(row, role); }
    // Reads `path` through the open panel's road and waits for the review sheet.
    void importUntilReview(const QString& path)
    {
        // importChosenFile only starts the read, which finishes later, so the helper waits for the
        // review sheet instead of checking at once.
        model.importChosenFile(QUrl::fromLocalFile(path));
        // The message carries the import error text, so a read that failed instead of reaching
        // review says why.
        ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "review"; })) << model.importError().toStdString();
    }

    // Declared after the fixture's services, which it uses through setServices.
    DeckLibraryModel model;
    // Tests set path to choose where a write goes, or refusal to make the panel itself fail.
    ScriptedSavePanel panel;
};

TEST_F(DeckLibraryModelTest, BlankDeckOpensTheEditorWithoutSavingIt)
{
    // A blank deck opens straight in the editor; it is not written to the library yet.
    model.createBlankDeck();
    ASSERT_NE(model.editor(), nullptr);
    const Deck deck = model.editor()->deck();
    EXPECT_EQ(deck.name, "New Deck");
    EXPECT_TRUE(deck.subject.isEmpty());
    EXPECT_TRUE(deck.questions.isEmpty());
    EXPECT_EQ(model.activeSheet(), "editor-" + idText(deck.id));
    // The sheet name is "editor-" (7 characters) followed by the deck's id as 36 characters, so
    // idText gives the id without braces.
    EXPECT_EQ(model.activeSheet().size(), 7 + 36);
    // Settling first lets any deferred save run, so the empty library below shows none was made.
    settle();
    EXPECT_TRUE(library->decks().isEmpty()) << "not in the library until its first change";
    EXPECT_EQ(model.content(), "empty");

    // The editor sheet's first change puts it at the end of the grid.
    saveDeck(deckOf(QStringLiteral("Older"), 1));
    // Stands in for the editor's first change: the upsert adds the deck, and its card follows the
    // one already saved.
    library->upsertDeck(deck);
    EXPECT_EQ(cardNames(model), (QStringList{"Older", "New Deck"}));

    // Dismissing the editor clears both the active sheet and the editor model.
    model.editor()->dismiss();
    EXPECT_EQ(model.activeSheet(), "");
    EXPECT_EQ(model.editor(), nullptr);
}

// The card of a deck is found by the deck's id wherever the grid shows it, and none while the search hides it: where
// the keys go back when a card's sheet closes.
TEST_F(DeckLibraryModelTest, ACardIsFoundByItsDecksId)
{
    const Deck lakes = deckOf(QStringLiteral("Lakes"), 1);
    const Deck rivers = deckOf(QStringLiteral("Rivers"), 1);
    saveDeck(lakes);
    saveDeck(rivers);
    // The card saved last comes first, so Rivers is row 0 and Lakes row 1.
    ASSERT_EQ(cardNames(model), (QStringList{"Rivers", "Lakes"}));
    EXPECT_EQ(model.cardRowOf(idText(rivers.id)), 0);
    EXPECT_EQ(model.cardRowOf(idText(lakes.id)), 1);
    // An id with no deck gives -1, the same answer as a deck the search hides below.
    EXPECT_EQ(model.cardRowOf(idText(QUuid::createUuid())), -1);
    model.setSearchText(QStringLiteral("riv"));
    EXPECT_EQ(model.cardRowOf(idText(rivers.id)), 0);
    EXPECT_EQ(model.cardRowOf(idText(lakes.id)), -1);
}

// Open panel and drop both end in the review sheet, then a save and the editor, each sheet on its own turn.
TEST_F(DeckLibraryModelTest, ImportedFileGoesThroughReviewAndSaveIntoTheEditor)
{
    // Counts the reading flag's changes: one as the read starts and one as it ends, hence the 2
    // below.
    QSignalSpy reading(&model, &DeckLibraryModel::isReadingFileChanged);
    model.importChosenFile(QUrl::fromLocalFile(dataPath(QStringLiteral("import/quiz.csv"))));
    EXPECT_TRUE(model.isReadingFile());
    ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "review"; }));
    EXPECT_FALSE(model.isReadingFile());
    EXPECT_EQ(reading.count(), 2);
    ASSERT_TRUE(model.review()->isPresented());
    const QUuid draftId = model.review()->draft()->id;
    // The review sheet is named by the draft's id, which differs from the id the deck will be
    // saved under.
    EXPECT_EQ(model.activeSheet(), "review-" + idText(draftId)) << "the draft's own id, not its deck's";
    EXPECT_NE(model.review()->draft()->deck.id, draftId);

    model.review()->setDeckName(QStringLiteral("Week 3"));
    // Accepting closes the review at once; the save and then the editor follow on later turns.
    model.review()->accept();
    EXPECT_EQ(model.activeSheet(), "") << "the review closed itself";
    ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "editor"; }));
    ASSERT_EQ(library->decks().size(), 1);
    EXPECT_EQ(library->decks().first().name, "Week 3");
    EXPECT_EQ(model.activeSheet(), "editor-" + idText(library->decks().first().id));
    EXPECT_EQ(model.editor()->deck().name, "Week 3");
    EXPECT_FALSE(model.hasImportError());
}

TEST_F(DeckLibraryModelTest, ReadFailureShowsImportErrorAndNoSheet)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.csv"));
    // A file with no bytes makes the read fail rather than reach review.
    writeBytes(empty, "");
    model.importChosenFile(QUrl::fromLocalFile(empty));
    // No sheet will open, so the wait is on the read ending.
    ASSERT_TRUE(settleUntil([&] { return !model.isReadingFile(); }));
    EXPECT_TRUE(model.hasImportError());
    EXPECT_FALSE(model.importError().isEmpty());
    EXPECT_EQ(model.activeSheet(), "");
    // With nothing to go back to, dismissing the error leaves no sheet.
    model.dismissImportError();
    settle();
    EXPECT_FALSE(model.hasImportError());
    EXPECT_EQ(model.activeSheet(), "");
}

// The import's open panel starts where the file last chosen in it was, after a restart too; else in Documents, else
// at home. Not where the application happened to be started from.
TEST_F(DeckLibraryModelTest, TheOpenPanelStartsInTheFolderLastUsedForImports)
{
    QTemporaryDir home;
    // The start folder is chosen under this home, so the test builds Documents and a class folder
    // inside it.
    HomeFolder teacherHome(home.path());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString classFolder = home.filePath(QStringLiteral("Class 7"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(classFolder));
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("import/quiz.csv")), classFolder + QStringLiteral("/quiz.csv")));
    // Before any import the fallback is Documents, since it exists.
    EXPECT_EQ(model.importStartFolder(), QUrl::fromLocalFile(documents)) << "nothing imported yet";

    // A finished import remembers the folder of the file chosen.
    importUntilReview(classFolder + QStringLiteral("/quiz.csv"));
    EXPECT_EQ(model.importStartFolder(), QUrl::fromLocalFile(classFolder));

    // A fresh model after the settings restart still sees the folder, so it is kept in settings
    // and not only in the model.
    sharedSettings.restart();
    DeckLibraryModel nextRun;
    EXPECT_EQ(nextRun.importStartFolder(), QUrl::fromLocalFile(classFolder));

    // The remembered folder and then Documents gone: the next folder down the list.
    ASSERT_TRUE(QDir(classFolder).removeRecursively());
    EXPECT_EQ(nextRun.importStartFolder(), QUrl::fromLocalFile(documents));
    ASSERT_TRUE(QDir(documents).removeRecursively());
    EXPECT_EQ(nextRun.importStartFolder(), QUrl::fromLocalFile(home.path()));
}

// A disk error after "Add to My Library" used to lose the reviewed draft: the review comes back after the alert.
TEST_F(DeckLibraryModelTest, FailedSaveAfterReviewShowsTheErrorThenTheReviewAgain)
{
    importUntilReview(dataPath(QStringLiteral("import/quiz.csv")));
    const QUuid draftId = model.review()->draft()->id;
    // Makes the library unable to write, so the save after accept fails.
    breakLibraryFolders();
    model.review()->setDeckName(QStringLiteral("Week 3"));
    model.review()->setSubject(QStringLiteral("Geography"));
    model.review()->accept();
    // The save failure surfaces as the import error alert, with no editor behind it.
    ASSERT_TRUE(settleUntil([&] { return model.hasImportError(); }));
    EXPECT_EQ(model.activeSheet(), "") << "no editor opens";
    EXPECT_TRUE(library->decks().isEmpty());

    model.dismissImportError();
    // The review waits for the alert to go and returns on the next turn, keeping the name and
    // subject typed before the failure.
    EXPECT_EQ(model.activeSheet(), "") << "the review opens on the next turn";
    settle();
    EXPECT_EQ(model.activeSheet(), "review-" + idText(draftId));
    EXPECT_EQ(model.review()->deckName(), "Week 3");
    EXPECT_EQ(model.review()->subject(), "Geography");
}

TEST_F(DeckLibraryModelTest, DropsReadTheFirstReadableLocalFileOnly)
{
    const QString quiz = dataPath(QStringLiteral("import/quiz.csv"));
    QTemporaryDir folder;
    const QString upperCase = folder.filePath(QStringLiteral("QUIZ.CSV"));
    QFile::copy(quiz, upperCase);
    // One row per drop: what is dropped, whether dropFiles takes it, and the error it should show.
    const struct
    {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
        // Empty means the read reaches review; for a drop that is not taken nothing is checked.
        QString error; // empty: read
    } cases[] = {
        {"nothing dropped", {}, false, {}},
        {"a word document",
         {QUrl::fromLocalFile(folder.filePath(QStringLiteral("Notes.docx")))},
         true,
         QStringLiteral("Tallyhoop can't read \u201CNotes.docx\u201D. Try a CSV, a Kahoot .xlsx, a PDF, a photo, or "
                        "plain text.")},
        {"a board file is no deck",
         {QUrl::fromLocalFile(dataPath(QStringLiteral("import/board.tallyhoopboard")))},
         true,
         QStringLiteral("Tallyhoop can't read \u201Cboard.tallyhoopboard\u201D. Try a CSV, a Kahoot .xlsx, a PDF, a "
                        "photo, or plain text.")},
        {"an upper-case extension", {QUrl::fromLocalFile(upperCase)}, true, {}},
        {"three files: the first counts",
         {QUrl::fromLocalFile(quiz), QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.docx"))),
          QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.docx")))},
         true,
         {}},
    };
    for (const auto& drop : cases) {
        SCOPED_TRACE(drop.name);
        // dropFiles returns false only when nothing is dropped; an unreadable local file is still
        // taken and reported through the import error.
        EXPECT_EQ(model.dropFiles(drop.urls), drop.accepted);
        settle();
        if (!drop.accepted) {
            EXPECT_FALSE(model.isReadingFile());
        } else if (drop.error.isEmpty()) {
            ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "review"; }));
            EXPECT_FALSE(model.hasImportError());
        } else {
            EXPECT_FALSE(model.isReadingFile());
            EXPECT_EQ(model.importError(), drop.error);
        }
        // Clears the error and any review so each case starts from no sheet.
        model.dismissImportError();
        model.closeSheet();
        settle();
    }
    // A remote URL names no local file, so nothing is read and no error shows.
    model.dropFiles({QUrl(QStringLiteral("https://example.com/quiz.csv"))});
    settle();
    EXPECT_FALSE(model.isReadingFile()) << "a drop that names no local file does nothing";
    EXPECT_FALSE(model.hasImportError());
}

TEST_F(DeckLibraryModelTest, DeleteAsksThenClosesAtOnceAndTheCardGoesWhenDone)
{
    saveDeck(deckOf(QStringLiteral("Quiz 1"), 2));
    ASSERT_EQ(cardNames(model), QStringList{"Quiz 1"});
    // Deleting only asks first; the question names the deck.
    model.deleteCard(0);
    EXPECT_TRUE(model.confirmsDelete());
    EXPECT_EQ(model.deleteMessage(), "\"Quiz 1\" will be permanently deleted.");
    // Cancelling closes the question and keeps the card.
    model.cancelDeletion();
    EXPECT_FALSE(model.confirmsDelete());
    settle();
    EXPECT_EQ(cardNames(model), QStringList{"Quiz 1"});

    model.deleteCard(0);
    // Confirming closes the question without waiting, while the deletion itself finishes later.
    model.confirmDeletion();
    EXPECT_FALSE(model.confirmsDelete()) << "closes without waiting";
    EXPECT_EQ(cardNames(model), QStringList{"Quiz 1"}) << "the card stays until the deletion has finished";
    ASSERT_TRUE(settleUntil([&] { return model.cards()->rowCount() == 0; }));
    // With the last deck gone, the empty title is the fresh library's.
    EXPECT_EQ(model.emptyTitle(), "No Decks Yet");
}

TEST_F(DeckLibraryModelTest, EmptyStatesFollowTheSearchAsTyped)
{
    const struct
    {
        const char* name;
        bool withDeck;
        QString search;
        QString content, title, message;
        bool createButton;
    } cases[] = {
        {"fresh library", false, "", "empty", "No Decks Yet", "Create a new deck or import a CSV.", true},
        {"spaces on an empty library", false, "   ", "empty", "No Results", "Try a different search term.", false},
        {"spaces show every deck", true, "   ", "grid", "No Results", "Try a different search term.", false},
        {"a search that finds nothing", true, "zebra", "empty", "No Results", "Try a different search term.", false},
        {"a search by choice text", true, "WEST", "grid", "No Results", "Try a different search term.", false},
        {"cleared search", true, "", "grid", "No Decks Yet", "Create a new deck or import a CSV.", true},
    };
    for (const auto& state : cases) {
        SCOPED_TRACE(state.name);
        // The deck is saved once, on the first row that needs it, and stays for the rest, the
        // cleared search included.
        if (state.withDeck && library->decks().isEmpty()) {
            saveDeck(deckOf(QStringLiteral("Rivers"), 2));
        }
        model.setSearchText(state.search);
        EXPECT_EQ(model.content(), state.content);
        EXPECT_EQ(model.emptyTitle(), state.title);
        EXPECT_EQ(model.emptyMessage(), state.message);
        EXPECT_EQ(model.showsCreateButton(), state.createButton);
    }

    // Loading wins over the grid while it lasts, then the grid returns.
    library->loadDecks();
    EXPECT_TRUE(library->isLoading());
    EXPECT_EQ(model.content(), "loading") << "loading shows even with decks listed";
    ASSERT_TRUE(settleUntil([&] { return !library->isLoading(); }));
    EXPECT_EQ(model.content(), "grid");
}

TEST_F(DeckLibraryModelTest, CardsShowTheDeckOutlineTheGamesDeckAndFollowEdits)
{
    // The first deck has no questions and a subject; the second, saved later, takes row 0.
    Deck first = deckOf(QStringLiteral("Rivers"), 0, QStringLiteral("Geography"));
    saveDeck(first);
    saveDeck(deckOf(QStringLiteral("Rivers"), 12));
    ASSERT_EQ(cardNames(model), (QStringList{"Rivers", "Rivers"})) << "two decks of one name, two cards";
    // The count text is the number of questions followed by " Q".
    EXPECT_EQ(card(1, "countText"), "0 Q");
    EXPECT_EQ(card(0, "countText"), "12 Q");
    EXPECT_EQ(card(1, "subject"), "Geography");
    EXPECT_EQ(card(1, "dateText"), QLocale().toString(QDate(2026, 1, 5), QLocale::ShortFormat));

    QSignalSpy selected(&model, &DeckLibraryModel::select);
    // A tap emits select with the deck's id and leaves the outline alone.
    model.tapCard(1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), idText(first.id));
    EXPECT_FALSE(card(1, "active").toBool()) << "the outline follows the game's deck, not the tap";
    // The outline moves only with the game's active deck, one card at a time.
    game.setActiveDeck(library->decks().at(1));
    EXPECT_TRUE(card(1, "active").toBool());
    EXPECT_FALSE(card(0, "active").toBool());
    game.setActiveDeck(library->decks().at(0));
    EXPECT_FALSE(card(1, "active").toBool());
    EXPECT_TRUE(card(0, "active").toBool());

    // The editor sheet's in-memory update shows before any save, and a later save keeps it.
    model.editCard(1);
    EXPECT_EQ(model.activeSheet(), "editor-" + idText(first.id)) << "Edit opens directly";
    Deck edited = library->decks().at(1);
    edited.name = QStringLiteral("Lakes");
    // An in-memory upsert renames the card at once and leaves its date text as it was.
    library->upsertDeck(edited);
    EXPECT_EQ(card(1, "name"), "Lakes");
    EXPECT_EQ(card(1, "dateText"), QLocale().toString(QDate(2026, 1, 5), QLocale::ShortFormat));
    // Saving the edited deck keeps the new name and the card's place in the grid.
    saveDeck(edited);
    EXPECT_EQ(cardNames(model), (QStringList{"Rivers", "Lakes"}));

    // Duplicating finishes later; the copy comes first, with " (copy)" after the name.
    model.duplicateCard(1);
    ASSERT_TRUE(settleUntil([&] { return model.cards()->rowCount() == 3; }));
    EXPECT_EQ(card(0, "name"), "Lakes (copy)");
}

TEST_F(DeckLibraryModelTest, ExportAndPrintFailuresShowImportError)
{
    saveDeck(deckOf(QStringLiteral("Rivers"), 2));
    QTemporaryDir folder;
    // The panel answers with this path, so the export writes there; the suggested name comes from
    // the deck's name.
    panel.path = folder.filePath(QStringLiteral("rivers.csv"));
    model.exportCard(0, 0);
    settleUntil([&] { return QFile::exists(*panel.path); });
    EXPECT_EQ(panel.lastRequest().suggestedFileName, "Rivers.csv");
    EXPECT_FALSE(model.hasImportError());

    // A path under folders that do not exist makes the print fail, and the failure shows as the
    // import error.
    panel.path = folder.filePath(QStringLiteral("missing/folder/rivers.pdf"));
    model.printCard(0, 1);
    ASSERT_TRUE(settleUntil([&] { return model.hasImportError(); }));
    model.dismissImportError();

    // The panel refusing stands for a failed choice of file; it too shows as the import error,
    // with no sheet opened.
    panel.refusal = FileError::writeFailed(QStringLiteral("example.com"), QStringLiteral("remote"));
    model.exportCard(0, 1);
    ASSERT_TRUE(settleUntil([&] { return model.hasImportError(); }));
    EXPECT_EQ(model.activeSheet(), "");
}

TEST_F(DeckLibraryModelTest, TemplateDownloadWritesTheQuizTemplateOrWarns)
{
    QTemporaryDir folder;
    panel.path = folder.filePath(QStringLiteral("template.csv"));
    // The template write is checked right away without settling, since the file is already there
    // when the call returns.
    model.downloadTemplate();
    EXPECT_EQ(panel.lastRequest().suggestedFileName, "Tallyhoop_quiz_template.csv");
    QFile written(*panel.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), quizTemplateCSV().toUtf8());
    EXPECT_FALSE(model.hasWarning());

    // An unwritable path gives a warning with its own title, not the import error.
    panel.path = folder.filePath(QStringLiteral("no/such/folder/template.csv"));
    model.downloadTemplate();
    EXPECT_TRUE(model.hasWarning());
    EXPECT_EQ(model.warningTitle(), "Couldn't save the template");
    EXPECT_FALSE(model.warningText().isEmpty());
    model.dismissWarning();
    EXPECT_FALSE(model.hasWarning());
}

TEST_F(DeckLibraryModelTest, ContentLibraryOpensFreshEachTime)
{
    // The content library model exists only while its sheet is active: closing drops it and
    // reopening builds a new one with an empty search.
    model.openContentLibrary();
    EXPECT_EQ(model.activeSheet(), "contentLibrary");
    ContentLibraryModel* first = model.contentLibrary();
    ASSERT_NE(first, nullptr);
    first->setSearchText(QStringLiteral("cells"));
    model.closeSheet();
    EXPECT_EQ(model.contentLibrary(), nullptr);
    model.openContentLibrary();
    EXPECT_EQ(model.contentLibrary()->searchText(), "");
}

// The paste and topic sheets: both hand their drafts to the review sheet, on a later turn, and close on their own
// dismissal only. The topic sheet's menu entry follows the language model's cached availability.
class DeckLibraryDraftingTest : public LibraryFixture
{
protected:
    // Settings come from a file in the temp folder, with the AI endpoint set to the fake language
    // model; the generator reads them, and these services add the generator to the fixture's
    // library, game and scheduler.
    DeckLibraryDraftingTest()
        : settings(dir.filePath(QStringLiteral("settings.json")),
                   {QStringLiteral("-ai.endpoint"), languageModel.endpoint()}, QString()),
          generator({.scheduler = scheduler, .settings = settings}),
          draftingServices(LibraryServices::Parts{
              .library = *library, .game = game, .scheduler = scheduler, .generator = &generator})
    {
        // The fake server lists one model, so an availability probe finds the topic entry usable.
        languageModel.listModels({QStringLiteral("llama3.2")});
    }

    // Declaration order is construction order, so the folder and fake server exist before settings
    // read them, and settings before the generator.
    QTemporaryDir dir;
    FakeLanguageModel languageModel;
    Settings settings;
    DeckGenerator generator;
    LibraryServices draftingServices;
    DeckLibraryModel model;
};

TEST_F(DeckLibraryDraftingTest, PastedQuestionsGoThroughReviewIntoTheEditor)
{
    // Paste needs no language model; these services are used so every test here builds the same
    // way.
    model.setServices(&draftingServices);
    model.openPaste();
    EXPECT_EQ(model.activeSheet(), "paste");
    QPointer<PasteImportModel> paste = model.paste();
    ASSERT_NE(paste, nullptr);

    // A failed parse keeps the sheet and the text.
    const QString pairs = QStringLiteral("Sun\tA star\nMoon\tA satellite\nMars\tA planet");
    paste->setPastedText(pairs);
    paste->continueImport();
    EXPECT_TRUE(paste->hasParseError());
    settle();
    EXPECT_EQ(model.activeSheet(), "paste");
    EXPECT_EQ(model.paste(), paste.data());

    // A name of spaces counts as none, so the review's deck gets the default name "Pasted
    // Questions".
    paste->setDeckName(QStringLiteral("  "));
    paste->setPastedText(QStringLiteral("What is 2+2? | 3 | 4 | 5 | 6 | B\nWhat is 3+3? | 6 | 7 | 8 | 9 | A\n"));
    paste->continueImport();
    // The paste sheet closes and its model is dropped before the review opens on a later turn.
    EXPECT_EQ(model.activeSheet(), "") << "the paste sheet closes before the review opens";
    EXPECT_EQ(model.paste(), nullptr);
    ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "review"; }));
    // The departing sheet reporting its closing late must not close the review that took its place.
    ASSERT_NE(paste, nullptr) << "deleted later, not under the closing sheet";
    paste->cancel();
    EXPECT_EQ(model.sheetKind(), "review");
    ASSERT_TRUE(model.review()->isPresented());
    EXPECT_EQ(model.review()->draft()->deck.name, "Pasted Questions");
    EXPECT_EQ(model.review()->draft()->deck.questions.size(), 2);

    model.review()->accept();
    ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "editor"; }));
    ASSERT_EQ(library->decks().size(), 1);
    EXPECT_EQ(library->decks().first().name, "Pasted Questions");
}

TEST_F(DeckLibraryDraftingTest, CancelClosesEitherSheetAndEachShowingStartsAfresh)
{
    model.setServices(&draftingServices);
    model.openPaste();
    model.paste()->setPastedText(QStringLiteral("half-typed"));
    // Cancelling closes the sheet and drops its model, so the next opening starts with no text.
    model.paste()->cancel();
    EXPECT_EQ(model.activeSheet(), "");
    EXPECT_EQ(model.paste(), nullptr);
    model.openPaste();
    EXPECT_EQ(model.paste()->pastedText(), "");

    model.openGenerate();
    EXPECT_EQ(model.activeSheet(), "generate");
    ASSERT_NE(model.generate(), nullptr);
    // Opening the topic sheet leaves no paste model, since only one sheet is active.
    EXPECT_EQ(model.paste(), nullptr) << "one sheet at a time";
    model.generate()->cancel();
    EXPECT_EQ(model.activeSheet(), "");
    EXPECT_EQ(model.generate(), nullptr);
}

TEST_F(DeckLibraryDraftingTest, TheTopicEntryFollowsTheModelsAvailability)
{
    QSignalSpy changed(&model, &DeckLibraryModel::canDraftFromTopicChanged);
    // The entry is off until services are set and a probe has answered.
    EXPECT_FALSE(model.canDraftFromTopic());
    // The screen appearing asks the model again; no other probe ran before.
    model.setServices(&draftingServices);
    ASSERT_TRUE(settleUntil([&] { return model.canDraftFromTopic(); }));
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(languageModel.modelRequests().size(), 1u);

    // The model server stops: the next look turns the entry off.
    languageModel.answerModels({{503, QByteArray()}});
    model.refreshAvailability();
    ASSERT_TRUE(settleUntil([&] { return !model.canDraftFromTopic(); }));
    model.openGenerate();
    ASSERT_NE(model.generate(), nullptr);
    // A topic sheet opened while the model is unavailable starts and stays in the unavailable
    // state.
    EXPECT_EQ(model.generate()->state(), GenerateDeckModel::State::unavailable)
        << "opened while unavailable, it stays so";

    // Without a language model at all there is neither the entry nor the sheet.
    DeckLibraryModel withoutModel;
    // The fixture's services have no generator, so there is no entry and openGenerate opens
    // nothing.
    withoutModel.setServices(services.get());
    EXPECT_FALSE(withoutModel.canDraftFromTopic());
    withoutModel.openGenerate();
    EXPECT_EQ(withoutModel.activeSheet(), "");
}

TEST_F(DeckLibraryDraftingTest, DraftedQuestionsGoThroughCloseReviewIntoTheEditor)
{
    model.setServices(&draftingServices);
    ASSERT_TRUE(settleUntil([&] { return model.canDraftFromTopic(); }));
    // Queues one answer holding a single question, for the one drafting request the sheet will
    // make.
    languageModel.answerDrafting({{200, FakeLanguageModel::completion(FakeLanguageModel::questions(
                                            {R"({"question":"What is rain?","choices":["a","b","c","d"],)"
                                             R"("correctIndex":1})"}))}});
    model.openGenerate();
    GenerateDeckModel* sheet = model.generate();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->state(), GenerateDeckModel::State::editing);
    // The topic is trimmed, and "rain" becomes the drafted deck's name.
    sheet->setTopic(QStringLiteral(" rain "));
    sheet->draft();
    EXPECT_EQ(model.activeSheet(), "generate") << "drafting keeps the sheet";

    // When drafting finishes, the topic sheet closes and the review takes its place.
    ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "review"; }));
    EXPECT_EQ(model.generate(), nullptr);
    ASSERT_TRUE(model.review()->isPresented());
    // A drafted deck is marked for close review before it can be saved.
    EXPECT_TRUE(model.review()->draft()->needsCloseReview);
    EXPECT_EQ(model.review()->draft()->deck.name, "rain");
    EXPECT_EQ(languageModel.draftingRequests().size(), 1u);

    model.review()->accept();
    ASSERT_TRUE(settleUntil([&] { return model.sheetKind() == "editor"; }));
    // The editor opens on the saved deck with the one drafted question.
    EXPECT_EQ(model.editor()->deck().questions.size(), 1);
}

} // namespace
} // namespace tallyhoop::test
