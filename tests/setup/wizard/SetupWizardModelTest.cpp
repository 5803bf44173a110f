/*
 * Drives a SetupWizardModel bound to the fixture's services and checks what it derives from the
 * game: sidebar and pill rows per game type, readiness text, whether Start begins a game or opens
 * the content issues, how often the content refresh runs, and the update row. Each test changes
 * state through the shared game object and then calls settle(), so the wizard's pending refresh
 * has run before its outputs are read. Helpers render sidebar rows as strings, collect pill
 * titles, confirm every step in one go and build decks with blanked question texts.
 */
#include "WizardFixture.h"

#include "setup/wizard/SetupWizardModel.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

class SetupWizardModelTest : public WizardFixture
{
protected:
    // Services are set and the model settled before any test body runs, so every test starts from
    // an already refreshed wizard.
    SetupWizardModelTest()
    {
        wizard.setServices(services.get());
        settle();
    }

    // "1 Game Type ✓ [Required]" per sidebar row, in order.
    QStringList sidebar() const
    {
        // The number comes from stepPosition, not the row index, so hidden rows leave gaps: the
        // wheel's sidebar reads 1, 2, 6.
        QStringList rows;
        for (const auto& row : wizard.steps()->rows()) {
            rows.append(QStringLiteral("%1 %2%3 [%4]")
                            .arg(stepPosition(row.step))
                            .arg(row.title, row.complete ? QStringLiteral(" ✓") : QString(),
                                 row.required ? QStringLiteral("Required") : QStringLiteral("Optional")));
        }
        return rows;
    }
    // In every case below the pill titles match the sidebar rows marked Required, in the same
    // order.
    QStringList pills() const
    {
        QStringList titles;
        for (const auto& row : wizard.pills()->rows()) {
            titles.append(row.title);
        }
        return titles;
    }
    // Every step confirmed with content for `type`.
    void completeSetup(GameType type, const Deck& deck)
    {
        // All five changes land before a single settle(), which ManyChangesInOneTurnRefreshOnce
        // relies on to see exactly one refresh.
        game.setSelectedGameType(type);
        game.setActiveDeck(deck);
        game.setStepGameTypeConfirmed(true);
        game.setStepDeckConfirmed(true);
        game.setStepTeamsConfirmed(true);
        settle();
    }
    // Starts from four questions and clears the first `blank` texts, so blank must stay within 0
    // to 4; each cleared text reads as one blocker in the tests.
    static Deck deckWithBlankQuestions(int blank)
    {
        Deck deck = deckOf(4);
        for (int i = 0; i < blank; ++i) {
            deck.questions[i].text.clear();
        }
        return deck;
    }

    // The model under test; it reads the game only through the services given in the constructor.
    SetupWizardModel wizard;
};

TEST_F(SetupWizardModelTest, StepsSectionsTitlesAndCompletionFollowTheGameType)
{
    struct Case
    {
        const char* name;
        std::optional<GameType> type;
        QStringList sidebar;
        QStringList pills;
    };
    const QStringList quizSidebar{"1 Game Type [Required]", "2 Question Deck [Required]", "3 Teams [Required]",
                                  "4 Scoring [Optional]",   "5 Timing [Optional]",        "6 Display [Optional]"};
    // Every quiz-like type, and no type at all, share the six-row sidebar and three pills; the
    // wheel drops Teams, Scoring and Timing, renames the content step, makes it optional and
    // leaves a single pill.
    const Case cases[] = {
        {"no type", std::nullopt, quizSidebar, {"Game Type", "Question Deck", "Teams"}},
        {"regular quiz", GameType::regularQuiz, quizSidebar, {"Game Type", "Question Deck", "Teams"}},
        {"jeopardy", GameType::jeopardy, quizSidebar, {"Game Type", "Question Deck", "Teams"}},
        {"team quiz", GameType::teamQuiz, quizSidebar, {"Game Type", "Question Deck", "Teams"}},
        {"flashcard race", GameType::flashcardRace, quizSidebar, {"Game Type", "Question Deck", "Teams"}},
        {"survey", GameType::survey, quizSidebar, {"Game Type", "Question Deck", "Teams"}},
        {"spin the wheel",
         GameType::spinTheWheel,
         {"1 Game Type [Required]", "2 Wheel Entries [Optional]", "6 Display [Optional]"},
         {"Game Type"}},
    };
    for (const auto& c : cases) {
        game.setSelectedGameType(c.type);
        settle();
        EXPECT_EQ(sidebar(), c.sidebar) << c.name;
        EXPECT_EQ(pills(), c.pills) << c.name;
        // No confirmation flag is set in these cases, so Start stays disabled for every type, the
        // wheel included.
        EXPECT_FALSE(wizard.canStart()) << c.name;
    }

    // Scoring, timing and display never complete; the wheel's entries complete the content step.
    game.setStepGameTypeConfirmed(true);
    game.setSpinEntries({QStringLiteral("Ann")});
    settle();
    EXPECT_EQ(sidebar(),
              (QStringList{"1 Game Type ✓ [Required]", "2 Wheel Entries ✓ [Optional]", "6 Display [Optional]"}));
    // Going back to a quiz keeps the type confirmation set for the wheel; with a two-question deck
    // and the other two flags, all required rows tick and Start is allowed.
    game.setSelectedGameType(GameType::regularQuiz);
    game.setActiveDeck(deckOf(2));
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    settle();
    EXPECT_EQ(sidebar(),
              (QStringList{"1 Game Type ✓ [Required]", "2 Question Deck ✓ [Required]", "3 Teams ✓ [Required]",
                           "4 Scoring [Optional]", "5 Timing [Optional]", "6 Display [Optional]"}));
    EXPECT_TRUE(wizard.canStart());
}

