/*
 * Tests DeckManager, which loads decks and then boards from the library folder at creation, keeps
 * them in lists, and saves, deletes, copies and imports records through callbacks that report an
 * exception_ptr (null on success). Work runs on a VirtualMainScheduler owned by the fixture; await
 * and waitUntil wait for the callbacks, and every test starts from a reset library folder. The
 * cases check which files are read, skipped, logged or cleaned up, how paths and stamps change on
 * save, how clashing ids are separated, that search follows each change, that overlapping
 * operations finish in submission order with the last one winning, and when a picture may be
 * deleted.
 */
#include "LibraryTestSupport.h"
#include "TestSupport.h"

#include "import/CSVImporter.h"
#include "library/DeckManager.h"
#include "library/FileError.h"
#include "library/StorageRoot.h"
#include "support/VirtualMainScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>

namespace tallyhoop {
namespace {

using test::libraryPath;
using test::readFile;
using test::waitUntil;

// Ids of records in the fixture folders; the expectations show Capitals listed before Fractions
// and Rocks, and History before ScienceNight.
const QUuid kFractions(QStringLiteral("11111111-1111-4111-8111-111111111111"));
const QUuid kCapitals(QStringLiteral("22222222-2222-4222-8222-222222222222"));
const QUuid kRocks(QStringLiteral("33333333-3333-4333-8333-333333333333"));
const QUuid kScienceNight(QStringLiteral("44444444-4444-4444-8444-444444444444"));
const QUuid kHistory(QStringLiteral("55555555-5555-4555-8555-555555555555"));

Deck makeDeck(const QString& name, int questions = 1)
{
    // Every deck made here gets the same fixed createdAt, so any order among them in the list
    // comes from where the manager inserts them, not from dates.
    Deck deck = Deck::make(name, QDateTime(QDate(2025, 5, 1), QTime(10, 0), Qt::UTC));
    for (int i = 0; i < questions; ++i) {
        // Each question gets a fresh random id, so two decks made with the same name still have
        // distinct questions.
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("%1 question %2").arg(name).arg(i + 1);
        question.choices = {QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        deck.questions.append(question);
    }
    return deck;
}

JeopardyBoard makeBoard(const QString& name)
{
    // Two named categories and one fixed createdAt, as with makeDeck.
    return JeopardyBoard::make(name, {QStringLiteral("Animals"), QStringLiteral("Plants")},
                               QDateTime(QDate(2025, 5, 1), QTime(10, 0), Qt::UTC));
}

QString deckFile(const QUuid& id)
{
    // The path where a saved deck is expected: "decks/" plus the id as json::uuidText writes it
    // plus ".json".
    return libraryPath(QStringLiteral("decks/") + json::uuidText(id) + QStringLiteral(".json"));
}

QString boardFile(const QUuid& id)
{
    return libraryPath(QStringLiteral("jeopardy/") + json::uuidText(id) + QStringLiteral(".json"));
}

// An abbreviated function template: it works for any list whose items have an `id` member, such as
// decks and boards.
QList<QUuid> idsOf(const auto& list)
{
    QList<QUuid> ids;
    for (const auto& item : list) {
        ids.append(item.id);
    }
    return ids;
}

class DeckManagerTest : public ::testing::Test
{
protected:
    // Each test starts from a reset library folder.
    void SetUp() override { test::resetLibraryFolder(); }

    std::unique_ptr<DeckManager> makeManager(DeckManager::BuiltInContent builtIns = {})
    {
        // The real CSV board importer is passed in, so importBoardCSV runs actual parsing;
        // built-in providers default to empty.
        return std::make_unique<DeckManager>(m_scheduler, &CSVImporter::importJeopardyBoard, std::move(builtIns));
    }

    // A manager whose start-up load (decks, then boards) has finished.
    std::unique_ptr<DeckManager> makeLoadedManager()
    {
        auto manager = makeManager();
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; on a
        // timeout the test still gets the manager and fails later.
        EXPECT_TRUE(test::waitForStartUpLoad(*manager));
        return manager;
    }

    // Runs one operation and waits for its own result.
    std::exception_ptr await(const std::function<void(DeckManager::Completion)>& operation)
    {
        // The completion may run later, so the flag and the error are filled by the callback and
        // read only after waitUntil returns.
        bool done = false;
        std::exception_ptr error;
        operation([&](std::exception_ptr e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        // A null result means the operation succeeded, which is why callers write
        // ASSERT_FALSE(await(...)).
        return error;
    }

    // Shared by every manager a test makes; wallNow() gives the time the manager stamps onto saved
    // records, and runPending() drains queued work.
    VirtualMainScheduler m_scheduler;
};

TEST_F(DeckManagerTest, FirstStartCreatesTheFoldersAndEndsWithEmptyLists)
{
    auto manager = makeManager();
    // Made right after construction, when isLoading() is already true, so the spy sees only the
    // change to false.
    QSignalSpy loading(manager.get(), &DeckManager::isLoadingChanged);
    EXPECT_TRUE(manager->isLoading());
    QSignalSpy boardsLoaded(manager.get(), &DeckManager::jeopardyBoardsChanged);
    // Boards load after decks, so their change signal marks the end of the start-up load.
    ASSERT_TRUE(waitUntil([&] { return boardsLoaded.count() > 0; }));

    EXPECT_FALSE(manager->isLoading());
    // A single emission means the flag went from true to false once, with no flicker.
    EXPECT_EQ(loading.count(), 1); // true → false exactly once
    EXPECT_TRUE(manager->decks().isEmpty());
    EXPECT_TRUE(manager->jeopardyBoards().isEmpty());
    EXPECT_TRUE(QFileInfo(libraryPath(QStringLiteral("decks"))).isDir());
    EXPECT_TRUE(QFileInfo(libraryPath(QStringLiteral("jeopardy"))).isDir());
}

TEST_F(DeckManagerTest, LoadKeepsOnlyReadableJsonFilesNewestFirst)
{
    // The fixture folders hold valid files and files meant to be skipped.
    test::copyFixtureFolder(QStringLiteral("decks"));
    test::copyFixtureFolder(QStringLiteral("jeopardy"));
    auto manager = makeLoadedManager();

    // notes.txt, .old.json (hidden), X.JSON (upper-case extension), broken.json (a string for points) and
    // future.json (schemaVersion 2) are all left out without failing the load. Fractions and Rocks share a
    // createdAt and keep their listing order.
    EXPECT_EQ(idsOf(manager->decks()), (QList<QUuid>{kCapitals, kFractions, kRocks}));
    EXPECT_EQ(idsOf(manager->jeopardyBoards()), (QList<QUuid>{kHistory, kScienceNight}));
    // The stored relative picture path is kept as written, including its case.
    EXPECT_EQ(manager->decks().first().questions.first().imagePath, QStringLiteral("images/EIFFEL.png"));
}

// Every file the load leaves out gets one log line saying why; files that are not library files get none.
TEST_F(DeckManagerTest, LoadLogsEachSkippedFileWithItsReason)
{
    test::copyFixtureFolder(QStringLiteral("decks"));
    // A directory named like a library file: it passes the name filter but cannot be opened.
    QDir().mkpath(libraryPath(QStringLiteral("decks/folder.json"))); // opening it fails, also for root
    const test::LogCapture log;
    auto manager = makeLoadedManager();

    EXPECT_EQ(idsOf(manager->decks()), (QList<QUuid>{kCapitals, kFractions, kRocks}));
    // Only the "deck" log category is read; all three skips are logged at error level.
    const auto entries = log.entries(QStringLiteral("deck"));
    QStringList lines;
    for (const LogEntry& entry : entries) {
        lines.append(entry.text);
        EXPECT_EQ(entry.level, QStringLiteral("error"));
    }
    // Three lines in file-name order: broken, folder and future. notes.txt, the hidden file and
    // the upper-case extension are not library files and give none.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("library file skipped — file=decks/broken.json reason=undecodable: The data couldn't be read")))
        << lines[0].toStdString();
    // The decode reason names the JSON path of the bad value.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("questions[0].points"))) << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("library file skipped — file=decks/folder.json reason=unreadable: ")))
        << lines[1].toStdString();
    // Something follows the reason prefix, though its wording comes from the operating system and
    // is not pinned.
    EXPECT_GT(lines[1].size(),
              QStringLiteral("library file skipped — file=decks/folder.json reason=unreadable: ").size());
    // A newer schema version is logged with both numbers, the file's and the one this build reads.
    EXPECT_EQ(lines[2],
              QStringLiteral("library file skipped — file=decks/future.json reason=newer format: format 2, this build "
                             "reads 1"));
}

// A kill between the save's link and its rename leaves a complete "<ID>.json.XXXXXX" beside the library file; the
// next start removes exactly those names and logs each one.
TEST_F(DeckManagerTest, StartUpRemovesOnlyTheLeftoversOfInterruptedSaves)
{
    test::copyFixtureFolder(QStringLiteral("decks"));
    test::copyFixtureFolder(QStringLiteral("jeopardy"));
    const QString fractions = json::uuidText(kFractions);
    // The leftovers hold a copy of a real deck, so a loader that read them as decks would show
    // duplicates in the lists.
    const QByteArray fractionsData = readFile(deckFile(kFractions));
    // One leftover in each folder the manager saves into: decks, jeopardy and sessions. Each is
    // the id file name plus "." and six letters.
    const QStringList leftovers = {
        QStringLiteral("decks/") + fractions + QStringLiteral(".json.unUBlj"),
        QStringLiteral("jeopardy/") + json::uuidText(kHistory) + QStringLiteral(".json.QWERTY"),
        QStringLiteral("sessions/") + json::uuidText(kRocks) + QStringLiteral(".json.abcdef"),
    };
    // Each look-alike breaks one rule of the leftover pattern and must survive the start-up
    // cleanup.
    const QStringList lookAlikes = {
        QStringLiteral("decks/") + fractions + QStringLiteral(".json.unUBl"),     // five letters
        QStringLiteral("decks/") + fractions + QStringLiteral(".json.unUBljk"),   // seven
        QStringLiteral("decks/") + fractions + QStringLiteral(".json.unUBl7"),    // a digit
        QStringLiteral("decks/") + fractions + QStringLiteral(".JSON.unUBlj"),    // another extension
        QStringLiteral("decks/abcdef01-2345-4678-89ab-cdef01234567.json.unUBlj"), // not how ids are written
        QStringLiteral("decks/notes.json.unUBlj"),                                // not an id
        QStringLiteral("decks/x") + fractions + QStringLiteral(".json.unUBlj"),
        QStringLiteral("images/") + fractions + QStringLiteral(".json.unUBlj"), // not a folder of saves
    };
    // Creates any missing folder, such as sessions or images, before writing each file.
    for (const QString& name : leftovers + lookAlikes) {
        QDir().mkpath(QFileInfo(libraryPath(name)).path());
        test::writeBytes(libraryPath(name), fractionsData);
    }
    // A name made by Qt's own temporary-name generator, which the save uses too.
    QTemporaryFile generated(deckFile(kRocks) + QStringLiteral(".XXXXXX"));
    generated.setAutoRemove(false);
    ASSERT_TRUE(generated.open());
    generated.close();
    // Stored relative to the library root, the same form used by the log lines.
    const QString generatedName = QStringLiteral("decks/") + QFileInfo(generated.fileName()).fileName();

    const test::LogCapture log;
    auto manager = makeLoadedManager();

    QStringList removedLines;
    // Each removed name gives one log line with this fixed prefix.
    for (const QString& name : leftovers + QStringList{generatedName}) {
        EXPECT_FALSE(QFileInfo::exists(libraryPath(name))) << name.toStdString();
        removedLines.append(QStringLiteral("leftover save file removed — file=") + name);
    }
    for (const QString& name : lookAlikes) {
        EXPECT_TRUE(QFileInfo::exists(libraryPath(name))) << name.toStdString();
    }
    // The real file beside its leftover is untouched.
    EXPECT_EQ(readFile(deckFile(kFractions)), fractionsData);
    EXPECT_EQ(idsOf(manager->decks()), (QList<QUuid>{kCapitals, kFractions, kRocks}));
    EXPECT_EQ(idsOf(manager->jeopardyBoards()), (QList<QUuid>{kHistory, kScienceNight}));
    QStringList logged;
    for (const QString& line : log.texts(QStringLiteral("deck"))) {
        if (line.startsWith(QStringLiteral("leftover"))) {
            logged.append(line);
        }
    }
    // Removal order is not fixed, so both lists are sorted before comparing.
    removedLines.sort();
    logged.sort();
    EXPECT_EQ(logged, removedLines);
}

TEST_F(DeckManagerTest, SaveStampsACopyWritesItAndPutsItInTheList)
{
    auto manager = makeLoadedManager();
    test::LogCapture log;
    Deck deck = makeDeck(QStringLiteral("Math"), 2);
    // A version the build does not use; the save must stamp its own version onto the copy it
    // writes.
    deck.schemaVersion = 7;
    const Deck original = deck;

    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(deck, done); }));
    // saveDeck works on a copy: the caller's deck keeps its version and has no updatedAt.
    EXPECT_EQ(deck, original); // the caller's value is untouched

    ASSERT_EQ(manager->decks().size(), 1);
    const Deck saved = manager->decks().first();
    EXPECT_EQ(saved.schemaVersion, 1);
    // updatedAt comes from the scheduler's wall clock; createdAt is kept.
    EXPECT_EQ(saved.updatedAt, m_scheduler.wallNow());
    EXPECT_EQ(saved.createdAt, deck.createdAt);
    const QByteArray file = readFile(deckFile(deck.id));
    // The file holds the indented JSON of exactly the deck now in the list, and reading it back
    // gives that deck.
    EXPECT_EQ(file, saved.toJson().serialized(JsonFormat::indented));
    EXPECT_EQ(Deck::fromJsonText(file), saved);
    // One success line per save, with the question count and the file size in bytes.
    EXPECT_EQ(
        log.texts(QStringLiteral("deck")),
        QStringList{
            QStringLiteral("deck saved — id=%1 questions=2 bytes=%2").arg(json::uuidText(deck.id)).arg(file.size())});

    // A new deck goes in front; saving the first one again keeps its place.
    const Deck other = makeDeck(QStringLiteral("Other"));
    // A deck saved for the first time goes to the front of the list; saving a deck already listed
    // replaces it in place.
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(other, done); }));
    deck.name = QStringLiteral("Math, renamed");
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(deck, done); }));
    EXPECT_EQ(idsOf(manager->decks()), (QList<QUuid>{other.id, deck.id}));
    EXPECT_EQ(manager->decks()[1].name, QStringLiteral("Math, renamed"));
}

