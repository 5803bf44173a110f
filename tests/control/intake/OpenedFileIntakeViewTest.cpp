/*
 * Drives the intake's QML component, loaded over a small Pane with a label and a focusable button
 * and bound to the fixture's intake model. Helpers find alerts by object name and wait, running
 * the scheduler and settling the scene, until an alert has opened or has gone. Tests check the
 * board-added and couldn't-open alerts' titles and messages. They check that OK, Escape, Return
 * and Enter close an alert and hand focus back to the screen's button. They also cover the reading
 * badge during a slow read from a pipe and the review sheet saving on accept.
 */
#include "IntakeFixture.h"
#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "ReviewSheetHost.h"

#include <QFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/stat.h>

// Imports the statically linked QML plugins, so the modules named in the loaded text resolve.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop::test {
namespace {

// The intake's component over a stand-in for the Control Panel's screens, as the root places it.
class OpenedFileIntakeViewTest : public IntakeFixture
{
protected:
    QQuickItem* load()
    {
        // The required property `intake` is filled from the initial-properties map, in a 1100 by
        // 720 window.
        return harness.loadText("import QtQuick\n"
                                "import QtQuick.Controls\n"
                                "import Tallyhoop.Control\n"
                                "import Tallyhoop.Ui\n"
                                "Pane {\n"
                                "    id: panel\n"
                                "    required property OpenedFileIntakeModel intake\n"
                                "    Label { anchors.centerIn: parent; text: \"Control Panel screen\" }\n"
                                "    PlainButton { objectName: \"screenButton\"; text: \"A control of the screen\" }\n"
                                "    OpenedFileIntake { anchors.fill: parent; intake: panel.intake }\n"
                                "}\n",
                                {{QStringLiteral("intake"), QVariant::fromValue(intake.get())}}, QSize(1100, 720));
    }

    // Returns null while no object with that name exists, which is why both waits check for it
    // before reading a property.
    QObject* alert(const char* name) { return harness.findObject(QString::fromLatin1(name)); }

    bool waitOpened(const char* name)
    {
        return runUntil([&] {
            harness.settle();
            return alert(name) && alert(name)->property("opened").toBool();
        });
    }

    bool waitGone(const char* name)
    {
        return runUntil([&] {
            harness.settle();
            // Gone means the alert exists and is not visible; a missing alert keeps the wait
            // going.
            return alert(name) && !alert(name)->property("visible").toBool();
        });
    }

    QString messageOf(const char* name)
    {
        return harness.find(QString::fromLatin1(name) + QStringLiteral(".message"))->property("text").toString();
    }

    // What came from a file is shown as plain text: the alerts' messages and the sheet's texts.
    void expectPlainTexts()
    {
        // Both messages must use PlainText, so a board named "Solar <b>System</b>" shows its tags
        // as typed.
        for (const char* message : {"boardAddedAlert.message", "couldNotOpenFileAlert.message"}) {
            EXPECT_EQ(harness.find(QString::fromLatin1(message))->property("textFormat").toInt(), Qt::PlainText);
        }
        EXPECT_EQ(ReviewSheetHost(harness).richTexts(), QStringList());
    }

    QmlHarness harness;
};

TEST_F(OpenedFileIntakeViewTest, BoardAddedAlertAndItsOKButton)
{
    ASSERT_NE(load(), nullptr);
    // One other CSV is opened beside the board, so the message carries the other-files paragraph
    // with a count of 1.
    open({write("Space.tallyhoopboard", boardFile("Solar <b>System</b>")), write("x.csv", quizCSV(1))});
    ASSERT_TRUE(waitOpened("boardAddedAlert"));
    EXPECT_EQ(alert("boardAddedAlert")->property("title").toString(), QStringLiteral("Board Added"));
    EXPECT_EQ(messageOf("boardAddedAlert"), OpenedFileIntakeModel::boardNotice("Solar <b>System</b>", 1));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("board-added"));

    harness.click(harness.find("boardAddedAlert.ok"));
    ASSERT_TRUE(waitGone("boardAddedAlert"));
    EXPECT_FALSE(intake->showsNotice());
}