TEST_F(SetupWizardModelTest, SelectedStepStaysWhenItsRowDisappears)
{
    // Scoring is chosen while the quiz layout still shows it; after the switch to the wheel hides
    // that row, the selection, page file and title stay on Scoring instead of jumping to a visible
    // row.
    wizard.selectStep(static_cast<int>(SetupStep::scoring));
    game.setSelectedGameType(GameType::spinTheWheel);
    settle();
    EXPECT_EQ(wizard.selectedStep(), static_cast<int>(SetupStep::scoring));
    EXPECT_EQ(wizard.selectedPage(), SetupWizardModel::pageFileFor(SetupStep::scoring));
    EXPECT_EQ(wizard.selectedTitle(), "Scoring");
    // The content step's title follows the game type, so the same step reads Wheel Entries under
    // the wheel.
    wizard.selectStep(static_cast<int>(SetupStep::deck));
    EXPECT_EQ(wizard.selectedTitle(), "Wheel Entries");
}

TEST_F(SetupWizardModelTest, ReadinessNamesWhatIsMissingThenTheBlockersThenReady)
{
    struct Case
    {
        const char* name;
        std::optional<GameType> type;
        bool typeStep, deckStep, teamsStep;
        QString expected;
    };
    // Missing steps are always named in the order game type, deck, teams; an unconfirmed wheel
    // lacks only its type, and a confirmed wheel is ready without entries but adds a hint.
    const Case cases[] = {
        {"nothing", std::nullopt, false, false, false, "Still needed: game type, deck, teams"},
        {"type only", GameType::regularQuiz, true, false, false, "Still needed: deck, teams"},
        {"deck only", GameType::regularQuiz, false, true, false, "Still needed: game type, teams"},
        {"teams only", GameType::regularQuiz, false, false, true, "Still needed: game type, deck"},
        {"type and deck", GameType::regularQuiz, true, true, false, "Still needed: teams"},
        {"type and teams", GameType::regularQuiz, true, false, true, "Still needed: deck"},
        {"deck and teams", GameType::regularQuiz, false, true, true, "Still needed: game type"},
        {"all", GameType::regularQuiz, true, true, true, "Ready to start"},
        {"wheel unconfirmed", GameType::spinTheWheel, false, false, false, "Still needed: game type"},
        {"wheel, no entries", GameType::spinTheWheel, true, false, false,
         "Ready to start — add entries here, or live once the wheel is up"},
    };
    // One three-question deck serves every case, so only the deck flag decides whether "deck" is
    // listed as missing.
    game.setActiveDeck(deckOf(3));
    for (const auto& c : cases) {
        game.setSelectedGameType(c.type);
        game.setStepGameTypeConfirmed(c.typeStep);
        game.setStepDeckConfirmed(c.deckStep);
        game.setStepTeamsConfirmed(c.teamsStep);
        settle();
        EXPECT_EQ(wizard.readinessText(), c.expected) << c.name;
    }

    // The noun stays plural for one entry.
    for (const auto& [entries, expected] : {std::pair{QStringList{"Ann"}, "Ready to start — 1 entries"},
                                            std::pair{QStringList{"Ann", "Bo", "Cy"}, "Ready to start — 3 entries"}}) {
        // The last case left the wheel selected and confirmed, so each entries list changes only
        // the suffix after "Ready to start".
        game.setSpinEntries(entries);
        settle();
        EXPECT_EQ(wizard.readinessText(), expected);
    }

    // Blockers win over everything, even unconfirmed steps.
    game.setSelectedGameType(GameType::regularQuiz);
    // With the type unconfirmed the list would say "Still needed"; each blank question counts as
    // one thing to fix, 1 giving "1 thing" and 2 giving "2 things".
    game.setStepGameTypeConfirmed(false);
    for (const auto& [blank, expected] :
         {std::pair{1, "1 thing to fix before starting"}, std::pair{2, "2 things to fix before starting"}}) {
        game.setActiveDeck(deckWithBlankQuestions(blank));
        settle();
        EXPECT_EQ(wizard.readinessText(), expected);
        // The health button is offered whenever the deck has findings.
        EXPECT_TRUE(wizard.showsHealthButton());
    }
}

