/*
 * Tests the wizard's step pages on their own: the game type cards, the content step that shows a
 * deck, board, wheel or poll page, the library pickers, the wheel entry editor and the quick poll
 * form. Each page is built, given the fixture's services and driven through its own actions, then
 * checked both through its properties and through the shared game object those actions write.
 * Changes made to the game elsewhere, such as a reset, a flag or a library save, are expected to
 * show on pages already built. Library models reach the content step through libraryServices() and
 * a select signal.
 */
#include "WizardFixture.h"

#include "AdmissionSteps.h"
#include "GameSetupSteps.h"

#include "editor/ContentLibraryModel.h"
#include "editor/DeckLibraryModel.h"
#include "editor/JeopardyBoardLibraryModel.h"
#include "setup/wizard/DeckStepModel.h"
#include "setup/wizard/GameTypeStepModel.h"
#include "setup/wizard/QuickPollModel.h"
#include "setup/wizard/WheelEntriesModel.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

// A card's row is the type's position in allGameTypes(); a type missing from the list would give
// the list's size.
int row(GameType type)
{
    const auto& types = allGameTypes();
    return static_cast<int>(std::find(types.begin(), types.end(), type) - types.begin());
}

using GameTypeStepTest = WizardFixture;

TEST_F(GameTypeStepTest, CardClickChoosesAndWithdrawsTheConfirmation)
{
    GameTypeStepModel page;
    page.setServices(services.get());
    EXPECT_EQ(page.statusText(), "No game type selected");
    EXPECT_FALSE(page.hasSelection());
    // Confirm is ignored while no type is selected, so the flag stays false.
    page.confirm();
    EXPECT_FALSE(game.stepGameTypeConfirmed()) << "nothing to confirm without a type";

    // Selecting a card writes the engine's type at once; on the cards, UserRole + 4 is true for
    // the selected one.
    page.selectCard(row(GameType::survey));
    EXPECT_EQ(game.selectedGameType(), GameType::survey);
    EXPECT_EQ(page.statusText(), "Selected: Survey / Poll");
    EXPECT_EQ(page.statusSymbol(), "chart.bar.xaxis");
    EXPECT_TRUE(page.cards()->index(row(GameType::survey), 0).data(Qt::UserRole + 4).toBool());

    page.confirm();
    EXPECT_TRUE(page.confirmed());
    EXPECT_TRUE(game.stepGameTypeConfirmed());

    // Pressing the selected card again keeps the type but clears the confirmation on page and
    // engine alike.
    page.selectCard(row(GameType::survey));
    EXPECT_FALSE(page.confirmed()) << "the same card again withdraws the confirmation";
    EXPECT_FALSE(game.stepGameTypeConfirmed());
    EXPECT_EQ(game.selectedGameType(), GameType::survey);

    page.confirm();
    // Change withdraws the confirmation the same way, keeping the selection.
    page.change();
    EXPECT_FALSE(game.stepGameTypeConfirmed());
    EXPECT_EQ(game.selectedGameType(), GameType::survey) << "Change keeps the selection";

    page.confirm();
    // A second page reads the confirmed state from the engine, so it starts confirmed without any
    // action of its own.
    GameTypeStepModel reopened;
    reopened.setServices(services.get());
    EXPECT_TRUE(reopened.confirmed()) << "the page is built from the engine's flag";
}

// "New Game" resets the engine while the page stays built: the footer follows the engine's flag, so it never shows
// "Confirmed" beside "No game type selected".
TEST_F(GameTypeStepTest, ANewGameWithdrawsTheConfirmationOnTheBuiltPage)
{
    GameTypeStepModel page;
    page.setServices(services.get());
    page.selectCard(row(GameType::regularQuiz));
    page.confirm();
    ASSERT_TRUE(page.confirmed());
    // The spy collects changed signals the page emits when the engine is reset under it.
    QSignalSpy changes(&page, &GameTypeStepModel::changed);
    game.resetForNewGame();
    EXPECT_EQ(page.statusText(), "No game type selected");
    EXPECT_FALSE(page.hasSelection());
    EXPECT_FALSE(page.confirmed());
    EXPECT_FALSE(changes.isEmpty());

    // A flag set directly on the engine is reflected on the built page without any page call.
    game.setStepGameTypeConfirmed(true); // set elsewhere, e.g. by a launch that restores the setup
    EXPECT_TRUE(page.confirmed());
}

