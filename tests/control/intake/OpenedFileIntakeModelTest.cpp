/*
 * Tests what the opened-file intake does with files handed to the inbox. A board file, chosen by
 * its extension, goes straight into the library with a notice. Any other file becomes a deck draft
 * in the review sheet, and a failed read or save ends in the error alert. Each test opens files
 * through the fixture and uses finishRun or runUntil to drive the scheduler until the run has
 * ended. Further tests check the notices' wording, that nothing is taken before the Control Panel
 * appears, and that a running game is left untouched.
 */
#include "GameSetupSteps.h"
#include "IntakeFixture.h"
#include "import/DeckExporter.h"
#include "import/DeckImportCoordinator.h"
#include "library/StorageRoot.h"
#include "model/StrictJson.h"
#include "support/UserFacingError.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

// What reading `read` throws, as the teacher sees it.
QString failureOf(const std::function<void()>& read)
{
    // Returns describeError's text for whatever `read` throws, or an empty string if it does not
    // throw. The failure test asserts the result is non-empty, so a reader that stops throwing
    // fails there.
    try {
        read();
    } catch (...) {
        return describeError(std::current_exception());
    }
    return {};
}

using OpenedFileIntakeModelTest = IntakeFixture;

TEST_F(OpenedFileIntakeModelTest, BoardNotice)
{
    const QString added = QStringLiteral("” was added to your Jeopardy boards. Open it from Setup → Deck → Jeopardy.");
    const struct
    {
        QString name;
        int others;
        QString notice;
    } cases[] = {
        {"Space", 0, "“Space" + added},
        {"", 0, "“Untitled board" + added},
        {" Space ", 0, "“ Space " + added}, // used as stored, not trimmed
        {"Space", 1, "“Space" + added + "\n\n1 other file was opened at the same time — open those one at a time."},
        {"Space", 3, "“Space" + added + "\n\n3 other files were opened at the same time — open those one at a time."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenedFileIntakeModel::boardNotice(c.name, c.others), c.notice) << c.name.toStdString();
    }
    // No note at all for zero other files. The note says "import", where the board notice says
    // "open".
    EXPECT_EQ(OpenedFileIntakeModel::othersNote(0), std::nullopt);
    EXPECT_EQ(OpenedFileIntakeModel::othersNote(1),
              QStringLiteral("1 other file was opened at the same time — import those one at a time."));
    EXPECT_EQ(OpenedFileIntakeModel::othersNote(3),
              QStringLiteral("3 other files were opened at the same time — import those one at a time."));
}

TEST_F(OpenedFileIntakeModelTest, BoardFilesGoStraightIntoTheLibrary)
{
    // The intake takes nothing until it has appeared.
    intake->appear();
    const struct
    {
        const char* file;
        QString boardName;
        int others;
    } cases[] = {
        {"Space.tallyhoopboard", "Space", 0},
        {"BOARD.TALLYHOOPBOARD", "Shouted", 1}, // the extension is compared lower-cased
        {"unnamed.tallyhoopboard", "", 3},
    };
    for (const auto& c : cases) {
        // One board file, followed by `others` CSV files that the inbox sets aside.
        QStringList paths{write(QString::fromLatin1(c.file), boardFile(c.boardName))};
        for (int i = 0; i < c.others; ++i) {
            paths.append(write(QStringLiteral("other%1.csv").arg(i), quizCSV(1)));
        }
        open(paths);
        // A single pass of posted work is enough for the run to take the pending file and clear
        // the count of extra files, before the run itself has finished.
        scheduler.runPending();
        EXPECT_TRUE(inbox.pendingUrl().isEmpty()) << "the run empties the inbox first";
        EXPECT_EQ(inbox.extraFilesIgnored(), 0);
        ASSERT_TRUE(finishRun()) << c.file;

        EXPECT_EQ(intake->openedFileNotice(), OpenedFileIntakeModel::boardNotice(c.boardName, c.others)) << c.file;
        EXPECT_FALSE(intake->showsError());
        EXPECT_FALSE(intake->review()->isPresented()) << "a board is not reviewed";
        ASSERT_FALSE(library->jeopardyBoards().isEmpty());
        const JeopardyBoard& saved = library->jeopardyBoards().first();
        EXPECT_EQ(saved.name, c.boardName);
        // The saved board is stored as a JSON file named after its id, under the library's
        // jeopardy folder.
        EXPECT_TRUE(QFileInfo::exists(storageRoot() + "/jeopardy/" + json::uuidText(saved.id) + ".json"));
        intake->dismissNotice();
        EXPECT_FALSE(intake->showsNotice());
    }
    // Three passes, three boards. The CSVs opened beside them never become decks.
    EXPECT_EQ(library->jeopardyBoards().size(), 3);
    EXPECT_TRUE(library->decks().isEmpty()) << "the files set aside are not read";
}

