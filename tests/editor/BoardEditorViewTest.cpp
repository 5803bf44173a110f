#include "BoardEditorFixture.h"
#include "KeyboardSteps.h"
#include "LibraryTestSupport.h"
#include "OpenPanelSteps.h"
#include "QmlHarness.h"
#include "ScriptedSavePanel.h"
#include "SelectionLook.h"

#include "app/KeyActionRegistry.h"
#include "editor/BoardEditorSheetWrapper.h"
#include "library/DeckImageStore.h"
#include "model/StrictJson.h"

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

using json::uuidText;

// The editor on screen, offscreen, over a real library: what each state shows, and the main clicks and keys.
class BoardEditorViewTest : public BoardEditorFixture
{
protected:
    BoardEditorModel& show(const JeopardyBoard& board)
    {
        // A test that shows several boards lets the last one's view go before the editor it shows.
        auto next = std::make_unique<BoardEditorSheetWrapper>(*services, board);
        // The smallest the sheet may be: whatever fits here fits in every larger window.
        root = harness.load("Tallyhoop.Editor", "BoardEditorSheet", {{"wrapper", QVariant::fromValue(next.get())}},
                            QSize(1110, 620));
        wrapper = std::move(next);
        EXPECT_NE(root, nullptr);
        harness.settle();
        return *wrapper->editor();
    }
    QQuickItem* item(const QString& name) { return harness.find(name); }
    bool shows(const QString& name)
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QString text(const QString& name) { return item(name)->property("text").toString(); }
    void type(const QString& typed)
    {
        for (const QChar c : typed)
            QTest::keyClick(harness.window(), c.toLatin1());
    }
    // What a screen reader says for the item.
    QString accessibleName(const QString& name)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(name));
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
    }
    QPoint centreOf(const QString& name)
    {
        QQuickItem* found = item(name);
        return found->mapToScene(QPointF(found->width() / 2, found->height() / 2)).toPoint();
    }
    // A left-button drag through the window in small steps, as a hand moves a mouse.
    void drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(harness.window(), Qt::LeftButton, Qt::NoModifier, from);
        constexpr int steps = 12;
        for (int step = 1; step <= steps; ++step) {
            QTest::mouseMove(harness.window(), from + (to - from) * step / steps);
            harness.settle();
        }
        QTest::mouseRelease(harness.window(), Qt::LeftButton, Qt::NoModifier, to);
        harness.settle();
    }
    static QStringList names(const JeopardyBoard& board)
    {
        QStringList result;
        for (const JeopardyCategory& category : board.categories)
            result << category.name;
        return result;
    }
    void shot(const QString& name)
    {
        harness.settle();
        EXPECT_TRUE(QmlHarness::richTexts(root).isEmpty()) << QmlHarness::richTexts(root).join("\n").toStdString();
        EXPECT_FALSE(harness.screenshot(name).isEmpty());
    }
    static JeopardyBoard fullBoard()
    {
        JeopardyBoard board = writtenBoard({"History", "Rivers", "Capital Cities", "Volcanoes", "Space", "Inventions"});
        board.name = "Geography <b>Night</b>";
        board.categories[2].clues[3].isDailyDouble = true;
        board.finalRound =
            JeopardyFinalRound{QUuid::createUuid(), "Oceans", "The deepest trench on Earth", "Mariana", std::nullopt};
        return board;
    }

    std::unique_ptr<BoardEditorSheetWrapper> wrapper;
    QmlHarness harness;
    QQuickItem* root = nullptr;
};

TEST_F(BoardEditorViewTest, AnEmptyBoardInvitesTheFirstColumnAndOpensTheForm)
{
    BoardEditorModel& model = show(JeopardyBoard::make("New Board", {}));
    EXPECT_TRUE(shows("boardEditor.nothingSelected"));
    EXPECT_EQ(text("boardEditor.summary"), "0 categories · 0 clues");
    EXPECT_EQ(text("editor.saveStatusText"), "Saved");
    shot("empty-board");

    harness.click(item("boardEditor.addCategory"));
    harness.settle();
    EXPECT_TRUE(model.addingCategory());
    EXPECT_FALSE(item("boardEditor.commitCategory")->isEnabled());
    type("History");
    harness.settle();
    EXPECT_TRUE(item("boardEditor.commitCategory")->isEnabled());
    shot("add-category-form");
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(model.categoryCount(), 1);
    EXPECT_TRUE(shows("boardEditor.categoryPane"));
    EXPECT_EQ(text("boardEditor.categoryName"), "History");
}

TEST_F(BoardEditorViewTest, AFullBoardShowsItsTilesHeadersAndFinalRound)
{
    BoardEditorModel& model = show(fullBoard());
    EXPECT_EQ(text("boardEditor.summary"), "6 categories · 30 clues");
    EXPECT_FALSE(item("boardEditor.addCategory"));
    EXPECT_TRUE(shows("boardEditor.cluePane"));
    EXPECT_EQ(text("boardEditor.clueText"), "History clue 1");
    EXPECT_EQ(accessibleName("boardEditor.cell.1.1"), "Rivers, 200 points, Rivers clue 2");
    EXPECT_EQ(accessibleName("boardEditor.cell.2.3"),
              "Capital Cities, 400 points, Capital Cities clue 4, Daily Double");
    EXPECT_EQ(accessibleName("boardEditor.rowPoints.2"), "Points for row 3");
    shot("full-board-tile-selected");

    harness.click(item("boardEditor.header.2"));
    harness.settle();
    EXPECT_EQ(model.selectionKey(), "category:" + uuidText(model.board().categories[2].id));
    EXPECT_TRUE(shows("boardEditor.categoryPane"));
    shot("header-selected");

    harness.click(item("boardEditor.finalTile"));
    harness.settle();
    EXPECT_TRUE(shows("boardEditor.finalPane"));
    EXPECT_EQ(text("boardEditor.finalClue"), "The deepest trench on Earth");
    shot("final-round-selected");
}

TEST_F(BoardEditorViewTest, TypingInTheInspectorWritesTheClueAndTheRowFieldCommitsOnReturn)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities"}));
    harness.click(item("boardEditor.cell.1.2"));
    harness.settle();
    item("boardEditor.clueAnswer")->forceActiveFocus();
    type("!");
    harness.settle();
    EXPECT_EQ(model.board().clue(1, 2)->answer, "Rivers 3!");
    EXPECT_EQ(text("editor.saveStatusText"), "Saving…");

    QQuickItem* points = item("boardEditor.rowPoints.0");
    points->forceActiveFocus();
    QTest::keySequence(harness.window(), QKeySequence::SelectAll);
    type("1,250");
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(model.board().clue(2, 0)->points, 1250);
    EXPECT_EQ(text("boardEditor.rowPoints.0"), "1,250");

    QTest::keySequence(harness.window(), QKeySequence::SelectAll);
    type("lots");
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(text("boardEditor.rowPoints.0"), "1,250");
    QLocale::setDefault(QLocale::c());

    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return !model.isDirty(); }));
    harness.settle();
    EXPECT_EQ(text("editor.saveStatusText"), "Saved");
}

