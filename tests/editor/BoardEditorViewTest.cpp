#include "BoardEditorFixture.h"
#include "LibraryTestSupport.h"
#include "QmlHarness.h"
#include "ScriptedSavePanel.h"

#include "editor/BoardEditorSheetWrapper.h"
#include "library/DeckImageStore.h"
#include "model/StrictJson.h"

#include <QFile>
#include <QSignalSpy>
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
        root = harness.load("Tallyhoop.Editor", "BoardEditorSheet", {{"wrapper", QVariant::fromValue(wrapper.get())}},
                            QSize(1220, 720));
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
    EXPECT_EQ(item("boardEditor.cell.1.1")->property("Accessible.name").toString(), QString());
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

} // namespace
} // namespace tallyhoop::test
