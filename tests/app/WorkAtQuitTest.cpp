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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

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

// A sentence model file that is a named pipe, so its load lasts as long as the test wants: a load that opens it waits
// for the bytes the test writes. The test's end of the pipe opens once a load has opened the other, which tells the
// test that a load is running.
class ModelPipe
{
public:
    explicit ModelPipe(const QString& path) : m_path(QFile::encodeName(path).toStdString())
    {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (m_made) {
            m_writer = std::thread([this] { feed(); });
        }
    }
    ~ModelPipe()
    {
        if (!m_made) {
            return;
        }
        // A writer whose pipe no load opened is let go by a reader of our own.
        const int reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
        write({});
        m_writer.join();
        if (reader >= 0) {
            ::close(reader);
        }
    }

    bool made() const { return m_made; }
    // Whether a load opened the file, within the time a pass takes to start under the sanitizers.
    bool waitUntilOpened()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_opened; });
    }
    // What the load reads, after which the file ends.
    void write(const QByteArray& bytes)
    {
        {
            const std::lock_guard lock(m_lock);
            if (m_bytes) {
                return;
            }
            m_bytes = bytes;
        }
        m_changed.notify_all();
    }
    bool gaveUp() const
    {
        const std::lock_guard lock(m_lock);
        return m_gaveUp;
    }

private:
    void feed()
    {
        const int fd = ::open(m_path.c_str(), O_WRONLY);
        std::unique_lock lock(m_lock);
        m_opened = true;
        m_changed.notify_all();
        // Bounded, so a quit that waits for the load fails the test instead of hanging it.
        m_gaveUp = !m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_bytes.has_value(); });
        if (fd >= 0) {
            const QByteArray bytes = m_bytes.value_or(QByteArray());
            EXPECT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
            ::close(fd);
        }
    }

    std::string m_path;
    bool m_made = false;
    std::thread m_writer;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_opened = false;
    std::optional<QByteArray> m_bytes;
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
    ModelPipe pipe(dir.filePath(QStringLiteral("model.bin")));
    ASSERT_TRUE(pipe.made());
    auto settings = settingsIn(dir, dir.filePath(QStringLiteral("model.bin")));
    const test::LogCapture log;
    const auto editor =
        openEditor(cellsDeck(), [&settings = *settings] { return SentenceEmbedding::english(settings); });
    ASSERT_TRUE(pipe.waitUntilOpened()) << "the opening lint's pass loads the model";

    finishWorkAtQuit(scheduler);
    EXPECT_FALSE(pipe.gaveUp()) << "the quit waited for the model to load";
    // Main's settings go as it returns: a load that read them now would be caught by the address sanitizer.
    settings.reset();
    pipe.write("these are notes, not a model\n");
    DeckEditorModel::waitForSimilarityPasses();
    EXPECT_EQ(modelLines(log), QStringList()) << "the load logged after the quit";

    // A file that is no model would be read, and its failure logged, if a load started now.
    const QString notes = dir.filePath(QStringLiteral("notes.bin"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are notes, not a model\n");
    file.close();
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
