/*
 * Loads the setup wizard's QML over the fixture's real services and drives it by clicks and keys,
 * checking the engine, the preferences and the texts shown, and taking screenshots. Every helper
 * settles both the virtual scheduler and the QML harness after acting, so each check sees the
 * finished result. The scenario tests walk individual pages; `DefaultActionReturn` crosses each
 * case in `returnCases` with three ways of pressing keys. It uses `TeacherSetup` snapshots taken
 * before and after to show that Return, Enter or Space did only what the case allows.
 */
#include "KeyboardSteps.h"
#include "OffscreenScreens.h"
#include "QmlHarness.h"
#include "WizardFixture.h"

#include "setup/options/ScoringStepModel.h"
#include "setup/wizard/SetupWizardModel.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <optional>

// Static QML plugins have to be imported into the binary, or the `Tallyhoop.Setup` module and the
// modules it uses cannot be found by name.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)

namespace tallyhoop::test {
namespace {

// The wizard as the Control Panel shows it, on the real services: every page loaded with QML warnings as failures,
// driven by clicks and keys, with screenshots of each state.
class WizardViewTest : public WizardFixture
{
protected:
    // Runs before `harness` and the fixture are destroyed, so the QML scene is hidden and drained
    // while the services it binds to still exist.
    ~WizardViewTest() override
    {
        if (harness.root()) {
            harness.root()->setVisible(false);
            harness.window()->grabWindow();
            harness.window()->releaseResources();
            harness.settle();
        }
    }

    QQuickItem* load()
    {
        // The wizard receives the fixture's `SetupServices` as its `services` property; callers
        // treat a null root as a failed load.
        QQuickItem* root =
            harness.load(QStringLiteral("Tallyhoop.Setup"), QStringLiteral("SetupWizard"),
                         {{QStringLiteral("services"), QVariant::fromValue(services.get())}}, QSize(1100, 720));
        // The scheduler runs first so that engine work queued during loading is done before the
        // harness settles the bindings it changed.
        settle();
        harness.settle();
        return root;
    }
    // The item by name, also inside the page loader and popups.
    QQuickItem* item(const QString& name)
    {
        // Settling first lets loaders and popups create the items the last action asked for, so a
        // page just shown can be searched.
        harness.settle();
        return harness.find(name);
    }
    void click(const QString& name)
    {
        // A frame lays out what the last change showed, so the click lands where the item now is.
        harness.window()->grabWindow();
        QQuickItem* target = item(name);
        // ASSERT in a void helper only returns from this helper; the calling test still sees the
        // fatal failure.
        ASSERT_NE(target, nullptr) << name.toStdString();
        harness.click(target);
        settle();
        harness.settle();
    }
    void key(Qt::Key key)
    {
        // The key goes to the window, so it reaches whichever item has the focus, not a chosen
        // target.
        QTest::keyClick(harness.window(), key);
        settle();
        harness.settle();
    }
    void typeInto(const QString& name, const QString& text)
    {
        // Clicking first gives the field the keyboard focus, so the key clicks that follow land in
        // it; settling happens once after all characters.
        click(name);
        for (const QChar c : text) {
            QTest::keyClick(harness.window(), c.toLatin1());
        }
        settle();
        harness.settle();
    }
    // Sidebar rows are named by the step's position, so this reaches a page the way a teacher's
    // click does.
    void showStep(SetupStep step) { click(QStringLiteral("stepRow%1").arg(stepPosition(step))); }
    bool visible(const QString& name)
    {
        QQuickItem* target = item(name);
        // A name that matches nothing counts as not visible rather than failing.
        return target && target->isVisible();
    }
    QString text(const QString& name)
    {
        QQuickItem* target = item(name);
        // A missing item yields an empty string, so a wrong name shows up as a text mismatch.
        return target ? target->property("text").toString() : QString();
    }
    SetupWizardModel* wizard() { return qobject_cast<SetupWizardModel*>(harness.findObject("setupWizardModel")); }
    // Fails if any text in the scene is rendered as rich text; paired with names such as "Cells
    // <i>and</i> more", it shows markup is displayed literally.
    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList()); }

    // A quiz on `deck` with its three required steps confirmed, loaded; the content-issues popover, or null with the
    // test failed.
    QObject* loadConfirmedQuiz(const Deck& deck)
    {
        // All three confirmations are set on the engine before loading, so the wizard opens
        // already complete except for the deck's content issues.
        game.setSelectedGameType(GameType::regularQuiz);
        game.setActiveDeck(deck);
        game.setStepGameTypeConfirmed(true);
        game.setStepDeckConfirmed(true);
        game.setStepTeamsConfirmed(true);
        EXPECT_NE(load(), nullptr);
        QObject* popover = harness.findObject("contentIssuesPopup");
        EXPECT_NE(popover, nullptr);
        return popover;
    }
    bool isOpen(QObject* popover)
    {
        // Settling first lets an opening or closing transition reach the `opened` property.
        harness.settle();
        return popover->property("opened").toBool();
    }

    // Tab until the named control has the focus, failing the test with where Tab stopped instead.
    bool tabTo(const char* name, bool backwards = false)
    {
        if (teacher.tabTo(QLatin1String(name), backwards)) {
            return true;
        }
        ADD_FAILURE() << "Tab never reached " << name << "; the focus is on " << teacher.focusedName().toStdString();
        return false;
    }

    // Declared before `teacher`, which holds a reference to it and so must be constructed after
    // it.
    QmlHarness harness;
    KeyboardSteps teacher{harness};
};