TEST_F(BoardEditorViewTest, MissingTilesAndAnUnevenRowAreMarked)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
    board.categories[1].clues.resize(3);
    board.categories[2].clues[1].points = 250;
    BoardEditorModel& model = show(board);
    scheduler.advance(350ms);
    EXPECT_TRUE(shows("boardEditor.unevenRow.1"));
    EXPECT_FALSE(shows("boardEditor.unevenRow.0"));
    EXPECT_EQ(item("boardEditor.cell.1.3")->property("objectName").toString(), "boardEditor.cell.1.3");
    EXPECT_EQ(accessibleName("boardEditor.cell.1.3"), "Missing tile in Rivers, row 4");
    EXPECT_EQ(accessibleName("boardEditor.deleteRow.1"), "Delete row 2");
    shot("missing-tiles-uneven-row");

    harness.click(item("boardEditor.cell.1.4"));
    harness.settle();
    EXPECT_EQ(model.board().categories[1].clues.size(), 5);
}

TEST_F(BoardEditorViewTest, TheBannersShowAFailedSaveAndTheLastDestructiveEdit)
{
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities"}));
    breakBoardFolder();
    model.setBoardName("Rivers and more");
    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return model.hasSaveError(); }));
    harness.settle();
    EXPECT_TRUE(shows("boardEditor.errorBanner"));
    EXPECT_EQ(text("editor.saveStatusText"), "Not saved");
    shot("error-banner");

    mendBoardFolder();
    harness.click(item("boardEditor.tryAgain"));
    ASSERT_TRUE(settleUntil([&] { return !model.hasSaveError(); }));
    harness.settle();
    EXPECT_FALSE(shows("boardEditor.errorBanner"));

    harness.click(item("boardEditor.deleteRow.2"));
    harness.settle();
    EXPECT_TRUE(shows("boardEditor.undoBanner"));
    EXPECT_EQ(text("boardEditor.undoMessage"), "Row 3 deleted.");
    shot("undo-banner");
    harness.click(item("editor.undo"));
    harness.settle();
    EXPECT_FALSE(shows("boardEditor.undoBanner"));
    EXPECT_EQ(model.board().categories[0].clues.size(), 5);
}

TEST_F(BoardEditorViewTest, TheLintPopoverListsTheBoardsFindings)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers"});
    board.categories[0].clues[1].answer.clear();
    board.categories[1].clues.resize(4);
    BoardEditorModel& model = show(board);
    harness.click(item("boardEditor.healthBadge"));
    harness.settle();
    EXPECT_TRUE(model.showingHealth());
    shot("lint-popover");
}

TEST_F(BoardEditorViewTest, EachInspectorPaneAndAlert)
{
    const QString source = libraryPath("map.png");
    writeBytes(source, encode(testImage(120, 80), "png"));
    JeopardyBoard board = writtenBoard({"History", "Rivers"});
    board.categories[0].clues[0].imagePath = DeckImageStore::importImage(source);
    board.categories[0].clues[1].imagePath = QStringLiteral("images/gone.png");
    BoardEditorModel& model = show(board);
    EXPECT_TRUE(shows("boardEditor.imagePreview"));
    shot("clue-with-image");

    harness.click(item("boardEditor.cell.0.1"));
    harness.settle();
    EXPECT_TRUE(shows("boardEditor.imageMissing"));
    shot("clue-with-missing-image");

    harness.click(item("boardEditor.header.0"));
    harness.settle();
    EXPECT_FALSE(item("boardEditor.moveLeft")->isEnabled());
    EXPECT_TRUE(item("boardEditor.moveRight")->isEnabled());
    harness.click(item("boardEditor.deleteColumn"));
    harness.settle();
    EXPECT_TRUE(shows("boardEditor.deleteColumnAlert.message"));
    EXPECT_EQ(text("boardEditor.deleteColumnAlert.message"),
              "“History” has 5 clues written in it. You can undo this straight afterwards.");
    shot("delete-column-alert");
    harness.click(item("boardEditor.deleteColumnAlert.delete"));
    harness.settle();
    EXPECT_EQ(model.categoryCount(), 1);
    EXPECT_TRUE(shows("boardEditor.nothingSelected"));

    ScriptedSavePanel panel;
    panel.refusal = FileError::writeFailed(QStringLiteral("remote:/Rivers.csv"), QStringLiteral("not a local file"));
    model.setSavePanel(&panel);
    model.exportBoard(0);
    harness.settle();
    EXPECT_TRUE(shows("boardEditor.exportAlert.message"));
    shot("export-failed");
    harness.click(item("boardEditor.exportAlert.ok"));
    harness.settle();
    EXPECT_TRUE(model.exportError().isEmpty());
}

// A clue's image chooser opens with nothing chosen; the picture clicked is the one attached, though another file
// arrives in the folder meanwhile and takes its row; for the next clue it opens with nothing chosen again.
TEST_F(BoardEditorViewTest, TheImageChooserAttachesThePictureClickedThoughANewFileArrives)
{
    QTemporaryDir folder;
    HomeFolder home(folder.path());
    writeBytes(folder.filePath("b_picture.png"), encode(testImage(320, 200), "png"));
    writeBytes(folder.filePath("c_picture.png"), encode(testImage(480, 320), "png"));
    writeBytes(folder.filePath("d_notes.txt"), "notes");
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers"}));
    harness.click(item("boardEditor.cell.0.0"));
    harness.click(item("boardEditor.addImage"));
    OpenPanelSteps panel(harness.window(), harness.findObject("boardEditor.imageDialog"));
    ASSERT_TRUE(panel.waitUntilShown());
    EXPECT_EQ(panel.rows(), QStringList({"b_picture.png", "c_picture.png"}));
    ASSERT_TRUE(panel.chooseAndOpenWhileAFileArrives(folder.path(), "c_picture.png", "a_new.png"));
    harness.settle();
    const std::optional<QString> attached = model.board().categories[0].clues[0].imagePath;
    ASSERT_TRUE(attached.has_value());
    EXPECT_EQ(QImage(libraryPath(*attached)).size(), QSize(480, 320));

    harness.click(item("boardEditor.cell.0.1"));
    harness.click(item("boardEditor.addImage"));
    ASSERT_TRUE(panel.waitUntilShown());
    EXPECT_EQ(panel.highlightedRows(), QStringList()) << "reopened, nothing chosen";
    EXPECT_FALSE(panel.openEnabled());
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    harness.settle();
    EXPECT_FALSE(panel.isShown());
}

