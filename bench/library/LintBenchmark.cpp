// How long a lint run takes on a full-size deck and board. Goal: a 120-question deck with an image on every question
// well under 5 ms without the similarity checks.
//
// The deck editor's keystroke is timed on the same deck: the edit written into the deck, its row updated, the autosave
// and lint rescheduled, and then the fast lint with the health model and the rows' badges that follow it. A keystroke
// must stay well inside one frame (16 ms) for typing to feel immediate.
//
// The similarity checks are measured with an embedding that answers at once, which times the checks' own work; set
// TALLYHOOP_BENCH_EMBEDDING_MODEL to a fastText model file to time them on a real model too.

#include "editor/DeckEditorModel.h"
#include "library/DeckHealthReport.h"
#include "library/DeckManager.h"
#include "library/FastTextSentenceEmbedding.h"
#include "library/SimilarityChecks.h"

#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace tallyhoop;

constexpr int kQuestions = 120;
constexpr qint64 kImageBytes = 300 * 1024;

const QTemporaryDir& imageDir()
{
    static const QTemporaryDir dir;
    return dir;
}

QString makeImage(int number)
{
    const QString path = imageDir().filePath(QStringLiteral("image-%1.jpg").arg(number));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kImageBytes)) {
        std::abort();
    }
    return path;
}

// A realistic deck: distinct question texts, four distinct choices of mixed lengths, correct letters spread out, and
// an image on every question.
const Deck& benchDeck()
{
    static const Deck deck = [] {
        Deck d = Deck::make(QStringLiteral("Benchmark deck"));
        const QString letters = QStringLiteral("ABCD");
        for (int i = 0; i < kQuestions; ++i) {
            Question q;
            q.id = QUuid::createUuid();
            q.text =
                QStringLiteral("Question %1: which of these statements about topic %2 is correct?").arg(i).arg(i % 17);
            q.choices = {QStringLiteral("The first option for %1").arg(i), QStringLiteral("Option two, %1").arg(i),
                         QStringLiteral("A third and rather longer option for %1").arg(i),
                         QStringLiteral("Four: %1").arg(i)};
            q.correct = letters.mid(i % 4, 1);
            q.imagePath = makeImage(i);
            d.questions.append(q);
        }
        return d;
    }();
    return deck;
}

// Six columns of `rows` written clues, each with its own picture, a Daily Double and a final round.
JeopardyBoard makeBenchBoard(int rows, int firstImage)
{
    {
        JeopardyBoard b = JeopardyBoard::make(QStringLiteral("Benchmark board"),
                                              {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                               QStringLiteral("Four"), QStringLiteral("Five"), QStringLiteral("Six")});
        int n = 0;
        for (JeopardyCategory& category : b.categories) {
            while (category.clues.size() < rows)
                category.clues.append(JeopardyClue::blank(100 * (category.clues.size() + 1)));
            for (JeopardyClue& clue : category.clues) {
                clue.text = QStringLiteral("Clue %1").arg(n);
                clue.answer = QStringLiteral("Answer %1").arg(n);
                clue.imagePath = makeImage(firstImage + n);
                ++n;
            }
        }
        b.categories[2].clues[3].isDailyDouble = true;
        b.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("Final"), QStringLiteral("Clue"),
                                          QStringLiteral("Answer"), makeImage(firstImage + 999)};
        return b;
    }
}

const JeopardyBoard& benchBoard()
{
    static const JeopardyBoard board = makeBenchBoard(5, 1000);
    return board;
}

class InstantEmbedding : public SentenceEmbedding
{
public:
    double cosineDistance(const QString&, const QString&) const override { return 1.0; }
};