TEST_F(WizardViewTest, FreshWizardThenGameTypeByClickAndReturn)
{
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(text("readinessText"), "Still needed: game type, deck, teams");
    EXPECT_FALSE(item("setup.startGame")->isEnabled());
    EXPECT_FALSE(visible("setup.deckHealthBadge"));
    EXPECT_FALSE(visible("updateRow"));
    EXPECT_EQ(text("gameTypeStatus"), "No game type selected");
    EXPECT_FALSE(item("confirmSelection")->isEnabled());
    harness.screenshot(QStringLiteral("wizard-fresh"));

    // The page opens with the keys on its first card, where the teacher did not put them: with nothing chosen,
    // "Confirm Selection" and "Start Game →" are disabled, and Return does nothing.
    EXPECT_EQ(teacher.focusedName(), "gameTypeCard0");
    // Return twice: neither the disabled "Confirm Selection" nor the disabled start button may
    // act, not even on a repeat.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(game.selectedGameType(), std::nullopt);
    EXPECT_FALSE(game.stepGameTypeConfirmed());
    // A stray letter, which no card takes, leaves the keys as the page put them: Return still chooses nothing.
    key(Qt::Key_X);
    key(Qt::Key_Return);
    EXPECT_EQ(game.selectedGameType(), std::nullopt)
        << "a letter, then Return, chose the card the page put the keys on";
    EXPECT_FALSE(game.stepGameTypeConfirmed());

    // A click takes the keys to the card it chose, so Return then confirms that card, not the first.
    click(QStringLiteral("gameTypeCard5"));
    EXPECT_EQ(game.selectedGameType(), GameType::survey);
    EXPECT_EQ(text("gameTypeStatus"), "Selected: Survey / Poll");
    harness.screenshot(QStringLiteral("game-type-selected"));

    key(Qt::Key_Return);
    EXPECT_TRUE(game.stepGameTypeConfirmed()) << "Return runs Confirm Selection";
    EXPECT_TRUE(visible("gameTypeConfirmed"));
    harness.screenshot(QStringLiteral("game-type-confirmed"));

    // A second Return after confirming falls to "Start Game →", which stays disabled while deck
    // and teams are unconfirmed.
    key(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::setup) << "then Return would start, but setup is not complete";

    // Leaving and coming back rebuilds the page from the engine.
    showStep(SetupStep::teams);
    EXPECT_TRUE(visible("teamsStep"));
    // Return on the teams page confirms teams, so two of the three steps are now confirmed when
    // the game type page is rebuilt.
    key(Qt::Key_Return);
    EXPECT_TRUE(game.stepTeamsConfirmed()) << "Return on the teams page runs its own Confirm";
    showStep(SetupStep::gameType);
    EXPECT_TRUE(visible("gameTypeConfirmed"));
    click(QStringLiteral("gameTypeChange"));
    EXPECT_FALSE(game.stepGameTypeConfirmed());
    expectPlainTexts();
}

TEST_F(WizardViewTest, DeckAndBoardPagesPickFromTheLibraries)
{
    // Saved before loading so the library lists it; the card's object name carries the raw name,
    // markup included.
    saveDeck(deckOf(4, QStringLiteral("Cells <i>and</i> more")));
    saveBoard(boardOf(3, 2));
    ASSERT_NE(load(), nullptr);
    showStep(SetupStep::deck);
    EXPECT_TRUE(visible("deckPage"));
    EXPECT_FALSE(visible("deckSummary"));
    harness.screenshot(QStringLiteral("deck-page-empty"));

    // A click on a library card both chooses and confirms the deck; there is no separate confirm
    // step.
    click(QStringLiteral("library.deckCard.Cells <i>and</i> more"));
    EXPECT_TRUE(game.stepDeckConfirmed());
    EXPECT_EQ(text("deckSummaryText"), "\"Cells <i>and</i> more\" selected — 4 questions");
    harness.screenshot(QStringLiteral("deck-page-chosen"));
    key(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::setup) << "the deck page has no default button and setup is incomplete";

    click(QStringLiteral("deckChange"));
    EXPECT_FALSE(game.activeDeck());
    EXPECT_FALSE(visible("deckSummary"));

    // Changing the type on the engine alone, with no click, is enough to turn the deck page into
    // the board page.
    game.setSelectedGameType(GameType::jeopardy);
    settle();
    EXPECT_TRUE(visible("boardPage"));
    // `boardOf`'s default name; the 3 categories of 2 clues give the "6 clues" below.
    click(QStringLiteral("boards.boardCard.Rivers"));
    EXPECT_EQ(text("boardSummaryText"), "\"Rivers\" selected — 3 categories, 6 clues");
    harness.screenshot(QStringLiteral("board-page"));
    expectPlainTexts();
}

TEST_F(WizardViewTest, WheelEntriesByTypingAndPasting)
{
    game.setSelectedGameType(GameType::spinTheWheel);
    game.setStepGameTypeConfirmed(true);
    ASSERT_NE(load(), nullptr);
    harness.screenshot(QStringLiteral("spin-sidebar"));
    // With the wheel, a confirmed type alone already enables Start, before any entry exists.
    ASSERT_TRUE(item("setup.startGame")->isEnabled());
    showStep(SetupStep::deck);
    // With no entries, the roster hint shows, loading a roster is disabled and "Clear All" is
    // hidden.
    EXPECT_TRUE(visible("rosterHint"));
    EXPECT_FALSE(item("loadRoster")->isEnabled());
    EXPECT_FALSE(visible("clearAll"));

    typeInto(QStringLiteral("newSpinEntry"), QStringLiteral("Ann"));
    key(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), QStringList{"Ann"});
    EXPECT_EQ(game.state(), GameState::setup) << "Return in the entry field adds, it never starts";
    EXPECT_TRUE(visible("clearAll"));

    click(QStringLiteral("pasteList"));
    EXPECT_TRUE(visible("pastePanel"));
    typeInto(QStringLiteral("spinPasteText"), QStringLiteral("Bo, Cy"));
    // Return inside the paste box only breaks the line, so the box ends up holding "Bo, Cy", a
    // line break and "Dee".
    key(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::setup) << "Return in the pasted list is a line break";
    typeInto(QStringLiteral("spinPasteText"), QStringLiteral("Dee"));
    harness.screenshot(QStringLiteral("wheel-paste-open"));
    click(QStringLiteral("addList"));
    // The pasted text gives three entries, so both the comma and the line break separate names,
    // and the spaces are not kept.
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Bo", "Cy", "Dee"}));
    EXPECT_FALSE(visible("pastePanel"));
    EXPECT_EQ(text("entryCount"), "4 entries");
    harness.screenshot(QStringLiteral("wheel-entries"));

    // Remove buttons are numbered from zero, so 1 removes Bo.
    click(QStringLiteral("removeEntry1"));
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Cy", "Dee"}));
    EXPECT_EQ(text("readinessText"), "Ready to start — 3 entries");
    expectPlainTexts();
}

TEST_F(WizardViewTest, QuickPollEditorAndSummary)
{
    game.setSelectedGameType(GameType::survey);
    ASSERT_NE(load(), nullptr);
    showStep(SetupStep::deck);
    EXPECT_FALSE(item("confirmPoll")->isEnabled());

    typeInto(QStringLiteral("pollQuestion"), QStringLiteral("Lunch?"));
    // Return in the question box is a line break, so no poll deck is created yet.
    key(Qt::Key_Return);
    EXPECT_FALSE(game.activeDeck()) << "Return in the question is a line break";
    typeInto(QStringLiteral("pollOption0"), QStringLiteral("Pizza"));
    typeInto(QStringLiteral("pollOption1"), QStringLiteral("Tacos"));
    typeInto(QStringLiteral("pollOption3"), QStringLiteral("Soup"));
    EXPECT_TRUE(item("confirmPoll")->isEnabled());
    harness.screenshot(QStringLiteral("poll-editor"));

    key(Qt::Key_Return);
    ASSERT_TRUE(game.activeDeck()) << "Return in an option commits it, then runs Confirm Poll";
    EXPECT_EQ(game.activeDeck()->questions[0].choices, (QStringList{"Pizza", "Tacos", "", ""}));
    EXPECT_TRUE(visible("pollSummary"));
    EXPECT_EQ(text("pollOptionCount"), "3 options");
    harness.screenshot(QStringLiteral("poll-summary"));

    click(QStringLiteral("editPoll"));
    EXPECT_FALSE(game.activeDeck());
    EXPECT_FALSE(game.stepDeckConfirmed());
    EXPECT_TRUE(visible("confirmPoll"));
}