TEST_F(DeckManagerTest, SaveMakesPicturePathsInsideTheImagesFolderRelative)
{
    auto manager = makeLoadedManager();
    Deck deck = makeDeck(QStringLiteral("Pictures"), 3);
    // An absolute path inside the images folder is saved as "images/..." relative to the library
    // root.
    deck.questions[0].imagePath = imagesFolder() + QStringLiteral("/ab/photo.png");
    // A path outside the images folder is kept absolute.
    deck.questions[1].imagePath = QStringLiteral("/tmp/elsewhere/photo.png");
    // A path that is already relative is left as it is.
    deck.questions[2].imagePath = QStringLiteral("images/kept.png");
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(deck, done); }));
    const Deck saved = Deck::fromJsonText(readFile(deckFile(deck.id)));
    EXPECT_EQ(saved.questions[0].imagePath, QStringLiteral("images/ab/photo.png"));
    EXPECT_EQ(saved.questions[1].imagePath, QStringLiteral("/tmp/elsewhere/photo.png"));
    EXPECT_EQ(saved.questions[2].imagePath, QStringLiteral("images/kept.png"));

    JeopardyBoard board = makeBoard(QStringLiteral("Board"));
    board.categories[0].clues[0].imagePath = imagesFolder() + QStringLiteral("/clue.jpg");
    // The final round's picture path is made relative too, as with clue pictures.
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("Final"), QStringLiteral("Clue"),
                                          QStringLiteral("Answer"), imagesFolder() + QStringLiteral("/final.jpg")};
    ASSERT_FALSE(await([&](auto done) { manager->saveBoard(board, done); }));
    const JeopardyBoard savedBoard = JeopardyBoard::fromJsonText(readFile(boardFile(board.id)));
    EXPECT_EQ(savedBoard.categories[0].clues[0].imagePath, QStringLiteral("images/clue.jpg"));
    EXPECT_EQ(savedBoard.finalRound->imagePath, QStringLiteral("images/final.jpg"));
    // The in-memory board equals the file as read back, so the list also holds the relative paths.
    EXPECT_EQ(manager->jeopardyBoards().first(), savedBoard);
}

