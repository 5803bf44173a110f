/*
 * Sets up a real DeckManager for editor tests over a library folder that the LibraryReset member
 * resets before the scheduler, game and library exist. Unless a test passes its own content, the
 * built-in decks and boards come from deckOf and boardOf. The constructor waits out the library's
 * start-up load, then wraps the library, game and scheduler in LibraryServices and puts the game
 * into setup. Saves and waits pump the virtual scheduler, so a save's completion callback runs
 * only while settleUntil polls.
 */
#include "LibraryFixture.h"
#include "LibraryTestSupport.h"

#include "import/CSVImporter.h"

#include <QDir>

namespace tallyhoop::test {

// The reset runs in this member's constructor, so declaration order places it after sharedSettings
// and before the scheduler, game and library are built.
LibraryFixture::LibraryReset::LibraryReset()
{
    resetLibraryFolder();
}

// Default content: two decks whose subjects differ only in letter case ("math" and "Math"), a
// third under "Science", and boards of 4×2 and 3×1 clues.
LibraryFixture::LibraryFixture()
    : LibraryFixture(DeckManager::BuiltInContent{
          .decks =
              [] {
                  return QList<Deck>{deckOf(QStringLiteral("Fractions"), 3, QStringLiteral("math")),
                                     deckOf(QStringLiteral("Cells"), 2, QStringLiteral("Science")),
                                     deckOf(QStringLiteral("Times Tables"), 4, QStringLiteral("Math"))};
              },
          .boards =
              [] {
                  return QList<JeopardyBoard>{boardOf(QStringLiteral("Science Mix"), 4, 2),
                                              boardOf(QStringLiteral("Rivers"), 3, 1)};
              },
      })
{
}

LibraryFixture::LibraryFixture(DeckManager::BuiltInContent builtIns)
{
    // The library imports boards through CSVImporter::importJeopardyBoard and queues its work on
    // the fixture's scheduler, which the fixture pumps itself.
    library = std::make_unique<DeckManager>(scheduler, &CSVImporter::importJeopardyBoard, std::move(builtIns));
    // The services are built over a library that has finished loading; a failed wait marks the
    // test failed, but construction carries on.
    EXPECT_TRUE(waitForStartUpLoad(*library));
    // The services take the library by reference, so the library must outlive them.
    services = std::make_unique<LibraryServices>(
        LibraryServices::Parts{.library = *library, .game = game, .scheduler = scheduler});
    game.enterSetup();
    // Runs whatever entering setup scheduled, so each test starts with no pending work.
    settle();
}

DeckManager::BuiltInContent LibraryFixture::noBuiltIns()
{
    // Both generators yield empty lists, for tests that want a library holding only what they
    // save.
    return {.decks = [] { return QList<Deck>{}; }, .boards = [] { return QList<JeopardyBoard>{}; }};
}

LibraryFixture::~LibraryFixture()
{
    // Services go first because they refer to the library, and both end here, before the game and
    // scheduler members they were given are destroyed.
    services.reset();
    library.reset();
}

Deck LibraryFixture::deckOf(const QString& name, int questions, const QString& subject)
{
    // Every deck shares one fixed creation time, so no ordering by time depends on when a test
    // ran.
    Deck deck = Deck::make(name, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    deck.subject = subject;
    const QStringList letters{"A", "B", "C", "D"};
    for (int i = 0; i < questions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        // Question text is one-based while the choices use the zero-based index: the first
        // question reads "Q1" with "North 0" … "West 0".
        question.text = QStringLiteral("Q%1").arg(i + 1);
        question.choices = {QStringLiteral("North %1").arg(i), QStringLiteral("South %1").arg(i),
                            QStringLiteral("East %1").arg(i), QStringLiteral("West %1").arg(i)};
        // The correct letter cycles with the index: three questions give A, B, C, and a fifth
        // would give A again.
        question.correct = letters.at(i % 4);
        question.points = 100;
        deck.questions.append(question);
    }
    return deck;
}

JeopardyBoard LibraryFixture::boardOf(const QString& name, int categories, int rows)
{
    JeopardyBoard board;
    board.id = QUuid::createUuid();
    board.name = name;
    board.createdAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    board.updatedAt = board.createdAt;
    for (int c = 0; c < categories; ++c) {
        JeopardyCategory category{QUuid::createUuid(), QStringLiteral("Category %1").arg(c + 1), {}};
        for (int r = 0; r < rows; ++r) {
            JeopardyClue clue;
            clue.id = QUuid::createUuid();
            clue.text = QStringLiteral("Clue %1-%2").arg(c + 1).arg(r + 1);
            clue.answer = QStringLiteral("Answer %1-%2").arg(c + 1).arg(r + 1);
            // Points rise by 100 per row: a two-row category holds 100 and 200.
            clue.points = 100 * (r + 1);
            // Only the first clue of the first category is a daily double, so a board with at
            // least one category and row has exactly one.
            clue.isDailyDouble = c == 0 && r == 0;
            category.clues.append(clue);
        }
        board.categories.append(category);
    }
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("Oceans"), QStringLiteral("Deepest"),
                                          QStringLiteral("Pacific"), std::nullopt};
    return board;
}

void LibraryFixture::saveDeck(const Deck& deck)
{
    bool done = false;
    // The callback ignores the exception, so a failed save still ends the wait; the test sees the
    // failure only through what it checks afterwards.
    library->saveDeck(deck, [&](std::exception_ptr) { done = true; });
    EXPECT_TRUE(settleUntil([&] { return done; }));
}

void LibraryFixture::saveBoard(const JeopardyBoard& board)
{
    bool done = false;
    library->saveBoard(board, [&](std::exception_ptr) { done = true; });
    EXPECT_TRUE(settleUntil([&] { return done; }));
}

QStringList LibraryFixture::cardNames(const LibraryScreenModel& screen)
{
    QStringList names;
    for (int row = 0; row < screen.cards()->rowCount(); ++row) {
        names.append(screen.cards()->value(row, "name").toString());
    }
    return names;
}

bool LibraryFixture::settleUntil(const std::function<bool()>& done)
{
    // Each poll runs the scheduler's pending work first, so callbacks the library queued can
    // change what `done` reads.
    return waitUntil([&] {
        scheduler.runPending();
        return done();
    });
}

void LibraryFixture::breakLibraryFolders()
{
    // Each folder is removed and a one-byte file put at its path, so creating anything inside it
    // fails.
    for (const char* folder : {"decks", "jeopardy"}) {
        QDir(libraryPath(QString::fromLatin1(folder))).removeRecursively();
        writeBytes(libraryPath(QString::fromLatin1(folder)), "x");
    }
}

} // namespace tallyhoop::test