TEST_F(WizardViewTest, HealthPopoverOpensOnABlockedStartAndLeadsToTheDeck)
{
    Deck deck = deckOf(10);
    // An empty question text is the one "must fix" issue and blocks the start; zero points and
    // every answer on A are weaker issues.
    deck.questions[0].text.clear(); // must fix
    deck.questions[1].points = 0;   // check this
    for (Question& question : deck.questions) {
        question.correct = QStringLiteral("A"); // a suggestion: every answer in one place
    }
    game.setSelectedGameType(GameType::regularQuiz);
    game.setActiveDeck(deck);
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    ASSERT_NE(load(), nullptr);
    EXPECT_TRUE(visible("setup.deckHealthBadge"));
    EXPECT_EQ(text("healthBadgeLabel"), "1 must fix");

    // Start is blocked, so Return opens the issues popover instead; opening is awaited because it
    // can take more than one settle.
    key(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::setup);
    ASSERT_TRUE(waitUntil([&] {
        harness.settle();
        return harness.findObject("contentIssuesPopup")->property("opened").toBool();
    }));
    EXPECT_EQ(text("readinessText"), "1 thing to fix before starting");
    harness.screenshot(QStringLiteral("health-popover"));

    // Following an issue closes the popover and shows the page where it can be fixed.
    click(QStringLiteral("healthRowArea1"));
    EXPECT_EQ(wizard()->selectedStep(), static_cast<int>(SetupStep::deck));
    EXPECT_FALSE(wizard()->showingContentIssues());
    EXPECT_TRUE(visible("deckPage"));
    expectPlainTexts();
}

TEST_F(WizardViewTest, EscapeClosesTheHealthPopoverAndReturnOpensItAgain)
{
    Deck deck = deckOf(3);
    deck.questions[0].text.clear();
    QObject* popover = loadConfirmedQuiz(deck);
    ASSERT_NE(popover, nullptr);
    const auto opened = [&] { return isOpen(popover); };

    // Two rounds show the popover can be reopened after Escape, not just opened once.
    for (int round = 0; round < 2; ++round) {
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil(opened)) << "round " << round;
        key(Qt::Key_Escape);
        // Both `opened` and `visible` must turn false, so a popover that is closed but still shown
        // fails the check.
        EXPECT_TRUE(waitUntil([&] { return !opened() && !popover->property("visible").toBool(); }))
            << "Escape closes it, round " << round;
        EXPECT_FALSE(wizard()->showingContentIssues());
    }
    EXPECT_EQ(game.state(), GameState::setup);
}

