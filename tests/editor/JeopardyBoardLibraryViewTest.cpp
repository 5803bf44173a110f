/*
 * Loads the JeopardyBoardLibraryView screen in an offscreen harness over the fixture's library and
 * game, takes the model the screen created, and checks what shows. That covers empty states, cards
 * and their markers, menus, sheets, alerts, drops, open panels, and above all where keyboard focus
 * lands and whether its ring shows. Tests mix direct calls on the model with clicks and
 * KeyboardSteps key presses, and wait on popups or model state before they assert. Most of them
 * also write a screenshot. loadView must run before model is used; tests that loop over cases call
 * it again for each case and so get a fresh screen and model.
 */
#include "KeyboardSteps.h"
#include "LibraryViewFixture.h"
#include "OpenPanelSteps.h"
#include "ScriptedSavePanel.h"
#include "SelectionLook.h"

#include "editor/BoardEditorModel.h"
#include "editor/BoardEditorSheetWrapper.h"
#include "editor/JeopardyBoardLibraryModel.h"

#include "model/StrictJson.h"
#include "ui/DialogFolders.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tallyhoop::test {
namespace {

// The board library screen on an offscreen window over a real library: its states, menus, sheets and alerts as a
// teacher sees them, each written as a screenshot.
class JeopardyBoardLibraryViewTest : public LibraryViewFixture
{
protected:
    QQuickItem* loadView()
    {
        // The screen is loaded at 1000×660 with the services passed in as a property. That width
        // is what the grid tests' four columns rely on.
        QQuickItem* root =
            harness.load(QStringLiteral("Tallyhoop.Editor"), QStringLiteral("JeopardyBoardLibraryView"),
                         {{QStringLiteral("services"), QVariant::fromValue(services.get())}}, QSize(1000, 660));
        // model is replaced on every load, so after a second loadView it points at the new
        // screen's model.
        model = qobject_cast<JeopardyBoardLibraryModel*>(harness.findObject(QStringLiteral("boardLibraryModel")));
        EXPECT_NE(model, nullptr);
        return root;
    }
    // The item named `name` inside the card of the board named `board`.
    QQuickItem* inCard(const QString& board, const QString& name)
    {
        // Cards are named boards.boardCard. followed by the board's name as typed, markup
        // included. The result is null when either the card or the child is missing.
        QQuickItem* card = harness.find(QStringLiteral("boards.boardCard.") + board);
        return card ? card->findChild<QQuickItem*>(name) : nullptr;
    }
    // By keys: Tab to the ⋯ of `board`'s card, Return for its menu (which opens on its first entry), `downs` Downs to
    // the entry named `entry` and Return on it.
    void pickFromCardMenu(KeyboardSteps& teacher, const QString& board, int downs, const QString& entry)
    {
        QQuickItem* actions = inCard(board, QStringLiteral("boardCardActions"));
        ASSERT_NE(actions, nullptr);
        QQuickItem* focused = nullptr;
        // Each Tab moves focus one stop. The bound of 40 makes a missing stop fail the assert
        // below instead of looping forever.
        for (int stop = 0; stop < 40 && focused != actions; ++stop) {
            teacher.press(Qt::Key_Tab);
            focused = teacher.focused();
        }
        ASSERT_EQ(focused, actions);
        teacher.press(Qt::Key_Return);
        QObject* menu = actions->findChild<QObject*>(QStringLiteral("boardCardMenu"));
        // The menu opens after the key press is handled, so the test waits for opened.
        ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
        for (int down = 0; down < downs; ++down) {
            teacher.press(Qt::Key_Down);
        }
        // downs counts from the first entry: 0 reaches Edit and 1 reaches Preview in the tests
        // that call this.
        ASSERT_EQ(teacher.focusedName(), entry);
        teacher.press(Qt::Key_Return);
    }
    // Boards with long names, markup in names, blank clues, a Daily Double and a final round.
    void addLibraryBoards()
    {
        // Six categories of five clues. The markup in a category name checks that card texts are
        // shown plain.
        JeopardyBoard marked = boardOf(QStringLiteral("World Rivers"), 6, 5);
        marked.categories[0].name = QStringLiteral("Africa <b>and</b> Asia");
        marked.categories[1].clues[2].isDailyDouble = true;
        marked.finalRound = JeopardyFinalRound{};
        marked.finalRound->category = QStringLiteral("Deltas");
        marked.finalRound->clue = QStringLiteral("The largest delta");
        marked.finalRound->answer = QStringLiteral("Ganges");
        // The first three clues of the last category are cleared, so this card shows the blanks
        // marker.
        for (int row = 0; row < 3; ++row) {
            marked.categories[5].clues[row].text.clear();
            marked.categories[5].clues[row].answer.clear();
        }
        saveBoard(marked);
        saveBoard(boardOf(QStringLiteral("Fractions"), 3, 3));
        // A long name, to see how a card lays out a name that doesn't fit.
        saveBoard(
            boardOf(QStringLiteral("The Water Cycle: Evaporation, Condensation, Precipitation and Collection"), 4, 5));
        // No categories, so the card shows no category line, no star and no crown.
        saveBoard(JeopardyBoard::make(QStringLiteral("Bare <i>board</i>"), {}));
    }