TEST_F(BoardEditorViewTest, AHeaderDraggedOntoAnotherMovesItsColumnThere)
{
    BoardEditorModel& model = show(writtenBoard({"A", "B", "C", "D"}));

    drag(centreOf("boardEditor.header.1"), centreOf("boardEditor.header.1") + QPoint(30, 20));
    EXPECT_EQ(names(model.board()), QStringList({"A", "B", "C", "D"}));
    EXPECT_FALSE(model.isDirty()) << "a header dropped on itself changes nothing";

    drag(centreOf("boardEditor.header.0"), centreOf("boardEditor.header.3"));
    EXPECT_EQ(names(model.board()), QStringList({"B", "C", "D", "A"}));
    EXPECT_TRUE(model.isDirty());
    EXPECT_EQ(text("editor.saveStatusText"), "Saving…");
    EXPECT_EQ(accessibleName("boardEditor.header.3"), "Column 4, A");

    drag(centreOf("boardEditor.header.3"), centreOf("boardEditor.header.0"));
    EXPECT_EQ(names(model.board()), QStringList({"A", "B", "C", "D"}));
}

// A clue and its answer written by keys alone: Tab leaves the clue for the answer rather than typing a tab, and a
// click on the Daily Double switch leaves the keys in the text that shows them.
TEST_F(BoardEditorViewTest, AClueAndItsAnswerTypedByKeysAloneWithTabBetweenThem)
{
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities"}));
    KeyboardSteps teacher(harness);
    harness.click(item("boardEditor.clueText"));
    QTest::keySequence(harness.window(), QKeySequence::SelectAll);
    teacher.type("This river runs through Cairo");
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), "boardEditor.clueAnswer");
    QTest::keySequence(harness.window(), QKeySequence::SelectAll);
    teacher.type("The Nile");
    EXPECT_EQ(model.board().clue(0, 0)->text, "This river runs through Cairo") << "Tab typed no tab into the clue";
    EXPECT_EQ(model.board().clue(0, 0)->answer, "The Nile");
    teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(teacher.focusedName(), "boardEditor.clueText");
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    EXPECT_EQ(teacher.exitsFrom(item("boardEditor.clueText")),
              QStringList({"boardEditor.clueAnswer", "boardEditor.clueAnswer", "boardEditor.dailyDouble",
                           "boardEditor.dailyDouble"}));
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(item("boardEditor.clueText")));
    EXPECT_EQ(model.board().clue(0, 0)->text, "This river runs through Cairo") << "Ctrl+Tab typed no tab either";
    harness.click(item("boardEditor.clueText"));

    teacher.press(Qt::Key_End, Qt::ControlModifier);
    harness.click(item("boardEditor.dailyDouble"));
    ASSERT_TRUE(model.board().clue(0, 0)->isDailyDouble);
    EXPECT_EQ(teacher.focusedName(), "boardEditor.clueText");
    teacher.type(" and Khartoum");
    EXPECT_TRUE(model.board().clue(0, 0)->isDailyDouble) << "the Space was the clue's, not the switch's";
    EXPECT_EQ(model.board().clue(0, 0)->text, "This river runs through Cairo and Khartoum");

    // Reached by Tab, the switch shows its ring and Space is its own.
    ASSERT_NE(teacher.tabTo("boardEditor.dailyDouble", true), nullptr);
    EXPECT_TRUE(item("boardEditor.dailyDouble")->property("visualFocus").toBool());
    teacher.press(Qt::Key_Space);
    EXPECT_FALSE(model.board().clue(0, 0)->isDailyDouble);
}

// A click on a tile, a header or the final round shows that item in the inspector: the keys leave the field they
// were in, so what is typed next never lands in the item that just came up, nor in a field that went out of sight.
TEST_F(BoardEditorViewTest, AClickOnTheGridTakesTheKeysFromTheInspector)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), "Oceans", "The deepest trench", "Mariana", std::nullopt};
    BoardEditorModel& model = show(board);
    const JeopardyBoard before = model.board();
    KeyboardSteps teacher(harness);
    const struct
    {
        const char* field;
        const char* from;
        const char* to;
    } steps[] = {
        {"boardEditor.clueText", "boardEditor.cell.0.0", "boardEditor.cell.1.2"},
        {"boardEditor.clueAnswer", "boardEditor.cell.0.0", "boardEditor.cell.2.1"},
        {"boardEditor.categoryName", "boardEditor.header.0", "boardEditor.header.1"},
        {"boardEditor.finalCategory", "boardEditor.finalTile", "boardEditor.cell.0.3"},
        {"boardEditor.clueText", "boardEditor.cell.0.0", "boardEditor.header.2"},
        {"boardEditor.clueAnswer", "boardEditor.cell.0.0", "boardEditor.finalTile"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.field) + " then " + step.to);
        harness.click(item(step.from));
        harness.click(item(step.field));
        ASSERT_EQ(teacher.focusedName(), step.field);
        harness.click(item(step.to));
        teacher.press(Qt::Key_Backspace);
        teacher.type("Q");
        EXPECT_EQ(model.board(), before) << "the keys went to " << teacher.focusedName().toStdString();
    }

    // "Add Final Jeopardy" selects the new round the same way.
    model.removeFinalRound();
    harness.settle();
    harness.click(item("boardEditor.cell.0.0"));
    harness.click(item("boardEditor.clueAnswer"));
    harness.click(item("boardEditor.finalTile"));
    ASSERT_TRUE(shows("boardEditor.finalPane"));
    teacher.press(Qt::Key_Backspace);
    teacher.type("Q");
    EXPECT_EQ(model.board().categories, before.categories);
    ASSERT_TRUE(model.board().finalRound);
    EXPECT_TRUE(model.board().finalRound->isEmpty()) << "the keys went to " << teacher.focusedName().toStdString();
    EXPECT_NE(teacher.focusedName(), "boardEditor.clueAnswer");
}

TEST_F(BoardEditorViewTest, TheBareGameKeysHoldBackWhileATextOfTheEditorHasTheFocus)
{
    // The live screens' bare keys, bound as they are while a game runs behind the Control Panel.
    KeyActionRegistry keys;
    QObject liveScreen;
    QStringList ran;
    for (const QString& key : QStringList{"Space", "Right", "P", "W"})
        keys.takeOver(key, &liveScreen, true, [&ran, key] { ran << key; });

    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities"}));
    harness.window()->requestActivate();
    harness.settle();

    item("boardEditor.clueText")->forceActiveFocus();
    harness.settle();
    QTest::keyClick(harness.window(), Qt::Key_End);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_P, Qt::Key_W})
        QTest::keyClick(harness.window(), key);
    harness.settle();
    EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
    EXPECT_EQ(model.board().clue(0, 0)->text, "History clue 1 pw");

    item("boardEditor.clueAnswer")->forceActiveFocus();
    harness.settle();
    QTest::keyClick(harness.window(), Qt::Key_Space);
    QTest::keyClick(harness.window(), Qt::Key_P);
    harness.settle();
    EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
    EXPECT_EQ(model.board().clue(0, 0)->answer, "History 1 p");

    // The editor is a focus scope: its own focus would hand the keys back to the answer. A tile is out of the texts.
    item("boardEditor.cell.0.0")->forceActiveFocus();
    harness.settle();
    QTest::keyClick(harness.window(), Qt::Key_Space);
    harness.settle();
    EXPECT_EQ(ran, QStringList({"Space"})) << "out of the texts the key is the game's again";
}