TEST_F(SetupWizardModelTest, BlockersOpenTheIssuesInsteadOfStarting)
{
    Deck deck = deckWithBlankQuestions(1);
    // The zero-point question adds a warning, yet the badge counts only the one blocker.
    deck.questions[1].points = 0; // and a warning
    completeSetup(GameType::regularQuiz, deck);
    EXPECT_TRUE(wizard.canStart()) << "a blocked deck still lets the teacher press Start";
    EXPECT_EQ(wizard.health()->badgeLabel(), "1 must fix");

    // Start with a blocker keeps the game in setup and opens the issues, while readiness still
    // gives the blocker count.
    wizard.start();
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_TRUE(wizard.showingContentIssues());
    EXPECT_EQ(wizard.readinessText(), "1 thing to fix before starting");

    // Picking any finding shows the content step and closes the issues.
    wizard.selectIssue();
    EXPECT_EQ(wizard.selectedStep(), static_cast<int>(SetupStep::deck));
    EXPECT_FALSE(wizard.showingContentIssues());
}

TEST_F(SetupWizardModelTest, WarningsAloneStartTheGame)
{
    Deck deck = deckOf(4);
    // A zero-point question alone is only a warning: the health button shows, readiness says ready
    // and Start reaches the lobby.
    deck.questions[0].points = 0;
    completeSetup(GameType::regularQuiz, deck);
    EXPECT_TRUE(wizard.showsHealthButton());
    EXPECT_EQ(wizard.readinessText(), "Ready to start");

    wizard.start();
    EXPECT_EQ(game.state(), GameState::lobby);
    EXPECT_FALSE(wizard.showingContentIssues());
}

TEST_F(SetupWizardModelTest, StartDoesNothingUntilSetupIsComplete)
{
    // Only the type step is done, so Start changes nothing and, with nothing blocking, does not
    // open the issues either.
    game.setSelectedGameType(GameType::regularQuiz);
    game.setStepGameTypeConfirmed(true);
    settle();
    wizard.start();
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_FALSE(wizard.showingContentIssues());
}

TEST_F(SetupWizardModelTest, RefreshFollowsTheLibraryCopyAndSettles)
{
    Deck deck = deckOf(3);
    // The deck chosen is the library's stored copy, carrying its own id and save stamp, not the
    // local object.
    saveDeck(deck);
    const Deck saved = library->decks().first();
    completeSetup(GameType::regularQuiz, saved);
    EXPECT_EQ(wizard.readinessText(), "Ready to start");
    // refreshCount counts content refreshes; a settle with no change must not add one.
    const int afterPick = wizard.refreshCount();
    settle();
    EXPECT_EQ(wizard.refreshCount(), afterPick) << "nothing changed, nothing to do";

    // The teacher empties a question's text in the library: the chosen deck follows and the lint blocks.
    Deck edited = saved;
    edited.questions[0].text.clear();
    // Moving the fixture's scheduler on gives the next save a later stamp than the first.
    scheduler.advance(std::chrono::seconds(5)); // a later save, a later stamp
    saveDeck(edited);
    settle();
    ASSERT_TRUE(game.activeDeck());
    EXPECT_TRUE(game.activeDeck()->questions[0].text.isEmpty()) << "the chosen deck is the library's copy";
    EXPECT_EQ(wizard.readinessText(), "1 thing to fix before starting");
    const int afterSave = wizard.refreshCount();
    // Two further settles confirm the refresh does not set off another one by writing the game's
    // deck.
    settle();
    settle();
    EXPECT_EQ(wizard.refreshCount(), afterSave) << "the refresh settles after its own sync";

    // Deleted from the library: it stays chosen and is still linted.
    bool deleted = false;
    // The callback receives an exception pointer; the test only records that it ran and then waits
    // for the library list to empty.
    library->deleteDeck(*game.activeDeck(), [&](std::exception_ptr) { deleted = true; });
    ASSERT_TRUE(settleUntil([&] { return deleted && library->decks().isEmpty(); }));
    settle();
    ASSERT_TRUE(game.activeDeck());
    EXPECT_EQ(game.activeDeck()->id, saved.id);
    // The deletion causes exactly one more refresh; the game keeps the deleted deck by id and its
    // blank question still blocks.
    EXPECT_EQ(wizard.refreshCount(), afterSave + 1);
    EXPECT_EQ(wizard.readinessText(), "1 thing to fix before starting");
}