TEST_F(DeckManagerTest, FailedSavesReportTheErrorAndLeaveTheListsAlone)
{
    auto manager = makeLoadedManager();
    // A file where the folder should be: creating "decks" and "jeopardy" fails, also for root.
    QDir(libraryPath(QStringLiteral("decks"))).removeRecursively();
    QDir(libraryPath(QStringLiteral("jeopardy"))).removeRecursively();
    test::writeBytes(libraryPath(QStringLiteral("decks")), "x");
    test::writeBytes(libraryPath(QStringLiteral("jeopardy")), "x");
    test::LogCapture log;

    const Deck deck = makeDeck(QStringLiteral("Doomed"), 3);
    // The failed save calls back with an error and does not put the deck into the list.
    const auto deckError = await([&](auto done) { manager->saveDeck(deck, done); });
    ASSERT_TRUE(deckError);
    EXPECT_TRUE(manager->decks().isEmpty());
    const QStringList lines = log.texts(QStringLiteral("deck"));
    ASSERT_EQ(lines.size(), 1);
    // The failure line carries the deck id, the question count and describeError's text of the
    // same error.
    EXPECT_EQ(lines.first(), QStringLiteral("deck save FAILED — id=%1 questions=3: %2")
                                 .arg(json::uuidText(deck.id), describeError(deckError)));
    EXPECT_EQ(log.entries(QStringLiteral("deck")).front().level, QStringLiteral("error"));

    const auto boardError = await([&](auto done) { manager->saveBoard(makeBoard(QStringLiteral("B")), done); });
    ASSERT_TRUE(boardError);
    EXPECT_FALSE(describeError(boardError).isEmpty());
    EXPECT_TRUE(manager->jeopardyBoards().isEmpty());
    // Board saves write nothing to the "deck" log category, on failure or on success.
    EXPECT_EQ(log.texts(QStringLiteral("deck")).size(), 1); // boards log nothing

    const auto sessionError = await([&](auto done) {
        // The sessions folder is replaced by a file inside the operation, just before the session
        // save is submitted.
        test::writeBytes(libraryPath(QStringLiteral("sessions")), "x");
        manager->saveSession(GameSession{QUuid::createUuid(), QUuid::createUuid()}, done);
    });
    EXPECT_TRUE(sessionError);
}