// The editor at the keyboard alone: where the keys are, the grid's one Tab stop and its arrows, and where the keys go
// after each key that adds, removes or brings back an item.
class BoardEditorKeysTest : public BoardEditorViewTest
{
protected:
    QString focusedName() { return KeyboardSteps(harness).focusedName(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        KeyboardSteps(harness).press(key, modifiers);
    }
    // The keys are on `name`, and its ring shows where they are.
    void expectKeysOn(const QString& name)
    {
        EXPECT_EQ(focusedName(), name);
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item(name))) << name.toStdString() << " shows no ring";
    }
    void tabTo(const QString& name, bool backwards = false)
    {
        ASSERT_NE(KeyboardSteps(harness).tabTo(name, backwards), nullptr) << name.toStdString();
    }
    // Tab from `from` until the keys are back on it: the stops passed, in order.
    QStringList tabCycle(const QString& from)
    {
        QStringList stops;
        for (int stop = 0; stop < 60; ++stop) {
            press(Qt::Key_Tab);
            if (focusedName() == from)
                return stops;
            stops << focusedName();
        }
        ADD_FAILURE() << "Tab never came back: " << stops.join(' ').toStdString();
        return stops;
    }
    static bool isGridItem(const QString& name)
    {
        return name.startsWith("boardEditor.cell.") || name.startsWith("boardEditor.header.") ||
               name == "boardEditor.addCategory" || name == "boardEditor.addRow" || name == "boardEditor.finalTile";
    }
    QString clueKey(BoardEditorModel& model, int column, int row)
    {
        return "clue:" + uuidText(model.board().clue(column, row)->id);
    }
};

// An opened board has the keys on its selected tile, ring showing, so the arrows work before any click; a board with
// nothing written on it (as "New Board" makes it) has them in its name, selected, so typing names it. Both opened with
// the keys nowhere, and whatever was typed was lost.
TEST_F(BoardEditorKeysTest, TheEditorOpensWithTheKeys)
{
    show(writtenBoard({"History", "Rivers", "Cities"}));
    expectKeysOn("boardEditor.cell.0.0");
    shot("opened-keys-on-tile");

    BoardEditorModel& blank = show(JeopardyBoard::make("New Board", {"Category 1", "Category 2", "Category 3"}));
    EXPECT_EQ(focusedName(), "boardEditor.name");
    type("Rivers of Europe");
    EXPECT_EQ(blank.boardName(), "Rivers of Europe");
}

// The grid is one Tab stop, between the rows' values and delete buttons and the inspector, on the selected tile; the
// arrows, Home and End move the keys over headers, tiles, missing tiles, "+ Add Category", "Add Row" and the
// final-round tile, each showing the ring, and the inspector follows what they select. Tab used to pass only the rows'
// values and the first clue's fields: no other clue could be reached.
TEST_F(BoardEditorKeysTest, TheGridIsOneTabStopAndTheArrowsWalkIt)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
    board.categories[1].clues.resize(3);
    BoardEditorModel& model = show(board);
    item("boardEditor.name")->forceActiveFocus(Qt::TabFocusReason);
    const QStringList stops = tabCycle("boardEditor.name");
    const QStringList gridStops = [&] {
        QStringList found;
        for (const QString& stop : stops)
            if (isGridItem(stop))
                found << stop;
        return found;
    }();
    EXPECT_EQ(gridStops, QStringList({"boardEditor.cell.0.0"})) << stops.join(' ').toStdString();
    const qsizetype gridAt = stops.indexOf("boardEditor.cell.0.0");
    ASSERT_GT(gridAt, 0);
    EXPECT_EQ(stops.at(gridAt - 1), "boardEditor.deleteRow.4") << "the rows' buttons come before the grid";
    EXPECT_EQ(stops.mid(gridAt + 1, 2), QStringList({"boardEditor.dailyDouble", "boardEditor.clueText"}));
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(stops.contains(QStringLiteral("boardEditor.deleteRow.%1").arg(row))) << row;

    tabTo("boardEditor.cell.0.0");
    expectKeysOn("boardEditor.cell.0.0");
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString keysOn;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, "boardEditor.cell.1.0"},
        {Qt::Key_Down, Qt::NoModifier, "boardEditor.cell.1.1"},
        {Qt::Key_Down, Qt::NoModifier, "boardEditor.cell.1.2"},
        {Qt::Key_Down, Qt::NoModifier, "boardEditor.cell.1.3"}, // missing
        {Qt::Key_End, Qt::NoModifier, "boardEditor.cell.2.3"},
        {Qt::Key_Home, Qt::ControlModifier, "boardEditor.header.0"},
        {Qt::Key_End, Qt::NoModifier, "boardEditor.addCategory"},
        {Qt::Key_End, Qt::ControlModifier, "boardEditor.finalTile"},
        {Qt::Key_Up, Qt::NoModifier, "boardEditor.addRow"},
        {Qt::Key_Up, Qt::NoModifier, "boardEditor.cell.2.4"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        press(step.key, step.modifiers);
        expectKeysOn(step.keysOn);
    }
    EXPECT_EQ(model.selectionKey(), clueKey(model, 2, 4));
    EXPECT_EQ(text("boardEditor.clueText"), "Cities clue 5");
    shot("arrows-on-a-tile");
    press(Qt::Key_Up, Qt::NoModifier);
    press(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(focusedName(), "boardEditor.cell.1.3");
    EXPECT_EQ(model.selectionKey(), clueKey(model, 2, 3)) << "a missing tile selects nothing";
    shot("arrows-on-a-missing-tile");

    // Tab goes on from the tile the keys are on into its clue, and Shift+Tab comes back to it.
    press(Qt::Key_Right);
    tabTo("boardEditor.clueText");
    press(Qt::Key_End, Qt::ControlModifier);
    type(" and more");
    EXPECT_EQ(model.board().clue(2, 3)->text, "Cities clue 4 and more");
    tabTo("boardEditor.cell.2.3", true);
    expectKeysOn("boardEditor.cell.2.3");

    // A finding picked in the lint popover selects its item, and the keys go with the selection.
    model.focusIssue(uuidText(model.board().clue(0, 2)->id));
    harness.settle();
    expectKeysOn("boardEditor.cell.0.2");
    EXPECT_EQ(model.selectionKey(), clueKey(model, 0, 2));
}

