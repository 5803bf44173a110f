/*
 * Checks how the engine's chosen deck and Jeopardy board follow a real DeckManager library kept in
 * a temporary home folder, and which content report the engine gives for the selected game type.
 * SetUp builds the library and waits for its first board load. await turns each callback-style
 * save or delete into a blocking step. syncActiveContent replaces the chosen content with the
 * library's current copy under the same id. selectedContentIssues returns a report split into
 * blockers and warnings, or none when the game type uses no deck or board.
 */
#include "EngineFixture.h"
#include "TestSupport.h"
#include "library/DeckManager.h"
#include "library/StorageRoot.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::IsEmpty;
using ::testing::Not;

// The library folder is worked out once per process: every test here shares one temporary home.
void useTemporaryLibrary()
{
    static TemporaryHome home;
    // Fails if the library folder was worked out before this temporary home existed, since that
    // folder would then lie outside it.
    ASSERT_TRUE(storageRoot().startsWith(home.path()));
}

class ContentCheckTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        useTemporaryLibrary();
        // The board import function throws if called, because nothing here imports a board. The
        // built-in content is left empty, so the library holds only what the tests save.
        library = std::make_unique<DeckManager>(
            scheduler, [](const QString&, const QString&) -> JeopardyBoard { throw std::runtime_error("unused"); },
            DeckManager::BuiltInContent{});
        QSignalSpy boardsLoaded(library.get(), &DeckManager::jeopardyBoardsChanged);
        // Waits for the library to report its boards once before any test saves or reads through
        // it.
        ASSERT_TRUE(waitUntil([&] { return boardsLoaded.count() > 0; }));
    }

    template <typename Save> void await(Save save)
    {
        bool done = false;
        // The callback fails the test on any error and marks the save done. The test then waits
        // until the library calls it.
        save([&](std::exception_ptr error) {
            EXPECT_FALSE(error);
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    // Returns the library's own copy of a deck by id, so the engine is given exactly what the
    // library holds. If there is none, it records a failure and returns an empty deck.
    Deck libraryDeck(const QUuid& id) const
    {
        for (const auto& deck : library->decks()) {
            if (deck.id == id) {
                return deck;
            }
        }
        ADD_FAILURE() << "no such deck";
        return {};
    }

    std::unique_ptr<DeckManager> library;
};

TEST_F(ContentCheckTest, TheChosenDeckAndBoardAreBroughtUpToDateFromTheLibrary)
{
    Deck deck = makeDeck(2);
    JeopardyBoard board = makeBoard(2, 2);
    await([&](auto done) { library->saveDeck(deck, done); });
    await([&](auto done) { library->saveBoard(board, done); });
    game.setActiveDeck(libraryDeck(deck.id));
    game.setActiveJeopardyBoard(library->jeopardyBoards().first());

    // Unchanged in the library: left as it is.
    QSignalSpy deckChanges(&game, &GameManager::activeDeckChanged);
    QSignalSpy boardChanges(&game, &GameManager::activeJeopardyBoardChanged);
    // Content the library still holds unchanged sends no change signal.
    game.syncActiveContent(*library);
    EXPECT_EQ(deckChanges.count(), 0);
    EXPECT_EQ(boardChanges.count(), 0);

    // Edited in the library after it was chosen: played in its edited form.
    deck.questions[0].text = QStringLiteral("Q1, edited");
    board.categories[1].name = QStringLiteral("Renamed");
    await([&](auto done) { library->saveDeck(deck, done); });
    await([&](auto done) { library->saveBoard(board, done); });
    game.syncActiveContent(*library);
    EXPECT_EQ(game.activeDeck()->questions[0].text, QStringLiteral("Q1, edited"));
    EXPECT_EQ(game.activeJeopardyBoard()->categories[1].name, QStringLiteral("Renamed"));

    // Deleted from the library: played as chosen.
    await([&](auto done) { library->deleteDeck(deck, done); });
    await([&](auto done) { library->deleteBoard(board, done); });
    ASSERT_THAT(library->decks(), IsEmpty());
    // When the id is gone from the library, syncing keeps the last version it had, here the edited
    // one.
    game.syncActiveContent(*library);
    EXPECT_EQ(game.activeDeck()->questions[0].text, QStringLiteral("Q1, edited"));
    EXPECT_EQ(game.activeJeopardyBoard()->categories[1].name, QStringLiteral("Renamed"));
}

TEST_F(ContentCheckTest, TheReportFollowsTheGameType)
{
    const Deck deck = makeDeck(2);
    JeopardyBoard board = makeBoard(2, 2);
    // Blanking a category name makes the board's report differ from the deck's, so each case shows
    // which of the two it was given.
    board.categories[0].name.clear(); // something for the board report to find
    struct Case
    {
        const char* name;
        std::optional<GameType> type;
        bool withDeck;
        bool withBoard;
        std::optional<DeckHealthReport> expected;
    };
    const Case cases[] = {
        {"spin the wheel: none, whatever is chosen", GameType::spinTheWheel, true, true, std::nullopt},
        {"jeopardy: the board's report", GameType::jeopardy, true, true, DeckHealthReport::forBoard(board)},
        {"jeopardy without a board: none", GameType::jeopardy, true, false, std::nullopt},
        {"a quiz: the deck's report", GameType::regularQuiz, true, true, DeckHealthReport::forDeck(deck)},
        {"a quiz without a deck: none", GameType::teamQuiz, false, true, std::nullopt},
        {"no type yet: the deck's report", std::nullopt, true, false, DeckHealthReport::forDeck(deck)},
    };
    ASSERT_THAT(DeckHealthReport::forBoard(board).issues, Not(IsEmpty()));
    for (const auto& c : cases) {
        // The cases share one engine without a reset, so each case sets the type, deck and board
        // afresh.
        game.setSelectedGameType(c.type);
        game.setActiveDeck(c.withDeck ? std::optional(deck) : std::nullopt);
        game.setActiveJeopardyBoard(c.withBoard ? std::optional(board) : std::nullopt);
        EXPECT_EQ(game.selectedContentIssues(), c.expected) << c.name;
    }
}

// A poll of two or three options pads its choices with empty strings; only those trailing blanks are forgiven, and
// only for a poll.
TEST_F(ContentCheckTest, APollForgivesOnlyTrailingBlankChoices)
{
    struct Case
    {
        const char* name;
        GameType type;
        QStringList choices;
        bool blocks;
    };
    const Case cases[] = {
        {"poll of two", GameType::survey, {"Yes", "No", "", ""}, false},
        {"poll of three", GameType::survey, {"Red", "Blue", "Green", " "}, false},
        {"poll with a gap", GameType::survey, {"Red", "", "Green", ""}, true},
        {"poll with nothing", GameType::survey, {"", "", "", ""}, true},
        {"quiz with two", GameType::regularQuiz, {"Yes", "No", "", ""}, true},
        {"flashcard race with two", GameType::flashcardRace, {"Yes", "No", "", ""}, true},
    };
    for (const auto& c : cases) {
        Deck deck = makeDeck(1);
        deck.questions[0].choices = c.choices;
        deck.questions[0].correct = QStringLiteral("A");
        game.setSelectedGameType(c.type);
        game.setActiveDeck(deck);
        const auto report = game.selectedContentIssues();
        ASSERT_TRUE(report) << c.name;
        // Each case changes only the choices of a single question, so a blocker here comes from
        // those choices.
        EXPECT_EQ(!report->blockers().isEmpty(), c.blocks) << c.name;
    }
}

// A poll awards no points, so a question worth 0 is no warning there; in every scored game it still is.
TEST_F(ContentCheckTest, OnlyAPollLeavesOutThePointsWarning)
{
    struct Case
    {
        const char* name;
        GameType type;
        bool warns;
    };
    const Case cases[] = {
        {"survey / poll", GameType::survey, false},
        {"regular quiz", GameType::regularQuiz, true},
        {"team quiz", GameType::teamQuiz, true},
        {"flashcard race", GameType::flashcardRace, true},
    };
    for (const auto& c : cases) {
        Deck deck = makeDeck(1);
        deck.questions[0].points = 0;
        game.setSelectedGameType(c.type);
        game.setActiveDeck(deck);
        const auto report = game.selectedContentIssues();
        ASSERT_TRUE(report) << c.name;
        // Looks only for the points warning, because other issues do not depend on the game type.
        const bool warns = std::any_of(report->issues.begin(), report->issues.end(), [](const DeckIssue& issue) {
            return issue.kind == DeckIssue::Kind::pointsNotPositive;
        });
        EXPECT_EQ(warns, c.warns) << c.name;
    }
}

TEST_F(ContentCheckTest, ABlockingIssueRefusesTheStartAndWarningsDoNot)
{
    struct Case
    {
        const char* name;
        std::function<void(Deck&)> change;
        bool blocks;
    };
    const Case cases[] = {
        {"a blank question text blocks", [](Deck& deck) { deck.questions[1].text = QStringLiteral("  "); }, true},
        {"a question worth 0 only warns", [](Deck& deck) { deck.questions[1].points = 0; }, false},
        {"a repeated question only warns", [](Deck& deck) { deck.questions[1].text = deck.questions[0].text; }, false},
    };
    for (const auto& c : cases) {
        Deck deck = makeDeck(3);
        c.change(deck);
        await([&](auto done) { library->saveDeck(deck, done); });
        game.setSelectedGameType(GameType::regularQuiz);
        // The engine's copy is an unedited deck given the saved deck's id, so the report below
        // reflects the library's edit only if syncActiveContent brought it in.
        game.setActiveDeck(makeDeck(3)); // chosen before the edit
        Deck chosen = *game.activeDeck();
        chosen.id = deck.id;
        game.setActiveDeck(chosen);

        // What the wizard's Start button does.
        game.syncActiveContent(*library);
        const auto report = game.selectedContentIssues();
        ASSERT_TRUE(report) << c.name;
        EXPECT_EQ(!report->blockers().isEmpty(), c.blocks) << c.name;
        // Each change causes exactly one issue, so warnings are empty exactly when that issue
        // blocks.
        EXPECT_EQ(report->warnings().isEmpty(), c.blocks) << c.name;
    }
}

} // namespace
} // namespace tallyhoop::test
