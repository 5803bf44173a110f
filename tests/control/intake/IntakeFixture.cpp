/*
 * Builds the intake tests' world and their file helpers. The constructor clears the library
 * folder, loads a DeckManager with no built-in content and waits for its start-up load before
 * making the intake over the inbox, library and scheduler. The destructor drops the intake before
 * the library it refers to. The helpers write files into the temporary folder, open them through
 * the inbox and drive the scheduler until a run has ended.
 */
#include "IntakeFixture.h"

#include "LibraryTestSupport.h"
#include "import/CSVImporter.h"
#include "import/DeckExporter.h"
#include "library/StorageRoot.h"

#include <QDir>
#include <QUrl>

namespace tallyhoop::test {

IntakeFixture::IntakeFixture()
{
    resetLibraryFolder();
    library =
        std::make_unique<DeckManager>(scheduler, &CSVImporter::importJeopardyBoard, DeckManager::BuiltInContent{});
    // The intake is made only after this wait, so it starts over a library that has finished
    // loading.
    EXPECT_TRUE(waitForStartUpLoad(*library));
    intake = std::make_unique<OpenedFileIntakeModel>(inbox, *library, scheduler);
}

IntakeFixture::~IntakeFixture()
{
    // The intake was built over *library, so it goes first.
    intake.reset();
    library.reset();
}

QString IntakeFixture::write(const QString& name, const QByteArray& bytes)
{
    // The file lands in the QTemporaryDir, which is removed together with the fixture.
    const QString path = files.filePath(name);
    EXPECT_TRUE(writeFile(path, bytes));
    return path;
}

QByteArray IntakeFixture::boardFile(const QString& name)
{
    JeopardyBoard board = JeopardyBoard::make(name, {QStringLiteral("Planets"), QStringLiteral("Moons")});
    for (JeopardyCategory& category : board.categories) {
        for (JeopardyClue& clue : category.clues) {
            clue.text = QStringLiteral("Clue for %1").arg(clue.points);
            clue.answer = QStringLiteral("Answer");
        }
    }
    return DeckExporter::boardFileData(board);
}

QByteArray IntakeFixture::quizCSV(int questions)
{
    // A header row, then one row per question with B correct at 100 points. For example,
    // quizCSV(2) gives three lines.
    QByteArray csv = "Question,A,B,C,D,Correct,Points\n";
    for (int i = 1; i <= questions; ++i) {
        csv += QStringLiteral("Question %1?,Red %1,Green %1,Blue %1,Gold %1,B,100\n").arg(i).toUtf8();
    }
    return csv;
}

void IntakeFixture::open(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    inbox.receive(urls);
}

bool IntakeFixture::runUntil(const std::function<bool()>& done)
{
    // Each poll first runs the scheduler's posted work, then checks `done`.
    return waitUntil([&] {
        scheduler.runPending();
        return done();
    });
}

bool IntakeFixture::finishRun()
{
    return runUntil([this] { return !intake->isReadingOpenedFile(); });
}

void IntakeFixture::blockLibraryFolder(const QString& folder)
{
    // Removes any real folder, makes sure the storage root exists, then writes a file at the
    // folder's path.
    const QString path = storageRoot() + QLatin1Char('/') + folder;
    QDir(path).removeRecursively();
    QDir().mkpath(storageRoot());
    // A plain file, not permissions: the tests may run as root, who writes anywhere.
    ASSERT_TRUE(writeFile(path, "not a folder"));
}

Deck IntakeFixture::deckOf(int questions)
{
    Deck deck = Deck::make(QStringLiteral("Running deck"));
    for (int i = 0; i < questions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Running %1?").arg(i + 1);
        question.choices = {QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        // "C" marks the third choice, "y".
        question.correct = QStringLiteral("C");
        deck.questions.append(question);
    }
    return deck;
}

} // namespace tallyhoop::test