TEST_F(SetupWizardModelTest, ManyChangesInOneTurnRefreshOnce)
{
    const int before = wizard.refreshCount();
    // completeSetup makes five changes before its single settle, yet the count rises by exactly
    // one.
    completeSetup(GameType::regularQuiz, deckOf(2));
    EXPECT_EQ(wizard.refreshCount(), before + 1);
    // The key has five fields joined by '|', hence four separators.
    EXPECT_EQ(SetupRules::contentRefreshID(game, *library).count(u'|'), 4);
}

TEST_F(SetupWizardModelTest, RefreshKeyStampsIdAndSaveTime)
{
    // With nothing chosen each of the five fields is '-'.
    EXPECT_EQ(SetupRules::contentRefreshID(game, *library), "-|-|-|-|-");
    Deck deck = deckOf(1);
    deck.id = QUuid::fromString(QStringLiteral("0b6c2a8e-56a4-4b33-9d51-0e0d9d3f5a10"));
    // The deck field is the id in upper case without braces, a colon, then the save time in
    // seconds with the fraction kept: 1767600000500 ms gives 1767600000.5.
    deck.updatedAt = QDateTime::fromMSecsSinceEpoch(1767600000500, Qt::UTC);
    // The first field is the type's display name; the last three fields stay '-' here.
    game.setSelectedGameType(GameType::survey);
    game.setActiveDeck(deck);
    EXPECT_EQ(SetupRules::contentRefreshID(game, *library),
              "Survey / Poll|0B6C2A8E-56A4-4B33-9D51-0E0D9D3F5A10:1767600000.5|-|-|-");
}

TEST_F(SetupWizardModelTest, UpdateRowLaterAndUpdateNow)
{
    EXPECT_FALSE(wizard.showsUpdateRow());
    // The version text goes into the title exactly as found, markup included.
    updater->find(FoundUpdate{QStringLiteral("2.1 <b>beta</b>"), QUrl(QStringLiteral("https://example.org/dl"))});
    EXPECT_TRUE(wizard.showsUpdateRow());
    EXPECT_EQ(wizard.updateTitle(), "Tallyhoop 2.1 <b>beta</b> is available");

    // Later hides the row and clears the update flag without counting a user check.
    wizard.later();
    EXPECT_FALSE(wizard.showsUpdateRow());
    EXPECT_FALSE(updates->hasUpdateAvailable());
    EXPECT_EQ(updater->userChecks, 0);

    updater->find(FoundUpdate{QStringLiteral("2.1"), QUrl(QStringLiteral("https://example.org/dl"))});
    // Update Now also hides the row but counts one user-started check.
    wizard.updateNow();
    EXPECT_FALSE(wizard.showsUpdateRow());
    EXPECT_EQ(updater->userChecks, 1);
}

// A deck chosen for a quiz does not make a Jeopardy game complete, nor a board a quiz.
TEST_F(SetupWizardModelTest, ContentStepNeedsTheContentOfTheSelectedType)
{
    completeSetup(GameType::regularQuiz, deckOf(2));
    ASSERT_TRUE(wizard.canStart());

    // Jeopardy keeps the deck and the deck flag, yet its content step needs a board, so Start is
    // refused and the sidebar row loses its tick.
    game.setSelectedGameType(GameType::jeopardy);
    settle();
    EXPECT_FALSE(wizard.canStart());
    EXPECT_EQ(wizard.readinessText(), "Still needed: deck");
    EXPECT_EQ(sidebar().at(1), "2 Question Deck [Required]");
    wizard.start();
    EXPECT_EQ(game.state(), GameState::setup) << "no game without a board";

    // Adding a board is enough: the kept flag now counts.
    game.setActiveJeopardyBoard(boardOf(2, 2));
    settle();
    EXPECT_TRUE(wizard.canStart()) << "the flag was kept with the board now there";

    // With the deck removed, a quiz type has only a board, which does not complete its content
    // step.
    game.setActiveDeck(std::nullopt);
    game.setSelectedGameType(GameType::teamQuiz);
    settle();
    EXPECT_FALSE(wizard.canStart()) << "a board alone does not make a quiz";
}

} // namespace
} // namespace tallyhoop::test