// A library deck never plays as a poll, and a typed poll never plays as a quiz: crossing into or out of Survey / Poll
// empties the content step, while a switch among the quiz types keeps the chosen deck.
TEST_F(GameTypeStepTest, SwitchingIntoOrOutOfAPollClearsTheContentStep)
{
    struct Case
    {
        const char* name;
        GameType from;
        GameType to;
        bool keepsDeck;
    };
    // Every crossing into or out of Survey / Poll drops the deck and its flag, Jeopardy included;
    // pressing Survey again, or moving between quiz types, keeps both.
    const Case cases[] = {
        {"a library deck, then Survey / Poll", GameType::regularQuiz, GameType::survey, false},
        {"a Team Quiz deck, then Survey / Poll", GameType::teamQuiz, GameType::survey, false},
        {"after Jeopardy, then Survey / Poll", GameType::jeopardy, GameType::survey, false},
        {"a confirmed poll, then Regular Quiz", GameType::survey, GameType::regularQuiz, false},
        {"a confirmed poll, its own card again", GameType::survey, GameType::survey, true},
        {"Regular Quiz to Team Quiz", GameType::regularQuiz, GameType::teamQuiz, true},
        {"Regular Quiz to Flashcard Race", GameType::regularQuiz, GameType::flashcardRace, true},
    };
    for (const Case& c : cases) {
        // A fresh page each case; the deck is set after the first card so only the second
        // selection decides its fate.
        GameTypeStepModel page;
        page.setServices(services.get());
        page.selectCard(row(c.from));
        game.setActiveDeck(deckOf(26, QStringLiteral("Capitals")));
        game.setStepDeckConfirmed(true);
        page.selectCard(row(c.to));
        EXPECT_EQ(game.activeDeck().has_value(), c.keepsDeck) << c.name;
        EXPECT_EQ(game.stepDeckConfirmed(), c.keepsDeck) << c.name;
        EXPECT_EQ(game.deckStepComplete(), c.keepsDeck) << c.name;
    }
}

TEST_F(GameTypeStepTest, FlashcardRacePresetsTheTimingAndTheyStay)
{
    struct Case
    {
        const char* name;
        std::optional<int> seconds;
    };
    // The preset is checked both over an earlier limit and over no limit.
    for (const auto& c : {Case{"30 s before", 30}, Case{"no limit before", std::nullopt}}) {
        // The starting rules differ from the preset in seconds, auto-advance and review pause, and
        // already randomise order, so each assertion shows a change or its absence.
        game.setTimingRules(TimingRules{c.seconds, false, 5, true});
        GameTypeStepModel page;
        page.setServices(services.get());
        page.selectCard(row(GameType::flashcardRace));
        EXPECT_EQ(game.timingRules().secondsPerQuestion, 15) << c.name;
        EXPECT_TRUE(game.timingRules().autoAdvance) << c.name;
        EXPECT_EQ(game.timingRules().reviewPauseDuration, 3) << c.name;
        EXPECT_TRUE(game.timingRules().randomizeOrder) << c.name << ": random order untouched";

        // Leaving Flashcard Race for a quiz keeps the preset values instead of restoring the
        // earlier ones.
        page.selectCard(row(GameType::regularQuiz));
        EXPECT_EQ(game.timingRules().secondsPerQuestion, 15) << c.name;
        EXPECT_TRUE(game.timingRules().autoAdvance) << c.name;
        EXPECT_EQ(game.timingRules().reviewPauseDuration, 3) << c.name;
    }
}

