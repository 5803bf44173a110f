#include "ScriptedSavePanel.h"
#include "TestSupport.h"

#include "app/ViewRoots.h"
#include "editor/DeckEditorModel.h"
#include "import/DeckPrinter.h"
#include "library/DeckManager.h"
#include "library/SentenceEmbedding.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"
#include "support/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tallyhoop {
namespace {

Question question(const QString& text, const QStringList& choices)
{
    Question made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.choices = choices;
    made.correct = QStringLiteral("A");
    return made;
}

// A deck whose first question has two choices close in meaning, for an embedding that calls every pair close.
Deck cellsDeck()
{
    Deck deck = Deck::make(QStringLiteral("Cells"));
    deck.questions.append(question(QStringLiteral("Where is energy made?"),
                                   {"The mitochondria", "The mitochondrion", "Ribosome", "Wall"}));
    return deck;
}

// What the application's main does once its loop has ended, on the application's own scheduler: the quit runs
// before the scheduler goes, and a fixture's end waits for any worker a failing quit left running, as the process
// would not, and lets the next test's passes and models load again.
class WorkAtQuitTest : public ::testing::Test
{
protected:
    ~WorkAtQuitTest() override
    {
        DeckEditorModel::waitForSimilarityPasses();
        QThreadPool::globalInstance()->waitForDone();
        DeckEditorModel::resumeSimilarityPasses();
        SentenceEmbedding::resumeLoadingAfterQuit();
    }

    DeckManager& library()
    {
        static test::TemporaryHome home; // the library's folder, fixed for the process on first use
        if (!m_library) {
            m_library =
                std::make_unique<DeckManager>(scheduler, DeckManager::BoardCSVReader{}, DeckManager::BuiltInContent{});
        }
        return *m_library;
    }
    std::unique_ptr<DeckEditorModel> openEditor(const Deck& deck, DeckEditorModel::EmbeddingSource embedding)
    {
        return std::make_unique<DeckEditorModel>(
            DeckEditorModel::Parts{
                .library = library(), .scheduler = scheduler, .random = random, .embedding = std::move(embedding)},
            deck);
    }