TEST_F(DeckManagerTest, DeleteFindsTheFileByNameOrByContent)
{
    test::copyFixtureFolder(QStringLiteral("decks"));
    test::copyFixtureFolder(QStringLiteral("jeopardy"));
    // The Rocks deck lives in a file that is not named after its id.
    ASSERT_TRUE(QFile::rename(deckFile(kRocks), libraryPath(QStringLiteral("decks/renamed.json"))));
    auto manager = makeLoadedManager();
    // Index 1 is Fractions and index 2 is Rocks, by the load order checked earlier.
    const Deck fractions = manager->decks()[1];
    const Deck rocks = manager->decks()[2];

    ASSERT_FALSE(await([&](auto done) { manager->deleteDeck(fractions, done); }));
    EXPECT_FALSE(QFileInfo::exists(deckFile(kFractions)));
    // Rocks' file is not named after its id; the delete still finds and removes it, by reading
    // each file's content.
    ASSERT_FALSE(await([&](auto done) { manager->deleteDeck(rocks, done); }));
    EXPECT_FALSE(QFileInfo::exists(libraryPath(QStringLiteral("decks/renamed.json"))));
    EXPECT_EQ(idsOf(manager->decks()), QList<QUuid>{kCapitals});
    // Files that are not decks are never removed by a delete.
    EXPECT_TRUE(QFileInfo::exists(libraryPath(QStringLiteral("decks/notes.txt"))));

    // A deck without any file is only taken out of the list.
    const Deck unsaved = makeDeck(QStringLiteral("Unsaved"));
    // upsertDeck changes only the list, so this deck has no file; deleting it still succeeds.
    manager->upsertDeck(unsaved);
    ASSERT_FALSE(await([&](auto done) { manager->deleteDeck(unsaved, done); }));
    EXPECT_EQ(idsOf(manager->decks()), QList<QUuid>{kCapitals});

    ASSERT_FALSE(await([&](auto done) { manager->deleteBoard(manager->jeopardyBoards().first(), done); }));
    EXPECT_FALSE(QFileInfo::exists(boardFile(kHistory)));
    EXPECT_EQ(idsOf(manager->jeopardyBoards()), QList<QUuid>{kScienceNight});
}

