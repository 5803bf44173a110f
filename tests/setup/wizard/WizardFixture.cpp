/*
 * Builds the wizard's real services on a virtual scheduler and gives tests ways to fill the
 * library. The constructor wires everything in dependency order: it registers the keychain,
 * creates settings and preferences in the temporary home, links the engine and the student
 * service, loads the library with its built-ins, then bundles everything into `SetupServices` and
 * enters setup. The destructor takes the services down in a fixed order and unregisters the
 * keychain. `saveDeck` and `saveBoard` wait by running the scheduler until the library's
 * completion callback fires.
 */
#include "WizardFixture.h"

#include "LibraryTestSupport.h"

#include "cloud/Keychain.h"

namespace tallyhoop::test {

// `libraryReset` is the first member declared, so this runs before `home`, `settings` or `library`
// exist and the library later opens an emptied folder.
WizardFixture::LibraryReset::LibraryReset()
{
    resetLibraryFolder();
}

WizardFixture::WizardFixture()
{
    // Registered before any service is built, and cleared again in the destructor while `keychain`
    // is still alive.
    setKeychainBackend(keychain);
    settings = std::make_unique<Settings>(home.path() + QStringLiteral("/settings.json"), QStringList(),
                                          home.path() + QStringLiteral("/managed.json"));
    preferences = std::make_unique<DisplayPreferences>(*settings, scheduler, std::weak_ptr<SoundManager>());
    game.setStudentService(network);
    network->setGameManager(&game);
    DeckManager::BuiltInContent builtIns{
        .decks = [] { return QList<Deck>{deckOf(5, QStringLiteral("World Capitals"))}; },
        .boards = [] { return QList<JeopardyBoard>{boardOf(2, 3, QStringLiteral("Science Mix"))}; },
    };
    // The board loader throws on any call, so a path that reaches it surfaces as an exception.
    library = std::make_unique<DeckManager>(
        scheduler, [](const QString&, const QString&) -> JeopardyBoard { throw std::runtime_error("unused"); },
        builtIns);
    // EXPECT, not ASSERT: a slow start-up load marks the test failed but still finishes the
    // wiring.
    EXPECT_TRUE(waitForStartUpLoad(*library));
    auto owned = std::make_unique<CountingUpdater>();
    // The raw pointer is taken before ownership moves into `UpdateManager`; it stays usable only
    // while `updates` lives.
    updater = owned.get();
    updates = std::make_unique<UpdateManager>(std::move(owned));
    updates->setGameManager(&game);
    services = std::make_unique<SetupServices>(SetupServices::Parts{.game = game,
                                                                    .network = *network,
                                                                    .library = *library,
                                                                    .scheduler = scheduler,
                                                                    .updates = updates.get(),
                                                                    .preferences = preferences.get()});
    game.enterSetup();
    // Runs whatever `enterSetup` scheduled, so every test begins from a settled setup state.
    settle();
}

WizardFixture::~WizardFixture()
{
    // `services` goes first because it holds references to the others; then updates, the student
    // service and the library, before the implicit member teardown.
    services.reset();
    updates.reset();
    network.reset();
    library.reset();
    setKeychainBackend(nullptr);
}

Deck WizardFixture::deckOf(int questions, const QString& name)
{
    Deck deck = Deck::make(name, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    const QStringList correct{"A", "B", "C", "D"};
    for (int i = 0; i < questions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Which cell part number %1?").arg(i + 1);
        question.choices = {QStringLiteral("Nucleus %1").arg(i), QStringLiteral("Ribosome %1").arg(i),
                            QStringLiteral("Membrane %1").arg(i), QStringLiteral("Vacuole %1").arg(i)};
        // The correct answer cycles by `i % 4`: with 5 questions it is A, B, C, D, A.
        question.correct = correct.at(i % 4);
        question.points = 100;
        deck.questions.append(question);
    }
    return deck;
}

JeopardyBoard WizardFixture::boardOf(int categories, int rows, const QString& name)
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
            // Points grow by row: with 3 rows a category holds 100, 200 and 300, and a 3 × 2 board
            // has 6 clues in all.
            clue.points = 100 * (r + 1);
            category.clues.append(clue);
        }
        board.categories.append(category);
    }
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("Oceans"), QStringLiteral("Deepest"),
                                          QStringLiteral("Pacific"), std::nullopt};
    return board;
}

void WizardFixture::saveDeck(const Deck& deck)
{
    bool done = false;
    // The callback sets `done` whether or not an exception is passed, so a failed save also ends
    // the wait; only a timeout fails the expectation.
    library->saveDeck(deck, [&](std::exception_ptr) { done = true; });
    EXPECT_TRUE(settleUntil([&] { return done; }));
}

void WizardFixture::saveBoard(const JeopardyBoard& board)
{
    bool done = false;
    library->saveBoard(board, [&](std::exception_ptr) { done = true; });
    EXPECT_TRUE(settleUntil([&] { return done; }));
}

bool WizardFixture::settleUntil(const std::function<bool()>& done)
{
    // Each poll runs the scheduler's pending tasks first, so work queued by the previous step can
    // complete before `done` is checked.
    return waitUntil([&] {
        scheduler.runPending();
        return done();
    });
}

} // namespace tallyhoop::test
