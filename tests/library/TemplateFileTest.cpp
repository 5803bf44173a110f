/*
 * Tests saveTemplateFile, which asks a save panel for a destination, writes the given text there
 * and reports failures through a WarningAlert callback. ScriptedSavePanel answers with a preset
 * path, nullopt for a cancel, or a preset refusal, and records the request it was given. A last
 * test checks the text format of boardEditorCellID.
 */
#include "LibraryTestSupport.h"
#include "ScriptedSavePanel.h"
#include "TestSupport.h"

#include "library/TemplateFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using test::ScriptedSavePanel;

// The written bytes must be the UTF-8 encoding of the text, so Ä appears as two bytes. The panel
// request must carry the suggested name, the Save Template prompt, folder creation, and a single
// CSV filter.
TEST(TemplateFileTest, WritesTheTemplateWhereTheTeacherChose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.csv"));
    ScriptedSavePanel panel(path);
    int alerts = 0;
    saveTemplateFile(panel, QStringLiteral("Tallyhoop_quiz_template.csv"), QStringLiteral("Question,A\nÄ,b\n"),
                     [&](const WarningAlert&) { ++alerts; });
    EXPECT_EQ(test::readFile(path), QByteArray("Question,A\n\xc3\x84,b\n"));
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(panel.lastRequest().suggestedFileName, QStringLiteral("Tallyhoop_quiz_template.csv"));
    EXPECT_EQ(panel.lastRequest().prompt, QStringLiteral("Save Template"));
    EXPECT_TRUE(panel.lastRequest().canCreateFolders);
    EXPECT_EQ(panel.lastRequest().nameFilters, QStringList{QStringLiteral("CSV files (*.csv)")});
}

TEST(TemplateFileTest, CancelDoesNothingAndAFailedWriteAlerts)
{
    // nullopt means the teacher cancelled, which must raise no alert.
    ScriptedSavePanel cancelled(std::nullopt);
    int alerts = 0;
    saveTemplateFile(cancelled, QStringLiteral("t.csv"), QStringLiteral("x"), [&](const WarningAlert&) { ++alerts; });
    EXPECT_EQ(alerts, 0);

    QTemporaryDir dir;
    // The path's folders do not exist, so the write fails. The alert keeps the generic message and
    // adds a non-empty explanation.
    ScriptedSavePanel nowhere(dir.filePath(QStringLiteral("no/such/folder/t.csv")));
    std::optional<WarningAlert> alert;
    saveTemplateFile(nowhere, QStringLiteral("t.csv"), QStringLiteral("x"), [&](const WarningAlert& a) { alert = a; });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, QStringLiteral("Couldn't save the template"));
    EXPECT_FALSE(alert->informativeText.isEmpty());
}

TEST(TemplateFileTest, APlaceThePanelRefusesAlertsWithItsReason)
{
    // A refusal from the panel itself becomes the informative text. It names the file, the last
    // folder component of the refused location, and the FileError's reason.
    ScriptedSavePanel panel;
    panel.refusal = FileError::writeFailed(QStringLiteral("sftp://host/share/t.csv"), QStringLiteral("not local"));
    std::optional<WarningAlert> alert;
    saveTemplateFile(panel, QStringLiteral("t.csv"), QStringLiteral("x"), [&](const WarningAlert& a) { alert = a; });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, QStringLiteral("Couldn't save the template"));
    EXPECT_EQ(alert->informativeText,
              QStringLiteral("The file “t.csv” couldn't be saved in the folder “share”: not local."));
}

// The format is boardEditor.cell.<first>.<second>, with the numbers unpadded.
TEST(TemplateFileTest, BoardEditorCellIdentifier)
{
    EXPECT_EQ(boardEditorCellID(2, 0), QStringLiteral("boardEditor.cell.2.0"));
    EXPECT_EQ(boardEditorCellID(0, 13), QStringLiteral("boardEditor.cell.0.13"));
}

} // namespace
} // namespace tallyhoop