    JeopardyBoardLibraryModel* model = nullptr;
};

TEST_F(JeopardyBoardLibraryViewTest, EmptyStatesAndNewBoard)
{
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.empty")); }));
    EXPECT_EQ(text(QStringLiteral("boards.emptyTitle")), QStringLiteral("No Jeopardy Boards Yet"));
    EXPECT_TRUE(shows(QStringLiteral("boards.createNewBoard")));
    EXPECT_TRUE(shows(QStringLiteral("boards.emptyContentLibrary")));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("boards-no-boards-yet"));

    // A search that matches nothing switches the title and hides Create New Board.
    model->setSearchText(QStringLiteral("volcano"));
    harness.settle();
    EXPECT_EQ(text(QStringLiteral("boards.emptyTitle")), QStringLiteral("No Results"));
    EXPECT_FALSE(shows(QStringLiteral("boards.createNewBoard")));
    harness.screenshot(QStringLiteral("boards-no-results"));
    model->setSearchText(QString());
    harness.settle();

    harness.click(harness.find(QStringLiteral("boards.createNewBoard")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.editorSheet")); }));
    EXPECT_EQ(model->sheetKind(), QStringLiteral("editor"));
    // While the editor is open, the window's minimum width is raised to at least 1110.
    EXPECT_GE(harness.window()->minimumWidth(), 1110) << "the window may not shrink below the editor";
    model->editor()->editor()->done();
    ASSERT_TRUE(waitFor([&] { return model->activeSheet().isEmpty(); }));
    EXPECT_LT(harness.window()->minimumWidth(), 1110) << "and may again once it closed";
}

TEST_F(JeopardyBoardLibraryViewTest, GridCardsOutlineMenusAndDropOverlay)
{
    addLibraryBoards();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.boardCard.Fractions")); }));
    // Found by name, since the library's order isn't the order the boards were saved in.
    const JeopardyBoard rivers = *std::find_if(library->jeopardyBoards().begin(), library->jeopardyBoards().end(),
                                               [](const JeopardyBoard& b) { return b.name == "World Rivers"; });
    // The game's board is set after the screen loads, so the outline is shown following a change
    // and not only the first state.
    game.setActiveJeopardyBoard(rivers);
    harness.settle();
    EXPECT_TRUE(inCard(QStringLiteral("World Rivers"), QStringLiteral("boardCardOutline"))->isVisible());
    EXPECT_FALSE(inCard(QStringLiteral("Fractions"), QStringLiteral("boardCardOutline"))->isVisible());
    EXPECT_TRUE(inCard(QStringLiteral("World Rivers"), QStringLiteral("boardCardBlanks"))->isVisible());
    EXPECT_TRUE(inCard(QStringLiteral("World Rivers"), QStringLiteral("boardCardStar"))->isVisible());
    EXPECT_TRUE(inCard(QStringLiteral("World Rivers"), QStringLiteral("boardCardCrown"))->isVisible());
    EXPECT_FALSE(inCard(QStringLiteral("Bare <i>board</i>"), QStringLiteral("boardCardCrown"))->isVisible());
    EXPECT_FALSE(inCard(QStringLiteral("Bare <i>board</i>"), QStringLiteral("boardCardStar"))->isVisible());
    EXPECT_FALSE(inCard(QStringLiteral("Fractions"), QStringLiteral("boardCardBlanks"))->isVisible());
    EXPECT_FALSE(inCard(QStringLiteral("Bare <i>board</i>"), QStringLiteral("boardCardCategories"))->isVisible());
    EXPECT_EQ(richTexts(), QStringList());
    // The 972 points inside the margins hold four columns of at least 220: every card on the first row.
    for (int cell = 1; cell < 4; ++cell) {
        // Cells share a row exactly when their y values are equal.
        EXPECT_EQ(harness.find(QStringLiteral("boardCell%1").arg(cell))->y(),
                  harness.find(QStringLiteral("boardCell0"))->y())
            << "card " << cell << " wrapped";
    }
    harness.screenshot(QStringLiteral("boards-grid"));

    // The screen's root emits select(QString) for a chosen board, and the spy counts those
    // signals.
    QSignalSpy selected(harness.root(), SIGNAL(select(QString)));
    harness.click(harness.find(QStringLiteral("boards.boardCard.Fractions")));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(model->activeSheet(), QString()) << "a tap opens no sheet";

    harness.click(harness.find(QStringLiteral("boards.importMenu")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boardImportMenu")); }));
    EXPECT_EQ(text(QStringLiteral("boards.import.csv")), QStringLiteral("Import CSV…"));
    EXPECT_EQ(text(QStringLiteral("boards.import.boardFile")), QStringLiteral("Import Board File…"));
    EXPECT_EQ(text(QStringLiteral("boards.import.template")), QStringLiteral("Download CSV Template"));
    harness.screenshot(QStringLiteral("boards-import-menu"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("boardImportMenu")); }));

    QQuickItem* actions = inCard(QStringLiteral("World Rivers"), QStringLiteral("boardCardActions"));
    ASSERT_NE(actions, nullptr);
    QObject* menu = actions->findChild<QObject*>(QStringLiteral("boardCardMenu"));
    ASSERT_NE(menu, nullptr);
    // Clicking the ⋯ opens the card's menu without selecting the card.
    harness.click(actions);
    ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(selected.count(), 1) << "the actions button never taps the card";
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("boards-card-actions-menu"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !menu->property("opened").toBool(); }));