using DeckStepTest = WizardFixture;

TEST_F(DeckStepTest, PagePerGameType)
{
    DeckStepModel step;
    step.setServices(services.get());
    // One step object serves every type: no type and the quiz types show the deck page, Jeopardy
    // the board, the wheel its entries and Survey the poll.
    const std::pair<std::optional<GameType>, const char*> cases[] = {
        {std::nullopt, "deck"},        {GameType::regularQuiz, "deck"},
        {GameType::teamQuiz, "deck"},  {GameType::flashcardRace, "deck"},
        {GameType::jeopardy, "board"}, {GameType::spinTheWheel, "wheel"},
        {GameType::survey, "poll"},
    };
    for (const auto& [type, page] : cases) {
        // page() follows the game's type straight away, with no settle between setting and
        // reading.
        game.setSelectedGameType(type);
        EXPECT_EQ(step.page(), page);
    }
}

TEST_F(DeckStepTest, SummariesStayPlural)
{
    // The noun stays plural even for one question.
    EXPECT_EQ(DeckStepModel::deckSummaryFor(deckOf(1, QStringLiteral("Unit 1"))), "\"Unit 1\" selected — 1 questions");
    EXPECT_EQ(DeckStepModel::deckSummaryFor(deckOf(12, QStringLiteral("Cells"))), "\"Cells\" selected — 12 questions");
    EXPECT_EQ(DeckStepModel::boardSummaryFor(boardOf(1, 1, QStringLiteral("Tiny"))),
              "\"Tiny\" selected — 1 categories, 1 clues");

    // Dropping one clue from the third category gives 4 + 4 + 3 = 11; the board keeps a final
    // round, which the count leaves out.
    JeopardyBoard uneven = boardOf(3, 4);
    uneven.categories[2].clues.removeLast();
    ASSERT_TRUE(uneven.finalRound);
    EXPECT_EQ(DeckStepModel::boardSummaryFor(uneven), "\"Rivers\" selected — 3 categories, 11 clues")
        << "every category's clues, no final round";
}

TEST_F(DeckStepTest, NamesHoldingPlaceholdersAreSummarisedAsTyped)
{
    // Each name holds QString::arg-style markers, yet both summaries must show it exactly as
    // typed, with the counts placed outside it.
    for (const QString& name : {QStringLiteral("Q%1"), QStringLiteral("%2 Sci"), QStringLiteral("%1%2%3")}) {
        SCOPED_TRACE(name.toStdString());
        Deck deck = deckOf(2, name);
        saveDeck(deck);
        JeopardyBoard board = boardOf(2, 3, name);
        saveBoard(board);
        DeckStepModel step;
        step.setServices(services.get());
        // Selection takes the saved id in string form.
        step.selectDeck(deck.id.toString());
        EXPECT_EQ(step.deckSummary(), "\"" + name + "\" selected — 2 questions");
        step.selectBoard(board.id.toString());
        EXPECT_EQ(step.boardSummary(), "\"" + name + "\" selected — 2 categories, 6 clues");
    }
}

