#include "ScriptedSavePanel.h"
#include "TestSupport.h"

#include "app/ViewRoots.h"
#include "editor/DeckEditorModel.h"
#include "import/DeckPrinter.h"
#include "library/DeckManager.h"
#include "library/SentenceEmbedding.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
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

// What the application's main does once its loop has ended, on the application's own scheduler: the quit runs
// before the scheduler goes, and a fixture's end waits for any worker a failing quit left running, as the process
// would not.
class WorkAtQuitTest : public ::testing::Test
{
protected:
    ~WorkAtQuitTest() override
    {
        DeckEditorModel::waitForSimilarityPasses();
        QThreadPool::globalInstance()->waitForDone();
    }

    QtMainScheduler scheduler;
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
// later, posts nothing. A pass started after the quit answers as usual.
TEST_F(WorkAtQuitTest, ASimilarityPassLoadingItsModelAtQuitIsAbandoned)
{
    static test::TemporaryHome home; // the library's folder, fixed for the process on first use
    DeckManager library(scheduler, {}, DeckManager::BuiltInContent{});
    SeededRandomSource random{3};
    Deck deck = Deck::make(QStringLiteral("Cells"));
    deck.questions.append(question(QStringLiteral("Where is energy made?"),
                                   {"The mitochondria", "The mitochondrion", "Ribosome", "Wall"}));
    auto loader = std::make_shared<BlockingModelLoader>();
    // A failing test may end with the gate shut; the fixture then waits for the pass.
    const std::shared_ptr<void> openAtEnd(nullptr, [loader](void*) { loader->open(); });
    DeckEditorModel editor({.library = library,
                            .scheduler = scheduler,
                            .random = random,
                            .embedding = [loader] { return loader->load(); }},
                           deck);
    ASSERT_TRUE(loader->waitUntilAsked()) << "the opening lint's pass loads the model";

    finishWorkAtQuit(scheduler);
    EXPECT_FALSE(loader->gaveUp()) << "the quit waited for the model to load";

    loader->open();
    DeckEditorModel::waitForSimilarityPasses();
    scheduler.runPosted();
    EXPECT_FALSE(findsSimilarChoices(editor)) << "the abandoned pass posted its findings";

    DeckEditorModel later({.library = library,
                           .scheduler = scheduler,
                           .random = random,
                           .embedding = [] { return std::make_shared<CloseEmbedding>(); }},
                          deck);
    DeckEditorModel::waitForSimilarityPasses();
    scheduler.runPosted();
    EXPECT_TRUE(findsSimilarChoices(later));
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