// Two files holding one id, as a copy made in a file manager or a restored backup leaves them: both must survive an
// edit of either and a fresh read, under distinct ids, without one file being written over the other.
TEST_F(DeckManagerTest, FilesSharingAnIdAreKeptApartUnderDistinctIds)
{
    const QUuid shared = QUuid::createUuid();
    Deck dupA = makeDeck(QStringLiteral("Dup A"));
    // Both decks carry the same id; dupB is a day newer, so the newest-first order lists it first.
    dupA.id = shared;
    Deck dupB = makeDeck(QStringLiteral("Dup B"));
    dupB.id = shared;
    dupB.createdAt = dupA.createdAt.addDays(1);
    // "Dup B" sorts first by file name, yet the file named by the id is the one that keeps it.
    test::writeBytes(libraryPath(QStringLiteral("decks/0 Dup B.json")), dupB.toJson().serialized(JsonFormat::indented));
    // The file named by the shared id holds dupA, so dupA keeps the id although dupB's file name
    // sorts first.
    test::writeBytes(deckFile(shared), dupA.toJson().serialized(JsonFormat::indented));
    // Boards where neither file is named by the id: the first by name keeps it.
    JeopardyBoard first = makeBoard(QStringLiteral("First"));
    JeopardyBoard second = makeBoard(QStringLiteral("Second"));
    second.id = first.id;
    // For boards, neither file name is the id, so the file first by name, a.json, keeps it.
    test::writeBytes(libraryPath(QStringLiteral("jeopardy/a.json")), first.toJson().serialized(JsonFormat::indented));
    test::writeBytes(libraryPath(QStringLiteral("jeopardy/b.json")), second.toJson().serialized(JsonFormat::indented));

    auto manager = makeLoadedManager();
    ASSERT_EQ(manager->decks().size(), 2);
    // dupB is first, by its later createdAt, and has been given a new id.
    const Deck listedB = manager->decks()[0];
    ASSERT_EQ(listedB.name, QStringLiteral("Dup B"));
    EXPECT_EQ(manager->decks()[1].id, shared);
    EXPECT_NE(listedB.id, shared);
    // Moved before anything could write: its new file holds it, and the copy that shared the id is gone.
    EXPECT_EQ(Deck::fromJsonText(readFile(deckFile(listedB.id))).name, QStringLiteral("Dup B"));
    EXPECT_FALSE(QFileInfo::exists(libraryPath(QStringLiteral("decks/0 Dup B.json"))));
    ASSERT_EQ(manager->jeopardyBoards().size(), 2);
    const auto boardNamed = [&](const QString& name) {
        const auto& boards = manager->jeopardyBoards();
        // Looks up by name; the dereference assumes a board of that name exists, which the size
        // check above makes likely.
        return *std::find_if(boards.begin(), boards.end(), [&](const auto& b) { return b.name == name; });
    };
    EXPECT_EQ(boardNamed(QStringLiteral("First")).id, first.id);
    EXPECT_NE(boardNamed(QStringLiteral("Second")).id, first.id);
    EXPECT_EQ(JeopardyBoard::fromJsonText(readFile(boardFile(boardNamed(QStringLiteral("Second")).id))).name,
              QStringLiteral("Second"));

    // Editing the moved deck must write only its new file.
    Deck edited = listedB;
    edited.questions.first().text = QStringLiteral("Edited in Dup B");
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(edited, done); }));
    // Destroying the manager before rereading proves the ids and edits were stored on disk, not
    // only held in memory.
    manager.reset();

    auto reread = makeLoadedManager();
    ASSERT_EQ(reread->decks().size(), 2);
    // After the reread the moved deck keeps its new id and the edit, and dupA is unchanged.
    EXPECT_EQ(reread->decks()[0].id, listedB.id);
    EXPECT_EQ(reread->decks()[0].questions.first().text, QStringLiteral("Edited in Dup B"));
    EXPECT_EQ(reread->decks()[1].id, shared);
    EXPECT_EQ(reread->decks()[1].name, QStringLiteral("Dup A"));
    EXPECT_EQ(reread->decks()[1].questions, dupA.questions);
    EXPECT_EQ(reread->jeopardyBoards().size(), 2);
    // Exactly two deck files remain: nothing was duplicated or left behind.
    EXPECT_EQ(QDir(libraryPath(QStringLiteral("decks"))).entryList(QDir::Files).size(), 2);
}

TEST_F(DeckManagerTest, FailedDeleteReportsTheErrorAndKeepsTheEntry)
{
    auto manager = makeLoadedManager();
    const Deck deck = makeDeck(QStringLiteral("Stuck"));
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(deck, done); }));
    // A non-empty folder in the file's place cannot be removed as a file.
    ASSERT_TRUE(QFile::remove(deckFile(deck.id)));
    test::writeBytes(deckFile(deck.id) + QStringLiteral("/inside"), "x");

    // The delete reports the error, and the deck stays in the list.
    EXPECT_TRUE(await([&](auto done) { manager->deleteDeck(deck, done); }));
    EXPECT_EQ(idsOf(manager->decks()), QList<QUuid>{deck.id});
}

TEST_F(DeckManagerTest, CopiesGetNewIdentities)
{
    auto manager = makeLoadedManager();
    Deck math = makeDeck(QStringLiteral("Math"), 2);
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(math, done); }));
    const QByteArray mathFile = readFile(deckFile(math.id));

    // The copy goes to the front of the list, named with " (copy)", with new deck and question ids
    // and createdAt set to now.
    ASSERT_FALSE(await([&](auto done) { manager->duplicateDeck(math, done); }));
    const Deck copy = manager->decks().first();
    EXPECT_EQ(copy.name, QStringLiteral("Math (copy)"));
    EXPECT_NE(copy.id, math.id);
    EXPECT_EQ(copy.createdAt, m_scheduler.wallNow());
    ASSERT_EQ(copy.questions.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy.questions[i].id, math.questions[i].id);
        EXPECT_EQ(copy.questions[i].text, math.questions[i].text);
    }
    // Duplicating leaves the source deck's file byte for byte the same.
    EXPECT_EQ(readFile(deckFile(math.id)), mathFile);

    // The same built-in deck added twice gives two library decks of that name.
    ASSERT_FALSE(await([&](auto done) { manager->addBuiltInDeck(math, done); }));
    ASSERT_FALSE(await([&](auto done) { manager->addBuiltInDeck(math, done); }));
    EXPECT_EQ(manager->decks()[0].name, QStringLiteral("Math"));
    EXPECT_EQ(manager->decks()[1].name, QStringLiteral("Math"));
    EXPECT_NE(manager->decks()[0].id, manager->decks()[1].id);
    // Four decks: the original, its copy and the two built-in additions.
    EXPECT_EQ(manager->decks().size(), 4);

    // A built-in board keeps its category and clue ids.
    const JeopardyBoard board = makeBoard(QStringLiteral("Built-in"));
    ASSERT_FALSE(await([&](auto done) { manager->addBuiltInBoard(board, done); }));
    const JeopardyBoard added = manager->jeopardyBoards().first();
    // A built-in board gets a new board id and createdAt, while its category and clue ids are
    // kept.
    EXPECT_NE(added.id, board.id);
    EXPECT_EQ(added.createdAt, m_scheduler.wallNow());
    EXPECT_EQ(added.categories[1].id, board.categories[1].id);
    EXPECT_EQ(added.categories[1].clues[4].id, board.categories[1].clues[4].id);
    EXPECT_TRUE(QFileInfo::exists(boardFile(added.id)));
}

