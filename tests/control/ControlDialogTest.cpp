#include "ControlViewFixture.h"
#include "KeyboardSteps.h"
#include "support/SettingKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop::test {
namespace {

// The export's save panel where the desktop offers no file chooser: the save dialog the application draws, driven as
// a teacher does, by clicks and keys. It runs in a binary of its own, with the leak list Qt Quick's own file dialog
// needs, should that dialog ever open here again (control_dialog_tests).
class ControlDialogTest : public ControlViewFixture
{
protected:
    // A shown item of the window's scene, popups included, with that objectName.
    QQuickItem* shownItem(const QString& objectName) const
    {
        QList<QQuickItem*> queue{harness.window()->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->isVisible() && item->objectName() == objectName) {
                return item;
            }
            queue.append(item->childItems());
        }
        return nullptr;
    }
    QString shownText(const QString& objectName) const
    {
        QQuickItem* item = shownItem(objectName);
        return item ? item->property("text").toString() : QString();
    }
    void openExportDialog()
    {
        harness.click(harness.find(QStringLiteral("exportButton")));
        ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("saveDialog")); }));
        harness.settle();
    }
    // Types into the path field as a teacher does: select what is there, then type over it.
    void typePath(const QString& text) { typeInto(QStringLiteral("saveDialogPathField"), text); }
    void typeInto(const QString& objectName, const QString& text)
    {
        QQuickItem* field = shownItem(objectName);
        ASSERT_NE(field, nullptr) << objectName.toStdString();
        harness.click(field);
        QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, harness.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        harness.settle();
        ASSERT_EQ(field->property("text").toString(), text);
    }
    void doubleClickEntry(const QString& name)
    {
        QQuickItem* entry = shownItem(QStringLiteral("saveDialogEntry:") + name);
        ASSERT_NE(entry, nullptr) << "the folder list's entry " << name.toStdString();
        const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
        QTest::mouseDClick(harness.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        harness.settle();
    }
    void clickShown(const QString& objectName)
    {
        QQuickItem* item = shownItem(objectName);
        ASSERT_NE(item, nullptr) << objectName.toStdString();
        harness.click(item);
    }
    bool hasFocus(const QString& objectName) const
    {
        QQuickItem* item = shownItem(objectName);
        return item && item->hasActiveFocus();
    }
    // The success alert names the file written; its OK closes it.
    void expectExported(const QString& path)
    {
        ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("exportSuccessAlert")); }))
            << path.toStdString();
        harness.settle();
        EXPECT_TRUE(readFile(path).startsWith("Name,Team,Score,Correct,Total\n")) << path.toStdString();
        EXPECT_EQ(harness.findObject(QStringLiteral("resultsModel"))->property("exportFileName").toString(),
                  QFileInfo(path).fileName());
        harness.click(harness.find(QStringLiteral("exportSuccessOkButton")));
        waitForDialog(QStringLiteral("exportSuccessAlert"), false);
    }

    // What the dialog remembers goes to settings of the test's own.
    SharedSettings sharedSettings;
};

TEST_F(ControlDialogTest, ExportThroughTheDrawnDialogAndBothAlerts)
{
    const QString folder = home.path() + QStringLiteral("/teacher");
    ASSERT_TRUE(QDir().mkpath(folder));
    HomeFolder teacherHome(folder);
    playToGameOver(GameType::regularQuiz, false);
    ASSERT_NE(loadRoot(), nullptr);

    // The suggested name in the home folder (there is no Documents folder), and Return saves it as offered.
    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    EXPECT_EQ(shownText(QStringLiteral("saveDialogPathField")), QStringLiteral("Unit 3- Cells — 2026-01-05.csv"));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolder")), folder);
    EXPECT_EQ(shownText(QStringLiteral("saveDialogSaveButton")), QStringLiteral("Export"));
    EXPECT_FALSE(harness.find(QStringLiteral("exportButton"))->isEnabled()) << "one save panel at a time";
    harness.screenshot(QStringLiteral("export-save-dialog"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    const QString path = folder + QStringLiteral("/Unit 3- Cells — 2026-01-05.csv");
    ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("exportSuccessAlert")); }));
    harness.settle();
    EXPECT_TRUE(readFile(path).startsWith("Name,Team,Score,Correct,Total\n"));
    harness.screenshot(QStringLiteral("export-success-alert"));
    harness.click(harness.find(QStringLiteral("showInFolderButton")));
    waitForDialog(QStringLiteral("exportSuccessAlert"), false);
    EXPECT_EQ(revealed, QStringList{path});

    // The same name again: the dialog asks before replacing, and a second Return replaces.
    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_TRUE(dialogShown(QStringLiteral("saveDialog")));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogSaveButton")), QStringLiteral("Replace"));
    harness.screenshot(QStringLiteral("export-save-dialog-replace"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectExported(path));

    // A folder that doesn't exist is said in the dialog, which stays open for the teacher to mend the path.
    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    ASSERT_NO_FATAL_FAILURE(typePath(QStringLiteral("missing/results.csv")));
    clickShown(QStringLiteral("saveDialogSaveButton"));
    EXPECT_TRUE(dialogShown(QStringLiteral("saveDialog")));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogMessage")),
              QStringLiteral("The folder \u201C%1/missing\u201D doesn't exist.").arg(folder));
    harness.screenshot(QStringLiteral("export-save-dialog-missing-folder"));

    // A write that fails (a name longer than a file system takes) reaches the failure alert.
    ASSERT_NO_FATAL_FAILURE(typePath(QString(300, QLatin1Char('x')) + QStringLiteral(".csv")));
    clickShown(QStringLiteral("saveDialogSaveButton"));
    ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("exportErrorAlert")); }));
    harness.settle();
    EXPECT_FALSE(harness.find(QStringLiteral("exportErrorText"))->property("text").toString().isEmpty());
    harness.screenshot(QStringLiteral("export-error-alert"));
    harness.click(harness.find(QStringLiteral("exportErrorOkButton")));
    waitForDialog(QStringLiteral("exportErrorAlert"), false);

    // Cancelled: no alert.
    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    clickShown(QStringLiteral("saveDialogCancelButton"));
    waitForDialog(QStringLiteral("saveDialog"), false);
    EXPECT_FALSE(dialogShown(QStringLiteral("exportSuccessAlert")));
    EXPECT_FALSE(dialogShown(QStringLiteral("exportErrorAlert")));
    EXPECT_TRUE(harness.find(QStringLiteral("exportButton"))->isEnabled());
}