TEST_F(DeckStepTest, SelectClearAndReselectWriteTheEngine)
{
    saveDeck(deckOf(2, QStringLiteral("Cells")));
    saveDeck(deckOf(3, QStringLiteral("Atoms")));
    saveBoard(boardOf(2, 2));
    DeckStepModel step;
    step.setServices(services.get());
    QSignalSpy changed(&step, &DeckStepModel::changed);

    // Library order is not assumed; the Cells deck is picked by name.
    const Deck cells = library->decks().at(library->decks().at(0).name == "Cells" ? 0 : 1);
    step.selectDeck(cells.id.toString());
    EXPECT_TRUE(game.stepDeckConfirmed());
    EXPECT_EQ(step.deckSummary(), "\"Cells\" selected — 2 questions");
    EXPECT_GT(changed.count(), 0);

    // Clearing empties the game's deck and withdraws the step's confirmation.
    step.clearDeck();
    EXPECT_FALSE(game.activeDeck());
    EXPECT_FALSE(game.stepDeckConfirmed());
    EXPECT_FALSE(step.hasDeck());

    // A string that matches no saved id selects nothing and leaves the flag unset.
    step.selectDeck(QStringLiteral("not an id"));
    EXPECT_FALSE(game.stepDeckConfirmed()) << "an unknown id picks nothing";
    step.selectDeck(cells.id.toString());
    // Selecting the same id twice leaves that deck chosen.
    step.selectDeck(cells.id.toString());
    EXPECT_EQ(game.activeDeck()->id, cells.id);

    const JeopardyBoard board = library->jeopardyBoards().first();
    step.selectBoard(board.id.toString());
    EXPECT_EQ(game.activeJeopardyBoard()->id, board.id);
    EXPECT_EQ(step.boardSummary(), "\"Rivers\" selected — 2 categories, 4 clues");
    // Clearing the board withdraws the confirmation but keeps the deck.
    step.clearBoard();
    EXPECT_FALSE(game.activeJeopardyBoard());
    EXPECT_FALSE(game.stepDeckConfirmed());
    EXPECT_TRUE(game.activeDeck()) << "clearing the board leaves the deck";
}

TEST_F(DeckStepTest, DeckLibraryPicksABuiltInCopyAddedThroughTheContentLibrary)
{
    DeckStepModel step;
    step.setServices(services.get());
    DeckLibraryModel library;
    // The library model is built on the step's library services, and its select signal drives
    // selectDeck; qOverload picks the QString overload.
    library.setServices(step.libraryServices());
    QObject::connect(&library, &DeckLibraryModel::select, &step, qOverload<const QString&>(&DeckStepModel::selectDeck));
    EXPECT_EQ(library.content(), "empty") << "a fresh library";
    EXPECT_EQ(library.emptyTitle(), "No Decks Yet");

    // The content library offers one built-in deck, whose UserRole + 6 text gives its question
    // count.
    library.openContentLibrary();
    ContentLibraryModel* content = library.contentLibrary();
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->filteredDecks().size(), 1);
    EXPECT_EQ(content->decks()->index(0, 0).data(Qt::UserRole + 6).toString(), "5 questions");
    // Adding saves a copy asynchronously, so the test waits until the deck library shows its grid.
    content->addDeckAt(0);
    ASSERT_TRUE(settleUntil([&] { return library.content() == "grid"; }));
    library.closeSheet();

    const QAbstractListModel* cards = library.cards();
    ASSERT_EQ(cards->rowCount(), 1);
    EXPECT_EQ(cards->index(0, 0).data(Qt::UserRole + 2).toString(), "World Capitals");
    // On these cards UserRole + 6 is the outline flag, false until a card is tapped.
    EXPECT_FALSE(cards->index(0, 0).data(Qt::UserRole + 6).toBool());
    // Tapping goes through the connected signal, which selects the deck and confirms the step.
    library.tapCard(0);
    EXPECT_EQ(step.deckSummary(), "\"World Capitals\" selected — 5 questions");
    EXPECT_TRUE(cards->index(0, 0).data(Qt::UserRole + 6).toBool()) << "the chosen one is outlined";
    EXPECT_TRUE(game.stepDeckConfirmed());
}