TEST_F(DeckManagerTest, ImportBoardCsvNamesTheBoardAfterTheFileAndSavesIt)
{
    auto manager = makeLoadedManager();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Science Night.csv"));
    test::writeBytes(path, "Category,Points,Clue,Answer\nPlanets,100,Closest to the Sun,Mercury\n");

    // Wraps the callback-based import into a returned pair of board and error.
    const auto importBoard = [&](const std::optional<QString>& name) {
        std::optional<JeopardyBoard> result;
        std::exception_ptr error;
        bool done = false;
        manager->importBoardCSV(path, name, [&](std::optional<JeopardyBoard> board, std::exception_ptr e) {
            result = std::move(board);
            error = e;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return std::make_pair(result, error);
    };

    // Without a name, the board is named after the CSV file's base name, and it is saved and put
    // first in the list.
    const auto [board, error] = importBoard(std::nullopt);
    ASSERT_FALSE(error);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->name, QStringLiteral("Science Night"));
    EXPECT_EQ(manager->jeopardyBoards().first().id, board->id);
    EXPECT_EQ(manager->jeopardyBoards().first().updatedAt, m_scheduler.wallNow());
    EXPECT_TRUE(QFileInfo::exists(boardFile(board->id)));

    // A given name overrides the file name.
    const auto [named, namedError] = importBoard(QStringLiteral("Friday"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, QStringLiteral("Friday"));

    // A CSV without the clue and answer columns fails with the reader's message and no board.
    test::writeBytes(path, "Category,Points\nPlanets,100\n");
    const auto [none, readerError] = importBoard(std::nullopt);
    EXPECT_FALSE(none);
    EXPECT_EQ(describeError(readerError), QStringLiteral("Missing required columns: clue, answer. Download the "
                                                         "template for the correct format."));
    // The failed import adds nothing; only the two earlier boards remain.
    EXPECT_EQ(manager->jeopardyBoards().size(), 2);
}

TEST_F(DeckManagerTest, SaveSessionWritesTheRecord)
{
    auto manager = makeLoadedManager();
    GameSession session;
    session.id = QUuid::createUuid();
    session.deckId = kFractions;
    session.gameType = GameType::survey;
    session.playedAt = QDateTime(QDate(2025, 5, 2), QTime(9, 30), Qt::UTC);
    // One student and no teams.
    session.students = {StudentResult{QStringLiteral("Ada"), std::nullopt, 300, 3, 4}};
    ASSERT_FALSE(await([&](auto done) { manager->saveSession(session, done); }));

    const QByteArray file =
        readFile(libraryPath(QStringLiteral("sessions/") + json::uuidText(session.id) + QStringLiteral(".json")));
    EXPECT_EQ(file, session.toJson().serialized(JsonFormat::indented));
    // The written JSON still has a "teams" array, even though no teams were set.
    EXPECT_TRUE(file.contains("\"teams\": [")) << file.constData();
    // Saving a session does not change the deck list.
    EXPECT_TRUE(manager->decks().isEmpty());
}

TEST_F(DeckManagerTest, UpsertChangesOnlyTheList)
{
    auto manager = makeLoadedManager();
    const Deck first = makeDeck(QStringLiteral("First"));
    const Deck second = makeDeck(QStringLiteral("Second"));
    QSignalSpy changed(manager.get(), &DeckManager::decksChanged);
    manager->upsertDeck(first);
    manager->upsertDeck(second); // appended, not put in front
    Deck renamed = first;
    renamed.name = QStringLiteral("First, renamed");
    manager->upsertDeck(renamed);

    EXPECT_EQ(idsOf(manager->decks()), (QList<QUuid>{first.id, second.id}));
    EXPECT_EQ(manager->decks().first().name, QStringLiteral("First, renamed"));
    // One decksChanged emission per upsert, including the one that replaced an entry.
    EXPECT_EQ(changed.count(), 3);
    // Upserts never touch the disk: the decks folder stays empty.
    EXPECT_TRUE(QDir(libraryPath(QStringLiteral("decks"))).isEmpty());
}

TEST_F(DeckManagerTest, FilterDecksSearchesNamesSubjectsQuestionsAndChoices)
{
    test::copyFixtureFolder(QStringLiteral("decks"));
    auto manager = makeLoadedManager();
    // Queries are trimmed and matched without regard to case; a blank query returns every deck in
    // list order.
    const struct
    {
        const char* query;
        QList<QUuid> expected;
    } cases[] = {
        {"", {kCapitals, kFractions, kRocks}},
        {" \n\t", {kCapitals, kFractions, kRocks}},
        {" GEO ", {kCapitals, kRocks}}, // subject Geography, choice Geology
        {"half of", {kFractions}},      // question text
        {"1/3", {kFractions}},          // a choice
        {"world", {kCapitals}},         // name
        {"photosynthesis", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(manager->filterDecks(QString::fromUtf8(c.query))), c.expected) << c.query;
    }
}

TEST_F(DeckManagerTest, FilterDecksFollowsEverySaveAndDelete)
{
    test::copyFixtureFolder(QStringLiteral("decks"));
    auto manager = makeLoadedManager();
    // Returns the ids of the decks matching `query`, in list order.
    const auto search = [&](const char* query) { return idsOf(manager->filterDecks(QString::fromUtf8(query))); };
    ASSERT_EQ(search("geology"), QList<QUuid>{kRocks});
    ASSERT_EQ(search("photosynthesis"), QList<QUuid>());

    // An edited deck is found by its new text and no longer by the text it lost.
    Deck rocks = manager->decks().at(2);
    ASSERT_EQ(rocks.id, kRocks);
    ASSERT_FALSE(rocks.questions.isEmpty());
    for (Question& question : rocks.questions) {
        // Replaces whole choice strings only where they equal "Geology".
        question.choices.replaceInStrings(QStringLiteral("Geology"), QStringLiteral("Petrology"));
    }
    rocks.questions.first().text = QStringLiteral("Which process is PHOTOSYNTHESIS?");
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(rocks, done); }));
    EXPECT_EQ(search("photosynthesis"), QList<QUuid>{kRocks});
    EXPECT_EQ(search("petrology"), QList<QUuid>{kRocks});
    EXPECT_EQ(search("geology"), QList<QUuid>());
    // Decks that were not saved keep their search entries.
    EXPECT_EQ(search("world"), QList<QUuid>{kCapitals}) << "the decks not saved keep their texts";

    // A new deck is found; a match never runs from one field into the next.
    Deck added = makeDeck(QStringLiteral("Alpha"));
    added.subject = QStringLiteral("Beta");
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(added, done); }));
    EXPECT_EQ(search("ALPHA"), QList<QUuid>{added.id});
    // "alphabeta" would match only if name and subject were joined; no match shows each field is
    // searched on its own.
    EXPECT_EQ(search("alphabeta"), QList<QUuid>());

    ASSERT_FALSE(await([&](auto done) { manager->deleteDeck(rocks, done); }));
    EXPECT_EQ(search("photosynthesis"), QList<QUuid>());
    // After the delete the removed deck is no longer found, and the remaining new deck still is.
    EXPECT_EQ(search("beta"), QList<QUuid>{added.id});
}

