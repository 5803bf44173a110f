#include "BoardEditorFixture.h"
#include "KeyboardSteps.h"
#include "LibraryTestSupport.h"
#include "OpenPanelSteps.h"
#include "QmlHarness.h"
#include "ScriptedSavePanel.h"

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
        wrapper = std::make_unique<BoardEditorSheetWrapper>(*services, board);
        // The smallest the sheet may be: whatever fits here fits in every larger window.
        root = harness.load("Tallyhoop.Editor", "BoardEditorSheet", {{"wrapper", QVariant::fromValue(wrapper.get())}},
                            QSize(1110, 620));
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

    root->forceActiveFocus();
    harness.settle();
    QTest::keyClick(harness.window(), Qt::Key_Space);
    harness.settle();
    EXPECT_EQ(ran, QStringList({"Space"})) << "out of the texts the key is the game's again";
}

} // namespace
} // namespace tallyhoop::test