// The scroll bars are drawn over the board's edges: an item the keys reach at its foot was scrolled only as far as the
// pane's edge, and the final-round tile sat half under the horizontal bar. Each item the keys walk to shows whole,
// above that bar, on a board wider and taller than its pane.
TEST_F(BoardEditorKeysTest, EachItemTheKeysReachShowsWholeAboveTheScrollBar)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers", "Capital Cities", "Volcanoes", "Space", "Inventions"}, 7);
    board.finalRound =
        JeopardyFinalRound{QUuid::createUuid(), "Oceans", "The deepest trench on Earth", "Mariana", std::nullopt};
    show(board);
    QQuickItem* grid = item("boardEditor.grid");
    QQuickItem* bar = item("boardEditor.horizontalScrollBar");
    ASSERT_TRUE(bar->isVisible()) << "the board is wider than its pane";
    const double barTop = bar->mapToItem(grid, QPointF(0, 0)).y();
    tabTo("boardEditor.cell.0.0");
    const std::pair<Qt::Key, Qt::KeyboardModifiers> steps[] = {
        {Qt::Key_End, Qt::ControlModifier}, // the final-round tile
        {Qt::Key_Up, Qt::NoModifier},       // "Add Row"
        {Qt::Key_Up, Qt::NoModifier},       // the last row's first tile
        {Qt::Key_End, Qt::NoModifier},      // the last row's last tile
        {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : steps) {
        press(key, modifiers);
        SCOPED_TRACE(focusedName().toStdString());
        QQuickItem* focused = harness.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        const QRectF shown = focused->mapRectToItem(grid, QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), barTop);
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.right(), grid->width());
    }
    EXPECT_EQ(focusedName(), "boardEditor.finalTile");
    shot("final-tile-above-the-scroll-bar");
}

// Return, Enter or Space on an item of the grid does what a click does: a header or a tile is selected, a missing tile
// squares the board up, "+ Add Category" opens its form with the keys in the name, "Add Row" adds a row and keeps the
// keys for the next, the final-round button adds the round and its tile keeps them.
TEST_F(BoardEditorKeysTest, ReturnEnterAndSpaceOnAGridItemDoWhatAClickDoes)
{
    struct Case
    {
        const char* on;
        Qt::Key key;
        std::function<bool(BoardEditorModel&)> done;
        QString keysOn;
    };
    const Case cases[] = {
        {"boardEditor.header.2", Qt::Key_Return,
         [](BoardEditorModel& m) { return m.selectionKey() == "category:" + uuidText(m.board().categories[2].id); },
         "boardEditor.header.2"},
        {"boardEditor.cell.1.3", Qt::Key_Space,
         [](BoardEditorModel& m) { return m.board().categories[1].clues.size() == 5; }, "boardEditor.cell.1.3"},
        {"boardEditor.cell.1.3", Qt::Key_Enter,
         [](BoardEditorModel& m) { return m.board().categories[1].clues.size() == 5; }, "boardEditor.cell.1.3"},
        {"boardEditor.addCategory", Qt::Key_Return, [](BoardEditorModel& m) { return m.addingCategory(); },
         "boardEditor.newCategoryName"},
        {"boardEditor.addRow", Qt::Key_Space, [](BoardEditorModel& m) { return m.rowCount() == 6; },
         "boardEditor.addRow"},
        {"boardEditor.finalTile", Qt::Key_Return,
         [](BoardEditorModel& m) { return m.hasFinalRound() && m.finalSelected(); }, "boardEditor.finalTile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on) + " " + QKeySequence(c.key).toString().toStdString());
        JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
        board.categories[1].clues.resize(3);
        BoardEditorModel& model = show(board);
        if (QString(c.on).startsWith("boardEditor.header"))
            model.focusGridItem("category:" + uuidText(model.board().categories[2].id));
        else if (QString(c.on).startsWith("boardEditor.cell"))
            model.focusGridItem(BoardEditorModel::missingTileKey(model.board().categories[1].id, 3));
        else if (QString(c.on) == "boardEditor.addCategory")
            model.focusGridItem(model.addCategoryKey());
        else if (QString(c.on) == "boardEditor.addRow")
            model.focusGridItem(model.addRowKey());
        else
            model.focusGridItem("final");
        harness.settle();
        tabTo(c.on);
        press(c.key);
        EXPECT_TRUE(c.done(model));
        EXPECT_EQ(focusedName(), c.keysOn);
        // The grid's items show the ring where the keys stay; the new column's name field shows its caret.
        if (c.keysOn != "boardEditor.newCategoryName") {
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(item(c.keysOn))) << "no ring";
        }
    }
}

// A category added by keys: Return in its name gives the keys to the new column's header; "Cancel" by a key gives them
// back to "+ Add Category". They stayed in the hidden name field, and the next keys typed there.
TEST_F(BoardEditorKeysTest, AColumnAddedOrCancelledByKeysLeavesTheKeysInTheGrid)
{
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities"}));
    tabTo("boardEditor.cell.0.0");
    press(Qt::Key_Up);
    press(Qt::Key_End);
    expectKeysOn("boardEditor.addCategory");
    press(Qt::Key_Return);
    EXPECT_EQ(focusedName(), "boardEditor.newCategoryName");
    type("Oceans");
    press(Qt::Key_Return);
    ASSERT_EQ(model.categoryCount(), 4);
    EXPECT_EQ(model.board().categories[3].name, "Oceans");
    expectKeysOn("boardEditor.header.3");
    EXPECT_EQ(text("boardEditor.categoryName"), "Oceans");
    shot("column-added-by-keys");
    press(Qt::Key_Down);
    expectKeysOn("boardEditor.cell.3.0");

    press(Qt::Key_Up);
    press(Qt::Key_End);
    press(Qt::Key_Space);
    type("Moons");
    tabTo("boardEditor.cancelCategory");
    press(Qt::Key_Return);
    EXPECT_FALSE(model.addingCategory());
    EXPECT_EQ(model.categoryCount(), 4);
    expectKeysOn("boardEditor.addCategory");
}