TEST_F(WizardViewTest, TheHealthBadgeAndAnIssueInItsPopoverByKeys)
{
    Deck deck = deckOf(3);
    deck.questions[1].text.clear();
    QObject* popover = loadConfirmedQuiz(deck);
    ASSERT_NE(popover, nullptr);
    const auto opened = [&] { return isOpen(popover); };

    // Tabbing, not clicking, must reach the badge, with its focus ring showing.
    ASSERT_TRUE(tabTo("setup.deckHealthBadge"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil(opened));
    teacher.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !opened(); }));
    // Escape returns the focus to the control that opened the popover, so Return at 530 reopens
    // it.
    EXPECT_EQ(teacher.focusedName(), "setup.deckHealthBadge") << "the keyboard comes back to the badge";

    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil(opened));
    ASSERT_TRUE(tabTo("healthRowArea1"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-health-issue-focus"));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(wizard()->selectedStep(), static_cast<int>(SetupStep::deck));
    EXPECT_FALSE(wizard()->showingContentIssues());
    EXPECT_TRUE(visible("deckPage"));
    EXPECT_EQ(game.state(), GameState::setup);
}

TEST_F(WizardViewTest, ReturnStartsACompleteSetupAndTheUpdateRowGoesOnLater)
{
    game.setSelectedGameType(GameType::regularQuiz);
    game.setActiveDeck(deckOf(4));
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    // The update is reported before loading, so the row is there from the first frame.
    updater->find(FoundUpdate{QStringLiteral("2.1"), QUrl(QStringLiteral("https://example.org/dl"))});
    ASSERT_NE(load(), nullptr);
    EXPECT_TRUE(visible("updateRow"));
    EXPECT_EQ(text("updateTitle"), "Tallyhoop 2.1 is available");
    harness.screenshot(QStringLiteral("update-row"));
    click(QStringLiteral("update.row.later"));
    EXPECT_FALSE(visible("updateRow"));
    // "Later" only hides the row; it never asks the updater for a check.
    EXPECT_EQ(updater->userChecks, 0);

    key(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::lobby);
}

TEST_F(WizardViewTest, AWholeSetupByKeysAlone)
{
    saveDeck(deckOf(4));
    ASSERT_NE(load(), nullptr);

    // The game type cards: Tab reaches them, the arrows follow the grid, Space or Return chooses.
    ASSERT_TRUE(tabTo("gameTypeCard0"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-card-focus"));
    // Traced moves: Down from 0 gives 2, Right gives 3, Right again wraps to 4, Down twice stays
    // on 4. After Space picks 4, Up twice gives 0, where Left stays.
    teacher.press(Qt::Key_Down);
    EXPECT_EQ(teacher.focusedName(), "gameTypeCard2");
    teacher.press(Qt::Key_Right);
    EXPECT_EQ(teacher.focusedName(), "gameTypeCard3");
    teacher.press(Qt::Key_Right);
    EXPECT_EQ(teacher.focusedName(), "gameTypeCard4") << "Right from the end of a row goes on to the next";
    teacher.press(Qt::Key_Down);
    teacher.press(Qt::Key_Down);
    EXPECT_EQ(teacher.focusedName(), "gameTypeCard4") << "past the grid's edge the focus stays";
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.selectedGameType(), GameType::spinTheWheel);
    teacher.press(Qt::Key_Up);
    teacher.press(Qt::Key_Up);
    teacher.press(Qt::Key_Left);
    EXPECT_EQ(teacher.focusedName(), "gameTypeCard0");
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.selectedGameType(), GameType::regularQuiz) << "Return on a card chooses it";
    EXPECT_FALSE(game.stepGameTypeConfirmed()) << "and does not confirm it";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-selected-card-focus"));

    ASSERT_TRUE(tabTo("confirmSelection"));
    teacher.press(Qt::Key_Space);
    EXPECT_TRUE(game.stepGameTypeConfirmed());
    // After confirming, the focus moves to this step's sidebar row rather than to "Change", which
    // took the button's place.
    EXPECT_EQ(teacher.focusedName(), "stepRow1") << "the keys wait on the step's row, not on Change";

    // The sidebar's rows: Return shows the step.
    ASSERT_TRUE(tabTo("stepRow2"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-step-row-focus"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(visible("deckPage"));

    // The deck library's card takes Return like any button.
    ASSERT_TRUE(tabTo("deckCardFace"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-deck-card-focus"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(game.stepDeckConfirmed());
    EXPECT_EQ(text("deckSummaryText"), "\"Cells\" selected — 4 questions");

    ASSERT_TRUE(tabTo("stepRow3"));
    teacher.press(Qt::Key_Space);
    EXPECT_TRUE(visible("teamsStep"));
    ASSERT_TRUE(tabTo("confirmTeams"));
    teacher.press(Qt::Key_Space);
    EXPECT_TRUE(game.stepTeamsConfirmed());
    EXPECT_EQ(text("readinessText"), "Ready to start");

    // An optional step's stepper: both of its buttons are Tab stops.
    ASSERT_TRUE(tabTo("stepRow4"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(visible("scoringStep"));
    ASSERT_TRUE(tabTo("stepUp"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-stepper-focus"));
    // Up by Space, up by Return, down by Space: a net of one step above the default.
    teacher.press(Qt::Key_Space);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(tabTo("stepDown", true));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.scoringRules().defaultPoints, ScoringRules{}.defaultPoints + ScoringStepModel::kPointsStep)
        << "up by Space, up by Return, down by Space";
    EXPECT_EQ(game.state(), GameState::setup) << "Return on a stepper button steps, it never starts";

    ASSERT_TRUE(tabTo("setup.startGame"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::lobby);
    // The deck picked by keys from the library is the one the game starts with.
    EXPECT_EQ(game.activeDeck()->name, "Cells");
}

TEST_F(WizardViewTest, ChangeTheTypeAndTheDeckByKeys)
{
    game.setSelectedGameType(GameType::regularQuiz);
    game.setStepGameTypeConfirmed(true);
    game.setActiveDeck(deckOf(4));
    game.setStepDeckConfirmed(true);
    ASSERT_NE(load(), nullptr);

    ASSERT_TRUE(tabTo("gameTypeChange"));
    // Change keeps the chosen type and only drops the confirmation.
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(game.stepGameTypeConfirmed());
    EXPECT_EQ(game.selectedGameType(), GameType::regularQuiz);
    // The focus moves to the button that took Change's place, so a second Return confirms again at
    // once.
    EXPECT_EQ(teacher.focusedName(), "confirmSelection") << "the focus goes to the button that replaced Change";
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(game.stepGameTypeConfirmed()) << "so Return undoes a Change at once";

    ASSERT_TRUE(tabTo("stepRow2"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(tabTo("deckChange"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    teacher.press(Qt::Key_Space);
    EXPECT_FALSE(game.activeDeck());
    EXPECT_FALSE(game.stepDeckConfirmed());
    EXPECT_FALSE(visible("deckSummary"));
}

TEST_F(WizardViewTest, APollTypedConfirmedAndEditedByKeys)
{
    game.setSelectedGameType(GameType::survey);
    game.setStepGameTypeConfirmed(true);
    ASSERT_NE(load(), nullptr);
    ASSERT_TRUE(tabTo("stepRow2"));
    teacher.press(Qt::Key_Return);

    ASSERT_TRUE(tabTo("pollQuestion"));
    // Tab after typing leaves the question box and adds no tab character; no deck exists until
    // Confirm Poll.
    teacher.type(QStringLiteral("Lunch?"));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), "pollOption0") << "Tab leaves the question instead of typing a tab";
    EXPECT_EQ(game.activeDeck(), std::nullopt);
    teacher.type(QStringLiteral("Pizza"));
    teacher.press(Qt::Key_Tab);
    teacher.type(QStringLiteral("Tacos"));
    // Two Shift+Tabs go from option 1 back through option 0 into the question.
    teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
    teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(teacher.focusedName(), "pollQuestion") << "Shift+Tab comes back into it";
    ASSERT_TRUE(tabTo("confirmPoll"));
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(game.activeDeck());
    EXPECT_EQ(game.activeDeck()->questions[0].text, "Lunch?");
    EXPECT_EQ(game.activeDeck()->questions[0].choices, (QStringList{"Pizza", "Tacos", "", ""}));
    EXPECT_EQ(teacher.focusedName(), "stepRow2") << "the keys wait on the step's row, not on Edit";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));

    ASSERT_TRUE(tabTo("editPoll"));
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(game.activeDeck());
    EXPECT_FALSE(game.stepDeckConfirmed());
    // Edit reopens the editor with the confirmed texts and puts the focus in its question box.
    EXPECT_EQ(teacher.focusedName(), "pollQuestion") << "Edit opens the editor at its question";
    EXPECT_EQ(text("pollQuestion"), "Lunch?");

    // The box shows its ring while it has the keys, and Ctrl+Tab and Ctrl+Shift+Tab leave it as Tab and Shift+Tab do.
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-in-the-poll-question"));
    // Each probe leaves the box by one key combination; the text must survive every one of them.
    EXPECT_EQ(teacher.exitsFrom(item("pollQuestion")),
              QStringList({"pollOption0", "pollOption0", "stepRow6", "stepRow6"}));
    EXPECT_EQ(text("pollQuestion"), "Lunch?");
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(item("pollQuestion")));
}

// Confirming hides the poll's fields, by a click or by Return in one of them: the keys leave the field with it, so
// what is typed next changes neither the confirmed poll nor the summary that shows it.
TEST_F(WizardViewTest, KeysTypedAfterConfirmingAPollGoNowhereHidden)
{
    game.setSelectedGameType(GameType::survey);
    ASSERT_NE(load(), nullptr);
    showStep(SetupStep::deck);
    typeInto(QStringLiteral("pollQuestion"), QStringLiteral("Lunch?"));
    typeInto(QStringLiteral("pollOption0"), QStringLiteral("Pizza"));
    typeInto(QStringLiteral("pollOption1"), QStringLiteral("Tacos"));

    // The second round starts from the editor that the first round's Edit reopened, with the same
    // texts.
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "Return in an option" : "a click on Confirm Poll");
        // In the click round, the focus sits in the question box before Confirm Poll is clicked;
        // in the Return round, it sits in option 1.
        click(byReturn ? QStringLiteral("pollOption1") : QStringLiteral("pollQuestion"));
        if (byReturn) {
            key(Qt::Key_Return);
        } else {
            click(QStringLiteral("confirmPoll"));
        }
        ASSERT_TRUE(visible("pollSummary"));
        // The confirmed poll is copied so the keys typed after it can be compared against it.
        const Deck confirmed = *game.activeDeck();
        key(Qt::Key_Backspace);
        teacher.type(QStringLiteral("Q"));
        EXPECT_EQ(*game.activeDeck(), confirmed);
        EXPECT_EQ(text("pollSummaryQuestion"), "Lunch?");
        EXPECT_EQ(text("pollOptionCount"), "2 options");

        // Editing reopens the fields with the confirmed texts, untouched by the Backspace and "Q".
        click(QStringLiteral("editPoll"));
        EXPECT_EQ(text("pollQuestion"), "Lunch?");
        EXPECT_EQ(text("pollOption1"), "Tacos");
    }
}

TEST_F(WizardViewTest, WheelEntriesAddedAndRemovedByKeys)
{
    game.setSelectedGameType(GameType::spinTheWheel);
    game.setStepGameTypeConfirmed(true);
    game.setSpinEntries({QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")});
    ASSERT_NE(load(), nullptr);
    ASSERT_TRUE(tabTo("stepRow2"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(visible("wheelEntriesPage"));

    ASSERT_TRUE(tabTo("pasteList"));
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(tabTo("spinPasteText"));
    teacher.type(QStringLiteral("Dee"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    // Leaving the paste box keeps its text; after each probe the keys are Tabbed back into it.
    EXPECT_EQ(teacher.exitsFrom(item("spinPasteText")), QStringList({"addList", "addList", "clearAll", "clearAll"}));
    EXPECT_EQ(text("spinPasteText"), "Dee");
    ASSERT_TRUE(tabTo("spinPasteText"));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), "addList") << "Tab leaves the pasted list";
    // "Dee" is added to the three preset names and the panel closes, handing the focus back to the
    // button that opened it.
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Bo", "Cy", "Dee"}));
    EXPECT_EQ(teacher.focusedName(), "pasteList") << "the closed panel hands the focus back";

    // An entry removed by Return on the remove button the teacher tabbed to hands the keys on to the remove button of
    // the entry now in its place, with its ring, and they stay the teacher's: a second Return removes that entry too,
    // and neither leaves the page.
    ASSERT_TRUE(tabTo("removeEntry1"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-remove-entry-focus"));
    // Traced: Return removes Bo, and Cy moves into index 1; a second Return removes Cy, leaving
    // Ann and Dee, with Dee's button now at index 1.
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Cy", "Dee"}));
    EXPECT_TRUE(waitUntil([this] { return teacher.focusedName() == QStringLiteral("removeEntry1"); }))
        << "the keys move on to Cy's button, not " << teacher.focusedName().toStdString();
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("keys-entry-removed"));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Dee"})) << "a second Return removes the next entry";
    EXPECT_TRUE(visible("wheelEntriesPage")) << "nor does it leave the page";
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_TRUE(waitUntil([this] { return teacher.focusedName() == QStringLiteral("removeEntry1"); }))
        << "removing the last entry moves back to the new last one";
    // Shift+Tab goes from Dee's button back to Ann's at index 0.
    teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(teacher.focusedName(), "removeEntry0");
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.spinEntries(), (QStringList{"Dee"}));
    ASSERT_TRUE(tabTo("removeEntry0"));
    teacher.press(Qt::Key_Space);
    EXPECT_TRUE(game.spinEntries().isEmpty());
    // With the list empty there is no remove button left, so the focus goes to the entry field
    // rather than leaving the page.
    EXPECT_EQ(teacher.focusedName(), "newSpinEntry") << "with no entries left the entry field takes the focus";
    teacher.type(QStringLiteral("Eve"));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), QStringList{"Eve"});
    EXPECT_EQ(game.state(), GameState::setup);
}

// Names typed one after another into "Add entry…", each ended by Return, all reach the wheel whatever the list held
// before, and the keys stay in the field for the next. After the first entry of a list, they used to leave it for the
// new row, and what was typed next went nowhere.
TEST_F(WizardViewTest, NamesTypedWithReturnAllReachTheWheel)
{
    // Each case is loaded again on its own list; `setSpinEntries` replaces what the previous case
    // left behind.
    const struct
    {
        const char* name;
        QStringList before;
        // The entry removed by keys before typing, or -1.
        int removed;
    } cases[] = {
        {"an empty list", {}, -1},
        {"a list with rows", {"Zed", "Yan"}, -1},
        {"after a deletion", {"Zed", "Yan"}, 0},
        {"after the last deletion", {"Zed"}, 0},
    };
    game.setSelectedGameType(GameType::spinTheWheel);
    game.setStepGameTypeConfirmed(true);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        game.setSpinEntries(test.before);
        ASSERT_NE(load(), nullptr);
        ASSERT_TRUE(tabTo("stepRow2"));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(visible("wheelEntriesPage"));
        QStringList expected = test.before;
        // Traced for "after a deletion": Zed and Yan, with index 0 removed, leave Yan, so the
        // names typed next should give Yan, Ann, Ben and Cat.
        if (test.removed >= 0) {
            ASSERT_TRUE(tabTo(qPrintable(QStringLiteral("removeEntry%1").arg(test.removed))));
            teacher.press(Qt::Key_Return);
            expected.removeAt(test.removed);
            ASSERT_EQ(game.spinEntries(), expected);
        }
        // Shift+Tab reaches the entry field from where the remove step or the page left the focus.
        ASSERT_TRUE(tabTo("newSpinEntry", true));
        for (const QString& name : {QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cat")}) {
            teacher.type(name);
            teacher.press(Qt::Key_Return);
            expected.append(name);
            EXPECT_EQ(game.spinEntries(), expected);
            EXPECT_EQ(teacher.focusedName(), "newSpinEntry") << "after " << name.toStdString();
            // After each Return the field is empty and keeps the focus for the next name.
            EXPECT_EQ(text("newSpinEntry"), "");
        }
        EXPECT_EQ(game.state(), GameState::setup);
    }
    harness.screenshot(QStringLiteral("keys-three-names-typed"));
}

// "Add" and "Clear All" pressed by keys: the button disables or hides under the keys, which go on to "Add entry…"
// for the next name instead of dropping out of the page.
TEST_F(WizardViewTest, AddAndClearAllByKeysLeaveTheKeysInTheEntryField)
{
    game.setSelectedGameType(GameType::spinTheWheel);
    game.setStepGameTypeConfirmed(true);
    ASSERT_NE(load(), nullptr);
    ASSERT_TRUE(tabTo("stepRow2"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(tabTo("newSpinEntry"));
    for (const QString& name : {QStringLiteral("Ann"), QStringLiteral("Ben")}) {
        teacher.type(name);
        // Tab from the typed field reaches "Add", which the typed text keeps enabled.
        teacher.press(Qt::Key_Tab);
        ASSERT_EQ(teacher.focusedName(), "addSpinEntry");
        teacher.press(Qt::Key_Return);
        // After "Add" the field is empty and the button disables, so the focus must move back into
        // the field.
        EXPECT_EQ(teacher.focusedName(), "newSpinEntry") << "after " << name.toStdString();
    }
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Ben"}));

    ASSERT_TRUE(tabTo("clearAll"));
    teacher.press(Qt::Key_Space);
    EXPECT_TRUE(game.spinEntries().isEmpty());
    // The hidden "Clear All" hands the focus to the entry field, so typing goes on without a
    // click.
    EXPECT_EQ(teacher.focusedName(), "newSpinEntry");
    teacher.type(QStringLiteral("Cat"));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), QStringList{"Cat"});
}

// What the teacher has set up, as the engine and the preferences hold it.
struct TeacherSetup
{
    GameState state = GameState::idle;
    std::optional<GameType> type;
    // Ordered as game type, deck, teams; value-initialized to all false.
    std::array<bool, 3> confirmed{};
    // The chosen deck's or board's name; empty when none is chosen.
    QString content;
    QStringList entries;
    TeamMode mode = TeamMode::individual;
    qsizetype teams = 0;
    // The scoring and timing rules and the display preferences, in one line.
    QString rules;

    // Rendered as text lines so a mismatch shows which part of the setup changed.
    QStringList lines() const
    {
        return {QStringLiteral("state %1").arg(static_cast<int>(state)),
                QStringLiteral("type %1").arg(type ? toRaw(*type) : QStringLiteral("none")),
                QStringLiteral("confirmed %1 %2 %3").arg(confirmed[0]).arg(confirmed[1]).arg(confirmed[2]),
                QStringLiteral("content %1").arg(content),
                QStringLiteral("entries %1").arg(entries.join(QLatin1Char(','))),
                QStringLiteral("teams %1 × %2").arg(static_cast<int>(mode)).arg(teams),
                QStringLiteral("rules %1").arg(rules)};
    }
    // What of `before` this takes back: a confirmation, a chosen type, deck or board, an entry, the way of grouping,
    // a rule or a preference. Whatever was added to it is no withdrawal.
    QStringList withdrawnFrom(const TeacherSetup& before) const
    {
        QStringList withdrawn;
        const char* steps[] = {"game type", "deck", "teams"};
        for (int i = 0; i < 3; ++i) {
            if (before.confirmed.at(i) && !confirmed.at(i)) {
                withdrawn.append(QStringLiteral("the %1 confirmation").arg(QLatin1String(steps[i])));
            }
        }
        // A type counts as withdrawn only if one was set before; choosing the first type is an
        // addition.
        if (before.type && type != before.type) {
            withdrawn.append(QStringLiteral("the game type"));
        }
        // Content counts as withdrawn only if some was chosen before; going from no content to a
        // deck does not count.
        if (!before.content.isEmpty() && content != before.content) {
            withdrawn.append(QStringLiteral("the content"));
        }
        // Only a shorter list counts, so adding entries passes; the team count and the game state
        // are not compared here.
        if (entries.size() < before.entries.size()) {
            withdrawn.append(QStringLiteral("wheel entries"));
        }
        if (mode != before.mode) {
            withdrawn.append(QStringLiteral("the way of grouping"));
        }
        // Any change to the rules line counts, raising a value as well as lowering it.
        if (rules != before.rules) {
            withdrawn.append(QStringLiteral("a rule or preference: ") + rules);
        }
        return withdrawn;
    }
};

// The keys on a wizard page the app put them on (the page opened, or the control that had them went away), or that the
// teacher moved there.
enum class Keys
{
    // The order matters: `returnCaseName` indexes its names array with these values.
    returnWherePlaced,
    spaceWherePlaced,
    returnAfterTab,
};

// Declared ahead so `Step` can take the fixture by reference before its class is defined.
class DefaultActionReturn;
using Step = std::function<void(DefaultActionReturn&)>;

// Rows set only what they need: unset `Step`s stay empty and are skipped, and `backwards` defaults
// to false.
struct ReturnCase
{
    const char* name;
    // The setup before the wizard opens.
    Step prepare;
    // From the wizard as it opens to the screen under test, as a teacher gets there; then the app places the keys.
    Step open;
    // What Return with the keys where the app put them runs; none: nothing happens, also by a second Return or Enter.
    Step defaultAction;
    // The control the teacher then moves the keys to by Tab (Shift+Tab when `backwards`), and what Return on it does.
    const char* control;
    bool backwards;
    Step pressed;
};

// Lets gtest print a parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const ReturnCase& row, std::ostream* out)
{
    *out << row.name;
}

// The using declarations make the protected helpers public, so the free lambdas in `returnCases`
// can call them through `t`.
class DefaultActionReturn : public WizardViewTest, public ::testing::WithParamInterface<std::tuple<ReturnCase, Keys>>
{
public:
    using WizardViewTest::boardOf;
    using WizardViewTest::click;
    using WizardViewTest::deckOf;
    using WizardViewTest::game;
    using WizardViewTest::item;
    using WizardViewTest::key;
    using WizardViewTest::preferences;
    using WizardViewTest::saveDeck;
    using WizardViewTest::settle;
    using WizardViewTest::showStep;
    using WizardViewTest::tabTo;
    using WizardViewTest::teacher;
    using WizardViewTest::text;
    using WizardViewTest::typeInto;
    using WizardViewTest::visible;

    // A Regular Quiz on a deck of four, with its three required steps confirmed.
    void completeQuiz()
    {
        game.setSelectedGameType(GameType::regularQuiz);
        game.setActiveDeck(deckOf(4));
        game.setStepGameTypeConfirmed(true);
        game.setStepDeckConfirmed(true);
        game.setStepTeamsConfirmed(true);
    }
    void confirmedType(GameType type)
    {
        game.setSelectedGameType(type);
        game.setStepGameTypeConfirmed(true);
    }
    // The laptop's screen and a projector.
    void twoScreens()
    {
        // Two offscreen screens of different sizes give the display page a choice of screens; a
        // fatal failure here only returns from this helper.
        screens.emplace();
        ASSERT_TRUE(screens->available());
        screens->set({{QStringLiteral("eDP-1"), QRect(0, 0, 1280, 800)},
                      {QStringLiteral("HDMI-1"), QRect(1280, 0, 1920, 1080)}});
    }
    // A snapshot of everything a key press might change, from the engine and the display
    // preferences.
    TeacherSetup setUpNow() const
    {
        TeacherSetup now;
        now.state = game.state();
        now.type = game.selectedGameType();
        now.confirmed = {game.stepGameTypeConfirmed(), game.stepDeckConfirmed(), game.stepTeamsConfirmed()};
        // A deck's name is taken first, then a board's; with neither, the field is empty.
        now.content = game.activeDeck()            ? game.activeDeck()->name
                      : game.activeJeopardyBoard() ? game.activeJeopardyBoard()->name
                                                   : QString();
        now.entries = game.spinEntries();
        now.mode = game.teamMode();
        now.teams = game.teams().size();
        const ScoringRules& scoring = game.scoringRules();
        const TimingRules& timing = game.timingRules();
        now.rules = QStringLiteral("speed %1, points %2, penalty %3, lock-out %4; limit %5, auto %6, pause %7, random "
                                   "%8; theme %9, font %10, screen %11, sound %12")
                        .arg(scoring.speedBonusEnabled)
                        .arg(scoring.defaultPoints)
                        .arg(scoring.wrongAnswerPenalty)
                        .arg(scoring.lockOutWrongBuzzers)
                        .arg(timing.secondsPerQuestion.value_or(0))
                        .arg(timing.autoAdvance)
                        .arg(timing.reviewPauseDuration)
                        .arg(timing.randomizeOrder)
                        .arg(rawValue(preferences->theme()), rawValue(preferences->fontSize()))
                        .arg(preferences->preferredDisplayIndex())
                        .arg(preferences->soundEnabled());
        return now;
    }

    // Created only by rows that call `twoScreens`; otherwise it stays empty.
    std::optional<OffscreenScreens> screens;
};

// Rows without `defaultAction` expect Return, a second Return and Enter to change nothing where
// the app placed the keys.
const ReturnCase returnCases[] = {
    {
        .name = "GameTypeWithNothingChosen",
        .control = "gameTypeCard1",
        .pressed = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.selectedGameType(), GameType::jeopardy); },
    },
    {
        .name = "GameTypeChosen",
        .prepare = [](DefaultActionReturn& t) { t.game.setSelectedGameType(GameType::teamQuiz); },
        .defaultAction = [](DefaultActionReturn& t) { EXPECT_TRUE(t.game.stepGameTypeConfirmed()); },
        .control = "gameTypeCard0",
        .pressed =
            [](DefaultActionReturn& t) {
                // Return on a card only chooses it: the type moves from Team Quiz to Regular Quiz
                // but stays unconfirmed.
                EXPECT_EQ(t.game.selectedGameType(), GameType::regularQuiz);
                EXPECT_FALSE(t.game.stepGameTypeConfirmed());
            },
    },
    {
        .name = "GameTypeConfirmed",
        .prepare = [](DefaultActionReturn& t) { t.confirmedType(GameType::regularQuiz); },
        .control = "gameTypeChange",
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.stepGameTypeConfirmed()); },
    },
    {
        .name = "GameTypeConfirmedByKeys",
        .prepare = [](DefaultActionReturn& t) { t.game.setSelectedGameType(GameType::regularQuiz); },
        .open =
            [](DefaultActionReturn& t) {
                // Confirmed by keys, so the app places the focus after the confirm rather than at
                // the page's opening.
                ASSERT_TRUE(t.tabTo("confirmSelection"));
                t.teacher.press(Qt::Key_Space);
                ASSERT_TRUE(t.game.stepGameTypeConfirmed());
            },
        .control = "gameTypeChange",
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.stepGameTypeConfirmed()); },
    },
    {
        .name = "GameTypeWithTheSetupComplete",
        .prepare = [](DefaultActionReturn& t) { t.completeQuiz(); },
        .defaultAction = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.state(), GameState::lobby); },
        .control = "gameTypeChange",
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.stepGameTypeConfirmed()); },
    },
    {
        // A deck chosen, then the Teams row clicked and the Question Deck row again.
        .name = "DeckChosenThenTeamsAndBackToTheDeck",
        .prepare =
            [](DefaultActionReturn& t) {
                t.confirmedType(GameType::regularQuiz);
                // Saved so the library shows a "Cells" card to click on the deck page.
                t.saveDeck(DefaultActionReturn::deckOf(4));
            },
        .open =
            [](DefaultActionReturn& t) {
                t.showStep(SetupStep::deck);
                t.click(QStringLiteral("library.deckCard.Cells"));
                ASSERT_TRUE(t.game.stepDeckConfirmed());
                // Leaving for Teams and returning rebuilds the deck page, which is the state under
                // test.
                t.showStep(SetupStep::teams);
                t.showStep(SetupStep::deck);
            },
        .control = "deckChange",
        .backwards = true,
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.activeDeck()); },
    },
    {
        .name = "DeckChosenWithTheSetupComplete",
        .prepare = [](DefaultActionReturn& t) { t.completeQuiz(); },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::deck); },
        .defaultAction = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.state(), GameState::lobby); },
        .control = "deckChange",
        .backwards = true,
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.activeDeck()); },
    },
    {
        .name = "BoardChosen",
        .prepare =
            [](DefaultActionReturn& t) {
                t.confirmedType(GameType::jeopardy);
                // The board is set on the engine directly, so nothing is saved to the library.
                t.game.setActiveJeopardyBoard(DefaultActionReturn::boardOf(2, 3));
                t.game.setStepDeckConfirmed(true);
            },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::deck); },
        .control = "boardChange",
        .backwards = true,
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.activeJeopardyBoard()); },
    },
    {
        // The keys open in "Add entry…", whose own Return adds the typed entry: with none typed, nothing.
        .name = "WheelEntries",
        .prepare =
            [](DefaultActionReturn& t) {
                t.confirmedType(GameType::spinTheWheel);
                // Two entries, so removing the first by Return leaves only Bo.
                t.game.setSpinEntries({QStringLiteral("Ann"), QStringLiteral("Bo")});
            },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::deck); },
        .control = "removeEntry0",
        .pressed = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.spinEntries(), QStringList{QStringLiteral("Bo")}); },
    },
    {
        .name = "PollConfirmedFromAField",
        .prepare = [](DefaultActionReturn& t) { t.confirmedType(GameType::survey); },
        .open =
            [](DefaultActionReturn& t) {
                t.showStep(SetupStep::deck);
                t.typeInto(QStringLiteral("pollQuestion"), QStringLiteral("Lunch?"));
                t.typeInto(QStringLiteral("pollOption0"), QStringLiteral("Pizza"));
                t.typeInto(QStringLiteral("pollOption1"), QStringLiteral("Tacos"));
                // Return in option 1 confirms the poll, which hides the fields the keys were in.
                t.key(Qt::Key_Return);
                ASSERT_TRUE(t.game.stepDeckConfirmed());
            },
        .control = "editPoll",
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.activeDeck()); },
    },
    {
        .name = "TeamsUnconfirmed",
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::teams); },
        .defaultAction = [](DefaultActionReturn& t) { EXPECT_TRUE(t.game.stepTeamsConfirmed()); },
        .control = "modeRow.1",
        .pressed = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.teamMode(), TeamMode::presetTeams); },
    },
    {
        .name = "TeamsConfirmed",
        .prepare =
            [](DefaultActionReturn& t) {
                t.confirmedType(GameType::regularQuiz);
                // Switching the mode on a confirmed teams step also drops the confirmation.
                t.game.setStepTeamsConfirmed(true);
            },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::teams); },
        .control = "modeRow.1",
        .pressed =
            [](DefaultActionReturn& t) {
                EXPECT_EQ(t.game.teamMode(), TeamMode::presetTeams);
                EXPECT_FALSE(t.game.stepTeamsConfirmed());
            },
    },
    {
        .name = "TeamsConfirmedByKeys",
        .open =
            [](DefaultActionReturn& t) {
                t.showStep(SetupStep::teams);
                ASSERT_TRUE(t.tabTo("confirmTeams"));
                t.teacher.press(Qt::Key_Space);
                ASSERT_TRUE(t.game.stepTeamsConfirmed());
            },
        .control = "changeTeams",
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.stepTeamsConfirmed()); },
    },
    {
        .name = "TeamsWithTheSetupComplete",
        .prepare = [](DefaultActionReturn& t) { t.completeQuiz(); },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::teams); },
        .defaultAction = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.state(), GameState::lobby); },
        .control = "changeTeams",
        .pressed = [](DefaultActionReturn& t) { EXPECT_FALSE(t.game.stepTeamsConfirmed()); },
    },
    {
        .name = "Scoring",
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::scoring); },
        .control = "stepUp",
        .pressed =
            [](DefaultActionReturn& t) {
                // One Return on the up button raises the default points by 10.
                EXPECT_EQ(t.game.scoringRules().defaultPoints, ScoringRules{}.defaultPoints + 10);
            },
    },
    {
        .name = "ScoringWithTheSetupComplete",
        .prepare = [](DefaultActionReturn& t) { t.completeQuiz(); },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::scoring); },
        .defaultAction = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.state(), GameState::lobby); },
        .control = "stepUp",
        .pressed =
            [](DefaultActionReturn& t) {
                EXPECT_EQ(t.game.scoringRules().defaultPoints, ScoringRules{}.defaultPoints + 10);
            },
    },
    {
        .name = "Timing",
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::timing); },
        .control = "timeOption.0",
        .pressed = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.timingRules().secondsPerQuestion, 10); },
    },
    {
        .name = "Display",
        .prepare =
            [](DefaultActionReturn& t) {
                t.twoScreens();
                // Set away from the first theme and to the second screen, so the expected change
                // by keys can be seen.
                t.preferences->setTheme(AppTheme::light);
                t.preferences->setPreferredDisplayIndex(1);
            },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::display); },
        .control = "themePicker.0",
        .pressed = [](DefaultActionReturn& t) { EXPECT_EQ(t.preferences->theme(), AppTheme::dark); },
    },
    {
        .name = "DisplayWithTheSetupComplete",
        .prepare =
            [](DefaultActionReturn& t) {
                t.twoScreens();
                // Two screens give a second screen button to press by Tab and Return.
                t.completeQuiz();
            },
        .open = [](DefaultActionReturn& t) { t.showStep(SetupStep::display); },
        .defaultAction = [](DefaultActionReturn& t) { EXPECT_EQ(t.game.state(), GameState::lobby); },
        .control = "screenPicker.1",
        .pressed = [](DefaultActionReturn& t) { EXPECT_EQ(t.preferences->preferredDisplayIndex(), 1); },
    },
};

