// How long the deck library takes to answer one keystroke in its search field on a large library: 1,000 decks of
// 30 questions each. Measured twice: DeckManager::filterDecks alone, and the grid's model as the screen drives it
// (the filter plus the card rows it rebuilds). Each iteration is one keystroke of a teacher typing a word and then
// clearing it, so both the narrowing searches and the full list on a cleared field are in the figures.

#include "BenchSupport.h"

#include "editor/CardRows.h"
#include "editor/DeckLibraryModel.h"
#include "editor/LibraryServices.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace tallyhoop;

constexpr int kDecks = 1000;
constexpr int kQuestions = 30;

Deck libraryDeck(int number)
{
    static const QStringList subjects{"Biology", "Chemistry", "Earth Science", "History", "Math", "Spanish"};
    Deck deck = Deck::make(QStringLiteral("Unit %1 review").arg(number));
    deck.subject = subjects.at(number % subjects.size());
    const QString letters = QStringLiteral("ABCD");
    for (int i = 0; i < kQuestions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        // One deck in ten asks about photosynthesis, so the search narrows step by step as the word is typed.
        const QString topic = number % 10 == 0 && i == 17 ? QStringLiteral("photosynthesis")
                                                          : QStringLiteral("topic %1").arg((number + i) % 97);
        question.text = QStringLiteral("Question %1 of unit %2: what is true about %3?").arg(i).arg(number).arg(topic);
        question.choices = {QStringLiteral("The first answer %1").arg(i), QStringLiteral("Second, %1").arg(i),
                            QStringLiteral("A third and somewhat longer answer %1").arg(i),
                            QStringLiteral("Fourth %1").arg(i)};
        question.correct = letters.mid(i % 4, 1);
        deck.questions.append(question);
    }
    return deck;
}

// The keystrokes of typing "photosynthesis" and then clearing the field one character at a time.
const QStringList& keystrokes()
{
    static const QStringList typed = [] {
        const QString word = QStringLiteral("photosynthesis");
        QStringList list;
        for (int length = 1; length <= word.size(); ++length) {
            list.append(word.left(length));
        }
        for (int length = word.size() - 1; length >= 0; --length) {
            list.append(word.left(length));
        }
        return list;
    }();
    return typed;
}

// A library of kDecks decks in memory, over an empty library folder in a throwaway home.
struct BenchLibrary
{
    BenchLibrary()
    {
        library = std::make_unique<DeckManager>(
            scheduler, [](const QString&, const QString&) -> JeopardyBoard { std::abort(); },
            DeckManager::BuiltInContent{[] { return QList<Deck>(); }, [] { return QList<JeopardyBoard>(); }});
        while (library->isLoading()) {
            QCoreApplication::processEvents();
            scheduler.runPending();
        }
        for (int number = 0; number < kDecks; ++number) {
            library->upsertDeck(libraryDeck(number));
        }
        services = std::make_unique<LibraryServices>(
            LibraryServices::Parts{.library = *library, .game = game, .scheduler = scheduler});
    }

    VirtualMainScheduler scheduler;
    SeededRandomSource random{7};
    GameManager game{scheduler, random};
    std::unique_ptr<DeckManager> library;
    std::unique_ptr<LibraryServices> services;
};

BenchLibrary& benchLibrary()
{
    static BenchLibrary library;
    return library;
}

void BM_FilterDecksPerKeystroke(benchmark::State& state)
{
    const DeckManager& library = *benchLibrary().library;
    const QStringList& typed = keystrokes();
    qsizetype next = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        const QList<Deck> decks = library.filterDecks(typed.at(next++ % typed.size()));
        shown += decks.size();
        benchmark::DoNotOptimize(decks);
    }
    state.counters["decks shown per keystroke"] = benchmark::Counter(double(shown) / double(state.iterations()));
}

void BM_LibraryGridPerKeystroke(benchmark::State& state)
{
    DeckLibraryModel model;
    model.setServices(benchLibrary().services.get());
    const QStringList& typed = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        model.setSearchText(typed.at(next++ % typed.size()));
        benchmark::DoNotOptimize(model.cards()->rowCount());
    }
}

BENCHMARK(BM_FilterDecksPerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryGridPerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tallyhoop::bench::BenchHome home;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