// What the inspector shows has an accent outline 3 points wide on its edge; the focus ring stands off it beyond a clear
// band, so the two never merge into one line and each reads apart from the other, in the light and the dark palette.
// The arrows select what they reach, so both show on one item; the selection alone stays when the keys go on into the
// inspector, and the ring alone shows on a tile the keys are on while another is selected.
TEST_F(BoardEditorKeysTest, TheSelectionOutlineAndTheFocusRingAreToldApart)
{
    for (const PanelTheme& theme : panelThemes()) {
        SCOPED_TRACE(theme.name);
        const ScopedPalette palette(theme.palette);
        JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities"});
        board.finalRound =
            JeopardyFinalRound{QUuid::createUuid(), "Oceans", "The deepest trench on Earth", "Mariana", std::nullopt};
        BoardEditorModel& model = show(board);
        tabTo("boardEditor.cell.0.0");
        const auto lookOf = [&](const char* name) {
            return selectionLookOf(harness.window()->grabWindow(), item(name));
        };
        const auto expectLook = [&](const char* name, bool outline, bool ring) {
            SCOPED_TRACE(name);
            const SelectionLook look = lookOf(name);
            EXPECT_EQ(look.outline, outline) << "the selection's outline";
            EXPECT_EQ(look.ring, ring) << "the focus ring";
            if (outline || ring) {
                EXPECT_FALSE(look.gapFilled) << "no clear band between the outline and the ring";
            }
        };
        struct Case
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* reached;
            const char* left;
        };
        // The red header, not the blue one, whose own colour is the accent's.
        const Case both[] = {
            {Qt::Key_Right, Qt::NoModifier, "boardEditor.cell.1.0", "boardEditor.cell.0.0"},
            {Qt::Key_Left, Qt::NoModifier, "boardEditor.cell.0.0", "boardEditor.cell.1.0"},
            {Qt::Key_Up, Qt::NoModifier, "boardEditor.header.0", "boardEditor.cell.0.0"},
            {Qt::Key_End, Qt::ControlModifier, "boardEditor.finalTile", "boardEditor.header.0"},
        };
        for (const Case& c : both) {
            press(c.key, c.modifiers);
            expectKeysOn(c.reached);
            ASSERT_FALSE(model.selectionKey().isEmpty());
            expectLook(c.reached, true, true);
            expectLook(c.left, false, false);
        }
        shot(QStringLiteral("final-selected-with-the-keys-") + theme.name);

        // The ring alone: the keys stay on a tile while another is selected.
        press(Qt::Key_Home, Qt::ControlModifier);
        press(Qt::Key_Down);
        expectKeysOn("boardEditor.cell.0.0");
        model.select(clueKey(model, 1, 1));
        harness.settle();
        ASSERT_EQ(focusedName(), "boardEditor.cell.0.0");
        expectLook("boardEditor.cell.0.0", false, true);
        expectLook("boardEditor.cell.1.1", true, false);
        shot(QStringLiteral("ring-and-selection-apart-") + theme.name);

        // The selection alone: the keys gone on into the inspector.
        tabTo("boardEditor.clueText");
        expectLook("boardEditor.cell.1.1", true, false);
        expectLook("boardEditor.cell.0.0", false, false);
    }
}

// With four columns "+ Add Category" lies half under the inspector. Reached by Tab it scrolls into view whole, and the
// name field it opens, by Return or by a click on the part that shows, lies whole in the grid's pane with its "Add" and
// "Cancel": the field opened half hidden under the inspector.
TEST_F(BoardEditorKeysTest, TheNewColumnsNameFieldShowsWhole)
{
    for (const bool byKeys : {true, false}) {
        SCOPED_TRACE(byKeys ? "Tab and Return" : "a click");
        BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities", "Volcanoes"}));
        QQuickItem* grid = item("boardEditor.grid");
        const auto wholeInThePane = [&](const char* name) -> ::testing::AssertionResult {
            QQuickItem* shown = item(name);
            const QRectF at = shown->mapRectToItem(grid, QRectF(0, 0, shown->width(), shown->height()));
            if (at.left() >= 0 && at.right() <= grid->width() && at.top() >= 0 && at.bottom() <= grid->height())
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << name << " at " << at.left() << ".." << at.right() << " × " << at.top() << ".." << at.bottom()
                   << " in a pane " << grid->width() << " × " << grid->height();
        };
        ASSERT_FALSE(wholeInThePane("boardEditor.addCategory")) << "the board is wider than its pane";
        if (byKeys) {
            model.focusGridItem(model.addCategoryKey());
            harness.settle();
            tabTo("boardEditor.addCategory");
            EXPECT_TRUE(wholeInThePane("boardEditor.addCategory"));
            press(Qt::Key_Return);
        } else {
            // The tile's left edge, which shows beside the inspector.
            QQuickItem* tile = item("boardEditor.addCategory");
            QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier,
                              tile->mapToScene(QPointF(12, tile->height() / 2)).toPoint());
            harness.settle();
        }
        ASSERT_TRUE(model.addingCategory());
        EXPECT_EQ(focusedName(), "boardEditor.newCategoryName");
        for (const char* part :
             {"boardEditor.newCategoryName", "boardEditor.commitCategory", "boardEditor.cancelCategory"})
            EXPECT_TRUE(wholeInThePane(part));
        shot(byKeys ? "new-column-name-by-keys" : "new-column-name-by-a-click");
    }
}

// A clue cleared and a column deleted, each by keys, and each brought back by Return on the banner's "Undo", reached by
// Shift+Tab with its ring showing: the keys go to what came back in the grid, and the arrows go on from there. The
// banner's buttons were never reached, and after a column was deleted nothing in the grid could be selected at all.
TEST_F(BoardEditorKeysTest, UndoByReturnBringsBackTheClueOrTheColumnWithTheKeys)
{
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities"}));
    const JeopardyBoard before = model.board();
    tabTo("boardEditor.cell.0.0");
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    tabTo("boardEditor.clearClue");
    press(Qt::Key_Return);
    EXPECT_TRUE(model.board().clue(1, 1)->isBlank());
    EXPECT_EQ(focusedName(), "boardEditor.clueText") << "the keys went to the cleared clue's text";
    tabTo("editor.undo", true);
    expectKeysOn("editor.undo");
    shot("undo-reached-by-keys");
    press(Qt::Key_Return);
    EXPECT_EQ(model.board(), before);
    EXPECT_FALSE(shows("boardEditor.undoBanner"));
    expectKeysOn("boardEditor.cell.1.1");

    // The column by its header's menu, confirmed in the alert by keys.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    expectKeysOn("boardEditor.header.1");
    press(Qt::Key_Menu);
    QObject* menu = harness.findObject("boardEditor.headerMenu");
    ASSERT_TRUE(menu && menu->property("visible").toBool());
    EXPECT_TRUE(item("boardEditor.headerMenu.moveLeft")->property("highlighted").toBool());
    shot("header-menu-by-keys");
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_TRUE(item("boardEditor.headerMenu.delete")->property("highlighted").toBool());
    press(Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return shows("boardEditor.deleteColumnAlert.message"); }));
    tabTo("boardEditor.deleteColumnAlert.delete");
    press(Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return !shows("boardEditor.deleteColumnAlert.message"); }));
    harness.settle();
    ASSERT_EQ(model.categoryCount(), 2);
    expectKeysOn("boardEditor.header.1"); // the neighbour that took its place
    press(Qt::Key_Down);
    expectKeysOn("boardEditor.cell.1.0");
    EXPECT_EQ(model.selectionKey(), clueKey(model, 1, 0)) << "the grid still selects";

    tabTo("editor.undo", true);
    press(Qt::Key_Return);
    EXPECT_EQ(model.board(), before);
    expectKeysOn("boardEditor.header.1");
    EXPECT_EQ(model.selectionKey(), "category:" + uuidText(before.categories[1].id));
    press(Qt::Key_Down);
    EXPECT_EQ(model.selectionKey(), clueKey(model, 1, 0));

    // Dismissed by Return, the banner gives the keys back to the grid.
    model.clearClue(uuidText(model.board().clue(0, 0)->id));
    harness.settle();
    tabTo("boardEditor.dismissUndo", true);
    expectKeysOn("boardEditor.dismissUndo");
    press(Qt::Key_Return);
    EXPECT_FALSE(model.hasUndo());
    expectKeysOn("boardEditor.cell.1.0");
}