TEST_F(OpenedFileIntakeModelTest, DecksOpenTheReviewSheetWithTheOthersNoteLast)
{
    intake->appear();
    open({write("Week 1.csv", quizCSV(2)), write("a.csv", quizCSV(1))});
    ASSERT_TRUE(finishRun());
    ASSERT_TRUE(intake->review()->isPresented());
    const DeckImportCoordinator::Draft csv = *intake->review()->draft();
    EXPECT_EQ(csv.deck.name, QStringLiteral("Week 1"));
    EXPECT_EQ(csv.summary, QStringLiteral("2 questions from a CSV file"));
    // The CSV importer adds no notes of its own, so the only note is the one about the other file.
    EXPECT_EQ(csv.notes, QStringList{*OpenedFileIntakeModel::othersNote(1)});
    EXPECT_EQ(intake->review()->deckName(), QStringLiteral("Week 1"));

    // A deck file whose questions named pictures: the importer's note first, then the one on the other files.
    Deck shared = deckOf(1);
    shared.name = QStringLiteral("Shared");
    shared.questions[0].imagePath = QStringLiteral("images/a.png");
    open({write("Shared.tallyhoopdeck", DeckExporter::deckFileData(shared)), write("b.csv", quizCSV(1)),
          write("c.csv", quizCSV(1)), write("d.csv", quizCSV(1))});
    ASSERT_TRUE(finishRun());
    const DeckImportCoordinator::Draft& deckFile = *intake->review()->draft();
    // The second opening gives a new draft, not the first one again.
    EXPECT_NE(deckFile.id, csv.id);
    EXPECT_EQ(deckFile.deck.name, QStringLiteral("Shared"));
    EXPECT_EQ(deckFile.notes, (QStringList{QStringLiteral("Images aren't included in shared deck files."),
                                           *OpenedFileIntakeModel::othersNote(3)}));
    EXPECT_TRUE(library->decks().isEmpty()) << "nothing is saved before the teacher accepts";

    // Without others, the importer's notes alone.
    open({write("plain.csv", quizCSV(1))});
    ASSERT_TRUE(finishRun());
    EXPECT_TRUE(intake->review()->draft()->notes.isEmpty());

    // A board under any other extension takes the deck road and is judged by the importer: here a deck of no
    // questions, which the sheet will not add.
    open({write("board.json", boardFile("Space"))});
    ASSERT_TRUE(finishRun());
    EXPECT_FALSE(intake->showsError());
    EXPECT_EQ(intake->review()->draft()->deck.questions.size(), 0);
    EXPECT_FALSE(intake->review()->canAccept());
    EXPECT_TRUE(library->jeopardyBoards().isEmpty());
}