    // The drop overlay follows the model's flag alone, with no real drag. It is reset so it
    // doesn't cover what comes next.
    model->setDropTargeted(true);
    harness.settle();
    EXPECT_TRUE(shows(QStringLiteral("dropOverlay")));
    harness.screenshot(QStringLiteral("boards-drop-overlay"));
    model->setDropTargeted(false);
}

// The game's board has the accent outline round its card; the focus ring stands off the card beyond a clear band, so
// each reads apart from the other, in the light and the dark palette: both on one card, then each alone.
TEST_F(JeopardyBoardLibraryViewTest, TheGamesBoardOutlineAndTheFocusRingAreToldApart)
{
    saveBoard(boardOf(QStringLiteral("Fractions"), 3, 3));
    saveBoard(boardOf(QStringLiteral("Rivers"), 3, 3));
    // Each theme loads its own screen under a palette that stays in force for the loop body.
    for (const PanelTheme& theme : panelThemes()) {
        SCOPED_TRACE(theme.name);
        const ScopedPalette palette(theme.palette);
        ASSERT_NE(loadView(), nullptr);
        ASSERT_TRUE(waitFor([&] { return model->cards()->rowCount() == 2; }));
        // Row 0's board is made the game's board, so the outline and the focus ring start on the
        // same card.
        const QString gamesId = model->cards()->value(0, "boardId").toString();
        game.setActiveJeopardyBoard(*std::find_if(library->jeopardyBoards().begin(), library->jeopardyBoards().end(),
                                                  [&](const JeopardyBoard& b) { return idText(b.id) == gamesId; }));
        harness.settle();
        KeyboardSteps teacher(harness);
        ASSERT_NE(teacher.tabTo(QStringLiteral("boardCardFace")), nullptr);
        ASSERT_EQ(cardWithKeys(teacher, QStringLiteral("boardCell")), 0);
        // The card face's parent item is the card that draws the outline and the ring.
        QQuickItem* games = teacher.focused()->parentItem();
        QQuickItem* other = harness.find(QStringLiteral("boardCell1"))->property("card").value<QQuickItem*>();
        // In the calls here, the second argument follows the game's board and the third follows
        // the keys.
        expectCardLook(games, true, true);
        expectCardLook(other, false, false);
        harness.screenshot(QStringLiteral("boards-games-board-with-the-keys-") + theme.name);

        // Right moves the keys to the other card, so each look is checked on its own.
        teacher.press(Qt::Key_Right);
        ASSERT_EQ(cardWithKeys(teacher, QStringLiteral("boardCell")), 1);
        expectCardLook(games, true, false);
        expectCardLook(other, false, true);
    }
}

TEST_F(JeopardyBoardLibraryViewTest, AlertsShowTheirTextsPlain)
{
    addLibraryBoards();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.boardCard.Fractions")); }));

    QTemporaryDir folder;
    // A name with markup, which the success alert must show as typed.
    JeopardyBoard quiz = JeopardyBoard::make(QStringLiteral("Quiz <b>1</b>"), {QStringLiteral("Rivers")});
    const QString file = folder.filePath(QStringLiteral("quiz.tallyhoopboard"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(quiz.toJson().serialized(JsonFormat::indented));
    out.close();
    model->importBoardFile(QUrl::fromLocalFile(file));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.importSuccessAlert")); }));
    EXPECT_EQ(text(QStringLiteral("boards.importSuccessText")),
              QStringLiteral("\"Quiz <b>1</b>\" imported — 1 categories, 5 clues."));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("boards-board-imported-alert"));
    harness.click(harness.find(QStringLiteral("boards.importSuccessOk")));
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("boards.importSuccessAlert")); }));

    // Refused for its extension, so the path is never read. dropFiles still returns true, and the
    // refusal comes through the error alert.
    EXPECT_TRUE(model->dropFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/Notes & <b>2<b>.PDF"))}));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.importErrorAlert")); }));
    EXPECT_EQ(text(QStringLiteral("boards.importErrorText")),
              QStringLiteral("Tallyhoop can't read a Jeopardy board from “Notes & <b>2<b>.PDF”. Try a CSV or a "
                             "Tallyhoop board file."));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("boards-import-error-alert"));
    harness.click(harness.find(QStringLiteral("boards.importErrorOk")));
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("boards.importErrorAlert")); }));

    // The library lists newest first, so last() is World Rivers, saved first. deleteCard takes
    // that board's row among the shown boards.
    model->deleteCard(model->shownBoards().indexOf(library->jeopardyBoards().last()));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.deleteAlert")); }));
    EXPECT_EQ(text(QStringLiteral("boards.deleteAlertText")),
              QStringLiteral("\"World Rivers\" will be permanently deleted."));
    harness.screenshot(QStringLiteral("boards-delete-alert"));
    harness.click(harness.find(QStringLiteral("boards.deleteConfirm")));
    ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("boards.boardCard.World Rivers")); }));
}