// The exports as the teacher did them, each starting where the last one saved: a folder double-clicked and a name
// typed, then Export clicked; a full path typed; a name typed and then the folder changed, then Return.
TEST_F(ControlDialogTest, TheDrawnDialogWritesWhatTheTeacherTypesWhereverTheyBrowse)
{
    const QString folder = home.path() + QStringLiteral("/teacher");
    const QString other = home.path() + QStringLiteral("/elsewhere");
    for (const QString& made : {folder + QStringLiteral("/Term 2"), other + QStringLiteral("/out")}) {
        ASSERT_TRUE(QDir().mkpath(made));
    }
    HomeFolder teacherHome(folder);
    playToGameOver(GameType::regularQuiz, false);
    ASSERT_NE(loadRoot(), nullptr);
    const QString suggested = QStringLiteral("Unit 3- Cells — 2026-01-05.csv");

    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    ASSERT_NO_FATAL_FAILURE(doubleClickEntry(QStringLiteral("Term 2")));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolder")), folder + QStringLiteral("/Term 2"));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogPathField")), suggested) << "the suggested name survives the move";
    ASSERT_NO_FATAL_FAILURE(typePath(QStringLiteral("class7.csv")));
    EXPECT_TRUE(shownItem(QStringLiteral("saveDialogSaveButton"))->isEnabled()) << "no Tab or Return needed";
    harness.screenshot(QStringLiteral("export-save-dialog-typed"));
    clickShown(QStringLiteral("saveDialogSaveButton"));
    ASSERT_NO_FATAL_FAILURE(expectExported(folder + QStringLiteral("/Term 2/class7.csv")));

    // Back where the last CSV went, with this export's suggestion, not the name typed last time.
    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolder")), folder + QStringLiteral("/Term 2"));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogPathField")), suggested);
    ASSERT_NO_FATAL_FAILURE(typePath(other + QStringLiteral("/out/absolute.csv")));
    clickShown(QStringLiteral("saveDialogSaveButton"));
    ASSERT_NO_FATAL_FAILURE(expectExported(other + QStringLiteral("/out/absolute.csv")));

    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolder")), other + QStringLiteral("/out"));
    ASSERT_NO_FATAL_FAILURE(typePath(QStringLiteral("kept.csv")));
    clickShown(QStringLiteral("saveDialogUpButton"));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolder")), other);
    EXPECT_EQ(shownText(QStringLiteral("saveDialogPathField")), QStringLiteral("kept.csv"));
    // The Up button took no focus: Return is still the path field's.
    QTest::keyClick(harness.window(), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectExported(other + QStringLiteral("/kept.csv")));
}