TEST_F(OpenedFileIntakeModelTest, AcceptedDeckIsSavedAndCancelledOneIsNot)
{
    intake->appear();
    open({write("Cells.csv", quizCSV(3))});
    ASSERT_TRUE(finishRun());
    intake->review()->cancel();
    // A condition that is already true still runs one pass of posted work, so any save the cancel
    // had started would have happened by the check below.
    runUntil([] { return true; });
    EXPECT_TRUE(library->decks().isEmpty());

    open({write("Cells.csv", quizCSV(3))});
    ASSERT_TRUE(finishRun());
    const QUuid deckId = intake->review()->draft()->deck.id;
    // The surrounding spaces are trimmed when the deck is saved, as the saved name shows.
    intake->review()->setDeckName(QStringLiteral("  Cells and Organelles "));
    intake->review()->setSubject(QStringLiteral("Biology"));
    // The save finishes later through the scheduler, so the test waits for decksChanged before
    // reading the library.
    QSignalSpy decks(library.get(), &DeckManager::decksChanged);
    intake->review()->accept();
    EXPECT_FALSE(intake->review()->isPresented());
    ASSERT_TRUE(runUntil([&] { return decks.count() > 0; }));
    ASSERT_EQ(library->decks().size(), 1);
    EXPECT_EQ(library->decks()[0].id, deckId);
    EXPECT_EQ(library->decks()[0].name, QStringLiteral("Cells and Organelles"));
    EXPECT_EQ(library->decks()[0].subject, QStringLiteral("Biology"));
    EXPECT_FALSE(intake->showsError()) << "a successful save shows nothing";
    EXPECT_FALSE(intake->showsNotice());
}

TEST_F(OpenedFileIntakeModelTest, FailedDeckSaveShowsTheLibrarysMessageAfterTheSheetClosed)
{
    intake->appear();
    open({write("Cells.csv", quizCSV(1))});
    ASSERT_TRUE(finishRun());
    // The folder is blocked only after the sheet is open, so the failure comes from the save and
    // not from reading the file.
    blockLibraryFolder(QStringLiteral("decks"));
    intake->review()->accept();
    EXPECT_FALSE(intake->review()->isPresented());
    // The sheet is already closed when the error arrives, so the alert appears afterwards, on its
    // own.
    ASSERT_TRUE(runUntil([&] { return intake->showsError(); }));
    EXPECT_FALSE(intake->errorMessage().isEmpty());
    EXPECT_TRUE(library->decks().isEmpty());
}

TEST_F(OpenedFileIntakeModelTest, EveryFailureEndsInTheAlertWithTheReadersMessage)
{
    intake->appear();
    const QString brokenBoard = write("broken.tallyhoopboard", "{ not json");
    const QString missingBoard = files.filePath("gone.tallyhoopboard");
    const QString emptyCSV = write("empty.csv", "");
    const QString noQuestions = write("blank.txt", "\n\n");
    const QString noExtension = write("README", "hello");
    const struct
    {
        const char* what;
        QString path;
        QString message;
    } cases[] = {
        {"a board that doesn't decode", brokenBoard, failureOf([&] { DeckExporter::readBoardFile(brokenBoard); })},
        {"a board file that is gone", missingBoard, failureOf([&] { DeckExporter::readBoardFile(missingBoard); })},
        {"an empty CSV", emptyCSV, QStringLiteral("The CSV file is empty.")},
        {"a text without questions", noQuestions,
         failureOf([&] { DeckImportCoordinator::importFileNow(noQuestions); })},
        {"a file the importer doesn't take", noExtension,
         QStringLiteral("Tallyhoop can't import “.” files. Try a CSV, an .xlsx from Kahoot, a PDF, a photo, or plain "
                        "text.")},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.message.isEmpty()) << c.what;
        // Set straight into the inbox: the desktop's opening would set some of these aside.
        inbox.setExtraFilesIgnored(2);
        // Putting the URL straight into the inbox reaches files that opening through the desktop
        // would have set aside.
        inbox.setPendingUrl(QUrl::fromLocalFile(c.path));
        scheduler.runPending();
        EXPECT_TRUE(inbox.pendingUrl().isEmpty()) << c.what;
        EXPECT_EQ(inbox.extraFilesIgnored(), 0) << c.what;
        ASSERT_TRUE(finishRun()) << c.what;
        EXPECT_EQ(intake->openedFileError(), c.message) << c.what;
        EXPECT_FALSE(intake->review()->isPresented()) << c.what;
        EXPECT_FALSE(intake->showsNotice()) << c.what;
        // Each case dismisses its error so the next case starts with no alert showing.
        intake->dismissError();
    }
    // Runs any remaining posted work before checking that no failure stored anything.
    runUntil([] { return true; });
    EXPECT_TRUE(library->jeopardyBoards().isEmpty());
    EXPECT_TRUE(library->decks().isEmpty());
}