TEST_F(DeckManagerTest, FilterBoardsSearchesTheFinalRoundOnlyWhenThereIsOne)
{
    test::copyFixtureFolder(QStringLiteral("jeopardy"));
    auto manager = makeLoadedManager();
    // The final-round category and answer are searched only for boards that have a final round;
    // the other cases cover category names, clues, answers and names.
    const struct
    {
        const char* query;
        QList<QUuid> expected;
    } cases[] = {
        {"  ", {kHistory, kScienceNight}},
        {"PHOTOSYNTHESIS", {kScienceNight}}, // final-round answer
        {"plants", {kScienceNight}},         // final-round category
        {"space race", {kHistory}},          // category name
        {"moon landing", {kHistory}},        // clue text
        {"mercury", {kScienceNight}},        // clue answer
        {"night", {kScienceNight}},          // name
        {"dinosaurs", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(manager->filterBoards(QString::fromUtf8(c.query))), c.expected) << c.query;
    }
}

TEST_F(DeckManagerTest, BuiltInContentIsReadAtCreation)
{
    const Deck builtIn = makeDeck(QStringLiteral("Built-in"));
    // Built-in content comes from two provider functions, one for decks and one for boards.
    auto manager = makeManager({[&] { return QList<Deck>{builtIn}; }, [] { return QList<JeopardyBoard>{}; }});
    EXPECT_EQ(manager->builtInDecks(), QList<Deck>{builtIn});
    EXPECT_TRUE(manager->builtInBoards().isEmpty());
}

// Overlapping operations on the same records, all submitted before any finishes: whatever was submitted last wins,
// on disk and in the lists, and each caller hears back in submission order.
TEST_F(DeckManagerTest, OverlappingSavesAndDeletesEndInTheLastSubmittedState)
{
    auto manager = makeLoadedManager();
    // A fixed seed gives the same operation sequence on every run.
    std::mt19937 random(20240501);
    const QList<Deck> decks{makeDeck(QStringLiteral("A")), makeDeck(QStringLiteral("B")),
                            makeDeck(QStringLiteral("C"))};
    const QList<JeopardyBoard> boards{makeBoard(QStringLiteral("X")), makeBoard(QStringLiteral("Y"))};
    std::map<int, std::optional<QString>> lastDeckName; // index → name of the last save, nothing after a delete
    std::map<int, std::optional<QString>> lastBoardName;
    QList<int> completions;
    int submitted = 0;

    for (int step = 0; step < 120; ++step) {
        // The ticket is this operation's submission number; completions collects tickets in the
        // order the callbacks run.
        const int ticket = submitted++;
        const auto record = [&completions, ticket](std::exception_ptr error) {
            // Every operation must succeed, including a delete of a record that was never saved.
            EXPECT_FALSE(error) << describeError(error).toStdString();
            completions.append(ticket);
        };
        // 0 saves a deck, 1 deletes a deck, 2 saves a board, 3 deletes a board.
        const int kind = int(random() % 4);
        if (kind < 2) {
            const int i = int(random() % decks.size());
            if (kind == 0) {
                Deck version = decks[i];
                // The step number in the name makes each save distinct, so the final name shows
                // which save won.
                version.name = QStringLiteral("%1 v%2").arg(decks[i].name).arg(step);
                manager->saveDeck(version, record);
                lastDeckName[i] = version.name;
            } else {
                manager->deleteDeck(decks[i], record);
                lastDeckName[i] = std::nullopt;
            }
        } else {
            const int i = int(random() % boards.size());
            if (kind == 2) {
                JeopardyBoard version = boards[i];
                version.name = QStringLiteral("%1 v%2").arg(boards[i].name).arg(step);
                manager->saveBoard(version, record);
                lastBoardName[i] = version.name;
            } else {
                manager->deleteBoard(boards[i], record);
                lastBoardName[i] = std::nullopt;
            }
        }
    }
    // All 120 operations must report back; the longer timeout allows for the queued disk work.
    ASSERT_TRUE(waitUntil([&] { return completions.size() == submitted; }, std::chrono::seconds(60)));

    QList<int> inOrder(submitted);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    // The callbacks must have run in exactly the order 0, 1, 2, … of submission.
    EXPECT_EQ(completions, inOrder);
    // Only records touched at least once are in the map; each must match its last operation, both
    // in the list and on disk.
    for (const auto& [i, name] : lastDeckName) {
        const auto entry = std::find_if(manager->decks().begin(), manager->decks().end(),
                                        [&](const Deck& d) { return d.id == decks[i].id; });
        if (name) {
            ASSERT_NE(entry, manager->decks().end()) << i;
            EXPECT_EQ(entry->name, *name);
            EXPECT_EQ(Deck::fromJsonText(readFile(deckFile(decks[i].id))).name, *name);
        } else {
            EXPECT_EQ(entry, manager->decks().end()) << i;
            EXPECT_FALSE(QFileInfo::exists(deckFile(decks[i].id))) << i;
        }
    }
    for (const auto& [i, name] : lastBoardName) {
        const auto entry = std::find_if(manager->jeopardyBoards().begin(), manager->jeopardyBoards().end(),
                                        [&](const JeopardyBoard& b) { return b.id == boards[i].id; });
        if (name) {
            ASSERT_NE(entry, manager->jeopardyBoards().end()) << i;
            EXPECT_EQ(entry->name, *name);
            EXPECT_EQ(JeopardyBoard::fromJsonText(readFile(boardFile(boards[i].id))).name, *name);
        } else {
            EXPECT_EQ(entry, manager->jeopardyBoards().end()) << i;
            EXPECT_FALSE(QFileInfo::exists(boardFile(boards[i].id))) << i;
        }
    }
    // Nothing else is on disk: one file per surviving record.
    EXPECT_EQ(QDir(libraryPath(QStringLiteral("decks"))).entryList(QDir::Files).size(), manager->decks().size());
    EXPECT_EQ(QDir(libraryPath(QStringLiteral("jeopardy"))).entryList(QDir::Files).size(),
              manager->jeopardyBoards().size());
}