// The Menu key, or Shift+F10, opens the focused tile's menu on its first entry: Return makes the tile the Daily Double
// and the keys come back to it.
TEST_F(BoardEditorKeysTest, TheMenuKeyOpensTheTilesMenuForTheDailyDouble)
{
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities"}));
    QObject* menu = harness.findObject("boardEditor.tileMenu");
    ASSERT_NE(menu, nullptr);
    tabTo("boardEditor.cell.0.0");
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_TRUE(item("boardEditor.tileMenu.dailyDouble")->property("highlighted").toBool());
    shot("tile-menu-by-keys");
    press(Qt::Key_Return);
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_TRUE(model.board().clue(1, 1)->isDailyDouble);
    expectKeysOn("boardEditor.cell.1.1");

    press(Qt::Key_Menu);
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_EQ(text("boardEditor.tileMenu.dailyDouble"), "Remove Daily Double");
    press(Qt::Key_Escape);
    EXPECT_FALSE(menu->property("visible").toBool());
    expectKeysOn("boardEditor.cell.1.1");
}

// A clue's image chooser, opened by keys, gives them back with the ring: to "Add image" when it is cancelled, and to
// "Remove", which stands in its place, once it attached a picture (they stayed on the hidden "Add image").
TEST_F(BoardEditorKeysTest, TheImageChooserGivesTheKeysBackWithTheRing)
{
    QTemporaryDir folder;
    HomeFolder home(folder.path());
    writeBytes(folder.filePath("b_picture.png"), encode(testImage(320, 200), "png"));
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers"}));
    harness.click(item("boardEditor.cell.0.0"));
    tabTo("boardEditor.addImage");
    press(Qt::Key_Return);
    OpenPanelSteps panel(harness.window(), harness.findObject("boardEditor.imageDialog"));
    ASSERT_TRUE(panel.waitUntilShown());
    press(Qt::Key_Escape);
    ASSERT_FALSE(panel.isShown());
    expectKeysOn("boardEditor.addImage");

    press(Qt::Key_Return);
    ASSERT_TRUE(panel.waitUntilShown());
    ASSERT_TRUE(panel.clickRow("b_picture.png"));
    ASSERT_TRUE(panel.clickOpen());
    harness.settle();
    ASSERT_TRUE(model.board().categories[0].clues[0].imagePath.has_value());
    expectKeysOn("boardEditor.removeImage");
    EXPECT_TRUE(item("boardEditor.removeImage")->isVisible());
    shot("image-chosen-by-keys");
}

// The rows' delete buttons and the picture's "Remove" are buttons reached by Tab. A row deleted by Return leaves the
// keys on the row now in its place (its first tile, ring showing), so a second Return selects that tile and deletes
// nothing more: the keys used to jump to the next row's delete button, the second Return deleted that row too, and the
// one-step undo brought back only the second. A picture removed by Return leaves them on "Add image".
TEST_F(BoardEditorKeysTest, TheRowsDeleteButtonsAndThePicturesRemoveWorkByKeys)
{
    const QString source = libraryPath("map.png");
    writeBytes(source, encode(testImage(120, 80), "png"));
    JeopardyBoard board = writtenBoard({"History", "Rivers"});
    board.categories[0].clues[0].imagePath = DeckImageStore::importImage(source);
    BoardEditorModel& model = show(board);
    const JeopardyBoard before = model.board();

    tabTo("boardEditor.deleteRow.2");
    expectKeysOn("boardEditor.deleteRow.2");
    EXPECT_EQ(accessibleName("boardEditor.deleteRow.2"), "Delete row 3");
    shot("delete-row-reached-by-keys");
    press(Qt::Key_Return);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.board().clue(0, 2)->text, "History clue 4");
    expectKeysOn("boardEditor.cell.0.2");
    shot("row-deleted-by-keys");
    // The app put the keys on the tile: Return and Enter press nothing there, Space selects it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        press(key);
        EXPECT_EQ(model.rowCount(), 4) << "nothing more deleted";
        expectKeysOn("boardEditor.cell.0.2");
        if (key == Qt::Key_Space)
            EXPECT_EQ(model.selectionKey(), clueKey(model, 0, 2)) << "the tile the keys are on is selected";
        else
            EXPECT_TRUE(model.selectionKey().isEmpty()) << "the tile is not pressed";
    }
    tabTo("editor.undo", true);
    press(Qt::Key_Return);
    EXPECT_EQ(model.board(), before) << "the undo brings back the one row deleted";

    // The last row: the keys go to the row that is last now.
    tabTo("boardEditor.deleteRow.4");
    press(Qt::Key_Space);
    ASSERT_EQ(model.rowCount(), 4);
    expectKeysOn("boardEditor.cell.0.3");
    press(Qt::Key_Return);
    EXPECT_EQ(model.rowCount(), 4);

    // A deleted row leaves nothing selected: the picture's clue is selected again from the grid.
    tabTo("boardEditor.cell.0.3");
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_Down);
    tabTo("boardEditor.removeImage");
    expectKeysOn("boardEditor.removeImage");
    press(Qt::Key_Return);
    EXPECT_FALSE(model.board().clue(0, 0)->imagePath.has_value());
    expectKeysOn("boardEditor.addImage");
}

// A column deleted by keys, from the inspector's "Delete This Column" (nothing written in it: no alert) or confirmed in
// "Delete Column?", hands the keys to the column now in its place, never to a delete button: a second Return selects
// that column and deletes nothing.
TEST_F(BoardEditorKeysTest, AColumnDeletedByKeysLeavesTheKeysOnItsNeighbour)
{
    JeopardyBoard board = writtenBoard({"History", "Rivers", "Cities", "Oceans"});
    board.categories[1] = JeopardyBoard::make("x", {"Rivers"}).categories[0];
    BoardEditorModel& model = show(board);

    tabTo("boardEditor.cell.0.0");
    press(Qt::Key_Up);
    press(Qt::Key_Right);
    expectKeysOn("boardEditor.header.1");
    tabTo("boardEditor.deleteColumn");
    press(Qt::Key_Return);
    ASSERT_EQ(model.categoryCount(), 3);
    expectKeysOn("boardEditor.header.1");
    ASSERT_TRUE(model.selectionKey().isEmpty());
    press(Qt::Key_Return);
    EXPECT_EQ(model.categoryCount(), 3) << "nothing more deleted";
    EXPECT_TRUE(model.selectionKey().isEmpty()) << "the app put the keys on the header: Return does not press it";
    press(Qt::Key_Space);
    EXPECT_EQ(model.selectionKey(), "category:" + uuidText(model.board().categories[1].id)) << "Space does";

    // "Cities" has clues written in it: the alert asks, opening on "Cancel", and "Delete" is a Tab away.
    tabTo("boardEditor.deleteColumn");
    press(Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return shows("boardEditor.deleteColumnAlert.message"); }));
    expectKeysOn("boardEditor.deleteColumnAlert.cancel");
    press(Qt::Key_Tab);
    expectKeysOn("boardEditor.deleteColumnAlert.delete");
    press(Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return !shows("boardEditor.deleteColumnAlert.message"); }));
    harness.settle();
    ASSERT_EQ(model.categoryCount(), 2);
    expectKeysOn("boardEditor.header.1");
    press(Qt::Key_Return);
    EXPECT_EQ(model.categoryCount(), 2) << "nothing more deleted";
    EXPECT_FALSE(shows("boardEditor.deleteColumnAlert.message"));
    EXPECT_EQ(text("boardEditor.undoMessage"), "“Cities” column deleted.");
}