// Every alert of the board library opens with the keys on one of its buttons, ring showing: "Delete Board?" on
// "Cancel", so a Return as it opens deletes nothing; the others on "OK". "Board Imported" opened with nothing focused.
// Closed by Return, each leaves the keys on a control of the screen (they were on none before): the ⋯ of the card whose
// deletion was cancelled, else the search.
TEST_F(JeopardyBoardLibraryViewTest, EveryAlertOpensWithTheKeysOnAButton)
{
    addLibraryBoards();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.boardCard.Fractions")); }));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("quiz.tallyhoopboard"));
    // A plain board file; its import brings up the success alert.
    ASSERT_TRUE(test::writeFile(file, JeopardyBoard::make(QStringLiteral("Quiz"), {QStringLiteral("Rivers")})
                                          .toJson()
                                          .serialized(JsonFormat::indented)));
    // This panel answers with a path where the template can't be written, so downloadTemplate
    // raises the warning alert.
    ScriptedSavePanel refusing;
    refusing.path = QStringLiteral("/proc/no-such-place/Tallyhoop_jeopardy_template.csv");
    // alert and both focus targets are object names: the control the keys are on when the alert
    // opens, and the one they are on after Return closes it.
    struct Case
    {
        const char* alert;
        std::function<void()> open;
        const char* keysOn;
        const char* keysBackOn;
    };
    const Case cases[] = {
        {"boards.importSuccessAlert", [&] { model->importBoardFile(QUrl::fromLocalFile(file)); },
         "boards.importSuccessOk", "boards.search"},
        {"boards.importErrorAlert", [&] { model->dropFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.docx"))}); },
         "boards.importErrorOk", "boards.search"},
        {"boards.warningAlert",
         [&] {
             // The model is switched to the refusing panel only for this case.
             model->setSavePanel(&refusing);
             model->downloadTemplate();
         },
         "boards.warningOk", "boards.search"},
        {"boards.deleteAlert",
         [&] {
             // ⋯ ▸ Delete by clicks, while the keys are on no control.
             harness.window()->contentItem()->forceActiveFocus();
             QQuickItem* cardActions = inCard(QStringLiteral("Fractions"), QStringLiteral("boardCardActions"));
             ASSERT_NE(cardActions, nullptr);
             QObject* menu = cardActions->findChild<QObject*>(QStringLiteral("boardCardMenu"));
             harness.click(cardActions);
             ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
             harness.click(menu->findChild<QQuickItem*>(QStringLiteral("boardCard.delete")));
         },
         "boards.deleteCancel", "boardCardActions"},
    };
    KeyboardSteps teacher(harness);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.alert);
        const qsizetype boards = library->jeopardyBoards().size();
        // The open lambdas use ASSERT, which only leaves the lambda, so a failure inside one is
        // caught here and stops the loop.
        ASSERT_NO_FATAL_FAILURE(test.open());
        ASSERT_TRUE(waitFor([&] { return popupOpen(QString::fromLatin1(test.alert)); }));
        EXPECT_EQ(teacher.focusedName(), QString::fromLatin1(test.keysOn));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
        harness.screenshot(QStringLiteral("boards-keys-on-") + QString::fromLatin1(test.alert));
        // Return presses the focused button: OK, or Cancel for the delete alert.
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QString::fromLatin1(test.alert)); }));
        settle();
        harness.settle();
        // The delete alert was answered by Cancel, so the count can't drop.
        EXPECT_GE(library->jeopardyBoards().size(), boards) << "nothing deleted";
        EXPECT_EQ(teacher.focusedName(), QString::fromLatin1(test.keysBackOn));
    }
    // refusing goes out of scope at the end of the test, so the model is left with no panel rather
    // than pointing at it.
    model->setSavePanel(nullptr);
}