TEST_F(DeckStepTest, GamesCopyOfItsDeckFollowsASavedEditOnly)
{
    DeckStepModel step;
    step.setServices(services.get());
    Deck deck = deckOf(2);
    saveDeck(deck);
    step.selectDeck(deck.id.toString());
    ASSERT_EQ(game.activeDeck()->questions.at(0).correct, "A");

    Deck fixed = library->decks().first();
    fixed.questions[0].correct = QStringLiteral("C");
    // upsertDeck changes the library's copy without a save; after settling, the game still plays
    // answer A.
    library->upsertDeck(fixed);
    settle();
    EXPECT_EQ(game.activeDeck()->questions.at(0).correct, "A") << "an unsaved working copy is not played";

    // Only a save replaces the game's deck with the edited copy.
    saveDeck(fixed);
    EXPECT_EQ(game.activeDeck()->questions.at(0).correct, "C") << "the fixed answer key is played";

    Deck other = deckOf(1, QStringLiteral("Other"));
    // A save of a different deck leaves the chosen one in place.
    saveDeck(other);
    EXPECT_EQ(game.activeDeck()->id, deck.id) << "another deck's save leaves the game's deck alone";
}

TEST_F(DeckStepTest, BoardLibraryPicksAndAddsBuiltInCopies)
{
    DeckStepModel step;
    step.setServices(services.get());
    JeopardyBoardLibraryModel boards;
    boards.setServices(step.libraryServices());
    QObject::connect(&boards, &JeopardyBoardLibraryModel::select, &step,
                     qOverload<const QString&>(&DeckStepModel::selectBoard));
    EXPECT_EQ(boards.content(), "empty") << "a fresh library is empty";

    // A ContentLibraryModel built directly on the step's services adds the first built-in board;
    // the board library sees it once settled.
    ContentLibraryModel builtIns(*step.libraryServices());
    builtIns.addBoardAt(0);
    ASSERT_TRUE(settleUntil([&] { return boards.content() == "grid"; }));
    EXPECT_EQ(boards.cards()->value(0, "name").toString(), "Science Mix");
    // The size text is categories times clues per category with a multiplication sign, matching
    // the 2 categories and 6 clues in the summary.
    EXPECT_EQ(boards.cards()->value(0, "sizeText").toString(), "2\u00D73");
    EXPECT_FALSE(boards.cards()->value(0, "active").toBool());
    boards.tapCard(0);
    EXPECT_EQ(step.boardSummary(), "\"Science Mix\" selected — 2 categories, 6 clues");
    EXPECT_TRUE(boards.cards()->value(0, "active").toBool()) << "the chosen one is outlined";
    EXPECT_TRUE(game.stepDeckConfirmed());
}

TEST_F(DeckStepTest, GameBoardFollowsItsSavedEdits)
{
    DeckStepModel step;
    step.setServices(services.get());
    JeopardyBoard board = boardOf(2, 2);
    saveBoard(board);
    step.selectBoard(board.id.toString());
    // The first clue's answer is kept to show the save below really changes it.
    const QString before = game.activeJeopardyBoard()->categories.at(0).clues.at(0).answer;

    JeopardyBoard fixed = library->jeopardyBoards().first();
    fixed.categories[0].clues[0].answer = QStringLiteral("Corrected");
    // Saving the edited board replaces the game's board with it.
    saveBoard(fixed);
    EXPECT_EQ(game.activeJeopardyBoard()->categories.at(0).clues.at(0).answer, "Corrected")
        << "the corrected answer is played";
    EXPECT_NE(before, "Corrected");

    // A save of another board leaves the chosen one in place.
    saveBoard(boardOf(1, 1, QStringLiteral("Other")));
    EXPECT_EQ(game.activeJeopardyBoard()->id, board.id) << "another board's save leaves the game's board alone";
}

using WheelEntriesTest = WizardFixture;

