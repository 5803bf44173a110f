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

#include <condition_variable>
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

// Calls every pair of texts close, once opened; until then the pass that asks waits.
class GatedEmbedding : public SentenceEmbedding
{
public:
    double cosineDistance(const QString&, const QString&) const override
    {
        std::unique_lock lock(m_lock);
        m_asked = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        return 0.1;
    }
    // Whether a pass is waiting at the gate, within the time a pass takes to start under the sanitizers.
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

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    mutable bool m_asked = false;
    bool m_open = false;
};

// An editor's similarity pass is still running at quit, waiting at a gate that only the main thread's queue opens:
// the quit waits for it on its own worker and runs its answer, so nothing is left to answer through the scheduler
// once it goes.
TEST_F(WorkAtQuitTest, ASimilarityPassRunningAtQuitEndsAndAnswersBeforeTheSchedulerGoes)
{
    static test::TemporaryHome home; // the library's folder, fixed for the process on first use
    DeckManager library(scheduler, {}, DeckManager::BuiltInContent{});
    SeededRandomSource random{3};
    Deck deck = Deck::make(QStringLiteral("Cells"));
    deck.questions.append(question(QStringLiteral("Where is energy made?"),
                                   {"The mitochondria", "The mitochondrion", "Ribosome", "Wall"}));
    auto embedding = std::make_shared<GatedEmbedding>();
    // A quit that left the gate shut leaves the pass for the fixture to wait for.
    const std::shared_ptr<void> openAtEnd(nullptr, [embedding](void*) { embedding->open(); });
    DeckEditorModel editor(
        {.library = library, .scheduler = scheduler, .random = random, .embedding = [embedding] { return embedding; }},
        deck);
    ASSERT_TRUE(embedding->waitUntilAsked()) << "the opening lint's pass runs";
    scheduler.post([embedding] { embedding->open(); });

    finishWorkAtQuit(scheduler);
    bool found = false;
    for (const DeckIssue& issue : editor.report().issues) {
        found = found || issue.kind == DeckIssue::Kind::similarChoices;
    }
    EXPECT_TRUE(found) << "the pass's answer ran before the quit ended";
}

} // namespace
} // namespace tallyhoop
