/*
 * Gives each deck-editor test a DeckManager over a freshly reset library folder, driven by a
 * VirtualMainScheduler, along with helpers to build decks and open editors on them. Other helpers
 * read back what the library wrote and break or mend the decks folder. The constructor waits for
 * the library's start-up load before any test code runs. Teardown drains similarity passes and the
 * global thread pool first, then runs what they posted, and only then destroys the library.
 * FakeEmbedding blocks every distance call on a condition variable until release() clears its
 * flag.
 */
#include "DeckEditorFixture.h"

#include "LibraryTestSupport.h"
#include "TestSupport.h"
#include "import/CSVImporter.h"
#include "library/StorageRoot.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tallyhoop::test {

DeckEditorFixture::DeckEditorFixture()
{
    // Runs before the library is made, so the library's start-up load reads the emptied folder.
    resetLibraryFolder();
    library =
        std::make_unique<DeckManager>(scheduler, &CSVImporter::importJeopardyBoard, DeckManager::BuiltInContent{});
    // Every test starts only after the initial load has finished; a load that never ends is
    // recorded as a failure.
    EXPECT_TRUE(waitForStartUpLoad(*library));
}

DeckEditorFixture::~DeckEditorFixture()
{
    // Similarity passes and prints answer through the scheduler, which goes first.
    DeckEditorModel::waitForSimilarityPasses();
    // Pool tasks may post answers to the scheduler, so the pool is drained before runPending
    // delivers those answers.
    QThreadPool::globalInstance()->waitForDone();
    scheduler.runPending();
    // The library goes last, after every answer addressed to it has run.
    library.reset();
}

Question DeckEditorFixture::question(const QString& text, const QStringList& choices, const QString& correct)
{
    Question made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.choices = choices;
    made.correct = correct;
    return made;
}

Deck DeckEditorFixture::deckOf(int questions, const QString& name)
{
    // A fixed creation time keeps decks built here identical from run to run.
    Deck deck = Deck::make(name, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    const QStringList letters{"A", "B", "C", "D"};
    for (int n = 1; n <= questions; ++n) {
        const QString answer = QStringLiteral("Answer %1").arg(n);
        // The correct letter cycles with the question number: question 1 gets "A", 4 gets "D", 5
        // gets "A" again, 6 gets "B".
        deck.questions.append(question(QStringLiteral("Question %1").arg(n),
                                       {answer + "a", answer + "b", answer + "c", answer + "d"},
                                       letters.at((n - 1) % 4)));
    }
    return deck;
}

std::unique_ptr<DeckEditorModel> DeckEditorFixture::open(Deck deck, DeckEditorModel::EmbeddingSource embedding)
{
    return std::make_unique<DeckEditorModel>(
        DeckEditorModel::Parts{
            .library = *library, .scheduler = scheduler, .random = random, .embedding = std::move(embedding)},
        std::move(deck));
}

bool DeckEditorFixture::settleUntil(const std::function<bool()>& done)
{
    return waitUntil([&] {
        scheduler.runPending();
        return done();
    });
}

std::optional<Deck> DeckEditorFixture::fileDeck(const QUuid& id) const
{
    // The file name is the deck id in upper case without braces, plus ".json", under "decks/".
    const QByteArray data =
        readFile(libraryPath(QStringLiteral("decks/") + id.toString(QUuid::WithoutBraces).toUpper() + ".json"));
    // Both a missing file and an empty one count as no deck.
    if (data.isEmpty()) {
        return std::nullopt;
    }
    return Deck::fromJsonText(data);
}

QString DeckEditorFixture::pictureFile(const QString& name, int width, int height)
{
    const QString path = outside.filePath(name);
    writeBytes(path, encode(testImage(width, height), "png"));
    return path;
}

void DeckEditorFixture::breakDecksFolder()
{
    QDir(libraryPath("decks")).removeRecursively();
    // The storage root must exist for writeFile to put a plain file where the folder was.
    QDir().mkpath(storageRoot());
    EXPECT_TRUE(writeFile(libraryPath("decks"), "not a folder"));
}

void DeckEditorFixture::mendDecksFolder()
{
    // Only the blocking file is removed; no folder is created here.
    QFile::remove(libraryPath("decks"));
}

double FakeEmbedding::cosineDistance(const QString&, const QString&) const
{
    std::unique_lock lock(m_lock);
    // While m_held is true, each caller waits here; the members are mutable so this const override
    // can lock and wait.
    m_released.wait(lock, [this] { return !m_held; });
    // Every pair gets the same small distance, whatever the texts.
    return 0.1;
}

void FakeEmbedding::release()
{
    {
        const std::lock_guard lock(m_lock);
        // The flag is cleared under the lock so a waiter can't miss it between its check and its
        // wait.
        m_held = false;
    }
    // Notifying after unlocking wakes every blocked pass; once released, later calls no longer
    // block.
    m_released.notify_all();
}

} // namespace tallyhoop::test
