#include "ControlViewFixture.h"
#include "support/SettingKeys.h"

#include <QDir>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop::test {
namespace {

// The export's save panel as the desktop shows it where no portal answers: Qt Quick's own file dialog. It runs in a
// binary of its own, because that dialog's icons leave their textures behind in Qt 6.4 (control_dialog_tests).
class ControlDialogTest : public ControlViewFixture
{
};

// The dialog offers the teacher's documents folder, else the home folder; the test points HOME at its own folder.
class HomeFolder
{
public:
    explicit HomeFolder(const QString& path) : m_old(qgetenv("HOME")) { qputenv("HOME", path.toUtf8()); }
    ~HomeFolder() { qputenv("HOME", m_old); }

private:
    QByteArray m_old;
};

TEST_F(ControlDialogTest, ExportThroughTheFileDialogAndBothAlerts)
{
    const QString folder = home.path() + QStringLiteral("/teacher");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::optional<HomeFolder> teacherHome(folder);
    playToGameOver(GameType::regularQuiz, false);
    ASSERT_NE(loadRoot(), nullptr);
    QObject* dialog = harness.findObject(QStringLiteral("exportFileDialog"));
    ASSERT_NE(dialog, nullptr);

    // The suggested name is filled in before the dialog opens, and accepting it as offered writes there.
    harness.click(harness.find(QStringLiteral("exportButton")));
    EXPECT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
    const QString path = folder + QStringLiteral("/Unit 3- Cells — 2026-01-05.csv");
    EXPECT_EQ(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(path));
    EXPECT_EQ(dialog->property("acceptLabel").toString(), "Export");
    EXPECT_EQ(dialog->property("defaultSuffix").toString(), "csv");
    EXPECT_FALSE(harness.find(QStringLiteral("exportButton"))->isEnabled()) << "one save panel at a time";
    harness.screenshot(QStringLiteral("export-file-dialog"));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("exportSuccessAlert")); }));
    harness.settle();
    EXPECT_TRUE(readFile(path).startsWith("Name,Team,Score,Correct,Total,Rank\n"));
    harness.screenshot(QStringLiteral("export-success-alert"));
    harness.click(harness.find(QStringLiteral("showInFolderButton")));
    waitForDialog(QStringLiteral("exportSuccessAlert"), false);
    EXPECT_EQ(revealed, QStringList{path});

    // A home that is a file: the write fails and the failure alert tells why.
    const QString blocker = home.path() + QStringLiteral("/blocker");
    ASSERT_TRUE(writeFile(blocker, "x"));
    teacherHome.emplace(blocker);
    harness.click(harness.find(QStringLiteral("exportButton")));
    EXPECT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("exportErrorAlert")); }));
    harness.settle();
    EXPECT_FALSE(harness.find(QStringLiteral("exportErrorText"))->property("text").toString().isEmpty());
    harness.screenshot(QStringLiteral("export-error-alert"));
    harness.click(harness.find(QStringLiteral("exportErrorOkButton")));
    waitForDialog(QStringLiteral("exportErrorAlert"), false);
    EXPECT_FALSE(harness.findObject(QStringLiteral("resultsModel"))->property("showsExportError").toBool());

    // Cancelled: no alert.
    harness.click(harness.find(QStringLiteral("exportButton")));
    EXPECT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(settleUntil([&] { return !dialog->property("visible").toBool(); }));
    harness.settle();
    EXPECT_FALSE(dialogShown(QStringLiteral("exportSuccessAlert")));
    EXPECT_FALSE(dialogShown(QStringLiteral("exportErrorAlert")));
    EXPECT_TRUE(harness.find(QStringLiteral("exportButton"))->isEnabled());
}

} // namespace
} // namespace tallyhoop::test