// A board deleted by keys from its card's ⋯ menu and the alert leaves the keys on the card now last (it was the last),
// on its face with the ring; a second Return deletes nothing more.
TEST_F(JeopardyBoardLibraryViewTest, ABoardDeletedByKeysLeavesTheKeysOnTheCardInItsPlace)
{
    saveBoard(boardOf(QStringLiteral("Lakes"), 3, 2));
    saveBoard(boardOf(QStringLiteral("Rivers"), 3, 2));
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return model->shownBoards().size() == 2; }));
    // Row order is taken from the model, so the test doesn't depend on which name sorts first.
    const QString last = model->shownBoards().constLast().name;
    const QString other = model->shownBoards().constFirst().name;
    KeyboardSteps teacher(harness);
    QQuickItem* actions = inCard(last, QStringLiteral("boardCardActions"));
    ASSERT_NE(actions, nullptr);
    for (int stop = 0; stop < 40 && teacher.focused() != actions; ++stop)
        teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focused(), actions);
    teacher.press(Qt::Key_Return);
    QObject* menu = actions->findChild<QObject*>(QStringLiteral("boardCardMenu"));
    ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
    for (int step = 0; step < 12 && teacher.focusedName() != QStringLiteral("boardCard.delete"); ++step)
        teacher.press(Qt::Key_Down);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("boardCard.delete"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.deleteAlert")); }));
    // The alert opens on Cancel, and one Tab moves to Delete.
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("boards.deleteConfirm"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model->shownBoards().size() == 1; }));
    // The remaining card takes the deleted one's place, and the keys land on its face.
    ASSERT_TRUE(waitFor([&] { return teacher.focusedName() == QStringLiteral("boardCardFace"); }));
    EXPECT_EQ(teacher.focused()->parentItem()->objectName(), QStringLiteral("boards.boardCard.") + other);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    // The keys are now on a card face and no alert is open, so this Return can't confirm another
    // deletion.
    teacher.press(Qt::Key_Return);
    settle();
    harness.settle();
    EXPECT_EQ(library->jeopardyBoards().size(), 1) << "a second Return deletes nothing more";
    EXPECT_FALSE(popupOpen(QStringLiteral("boards.deleteAlert")));

    // The last board deleted by keys: they go to "Create New Board", with its ring (they went to no control of the
    // library, and on to the Control Panel's "Sign In").
    actions = inCard(other, QStringLiteral("boardCardActions"));
    ASSERT_NE(actions, nullptr);
    for (int stop = 0; stop < 40 && teacher.focused() != actions; ++stop)
        teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focused(), actions);
    // Space opens the menu too, as Return did above.
    teacher.press(Qt::Key_Space);
    menu = actions->findChild<QObject*>(QStringLiteral("boardCardMenu"));
    ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
    for (int step = 0; step < 12 && teacher.focusedName() != QStringLiteral("boardCard.delete"); ++step)
        teacher.press(Qt::Key_Down);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("boardCard.delete"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.deleteAlert")); }));
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("boards.deleteConfirm"));
    teacher.press(Qt::Key_Return);
    // The grid is now empty, and the keys move to Create New Board.
    ASSERT_TRUE(waitFor([&] { return model->shownBoards().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return teacher.focusedName() == QStringLiteral("boards.createNewBoard"); }))
        << "the keys are on " << teacher.focusedName().toStdString();
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("boards-last-board-deleted-by-keys"));
}

TEST_F(JeopardyBoardLibraryViewTest, PreviewUsesTheBoardAfterClosing)
{
    saveBoard(boardOf(QStringLiteral("Rivers"), 3, 2));
    ASSERT_NE(loadView(), nullptr);
    QSignalSpy selected(harness.root(), SIGNAL(select(QString)));
    model->previewCard(0);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.previewSheet")); }));
    harness.screenshot(QStringLiteral("boards-preview"));
    // The preview's one action is Use This Board, and clicking it both closes the sheet and
    // selects the board.
    EXPECT_EQ(text(QStringLiteral("boardPreview.action")), QStringLiteral("Use This Board"));
    harness.click(harness.find(QStringLiteral("boardPreview.action")));
    ASSERT_TRUE(waitFor([&] { return model->activeSheet().isEmpty(); }));
    EXPECT_EQ(selected.count(), 1);

    // The toolbar's content-library button opens its own sheet with the key contentLibrary.
    harness.click(harness.find(QStringLiteral("boards.contentLibrary")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.contentLibrarySheet")); }));
    EXPECT_EQ(model->activeSheet(), QStringLiteral("contentLibrary"));
}

// Both import panels of the board library: each starts in the folder last used for imports with nothing chosen, and
// the file the teacher clicked is the one imported, though another file arrives in the folder meanwhile and takes the
// row it had. Reopened, each has nothing chosen again.
TEST_F(JeopardyBoardLibraryViewTest, EachImportPanelImportsTheFileClickedThoughANewOneArrives)
{
    const auto boardFile = [](const QString& name) {
        return JeopardyBoard::make(name, {QStringLiteral("Rivers")}).toJson().serialized(JsonFormat::indented);
    };
    const struct
    {
        const char* menuItem;
        const char* panel;
        QString extension;
        std::function<QByteArray(const QString& name)> contents;
        QString imported; // the start of the alert for c's board
    } panels[] = {
        {"boards.import.csv", "importCSVDialog", QStringLiteral("csv"),
         [](const QString& name) { return "Category,Points,Clue,Answer\nRivers,100," + name.toUtf8() + ",Nile\n"; },
         QStringLiteral("\"c_board\" imported")},
        {"boards.import.boardFile", "importBoardFileDialog", QStringLiteral("tallyhoopboard"), boardFile,
         QStringLiteral("\"Board c_board\" imported")},
    };
    ASSERT_NE(loadView(), nullptr);
    for (const auto& panel : panels) {
        QTemporaryDir folder;
        for (const QString& name : {QStringLiteral("b_board"), QStringLiteral("c_board")}) {
            // For a CSV the name becomes the clue text; for a board file it becomes the board's
            // stored name with Board in front.
            const QString contents = panel.extension == QStringLiteral("csv") ? name : QStringLiteral("Board ") + name;
            ASSERT_TRUE(test::writeFile(folder.filePath(name + u'.' + panel.extension), panel.contents(contents)));
        }
        // A PDF that neither panel's filter lists.
        ASSERT_TRUE(test::writeFile(folder.filePath(QStringLiteral("d_notes.pdf")), "%PDF-"));
        // The remembered import folder is where both panels must start.
        DialogFolders().rememberImport(folder.path());
        // The first opening picks c_board while a_new arrives. The second opening finds a_new
        // listed first with nothing chosen and Open disabled, then leaves with Escape.
        for (int opening = 0; opening < 2; ++opening) {
            harness.click(harness.find(QStringLiteral("boards.importMenu")));
            ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boardImportMenu")); })) << panel.panel;
            harness.click(harness.find(QString::fromLatin1(panel.menuItem)));
            OpenPanelSteps steps(harness.window(), harness.findObject(QString::fromLatin1(panel.panel)));
            ASSERT_TRUE(steps.waitUntilShown()) << panel.panel;
            // Rows are in name order, so a_new comes first once it exists.
            QStringList rows{"b_board." + panel.extension, "c_board." + panel.extension};
            if (opening == 1) {
                rows.prepend("a_new." + panel.extension);
            }
            EXPECT_EQ(steps.rows(), rows) << panel.panel << ": the filter shows its own kind only";
            if (opening == 1) {
                EXPECT_EQ(steps.highlightedRows(), QStringList()) << panel.panel << ": reopened, nothing chosen";
                EXPECT_FALSE(steps.openEnabled()) << panel.panel;
                QTest::keyClick(harness.window(), Qt::Key_Escape);
                ASSERT_TRUE(waitFor([&] { return !steps.isShown(); })) << panel.panel;
                continue;
            }
            // Picks c_board, lets a_new arrive and take c_board's old row, then opens. The import
            // must still be c_board's.
            ASSERT_TRUE(steps.chooseAndOpenWhileAFileArrives(folder.path(), "c_board." + panel.extension,
                                                             "a_new." + panel.extension))
                << panel.panel;
            ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.importSuccessAlert")); })) << panel.panel;
            EXPECT_TRUE(text(QStringLiteral("boards.importSuccessText")).startsWith(panel.imported))
                << panel.panel << ": " << qPrintable(text(QStringLiteral("boards.importSuccessText")));
            harness.click(harness.find(QStringLiteral("boards.importSuccessOk")));
            ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("boards.importSuccessAlert")); }));
        }
    }
}