TEST_F(OpenedFileIntakeModelTest, BoardThatCannotBeStoredShowsTheLibrarysMessage)
{
    intake->appear();
    // With the jeopardy folder blocked, the board is read but cannot be stored.
    blockLibraryFolder(QStringLiteral("jeopardy"));
    open({write("Space.tallyhoopboard", boardFile("Space"))});
    ASSERT_TRUE(finishRun());
    EXPECT_TRUE(intake->showsError());
    EXPECT_FALSE(intake->errorMessage().isEmpty());
    EXPECT_FALSE(intake->showsNotice());
    EXPECT_TRUE(library->jeopardyBoards().isEmpty());
}

TEST_F(OpenedFileIntakeModelTest, WaitsForTheControlPanelThenTakesTheWaitingFile)
{
    open({write("Early.csv", quizCSV(1))});
    // Posted work runs, but the file stays pending because the intake has not appeared.
    runUntil([] { return true; });
    EXPECT_FALSE(inbox.pendingUrl().isEmpty()) << "nothing is taken before the Control Panel appears";
    EXPECT_FALSE(intake->isReadingOpenedFile());

    intake->appear();
    EXPECT_TRUE(inbox.pendingUrl().isEmpty()) << "taken at once";
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(intake->review()->deckName(), QStringLiteral("Early"));

    // The pending file was already taken, so appearing again starts no run.
    intake->appear(); // appearing again takes nothing twice
    EXPECT_FALSE(intake->isReadingOpenedFile());
}

TEST_F(OpenedFileIntakeModelTest, RunningGameIsLeftAlone)
{
    const Deck running = deckOf(3);
    // Brings a game to a question in progress, then records its index and serial for comparison
    // after the intake's work.
    walkSetupAndStart(game, GameType::regularQuiz, running, TimingRules{});
    game.startFromLobby();
    scheduler.runPending();
    ASSERT_EQ(game.state(), GameState::inQuestion);
    const qint64 questionIndex = game.currentQuestionIndex();
    const qint64 serial = game.questionSerial();
    // Counts every change the game announces while a board is added and a deck is reviewed and
    // saved. The count must stay at zero.
    QSignalSpy gameChanges(&game, &GameManager::changed);

    intake->appear();
    open({write("Space.tallyhoopboard", boardFile("Space"))});
    ASSERT_TRUE(finishRun());
    open({write("Other.csv", quizCSV(2))});
    ASSERT_TRUE(finishRun());
    intake->review()->accept();
    ASSERT_TRUE(runUntil([&] { return library->decks().size() == 1; }));

    // The board's notice is still showing, because the deck opened after it never dismissed it.
    EXPECT_TRUE(intake->showsNotice());
    EXPECT_EQ(game.state(), GameState::inQuestion);
    ASSERT_TRUE(game.activeDeck().has_value());
    EXPECT_EQ(*game.activeDeck(), running);
    EXPECT_EQ(game.currentQuestionIndex(), questionIndex);
    EXPECT_EQ(game.questionSerial(), serial);
    EXPECT_EQ(gameChanges.count(), 0);
}

} // namespace
} // namespace tallyhoop::test