// Every alert of the board editor opens with the keys on one of its buttons, ring showing: "Delete Column?" on
// "Cancel", so a Return as it opens deletes nothing, and "Delete" is a Tab away; "Couldn't Attach Image" and "Export
// Failed" on "OK". They opened with nothing focused.
TEST_F(BoardEditorKeysTest, EveryAlertOpensWithTheKeysOnAButton)
{
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers"}));
    const QString notAPicture = libraryPath("notes.png");
    writeBytes(notAPicture, "not a picture");
    ScriptedSavePanel panel;
    panel.refusal = FileError::writeFailed(QStringLiteral("remote:/Rivers.csv"), QStringLiteral("not a local file"));
    model.setSavePanel(&panel);
    struct Case
    {
        const char* alert;
        std::function<void()> open;
        const char* keysOn;
        const char* destructive;
    };
    const Case cases[] = {
        {"boardEditor.deleteColumnAlert",
         [&] { model.requestDeleteCategory(uuidText(model.board().categories[0].id)); },
         "boardEditor.deleteColumnAlert.cancel", "boardEditor.deleteColumnAlert.delete"},
        {"boardEditor.imageAlert",
         [&] { model.attachImage("clue:" + uuidText(model.board().clue(0, 0)->id), QUrl::fromLocalFile(notAPicture)); },
         "boardEditor.imageAlert.ok", nullptr},
        {"boardEditor.exportAlert", [&] { model.exportBoard(0); }, "boardEditor.exportAlert.ok", nullptr},
    };
    const JeopardyBoard before = model.board();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        const QString message = QString::fromLatin1(c.alert) + ".message";
        c.open();
        ASSERT_TRUE(settleUntil([&] { return shows(message); }));
        harness.settle();
        expectKeysOn(QString::fromLatin1(c.keysOn));
        shot(QStringLiteral("keys-on-") + QString::fromLatin1(c.alert));
        if (c.destructive) {
            press(Qt::Key_Tab);
            expectKeysOn(QString::fromLatin1(c.destructive));
            press(Qt::Key_Tab);
            expectKeysOn(QString::fromLatin1(c.keysOn));
        }
        press(Qt::Key_Return);
        ASSERT_TRUE(settleUntil([&] { return !shows(message); }));
        EXPECT_EQ(model.board(), before) << "nothing deleted";
    }
    EXPECT_FALSE(model.hasConfirmDelete());
    EXPECT_TRUE(model.imageError().isEmpty());
    EXPECT_TRUE(model.exportError().isEmpty());
}

// Escape in the add-category form puts it away as "Cancel" does, with what was typed, and the keys go back to
// "+ Add Category" with the ring; it used to leave the form open with its text. The next one opens empty.
TEST_F(BoardEditorKeysTest, EscapeCancelsTheNewColumn)
{
    for (const char* from : {"boardEditor.newCategoryName", "boardEditor.cancelCategory"}) {
        SCOPED_TRACE(from);
        BoardEditorModel& model = show(writtenBoard({"History", "Rivers"}));
        tabTo("boardEditor.cell.0.0");
        press(Qt::Key_Up);
        press(Qt::Key_End);
        press(Qt::Key_Return);
        ASSERT_EQ(focusedName(), "boardEditor.newCategoryName");
        type("Moons");
        if (QString(from) != "boardEditor.newCategoryName")
            tabTo(from);
        press(Qt::Key_Escape);
        EXPECT_FALSE(model.addingCategory());
        EXPECT_EQ(model.newCategoryName(), "");
        EXPECT_EQ(model.categoryCount(), 2);
        expectKeysOn("boardEditor.addCategory");

        // The form put the keys back there: Space opens it again (Return presses only where the teacher moved them).
        press(Qt::Key_Space);
        EXPECT_EQ(focusedName(), "boardEditor.newCategoryName");
        EXPECT_EQ(text("boardEditor.newCategoryName"), "") << "the next form opens empty";
    }
    shot("new-column-escaped-and-reopened");
}
// "+ Add Category" by keys on a board wider than its pane ("Maps" typed, Return): the new column is selected, and its
// header holds the keys with its ring, scrolled whole into the pane. The header held the keys, but the grid scrolled
// back to its first column and no ring showed.
TEST_F(BoardEditorKeysTest, AColumnAddedByKeysIsSelectedInViewWithItsRing)
{
    BoardEditorModel& model = show(writtenBoard({"History", "Rivers", "Cities", "Volcanoes", "Oceans"}));
    QQuickItem* grid = item("boardEditor.grid");
    tabTo("boardEditor.cell.0.0");
    press(Qt::Key_Up);
    press(Qt::Key_End);
    expectKeysOn("boardEditor.addCategory");
    press(Qt::Key_Space);
    ASSERT_EQ(focusedName(), "boardEditor.newCategoryName");
    type("Maps");
    press(Qt::Key_Return);
    ASSERT_EQ(model.categoryCount(), 6);
    ASSERT_EQ(model.board().categories[5].name, "Maps");
    harness.settle();
    expectKeysOn("boardEditor.header.5");
    EXPECT_EQ(model.selectionKey(), "category:" + uuidText(model.board().categories[5].id));
    QQuickItem* header = item("boardEditor.header.5");
    const QRectF at = header->mapRectToItem(grid, QRectF(0, 0, header->width(), header->height()));
    EXPECT_TRUE(at.left() >= 0 && at.right() <= grid->width())
        << "the new header at " << at.left() << ".." << at.right() << " in a pane " << grid->width() << " wide";
    shot("column-added-by-keys-in-view");
}

// "Share", opened by keys, starts on its first entry, so Return takes it; Escape gives the keys back to "Share" with
// its ring. It opened with nothing highlighted, and Escape left "Share" without a ring.
TEST_F(BoardEditorKeysTest, TheShareMenuOpensOnItsFirstEntryAndEscapeBringsTheRingBack)
{
    show(writtenBoard({"History", "Rivers", "Cities"}));
    QObject* menu = harness.findObject("boardEditor.shareMenu");
    ASSERT_NE(menu, nullptr);
    tabTo("boardEditor.share");
    press(Qt::Key_Space);
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0) << "the menu opens on \"Export\"";
    press(Qt::Key_Escape);
    EXPECT_FALSE(menu->property("visible").toBool());
    expectKeysOn("boardEditor.share");

    press(Qt::Key_Space);
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0) << "the menu opens on \"Export\" every time";
    shot("share-menu-by-keys");
    press(Qt::Key_Escape);
    expectKeysOn("boardEditor.share");
}

} // namespace
} // namespace tallyhoop::test