// New Folder as the teacher does it: the button, a name typed in place and Return, with the refusals said beside the
// name; Escape puts the name away without closing the dialog. A folder made by another program shows up meanwhile.
TEST_F(ControlDialogTest, NewFolderInTheDrawnDialogByClicksAndKeys)
{
    const QString folder = home.path() + QStringLiteral("/teacher");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Term 2")));
    HomeFolder teacherHome(folder);
    playToGameOver(GameType::regularQuiz, false);
    ASSERT_NE(loadRoot(), nullptr);
    const QString suggested = QStringLiteral("Unit 3- Cells — 2026-01-05.csv");

    ASSERT_NO_FATAL_FAILURE(openExportDialog());
    EXPECT_FALSE(shownItem(QStringLiteral("saveDialogNewFolderField")));
    clickShown(QStringLiteral("saveDialogNewFolderButton"));
    ASSERT_TRUE(settleUntil([&] { return hasFocus(QStringLiteral("saveDialogNewFolderField")); }));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolderNameError")),
              QStringLiteral("Type a name for the new folder."));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("saveDialogNewFolderField"), QStringLiteral("Term 2")));
    EXPECT_FALSE(shownItem(QStringLiteral("saveDialogFolderNameError"))) << "typing took the refusal back";
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolderNameError")),
              QStringLiteral("\u201CTerm 2\u201D already exists in this folder."));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolder")), folder);
    harness.screenshot(QStringLiteral("export-save-dialog-new-folder-taken"));

    QTest::keyClick(harness.window(), Qt::Key_Escape);
    harness.settle();
    EXPECT_TRUE(dialogShown(QStringLiteral("saveDialog"))) << "Escape put the name away, not the dialog";
    EXPECT_FALSE(shownItem(QStringLiteral("saveDialogNewFolderField")));
    EXPECT_TRUE(hasFocus(QStringLiteral("saveDialogPathField")));

    // Made by another program while the dialog is open.
    ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("/From the file manager")));
    ASSERT_TRUE(settleUntil([&] { return shownItem(QStringLiteral("saveDialogEntry:From the file manager")); }));

    clickShown(QStringLiteral("saveDialogNewFolderButton"));
    ASSERT_TRUE(settleUntil([&] { return hasFocus(QStringLiteral("saveDialogNewFolderField")); }));
    for (const QChar c : QStringLiteral("Week 5")) {
        QTest::sendKeyEvent(QTest::Click, harness.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    harness.settle();
    harness.screenshot(QStringLiteral("export-save-dialog-new-folder"));
    clickShown(QStringLiteral("saveDialogCreateFolderButton"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Week 5")).isDir());
    EXPECT_EQ(shownText(QStringLiteral("saveDialogFolder")), folder + QStringLiteral("/Week 5"));
    EXPECT_EQ(shownText(QStringLiteral("saveDialogPathField")), suggested);
    EXPECT_FALSE(shownItem(QStringLiteral("saveDialogNewFolderField")));
    EXPECT_TRUE(hasFocus(QStringLiteral("saveDialogPathField")));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectExported(folder + QStringLiteral("/Week 5/") + suggested));
}

// The export by keys: Escape, Cancel or a save closes the panel, and the keys come back to "Export Results CSV" with
// its ring, every time.
TEST_F(ControlDialogTest, TheKeysComeBackToTheExportWithTheirRingAfterEveryPanel)
{
    const QString folder = home.path() + QStringLiteral("/teacher");
    ASSERT_TRUE(QDir().mkpath(folder));
    HomeFolder teacherHome(folder);
    playToGameOver(GameType::regularQuiz, false);
    ASSERT_NE(loadRoot(), nullptr);
    KeyboardSteps teacher(harness);
    QQuickItem* exportButton = harness.find(QStringLiteral("exportButton"));
    const auto keysOnExport = [&] {
        return settleUntil(
            [&] { return teacher.focused() == exportButton && KeyboardSteps::showsFocusRing(exportButton); });
    };
    ASSERT_NE(teacher.tabTo(QStringLiteral("newGameButton")), nullptr);
    ASSERT_NE(teacher.tabTo(QStringLiteral("exportButton"), true), nullptr);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        teacher.press(Qt::Key_Return);
        waitForDialog(QStringLiteral("saveDialog"), true);
        teacher.press(Qt::Key_Escape);
        waitForDialog(QStringLiteral("saveDialog"), false);
        EXPECT_TRUE(keysOnExport()) << "after Escape the keys are on " << teacher.focusedName().toStdString();
        harness.screenshot(QStringLiteral("export-keys-after-escape"));
    }

    // Cancel chosen by keys.
    teacher.press(Qt::Key_Return);
    waitForDialog(QStringLiteral("saveDialog"), true);
    ASSERT_NE(teacher.tabTo(QStringLiteral("saveDialogCancelButton")), nullptr);
    teacher.press(Qt::Key_Return);
    waitForDialog(QStringLiteral("saveDialog"), false);
    EXPECT_TRUE(keysOnExport()) << "after Cancel the keys are on " << teacher.focusedName().toStdString();

    // Saved, and the success alert closed by Return.
    teacher.press(Qt::Key_Return);
    waitForDialog(QStringLiteral("saveDialog"), true);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("exportSuccessAlert")); }));
    harness.settle();
    teacher.press(Qt::Key_Return);
    waitForDialog(QStringLiteral("exportSuccessAlert"), false);
    EXPECT_TRUE(keysOnExport()) << "after the save the keys are on " << teacher.focusedName().toStdString();

    // And Escape again after that.
    teacher.press(Qt::Key_Return);
    waitForDialog(QStringLiteral("saveDialog"), true);
    teacher.press(Qt::Key_Escape);
    waitForDialog(QStringLiteral("saveDialog"), false);
    EXPECT_TRUE(keysOnExport()) << "after a later Escape the keys are on " << teacher.focusedName().toStdString();
}

} // namespace
} // namespace tallyhoop::test