TEST_F(WheelEntriesTest, SplitPastedListCutsOnlyAtLineBreaksAndCommas)
{
    // Only commas, LF, CR and CR LF split; pieces are trimmed at their ends and empties dropped,
    // duplicates and inner tabs stay, and U+2028 does not split but is trimmed from the end.
    const struct
    {
        const char* name;
        QString text;
        QStringList pieces;
    } cases[] = {
        {"commas, lines, blanks, stray commas", " Ann ,Bo\n\n, Cy\n,,Dee , ", {"Ann", "Bo", "Cy", "Dee"}},
        {"CR LF like LF", "Ann\r\nBo\r\nCy", {"Ann", "Bo", "Cy"}},
        {"CR alone", "Ann\rBo", {"Ann", "Bo"}},
        {"duplicates kept", "Ann,Ann\nAnn", {"Ann", "Ann", "Ann"}},
        {"tab inside stays, at ends trimmed", "\tAnn\tLee\t\nBo", {"Ann\tLee", "Bo"}},
        {"semicolons and spaces stay", "Ann; Bo Cy", {"Ann; Bo Cy"}},
        {"line separator does not cut", QStringLiteral("Ann\u2028Bo\u2028"), {QStringLiteral("Ann\u2028Bo")}},
        {"only separators", " , ,\n, ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelEntriesModel::splitPastedList(c.text), c.pieces) << c.name;
    }
}

TEST_F(WheelEntriesTest, TypedEntriesAreTrimmedAndDuplicatesGoTogether)
{
    WheelEntriesModel page;
    page.setServices(services.get());
    EXPECT_FALSE(page.hasEntries()) << "Clear All hidden";

    // Whitespace alone cannot be added, and a forced add leaves the field's text as it was.
    page.setNewSpinEntry(QStringLiteral("  \t "));
    EXPECT_FALSE(page.canAdd());
    page.addSpinEntry();
    EXPECT_EQ(page.newSpinEntry(), "  \t ") << "nothing added, the field keeps its text";
    EXPECT_TRUE(game.spinEntries().isEmpty());

    // Each add trims only the ends, keeping the inner tab, empties the field and allows the
    // duplicate Bo.
    for (const QString typed : {" Ann\tLee\t", "Bo", "Bo"}) {
        page.setNewSpinEntry(typed);
        page.addSpinEntry();
        EXPECT_TRUE(page.newSpinEntry().isEmpty());
    }
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann\tLee", "Bo", "Bo"}));
    EXPECT_TRUE(page.hasEntries());
    EXPECT_EQ(page.countText(), "3 entries");

    // Removing row 2 removes its text, so both copies of Bo go and one entry is left.
    page.removeEntry(2);
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann\tLee"})) << "every copy of the removed text goes";
    EXPECT_EQ(page.countText(), "1 entries");
    // The remove label uses the entry text as stored, tab included.
    EXPECT_EQ(page.entries()->index(0, 0).data(WheelEntryRows::RemoveLabelRole).toString(),
              "Remove Ann\tLee from the wheel");

    page.clearAll();
    EXPECT_TRUE(game.spinEntries().isEmpty());
    EXPECT_FALSE(page.hasEntries());
}

TEST_F(WheelEntriesTest, PasteAppendsInOneChangeOrKeepsThePanelOpen)
{
    game.setSpinEntries({QStringLiteral("Zed")});
    WheelEntriesModel page;
    page.setServices(services.get());
    page.setShowingPaste(true);

    // canAddList looks only for non-blank text, so separators alone enable it, yet adding yields
    // no pieces and leaves the list, panel and text untouched.
    page.setSpinPasteText(QStringLiteral(" , ,\n"));
    EXPECT_TRUE(page.canAddList()) << "commas are not blank";
    page.addPastedList();
    EXPECT_EQ(game.spinEntries(), QStringList{"Zed"});
    EXPECT_TRUE(page.showingPaste());
    EXPECT_EQ(page.spinPasteText(), " , ,\n");

    // The spies check that a paste appends its rows in one insertion rather than resetting the
    // model.
    QSignalSpy inserted(page.entries(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(page.entries(), &QAbstractItemModel::modelReset);
    page.setSpinPasteText(QStringLiteral("Ann\r\nBo, Cy"));
    page.addPastedList();
    EXPECT_EQ(game.spinEntries(), (QStringList{"Zed", "Ann", "Bo", "Cy"}));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(page.showingPaste());
    EXPECT_TRUE(page.spinPasteText().isEmpty());

    // The seventh entry takes the first colour again.
    game.setSpinEntries({"1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ(page.entries()->index(6, 0).data(WheelEntryRows::DotColorRole),
              page.entries()->index(0, 0).data(WheelEntryRows::DotColorRole));
    // Neighbouring rows differ, so the match above is a cycle rather than a single colour for all.
    EXPECT_NE(page.entries()->index(1, 0).data(WheelEntryRows::DotColorRole),
              page.entries()->index(0, 0).data(WheelEntryRows::DotColorRole));
}

// Both ways back to setup empty the roster; the wheel can still take the class of the game before.
TEST_F(WheelEntriesTest, RosterOfTheLastGameStaysLoadable)
{
    WheelEntriesModel page;
    page.setServices(services.get());
    // Without a finished class there is nothing to load yet.
    EXPECT_FALSE(page.canLoadRoster()) << "no class yet: the hint shows";

    // A game is started and two students admitted, forming the class to be kept.
    walkSetupAndStart(game, GameType::regularQuiz, deckOf(2), TimingRules{});
    admitStudent(*network, QStringLiteral("Ann"), std::nullopt);
    admitStudent(*network, QStringLiteral("Bo"), std::nullopt);
    // Ending, stopping the server, resetting and re-entering setup empty the live roster, which
    // the assertion checks, so loading must use the kept class.
    game.endGame();
    network->stopServer();
    game.resetForNewGame();
    game.enterSetup();
    ASSERT_TRUE(network->approvedStudentRecords().isEmpty());

    EXPECT_TRUE(page.canLoadRoster());
    game.setSpinEntries({QStringLiteral("typed")});
    // Loading replaces the typed entry instead of appending.
    page.loadRoster();
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Bo"})) << "loading replaces the list";

    // A later game's admitted students take over from the kept class.
    walkSetupAndStart(game, GameType::regularQuiz, deckOf(2), TimingRules{});
    // While a newer game runs, its admitted students are loaded over the kept class.
    admitStudent(*network, QStringLiteral("Cy"), std::nullopt);
    page.loadRoster();
    EXPECT_EQ(game.spinEntries(), QStringList{"Cy"});
    network->cancelGame();
    EXPECT_FALSE(page.canLoadRoster()) << "the kept class was replaced by a game nobody finished";
}

using QuickPollTest = WizardFixture;

TEST_F(QuickPollTest, ConfirmNeedsTheQuestionAndOptionsAAndB)
{
    QuickPollModel page;
    page.setServices(services.get());
    // The question, A and B each need a visible character; line breaks and U+2028 count as blank,
    // while a question with text between line breaks passes.
    const struct
    {
        const char* name;
        QString question, a, b;
        bool enabled;
    } cases[] = {
        {"all three", "Lunch?", "Pizza", "Tacos", true},
        {"B blank", "Lunch?", "Pizza", "", false},
        {"B spaces", "Lunch?", "Pizza", " \t", false},
        {"question spaces", "   ", "Pizza", "Tacos", false},
        // Students would get an empty question, and the start would refuse it anyway.
        {"question only line breaks", "\n\n", "Pizza", "Tacos", false},
        {"question of line breaks and spaces", " \r\n \u2028 ", "Pizza", "Tacos", false},
        {"option B only a line break", "Lunch?", "Pizza", "\n", false},
        {"question around line breaks", "\nLunch?\n", "Pizza", "Tacos", true},
        {"A blank", "Lunch?", "", "Tacos", false},
    };
    for (const auto& c : cases) {
        page.setPollQuestion(c.question);
        page.setOption(0, c.a);
        page.setOption(1, c.b);
        EXPECT_EQ(page.canConfirm(), c.enabled) << c.name;
    }
    // The letter follows the index, and only A and B are marked required.
    EXPECT_EQ(QuickPollModel::placeholderFor(0), "Option A (required)");
    EXPECT_EQ(QuickPollModel::placeholderFor(3), "Option D (optional)");
}

TEST_F(QuickPollTest, ConfirmBuildsTheDeckAndEditWithdrawsIt)
{
    QuickPollModel page;
    page.setServices(services.get());
    page.setPollQuestion(QStringLiteral("  Where to go?\n"));
    page.setOption(0, QStringLiteral(" Museum "));
    page.setOption(1, QStringLiteral("Zoo"));
    // Option C is left blank while D is filled.
    page.setOption(3, QStringLiteral("Park"));
    // Confirming builds a one-question deck from the form and places it in the game.
    page.confirmPoll();

    ASSERT_TRUE(game.activeDeck());
    const Deck& deck = *game.activeDeck();
    EXPECT_EQ(deck.name, "Quick Poll");
    EXPECT_TRUE(deck.subject.isEmpty());
    EXPECT_EQ(deck.schemaVersion, 1);
    ASSERT_EQ(deck.questions.size(), 1);
    EXPECT_EQ(deck.questions[0].text, "Where to go?") << "trimmed of spaces and line breaks at its ends";
    // Choices stop at the first blank option, so D is dropped, while all four slots stay, the
    // unused ones empty.
    EXPECT_EQ(deck.questions[0].choices, (QStringList{"Museum", "Zoo", "", ""})) << "D is not used after a blank C";
    EXPECT_EQ(deck.questions[0].correct, "A");
    EXPECT_EQ(deck.questions[0].points, 0);
    EXPECT_FALSE(deck.questions[0].imagePath);
    EXPECT_TRUE(game.stepDeckConfirmed());
    EXPECT_TRUE(page.pollConfirmed());
    // Unlike the deck, the summary counts D, giving 3.
    EXPECT_EQ(page.optionCountText(), "3 options") << "the summary counts every filled option";
    EXPECT_EQ(page.pollQuestion(), "  Where to go?\n") << "the summary shows it as typed";

    const QUuid first = deck.id;
    // Editing withdraws the deck and its flag but keeps every text in the form.
    page.editPoll();
    EXPECT_FALSE(game.activeDeck());
    EXPECT_FALSE(game.stepDeckConfirmed());
    EXPECT_FALSE(page.pollConfirmed());
    EXPECT_EQ(page.pollOptions().at(3), "Park") << "the texts stay for editing";

    page.setOption(2, QStringLiteral("Farm"));
    page.confirmPoll();
    // Each confirmation builds a deck with a fresh id; with C filled, all four options are used.
    EXPECT_NE(game.activeDeck()->id, first) << "every confirmation makes a new deck";
    EXPECT_EQ(game.activeDeck()->questions[0].choices, (QStringList{"Museum", "Zoo", "Farm", "Park"}));
}

// Padding a two-option poll used to make its own deck unplayable.
TEST_F(QuickPollTest, TwoOptionPollStarts)
{
    QuickPollModel page;
    page.setServices(services.get());
    // The type and teams flags are set so the poll's deck alone completes setup.
    game.setSelectedGameType(GameType::survey);
    game.setStepGameTypeConfirmed(true);
    game.setStepTeamsConfirmed(true);
    page.setPollQuestion(QStringLiteral("Lunch?"));
    page.setOption(0, QStringLiteral("Pizza"));
    page.setOption(1, QStringLiteral("Tacos"));
    page.confirmPoll();

    // The chosen deck's report must have no blockers even with C and D empty.
    const auto report = game.selectedContentIssues();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->blockers().isEmpty());
    EXPECT_TRUE(report->issues.isEmpty()) << "a poll scores nothing, so 0 points is no warning";
    // With no blocker, starting moves the game to the lobby.
    game.startGame();
    EXPECT_EQ(game.state(), GameState::lobby);
}

} // namespace
} // namespace tallyhoop::test