// The board library's buttons for the built-in content, on its toolbar and in its empty state, open it on the boards.
TEST_F(JeopardyBoardLibraryViewTest, TheContentLibraryOpensOnTheBuiltInBoards)
{
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.emptyContentLibrary")); }));
    // The empty state's button is visible only with no boards. Each pass saves a board, so the
    // second pass clicks the toolbar's button, which shows once a board exists.
    for (const char* button : {"boards.emptyContentLibrary", "boards.contentLibrary"}) {
        SCOPED_TRACE(button);
        harness.click(harness.find(QString::fromLatin1(button)));
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.contentLibrarySheet")); }));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInBoardCell0")); }));
        // The sheet opens on the boards tab, tab1, with the decks' controls hidden.
        EXPECT_EQ(model->contentLibrary()->selectedTab(), ContentLibraryModel::boardsTab);
        EXPECT_TRUE(harness.find(QStringLiteral("contentLibrary.tab1"))->property("checked").toBool());
        EXPECT_FALSE(shows(QStringLiteral("contentLibrary.subject"))) << "the decks' subject menu stays hidden";
        EXPECT_FALSE(shows(QStringLiteral("contentLibrary.deckGrid")));
        harness.screenshot(QStringLiteral("boards-content-library"));

        harness.click(harness.find(QStringLiteral("contentLibrary.done")));
        ASSERT_TRUE(waitFor([&] { return model->activeSheet().isEmpty(); }));
        saveBoard(boardOf(QStringLiteral("Rivers"), 3, 2));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.contentLibrary")); }));
    }
}

// A board card's ⋯ ▸ Edit or ⋯ ▸ Preview by keys: when the sheet goes, the keys come back to that card's ⋯ with its
// ring (they went to the top of the window).
TEST_F(JeopardyBoardLibraryViewTest, TheKeysComeBackToTheCardWhoseMenuOpenedASheet)
{
    addLibraryBoards();
    struct Case
    {
        const char* entry;
        int downs;
        const char* sheet;
        std::function<void()> leave;
    };
    // Edit is the menu's first entry and Preview its second. leave closes the sheet: Done for the
    // editor, Escape for the preview.
    const Case cases[] = {
        {"boardCard.edit", 0, "boards.editorSheet", [&] { model->editor()->editor()->done(); }},
        {"boardCard.preview", 1, "boards.previewSheet", [&] { QTest::keyClick(harness.window(), Qt::Key_Escape); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.entry);
        ASSERT_NE(loadView(), nullptr);
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.boardCard.Fractions")); }));
        KeyboardSteps teacher(harness);
        ASSERT_NO_FATAL_FAILURE(
            pickFromCardMenu(teacher, QStringLiteral("Fractions"), test.downs, QString::fromLatin1(test.entry)));
        ASSERT_TRUE(waitFor([&] { return popupOpen(QString::fromLatin1(test.sheet)); }));

        test.leave();
        // The model clears its sheet first. Posted deferred deletes are then flushed so the
        // sheet's popup is torn down before focus is checked.
        ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QString::fromLatin1(test.sheet)); }));
        QQuickItem* focused = teacher.focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QStringLiteral("boardCardActions"));
        EXPECT_EQ(focused->parentItem()->objectName(), QStringLiteral("boards.boardCard.Fractions"));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(focused));
    }
}

