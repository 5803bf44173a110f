#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "TestSupport.h"
#include "ui/DialogFolders.h"
#include "ui/DialogSavePanel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tallyhoop::test {
namespace {

const QByteArray kScreen = R"qml(
import QtQuick
import Tallyhoop.Ui

Item {
    SaveFileDialog {
        objectName: "saver"
        title: "Export"
    }
}
)qml";

// The drawn save dialog at the keyboard alone, over a folder holding afile.csv, existing.csv and a folder "sub".
class SaveDialogViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
        for (const char* name : {"afile.csv", "existing.csv"}) {
            ASSERT_TRUE(writeFile(path(QString::fromLatin1(name)), "Name,Score\n"));
        }
        DialogFolders().rememberSave(QStringLiteral("csv"), m_dir.path());
        ASSERT_NE(harness.loadText(kScreen, {}, QSize(900, 640)), nullptr);
        panel = harness.findObject(QStringLiteral("saver"))->property("panel").value<DialogSavePanel*>();
        ASSERT_NE(panel, nullptr);
        panel->ask(
            {QStringLiteral("Results.csv"), {QStringLiteral("CSV files (*.csv)")}, true, QStringLiteral("Export")},
            [this](const SaveChoice& answered) { choice = answered; });
        ASSERT_TRUE(waitUntil([this] {
            harness.settle();
            return keys.focusedName() == QStringLiteral("saveDialogPathField") &&
                   harness.find(QStringLiteral("saveDialogEntry:afile.csv"));
        }));
    }

    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    QString field() const { return harness.find(QStringLiteral("saveDialogPathField"))->property("text").toString(); }
    bool listHasKeys() const
    {
        QQuickItem* list = harness.find(QStringLiteral("saveDialogEntries"));
        QQuickItem* focused = keys.focused();
        return list && focused && (focused == list || list->isAncestorOf(focused));
    }
    bool rowShowsRing(const QString& name) const
    {
        return KeyboardSteps::showsFocusRing(harness.find(QStringLiteral("saveDialogEntry:") + name));
    }

    QTemporaryDir m_dir;
    SharedSettings settings;
    QmlHarness harness;
    KeyboardSteps keys{harness};
    DialogSavePanel* panel = nullptr;
    std::optional<SaveChoice> choice;
};

// Shift+Tab from the name field reaches the list; Down and Up move through it, a file's name going into the field and
// the ring on the row; Return on a folder goes into it with the name kept, and Return on the list saves.
TEST_F(SaveDialogViewTest, TheListWorksByKeys)
{
    keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(listHasKeys()) << keys.focusedName().toStdString();
    const struct
    {
        Qt::Key key;
        const char* row;
        const char* field;
    } moves[] = {
        {Qt::Key_Down, "sub", "Results.csv"},
        {Qt::Key_Down, "afile.csv", "afile.csv"},
        {Qt::Key_Down, "existing.csv", "existing.csv"},
        {Qt::Key_Up, "afile.csv", "afile.csv"},
        {Qt::Key_Up, "sub", "afile.csv"},
    };
    for (const auto& move : moves) {
        keys.press(move.key);
        EXPECT_EQ(field(), QString::fromLatin1(move.field)) << move.row;
        EXPECT_TRUE(rowShowsRing(QString::fromLatin1(move.row))) << move.row;
        EXPECT_TRUE(listHasKeys()) << move.row;
    }
    harness.screenshot(QStringLiteral("save-dialog-keys-on-a-folder"));
    keys.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] {
        harness.settle();
        return panel->dialog()->folder() == path(QStringLiteral("sub"));
    }));
    EXPECT_EQ(field(), QStringLiteral("afile.csv")) << "the name goes along";
    EXPECT_FALSE(choice);
    // Saved, the dialog gives the keys back to what asked for it, which this screen lacks.
    keys.pressClosing(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return choice.has_value(); }));
    EXPECT_EQ(choice->path, path(QStringLiteral("sub/afile.csv")));
}

// Escape cancels from the list as from the field.
TEST_F(SaveDialogViewTest, EscapeFromTheListCancels)
{
    keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(listHasKeys());
    // Cancelled, the dialog gives the keys back to what asked for it, which this screen lacks.
    keys.pressClosing(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] {
        harness.settle();
        return choice.has_value();
    }));
    EXPECT_FALSE(choice->path);
    EXPECT_FALSE(panel->dialog()->isOpen());
}

} // namespace
} // namespace tallyhoop::test