// Every wizard page, opened as a teacher gets there: Return with the keys where the app put them runs the page's
// default button or "Start Game →", or nothing while that is disabled, and Space presses the control the keys are on
// but never one that takes back what the teacher set. Moved by Tab to a control, the keys press it by Return.
TEST_P(DefaultActionReturn, RunsTheDefaultActionOrPressesTheControlTheTeacherChose)
{
    // Each parameter pairs one row with one of the three ways of pressing keys.
    const auto& [row, keys] = GetParam();
    if (row.prepare) {
        row.prepare(*this);
    }
    // Runs work the prepare step scheduled, so the wizard loads from a settled engine.
    settle();
    ASSERT_NE(load(), nullptr);
    if (row.open) {
        row.open(*this);
    }
    // An ASSERT inside a `Step` only returns from that lambda, so fatal failures in prepare or
    // open are checked here.
    ASSERT_FALSE(HasFatalFailure());
    const TeacherSetup before = setUpNow();
    // Read before any key, so failure messages name where the app placed the focus.
    const QString placed = teacher.focusedName();
    switch (keys) {
    case Keys::returnWherePlaced:
        harness.screenshot(QStringLiteral("keys-placed-") + QLatin1String(row.name));
        key(Qt::Key_Return);
        if (row.defaultAction) {
            row.defaultAction(*this);
        } else {
            // With no default action, a repeat and Enter must be as inert as the first Return.
            key(Qt::Key_Return);
            key(Qt::Key_Enter);
            EXPECT_EQ(setUpNow().lines(), before.lines())
                << "Return and Enter with the keys on " << placed.toStdString();
        }
        break;
    case Keys::spaceWherePlaced:
        key(Qt::Key_Space);
        EXPECT_EQ(setUpNow().withdrawnFrom(before), QStringList()) << "Space with the keys on " << placed.toStdString();
        // `withdrawnFrom` ignores the game state, so Space starting or leaving setup is checked
        // here.
        EXPECT_EQ(game.state(), before.state);
        break;
    case Keys::returnAfterTab:
        // A case whose Tab never reaches its control stops here, with `tabTo` reporting where the
        // focus went instead.
        ASSERT_TRUE(tabTo(row.control, row.backwards));
        teacher.press(Qt::Key_Return);
        row.pressed(*this);
        break;
    }
}

std::string returnCaseName(const ::testing::TestParamInfo<DefaultActionReturn::ParamType>& info)
{
    const char* ways[] = {"ReturnWherePlaced", "SpaceWherePlaced", "ReturnAfterTab"};
    // Gives names such as "Timing_ReturnAfterTab"; the array must follow the order of `Keys`.
    return std::string(std::get<0>(info.param).name) + "_" + ways[static_cast<int>(std::get<1>(info.param))];
}

// Every row runs in all three ways: 19 rows give 57 tests.
INSTANTIATE_TEST_SUITE_P(WizardPages, DefaultActionReturn,
                         ::testing::Combine(::testing::ValuesIn(returnCases),
                                            ::testing::Values(Keys::returnWherePlaced, Keys::spaceWherePlaced,
                                                              Keys::returnAfterTab)),
                         returnCaseName);

} // namespace
} // namespace tallyhoop::test