// Saves and deletes made while the start-up load is still running are not undone when the load finishes.
TEST_F(DeckManagerTest, StartUpLoadDoesNotUndoEarlierChanges)
{
    test::copyFixtureFolder(QStringLiteral("decks"));
    auto manager = makeManager();
    // Checks that the operations below are submitted while the start-up load is still running.
    ASSERT_TRUE(manager->isLoading());
    const Deck fresh = makeDeck(QStringLiteral("Fresh"));
    // Only the id is set, which the delete needs in order to find the fixture file.
    Deck capitals;
    capitals.id = kCapitals;
    bool saved = false;
    bool deleted = false;
    manager->saveDeck(fresh, [&](std::exception_ptr e) { saved = !e; });
    manager->deleteDeck(capitals, [&](std::exception_ptr e) { deleted = !e; });
    ASSERT_TRUE(waitUntil([&] { return saved && deleted; }));

    EXPECT_FALSE(manager->isLoading());
    // The fresh deck stays in front and Capitals stays gone, although the load read Capitals' file
    // before or while it was removed.
    EXPECT_EQ(idsOf(manager->decks()), (QList<QUuid>{fresh.id, kFractions, kRocks}));
    EXPECT_FALSE(QFileInfo::exists(deckFile(kCapitals)));
}

TEST_F(DeckManagerTest, WorkSubmittedBeforeDestructionStillReachesTheDisk)
{
    const Deck deck = makeDeck(QStringLiteral("Last words"));
    {
        auto manager = makeManager();
        // The manager is destroyed right after submitting, so the callback must never run.
        manager->saveDeck(deck, [](std::exception_ptr) { ADD_FAILURE() << "no callback after destruction"; });
    }
    // Drains the work left on the scheduler; the queued save still writes its file.
    m_scheduler.runPending();
    EXPECT_TRUE(QFileInfo::exists(deckFile(deck.id)));
}

// A picture goes only when nothing in the library names it any more: duplicated decks share their pictures.
TEST_F(DeckManagerTest, RemoveImageKeepsPicturesThatAreStillNamed)
{
    auto manager = makeLoadedManager();
    // A library-relative path; the file is written under the images folder.
    const QString picture = QStringLiteral("images/SHARED.png");
    test::writeBytes(libraryPath(picture), "png");
    Deck original = makeDeck(QStringLiteral("Original"));
    original.questions[0].imagePath = picture;
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(original, done); }));
    ASSERT_FALSE(await([&](auto done) { manager->duplicateDeck(original, done); }));
    const Deck duplicate = manager->decks().first();

    const auto removeImage = [&](const QString& path) {
        std::optional<bool> deleted;
        // The callback reports whether the file was actually deleted.
        manager->removeImage(path, [&](bool d) { deleted = d; });
        EXPECT_TRUE(waitUntil([&] { return deleted.has_value(); }));
        return deleted.value_or(false);
    };

    // The editor replaces the original's picture; the duplicate still shows it.
    original.questions[0].imagePath.reset();
    ASSERT_FALSE(await([&](auto done) { manager->saveDeck(original, done); }));
    EXPECT_FALSE(removeImage(picture));
    EXPECT_TRUE(QFileInfo::exists(libraryPath(picture)));

    // Named only by a board's final round, written by a save that has not reported back yet.
    ASSERT_FALSE(await([&](auto done) { manager->deleteDeck(duplicate, done); }));
    JeopardyBoard board = makeBoard(QStringLiteral("Final"));
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("c"), QStringLiteral("q"),
                                          QStringLiteral("a"), libraryPath(picture)};
    // No completion is given, so the call returns before the write finishes; the pending save must
    // still keep the picture.
    manager->saveBoard(board);
    EXPECT_FALSE(removeImage(picture));

    ASSERT_FALSE(await([&](auto done) { manager->deleteBoard(board, done); }));
    // With the duplicate and the board gone, nothing names the picture, so it is deleted.
    EXPECT_TRUE(removeImage(picture));
    EXPECT_FALSE(QFileInfo::exists(libraryPath(picture)));

    // Never outside the images folder.
    QTemporaryDir outside;
    const QString stray = outside.filePath(QStringLiteral("stray.png"));
    test::writeBytes(stray, "png");
    EXPECT_FALSE(removeImage(stray));
    // A relative path that resolves outside the images folder is refused, as is an absolute path
    // elsewhere.
    EXPECT_FALSE(removeImage(QStringLiteral("images/../decks/../../stray.png")));
    EXPECT_TRUE(QFileInfo::exists(stray));
}

} // namespace
} // namespace tallyhoop