    QtMainScheduler scheduler;
    SeededRandomSource random{3};

private:
    std::unique_ptr<DeckManager> m_library;
};

// The teacher placed the PDF, then quit while it was still being laid out: the worker's answer reaches the main
// thread only through the scheduler, which no loop runs any more, and the quit writes the file before it goes.
TEST_F(WorkAtQuitTest, APdfPlacedBeforeQuittingIsWritten)
{
    Deck deck = Deck::make(QStringLiteral("Long"));
    for (int i = 1; i <= 100; ++i) {
        deck.questions.append(question(QStringLiteral("Question %1?").arg(i), {"a", "b", "c", "d"}));
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Long — Quiz.pdf"));
    test::ScriptedSavePanel panel(target);
    int answers = 0;
    std::optional<QString> saved;
    std::exception_ptr error;
    DeckPrinter::saveDeckPDF(scheduler, panel, deck, DeckPrinter::Style::quiz,
                             [&](std::optional<QString> path, std::exception_ptr failure) {
                                 ++answers;
                                 saved = std::move(path);
                                 error = failure;
                             });
    ASSERT_EQ(panel.preparing, 1) << "placed before the PDF was made";
    ASSERT_FALSE(QFile::exists(target));

    finishWorkAtQuit(scheduler);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(error);
    EXPECT_EQ(saved, target);
    EXPECT_EQ(panel.confirmed, QStringList{target});
    EXPECT_TRUE(test::readFile(target).startsWith("%PDF-"));
}

// Calls every pair of texts close.
class CloseEmbedding : public SentenceEmbedding
{
public:
    double cosineDistance(const QString&, const QString&) const override { return 0.1; }
};

// A sentence model that loads for as long as the test wants: the loader waits at a gate the test opens.
class BlockingModelLoader
{
public:
    // Worker: the pass's model load.
    std::shared_ptr<const SentenceEmbedding> load()
    {
        std::unique_lock lock(m_lock);
        m_asked = true;
        m_changed.notify_all();
        // Bounded, so a quit that waits for the load fails the test instead of hanging it.
        m_gaveUp = !m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
        return std::make_shared<CloseEmbedding>();
    }
    // Whether a pass is loading, within the time a pass takes to start under the sanitizers.
    bool waitUntilAsked()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_asked; });
    }
    void open()
    {
        {
            const std::lock_guard lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool gaveUp() const
    {
        const std::lock_guard lock(m_lock);
        return m_gaveUp;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_open = false;
    bool m_gaveUp = false;
};

bool findsSimilarChoices(const DeckEditorModel& editor)
{
    return std::any_of(editor.report().issues.begin(), editor.report().issues.end(),
                       [](const DeckIssue& issue) { return issue.kind == DeckIssue::Kind::similarChoices; });
}

// An editor's similarity pass is still loading the sentence model at quit. Its findings are of no use any more and
// the load can take long while the single-instance socket is held, so the quit does not wait for it; the pass, ending
// later, posts nothing.
TEST_F(WorkAtQuitTest, ASimilarityPassLoadingItsModelAtQuitIsAbandoned)
{
    auto loader = std::make_shared<BlockingModelLoader>();
    // A failing test may end with the gate shut; the fixture then waits for the pass.
    const std::shared_ptr<void> openAtEnd(nullptr, [loader](void*) { loader->open(); });
    const auto editor = openEditor(cellsDeck(), [loader] { return loader->load(); });
    ASSERT_TRUE(loader->waitUntilAsked()) << "the opening lint's pass loads the model";

    finishWorkAtQuit(scheduler);
    EXPECT_FALSE(loader->gaveUp()) << "the quit waited for the model to load";

    loader->open();
    DeckEditorModel::waitForSimilarityPasses();
    scheduler.runPosted();
    EXPECT_FALSE(findsSimilarChoices(*editor)) << "the abandoned pass posted its findings";
}

// Work the quit runs can open an editor (a deck editor built by a posted task lints at once), and so can what comes
// after it: such a pass took a fresh handoff, loaded the model through settings main frees as it returns, and posted
// through the scheduler's context after it was deleted. From the quit's first moment on no pass runs.
TEST_F(WorkAtQuitTest, APassStartedOnceTheQuitHasBegunNeverRuns)
{
    std::atomic<int> loads = 0;
    const DeckEditorModel::EmbeddingSource embedding = [&loads] {
        ++loads;
        return std::make_shared<CloseEmbedding>();
    };
    std::unique_ptr<DeckEditorModel> openedByTheQuit;
    scheduler.post([&] { openedByTheQuit = openEditor(cellsDeck(), embedding); });

    finishWorkAtQuit(scheduler);
    ASSERT_NE(openedByTheQuit, nullptr) << "the quit runs what was posted";
    const auto openedAfter = openEditor(cellsDeck(), embedding);

    DeckEditorModel::waitForSimilarityPasses();
    scheduler.runPosted();
    EXPECT_EQ(loads, 0) << "a pass loaded the model after the quit began";
    EXPECT_FALSE(findsSimilarChoices(*openedByTheQuit));
    EXPECT_FALSE(findsSimilarChoices(*openedAfter));
}

// Holds a model load where it starts to read its file, for as long as the test wants, as a slow file would: the load
// tells the test it got there, and reads on once the test lets it.
class ReadGate
{
public:
    // The load's side, on the load's thread.
    void reached()
    {
        std::unique_lock lock(m_lock);
        m_reached = true;
        m_changed.notify_all();
        // Bounded, so a quit that waits for the load fails the test instead of hanging it.
        m_gaveUp = !m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    }
    // Whether a load got there, within the time a pass takes to start under the sanitizers.
    bool waitUntilReached()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_reached; });
    }
    void open()
    {
        {
            const std::lock_guard lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool gaveUp() const
    {
        const std::lock_guard lock(m_lock);
        return m_gaveUp;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
    bool m_gaveUp = false;
};

// What the log says of sentence models.
QStringList modelLines(const test::LogCapture& log)
{
    return log.texts(QStringLiteral("deck")).filter(QStringLiteral("Sentence embedding model"));
}

// Settings of this test alone: a user file in `dir`, no launch arguments, no administrator file.
std::unique_ptr<Settings> settingsIn(const QTemporaryDir& dir, const QString& modelPath)
{
    auto settings = std::make_unique<Settings>(dir.filePath(QStringLiteral("settings.json")), QStringList{},
                                               dir.filePath(QStringLiteral("no-managed-settings.json")));
    settings->write(setting::lintEmbeddingModelPath, modelPath);
    return settings;
}

// The real model load, still reading its file when the quit begins. The quit does not wait for it, and the process
// may be freeing its statics as the read ends: that load logged its outcome into a log that was gone, and with the
// crash handler on, the crash became a stored report. Once the quit has begun no load starts, and one that was
// running ends without a word and without reading the settings again.
TEST_F(WorkAtQuitTest, AModelLoadRunningAtQuitEndsWithoutTouchingWhatTheProcessFrees)
{
    const QTemporaryDir dir;
    // A file that is no model: its failure is logged when a load reads it before the quit.
    const QString notes = dir.filePath(QStringLiteral("notes.bin"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are notes, not a model\n");
    file.close();
    // Shared with the load, which may outlast a test that failed before letting it go.
    const auto gate = std::make_shared<ReadGate>();
    auto settings = settingsIn(dir, notes);
    const test::LogCapture log;
    const auto editor = openEditor(cellsDeck(), [&settings = *settings, gate] {
        return SentenceEmbedding::english(settings, [gate] { gate->reached(); });
    });
    ASSERT_TRUE(gate->waitUntilReached()) << "the opening lint's pass loads the model";

    finishWorkAtQuit(scheduler);
    EXPECT_FALSE(gate->gaveUp()) << "the quit waited for the model to load";
    // Main's settings go as it returns: a load that read them now would be caught by the address sanitizer.
    settings.reset();
    gate->open();
    DeckEditorModel::waitForSimilarityPasses();
    EXPECT_EQ(modelLines(log), QStringList()) << "the load logged after the quit";

    // The same file would be read, and its failure logged, if a load started now.
    const QTemporaryDir otherDir;
    const auto later = settingsIn(otherDir, notes);
    EXPECT_EQ(SentenceEmbedding::english(*later), nullptr);
    EXPECT_EQ(modelLines(log), QStringList()) << "a load started after the quit began";
}

// Work that posts itself again would keep the quit going for ever while the single-instance socket is held, so a
// second launch could neither reach this instance nor become one. The quit gives up after its rounds, and says so.
TEST_F(WorkAtQuitTest, WorkThatKeepsPostingItselfEndsTheQuitAfterItsRounds)
{
    // Far past any bound, so a quit without one ends the test instead of hanging it.
    constexpr int kRunaway = 100'000;
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < kRunaway) {
            scheduler.post(again);
        }
    };
    scheduler.post(again);
    const test::LogCapture log;

    finishWorkAtQuit(scheduler);
    EXPECT_EQ(runs, kQuitRounds);
    EXPECT_EQ(log.texts(QStringLiteral("app")).size(), 1) << "the quit says it gave up";
}

// Work that runs at quit hands a worker a task, which posts its answer and ends before the quit looks at the pool
// again: that answer still runs. Each step waits for the worker it started, so the worker is idle by the time the
// quit could look.
TEST_F(WorkAtQuitTest, AnAnswerPostedByAWorkerThatEndedBetweenRoundsRuns)
{
    QThreadPool& workers = *QThreadPool::globalInstance();
    QStringList ran;
    const auto onAWorker = [&](std::function<void()> posted) {
        workers.start([this, posted = std::move(posted)] { scheduler.post(posted); });
        workers.waitForDone();
    };
    scheduler.post([&] {
        ran << QStringLiteral("first");
        onAWorker([&] {
            ran << QStringLiteral("second");
            onAWorker([&] { ran << QStringLiteral("third"); });
        });
    });

    finishWorkAtQuit(scheduler);
    EXPECT_EQ(ran, (QStringList{"first", "second", "third"}));
}

} // namespace
} // namespace tallyhoop