// Tab to a board's card, then the arrows: the keys go from card to card (face to face, ⋯ to ⋯) with the ring, and
// stay put at the grid's edges; Return then picks the board they are on. They went to a bare cell, where Return did
// nothing and the next Tab started again at the top of the window.
TEST_F(JeopardyBoardLibraryViewTest, TheArrowsMoveTheKeysFromCardToCard)
{
    // Four columns in this window: a full row, then two cards.
    for (int number = 1; number <= 6; ++number) {
        saveBoard(boardOf(QStringLiteral("Board %1").arg(number), 2, 2));
    }
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return model->cards()->rowCount() == 6; }));
    // The walk below assumes four columns, so cell n sits at row n / 4 and column n % 4.
    ASSERT_EQ(harness.find(QStringLiteral("boards.grid"))->property("columns").toInt(), 4);
    KeyboardSteps teacher(harness);
    const QString grid = QStringLiteral("boards.grid");
    const QString cell = QStringLiteral("boardCell");
    ASSERT_NE(teacher.tabTo(QStringLiteral("boardCardFace")), nullptr);
    ASSERT_EQ(cardWithKeys(teacher, cell), 0);
    // Worked walk with six cards: Right goes 0→1; Down goes 1→5, the cell below; Right and Down
    // from 5 stay, as no cell lies beyond. Left goes 5→4, then 4→3, back to the end of the row
    // above. Up from 3 stays on the top row, and Down stays because cell 7 doesn't exist.
    ASSERT_NO_FATAL_FAILURE(expectArrowsWalk(teacher, grid, cell, QStringLiteral("boardCardFace"),
                                             {
                                                 {Qt::Key_Right, Qt::NoModifier, 1},
                                                 {Qt::Key_Down, Qt::NoModifier, 5},
                                                 {Qt::Key_Right, Qt::NoModifier, 5}, // the last card
                                                 {Qt::Key_Down, Qt::NoModifier, 5},
                                                 {Qt::Key_Left, Qt::NoModifier, 4},
                                                 {Qt::Key_Left, Qt::NoModifier, 3}, // back along the rows
                                                 {Qt::Key_Up, Qt::NoModifier, 3},
                                                 {Qt::Key_Down, Qt::NoModifier, 3}, // nothing below it
                                             }));
    harness.screenshot(QStringLiteral("boards-arrows-on-a-card"));
    QSignalSpy selected(harness.root(), SIGNAL(select(QString)));
    teacher.press(Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1) << "Return picks the board the keys are on";
    // Return selects the board on cell 3, the card the walk ended on.
    EXPECT_EQ(selected.at(0).at(0).toString(), model->cards()->value(3, "boardId").toString());

    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("boardCardActions"));
    ASSERT_EQ(cardWithKeys(teacher, cell), 3) << "Tab goes on from the card";
    // On the ⋯ the arrows move ⋯ to ⋯: Left goes 3→2, and Down from 2 stays, as cell 6 doesn't
    // exist.
    ASSERT_NO_FATAL_FAILURE(expectArrowsWalk(teacher, grid, cell, QStringLiteral("boardCardActions"),
                                             {{Qt::Key_Left, Qt::NoModifier, 2}, {Qt::Key_Down, Qt::NoModifier, 2}}));
}

// The Menu key, or Shift+F10, on a board card's face opens its menu as the ⋯ does; the preview it leads to opens
// with the keys on its button, and they come back to the face, with its ring, when the menu closes and when the
// preview closes.
TEST_F(JeopardyBoardLibraryViewTest, TheMenuKeyOpensACardsMenuFromItsFace)
{
    addLibraryBoards();
    // Both the Menu key and Shift+F10 must open the card's menu from its face.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> menuKeys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                                  {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : menuKeys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        ASSERT_NE(loadView(), nullptr);
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.boardCard.Fractions")); }));
        KeyboardSteps teacher(harness);
        QQuickItem* face = inCard(QStringLiteral("Fractions"), QStringLiteral("boardCardFace"));
        QObject* menu = harness.find(QStringLiteral("boards.boardCard.Fractions"))
                            ->findChild<QObject*>(QStringLiteral("boardCardMenu"));
        ASSERT_NE(face, nullptr);
        ASSERT_NE(menu, nullptr);
        // Uses ASSERT inside the lambda, so each call is wrapped in ASSERT_NO_FATAL_FAILURE to
        // stop the test on a failure.
        const auto opensTheMenu = [&] {
            for (int stop = 0; stop < 20 && teacher.focused() != face; ++stop)
                teacher.press(Qt::Key_Tab);
            ASSERT_EQ(teacher.focused(), face);
            teacher.press(key, modifiers);
            ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
        };

        ASSERT_NO_FATAL_FAILURE(opensTheMenu());
        harness.screenshot(QStringLiteral("boards-card-menu-by-the-menu-key"));
        teacher.press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !menu->property("opened").toBool(); }));
        // Escape closes the menu and leaves the keys on the face, not on the ⋯.
        EXPECT_EQ(teacher.focused(), face);
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(face));

        ASSERT_NO_FATAL_FAILURE(opensTheMenu());
        for (int step = 0; step < 10 && teacher.focusedName() != QStringLiteral("boardCard.preview"); ++step)
            teacher.press(Qt::Key_Down);
        ASSERT_EQ(teacher.focusedName(), QStringLiteral("boardCard.preview"));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.previewSheet")); }));
        EXPECT_EQ(teacher.focusedName(), QStringLiteral("boardPreview.action")) << "\"Use This Board\" has the keys";
        teacher.press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("boards.previewSheet")); }));
        // The face is looked up again after the sheet closes, rather than reusing the pointer
        // taken before it opened.
        face = inCard(QStringLiteral("Fractions"), QStringLiteral("boardCardFace"));
        EXPECT_EQ(teacher.focused(), face) << "the preview closed";
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(face));
    }
}