TEST_F(OpenedFileIntakeViewTest, CouldNotOpenFileAlertClosesWithOKAndWithEscape)
{
    ASSERT_NE(load(), nullptr);
    // A name that is a number fails to decode, so this board ends in the couldn't-open alert.
    open({write("broken.tallyhoopboard", "{ \"name\": 12 }")});
    ASSERT_TRUE(waitOpened("couldNotOpenFileAlert"));
    EXPECT_EQ(alert("couldNotOpenFileAlert")->property("title").toString(), QStringLiteral("Couldn't Open File"));
    EXPECT_EQ(messageOf("couldNotOpenFileAlert"), intake->errorMessage());
    // The badge is already hidden once the failure is showing.
    EXPECT_FALSE(harness.find("readingFileBadge")->isVisible());
    expectPlainTexts();
    harness.screenshot(QStringLiteral("could-not-open-file"));
    harness.click(harness.find("couldNotOpenFileAlert.ok"));
    ASSERT_TRUE(waitGone("couldNotOpenFileAlert"));
    EXPECT_FALSE(intake->showsError());

    // The keys on the screen as the file comes in, and back there with their ring each time the alert goes.
    KeyboardSteps keys(harness);
    // Focus sits on the screen's button before the file arrives, so the test can check it comes
    // back there.
    ASSERT_NE(keys.tabTo(QStringLiteral("screenButton")), nullptr);
    open({write("empty.csv", "")});
    ASSERT_TRUE(waitOpened("couldNotOpenFileAlert"));
    EXPECT_EQ(messageOf("couldNotOpenFileAlert"), QStringLiteral("The CSV file is empty."));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone("couldNotOpenFileAlert"));
    EXPECT_FALSE(intake->showsError()) << "Escape is the alert's button too";
    EXPECT_EQ(keys.focusedName(), QStringLiteral("screenButton"));

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The key's integer goes into the file name, so each pass writes a new file.
        open({write(QStringLiteral("empty-%1.csv").arg(key), "")});
        ASSERT_TRUE(waitOpened("couldNotOpenFileAlert"));
        // The window is activated so the key press reaches it and not some other window.
        harness.window()->requestActivate();
        QTest::keyClick(harness.window(), key);
        ASSERT_TRUE(waitGone("couldNotOpenFileAlert")) << key;
        EXPECT_FALSE(intake->showsError()) << "Return and Enter press OK";
        EXPECT_EQ(keys.focusedName(), QStringLiteral("screenButton")) << key;
    }
}

// A board read from a pipe is read only once the test writes it, so the badge can be seen while it is read, and a
// second file overtakes it.
TEST_F(OpenedFileIntakeViewTest, BadgeWhileReadingAndOverlappingRuns)
{
    ASSERT_NE(load(), nullptr);
    const QString pipe = files.filePath("slow.tallyhoopboard");
    // mkfifo makes a named pipe, which the intake's reader blocks on until something writes into
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    bool written = false;
    // The flag makes the write happen once, whether it comes from the test body or from the guard
    // below.
    const auto writeBoard = [&] {
        if (!written) {
            written = true;
            QFile writer(pipe);
            ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
            writer.write(boardFile("Slow"));
        }
    };
    // However the test ends, the reader blocked on the pipe gets its board and its worker thread comes back.
    const std::unique_ptr<void, std::function<void(void*)>> release(this, [&](void*) { writeBoard(); });
    open({pipe});
    harness.settle();
    QQuickItem* badge = harness.find("readingFileBadge");
    ASSERT_NE(badge, nullptr);
    // The pipe has not been written yet, so the first run is still reading and the badge shows.
    EXPECT_TRUE(badge->isVisible());
    harness.screenshot(QStringLiteral("reading-file-badge"));

    // The second file's run ends first: its sheet opens and the first run to end hides the badge.
    open({write("Quick.csv", quizCSV(2))});
    ReviewSheetHost sheet(harness);
    ASSERT_TRUE(runUntil([&] { return sheet.sheet() && sheet.sheet()->property("opened").toBool(); }));
    EXPECT_FALSE(badge->isVisible());

    // Writing the board releases the first run. It adds the board and opens its alert while the
    // review sheet from the CSV is still presented.
    writeBoard();
    ASSERT_TRUE(waitOpened("boardAddedAlert")) << "the first run was read to its end";
    EXPECT_TRUE(intake->review()->isPresented());
    EXPECT_EQ(library->jeopardyBoards().size(), 1);
}

TEST_F(OpenedFileIntakeViewTest, ReviewSheetOfAnOpenedDeckSavesOnAccept)
{
    ASSERT_NE(load(), nullptr);
    // The second CSV is set aside, which gives the draft a note, so the notes area is visible.
    open({write("Cells.csv", quizCSV(2)), write("b.csv", quizCSV(1))});
    ReviewSheetHost sheet(harness);
    ASSERT_TRUE(runUntil([&] { return sheet.sheet() && sheet.sheet()->property("opened").toBool(); }));
    harness.settle();
    EXPECT_TRUE(sheet.item("review.notes")->isVisible());
    expectPlainTexts();
    harness.screenshot(QStringLiteral("opened-deck-review-sheet"));

    harness.click(sheet.item("review.accept"));
    ASSERT_TRUE(sheet.waitHidden());
    ASSERT_TRUE(runUntil([&] { return library->decks().size() == 1; }));
    EXPECT_EQ(library->decks()[0].name, QStringLiteral("Cells"));
    harness.settle();
    // A successful save opens no error alert.
    EXPECT_FALSE(alert("couldNotOpenFileAlert")->property("visible").toBool());
}

} // namespace
} // namespace tallyhoop::test