void BM_DeckLint120QuestionsWithImages(benchmark::State& state)
{
    const Deck& deck = benchDeck();
    for (auto _ : state) {
        DeckHealthReport report = DeckHealthReport::forDeck(deck);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_DeckLint120QuestionsWithImages)->Unit(benchmark::kMillisecond);

void BM_BoardLint6x5WithImages(benchmark::State& state)
{
    const JeopardyBoard& board = benchBoard();
    for (auto _ : state) {
        DeckHealthReport report = DeckHealthReport::forBoard(board);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_BoardLint6x5WithImages)->Unit(benchmark::kMillisecond);

// The editor lints the whole board on the main thread 0.35 s after each change; a tall board is its worst case.
void BM_BoardLint6x10WithImages(benchmark::State& state)
{
    static const JeopardyBoard board = makeBenchBoard(10, 3000);
    for (auto _ : state) {
        DeckHealthReport report = DeckHealthReport::forBoard(board);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_BoardLint6x10WithImages)->Unit(benchmark::kMillisecond);

void BM_SimilarityChecks120QuestionsInstantEmbedding(benchmark::State& state)
{
    const Deck& deck = benchDeck();
    const InstantEmbedding embedding;
    for (auto _ : state) {
        QList<DeckIssue> issues = similarChoiceIssues(deck, &embedding);
        issues.append(similarQuestionIssues(deck, &embedding));
        benchmark::DoNotOptimize(issues);
    }
}
BENCHMARK(BM_SimilarityChecks120QuestionsInstantEmbedding)->Unit(benchmark::kMillisecond);

void BM_SimilarityChecks120QuestionsRealModel(benchmark::State& state)
{
    static const auto embedding =
        FastTextSentenceEmbedding::load(QString::fromLocal8Bit(std::getenv("TALLYHOOP_BENCH_EMBEDDING_MODEL")));
    if (!embedding) {
        state.SkipWithError("the model did not load");
        return;
    }
    const Deck& deck = benchDeck();
    for (auto _ : state) {
        QList<DeckIssue> issues = similarChoiceIssues(deck, embedding.get());
        issues.append(similarQuestionIssues(deck, embedding.get()));
        benchmark::DoNotOptimize(issues);
    }
}

// The editor open on the benchmark deck over a library in a temporary folder; virtual time, so no save or lint runs
// unless a benchmark moves the clock.
struct EditorBench
{
    VirtualMainScheduler scheduler;
    SeededRandomSource random{1};
    DeckManager library{scheduler, [](const QString&, const QString&) -> JeopardyBoard { std::abort(); },
                        DeckManager::BuiltInContent{}};
    DeckEditorModel editor{{.library = library, .scheduler = scheduler, .random = random}, benchDeck()};
    EditorBench() { editor.clickRow(60); }
};

void BM_EditorKeystroke120Questions(benchmark::State& state)
{
    EditorBench bench;
    QuestionEditorModel& form = *bench.editor.questionEditor();
    const QString start = form.text();
    int typed = 0;
    for (auto _ : state) {
        form.setText(start + QString(++typed % 40, QLatin1Char('x')));
    }
}
BENCHMARK(BM_EditorKeystroke120Questions)->Unit(benchmark::kMicrosecond);

void BM_EditorKeystrokeAndFastLint120Questions(benchmark::State& state)
{
    EditorBench bench;
    QuestionEditorModel& form = *bench.editor.questionEditor();
    const QString start = form.text();
    int typed = 0;
    for (auto _ : state) {
        form.setText(start + QString(++typed % 40, QLatin1Char('x')));
        // The pause after the keystroke: the fast lint and everything that shows its report.
        bench.scheduler.advance(DeckEditorModel::kLintDelay);
    }
}
BENCHMARK(BM_EditorKeystrokeAndFastLint120Questions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The editor's library lives in a folder of its own, never the user's.
    const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QCoreApplication application(argc, argv);

    if (std::getenv("TALLYHOOP_BENCH_EMBEDDING_MODEL")) {
        benchmark::RegisterBenchmark("BM_SimilarityChecks120QuestionsRealModel",
                                     BM_SimilarityChecks120QuestionsRealModel)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