// A board card's ⋯ ▸ Preview by keys, and the board deleted while its preview shows (from another window of the
// library): when the preview goes, the keys go to the card now in its place, with its ring, or to the search when it
// shows no card any more (they went nowhere).
TEST_F(JeopardyBoardLibraryViewTest, TheKeysGoToTheGridOrTheSearchWhenThePreviewedBoardIsDeleted)
{
    addLibraryBoards();
    // The first pass deletes the Fractions from addLibraryBoards while other cards remain. The
    // second pass saves a new Fractions and searches Fra, so deleting it leaves no card shown and
    // the keys must go to the search.
    for (const char* search : {"", "Fra"}) {
        SCOPED_TRACE(search);
        if (search[0] != '\0') {
            saveBoard(boardOf(QStringLiteral("Fractions"), 3, 3));
        }
        // A fresh screen for each pass, so the first pass's search and focus don't carry over.
        ASSERT_NE(loadView(), nullptr);
        model->setSearchText(QString::fromLatin1(search));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.boardCard.Fractions")); }));
        const QStringList before = cardNames(*model);
        // The row the deleted card held, used below to find the card that takes its place.
        const int row = int(before.indexOf(QStringLiteral("Fractions")));
        KeyboardSteps teacher(harness);
        ASSERT_NO_FATAL_FAILURE(
            pickFromCardMenu(teacher, QStringLiteral("Fractions"), 1, QStringLiteral("boardCard.preview")));
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.previewSheet")); }));

        // The list is copied before deleting, since each deleteBoard changes the library.
        const QList<JeopardyBoard> boards = library->jeopardyBoards();
        for (const JeopardyBoard& board : boards) {
            if (board.name == QStringLiteral("Fractions")) {
                // Deleted on the library itself, not through this screen, as another window of the
                // library would do.
                library->deleteBoard(board);
            }
        }
        ASSERT_TRUE(waitFor([&] { return !cardNames(*model).contains(QStringLiteral("Fractions")); }));
        teacher.press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("boards.previewSheet")); }));

        QQuickItem* focused = teacher.focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->isVisible());
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(focused));
        const QStringList after = cardNames(*model);
        if (after.isEmpty()) {
            EXPECT_EQ(focused->objectName(), QStringLiteral("boards.search"));
        } else {
            EXPECT_EQ(focused->objectName(), QStringLiteral("boardCardActions"));
            ASSERT_NE(focused->parentItem(), nullptr);
            EXPECT_EQ(focused->parentItem()->objectName(),
                      QStringLiteral("boards.boardCard.") + after[std::min<qsizetype>(row, after.size() - 1)]);
        }
        harness.screenshot(QStringLiteral("boards-keys-after-the-card-went") + (after.isEmpty() ? "-to-search" : ""));
    }
}

// The board library, its menus and sheets, and the board editor: whatever takes a click, Tab reaches, and every
// button Tab reaches takes Return.
TEST_F(JeopardyBoardLibraryViewTest, TheKeysReachEverythingThatTakesAClick)
{
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.empty")); }));
    // Checked once on the empty library, then again after boards are added, since the two states
    // show different controls.
    expectKeysReachEverything(QStringLiteral("the empty board library"));
    addLibraryBoards();
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("boards.boardCard.Fractions")); }));
    expectKeysReachEverything(QStringLiteral("the board library's cards"));
    harness.click(harness.find(QStringLiteral("boards.importMenu")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boardImportMenu")); }));
    expectKeysReachEverything(QStringLiteral("the import menu"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("boardImportMenu")); }));

    model->previewCard(0);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.previewSheet")); }));
    expectKeysReachEverything(QStringLiteral("a board's preview"));
    // Closed on the model rather than by keys, so the editor check below starts with no sheet
    // open.
    model->closeSheet();
    ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));

    model->editCard(0);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("boards.editorSheet")); }));
    expectKeysReachEverything(QStringLiteral("the board editor"));
}

} // namespace
} // namespace tallyhoop::test
