#include "ControlViewFixture.h"
#include "support/SettingKeys.h"

#include <QDir>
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

// The export's save panel as the desktop shows it where no portal answers: Qt Quick's own file dialog. It runs in a
// binary of its own, because that dialog's icons leave their textures behind in Qt 6.4 (control_dialog_tests).
class ControlDialogTest : public ControlViewFixture
{
protected:
    // A shown item of the window's scene, popups included, with that objectName, or else with that button text.
    QQuickItem* shownItem(const QString& objectName, const QString& buttonText = {}) const
    {
        QList<QQuickItem*> queue{harness.window()->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->isVisible() && ((!objectName.isEmpty() && item->objectName() == objectName) ||
                                      (!buttonText.isEmpty() && item->inherits("QQuickAbstractButton") &&
                                       item->property("text").toString() == buttonText))) {
                return item;
            }
            queue.append(item->childItems());
        }
        return nullptr;
    }
    // Types into the dialog's file name as a teacher does: select what is there, then type the new name.
    void typeFileName(const QString& name)
    {
        QQuickItem* field = shownItem(QStringLiteral("fileNameTextField"));
        ASSERT_NE(field, nullptr) << "the dialog's file name field";
        harness.click(field);
        QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : name) {
            QTest::sendKeyEvent(QTest::Click, harness.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        harness.settle();
        ASSERT_EQ(field->property("text").toString(), name);
    }
    // The dialog's own confirming button, clicked.
    void clickDialogExport()
    {
        QQuickItem* button = shownItem(QString(), QStringLiteral("Export"));
        ASSERT_NE(button, nullptr) << "the dialog's Export button";
        harness.click(button);
    }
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

// The export as the teacher did it: a name typed into Qt's own dialog (which answers it as a URL without the file
// scheme), then the dialog's Export: the file is written under that name and the success alert names it.
TEST_F(ControlDialogTest, ANameTypedIntoTheDialogIsWritten)
{
    const QString folder = home.path() + QStringLiteral("/teacher");
    ASSERT_TRUE(QDir().mkpath(folder));
    HomeFolder teacherHome(folder);
    playToGameOver(GameType::regularQuiz, false);
    ASSERT_NE(loadRoot(), nullptr);
    QObject* dialog = harness.findObject(QStringLiteral("exportFileDialog"));
    ASSERT_NE(dialog, nullptr);

    const struct
    {
        const char* place;
        std::optional<QString> browseTo;
        QString typed;
        QString written;
    } cases[] = {
        {"the offered folder", std::nullopt, QStringLiteral("class7.csv"), folder + QStringLiteral("/class7.csv")},
        {"a name with spaces and a dash", std::nullopt, QStringLiteral("Unit 3 — Cells.csv"),
         folder + QStringLiteral("/Unit 3 — Cells.csv")},
    };
    for (const auto& c : cases) {
        harness.click(harness.find(QStringLiteral("exportButton")));
        ASSERT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); })) << c.place;
        harness.settle();
        if (c.browseTo) {
            dialog->setProperty("currentFolder", QUrl::fromLocalFile(*c.browseTo));
            harness.settle();
        }
        ASSERT_NO_FATAL_FAILURE(typeFileName(c.typed)) << c.place;
        harness.screenshot(QStringLiteral("export-typed-name-%1").arg(&c - cases + 1));
        ASSERT_NO_FATAL_FAILURE(clickDialogExport()) << c.place;
        ASSERT_TRUE(settleUntil([&] { return dialogShown(QStringLiteral("exportSuccessAlert")); })) << c.place;
        harness.settle();
        EXPECT_TRUE(readFile(c.written).startsWith("Name,Team,Score,Correct,Total,Rank\n")) << c.place;
        EXPECT_EQ(harness.findObject(QStringLiteral("resultsModel"))->property("exportFileName").toString(), c.typed)
            << c.place;
        harness.click(harness.find(QStringLiteral("exportSuccessOkButton")));
        waitForDialog(QStringLiteral("exportSuccessAlert"), false);
    }
}

} // namespace
} // namespace tallyhoop::test
