#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)

namespace tallyhoop::test {
namespace {

// A screen with an open panel, opened by a button or by a menu's item, as the libraries and editors place theirs.
const QByteArray kScreen = R"qml(
import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

Item {
    id: host
    required property url folder
    property url opened

    Column {
        x: 20
        y: 20
        spacing: 12
        PlainButton {
            objectName: "before"
            text: "Before"
        }
        PlainButton {
            objectName: "opener"
            text: "Choose…"
            onClicked: panel.open()
        }
        PlainButton {
            objectName: "menuButton"
            text: "Import"
            // As the libraries' menu buttons do: opened by keys, the menu starts on its first entry.
            onClicked: {
                const byKeys = visualFocus;
                menu.open();
                if (byKeys)
                    KeyFocus.highlightFirst(menu);
            }
            Menu {
                id: menu
                MenuItem {
                    objectName: "fromFile"
                    text: "From a File…"
                    onTriggered: panel.open()
                }
            }
        }
    }
    OpenPanel {
        id: panel
        objectName: "panel"
        title: "Choose a quiz"
        currentFolder: host.folder
        nameFilters: ["Readable files (*.csv *.txt)", "CSV files (*.csv)"]
        onAccepted: host.opened = selectedFile
}
}
)qml";

// The drawn open panel at the keyboard alone, over a folder holding b_quiz.csv, c_quiz.csv, d_notes.txt and a folder
// "sub" holding e.csv.
class OpenPanelViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
        for (const char* name : {"b_quiz.csv", "c_quiz.csv", "d_notes.txt", "sub/e.csv"}) {
            ASSERT_TRUE(writeFile(path(QString::fromLatin1(name)), "Question,A,B,C,D\n"));
        }
        ASSERT_NE(
            harness.loadText(kScreen, {{QStringLiteral("folder"), QUrl::fromLocalFile(m_dir.path())}}, QSize(900, 640)),
            nullptr);
    }

    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    QObject* panel() const { return harness.findObject(QStringLiteral("panel")); }
    bool panelOpen() const { return panel()->property("opened").toBool(); }
    QObject* chooser() const { return panel()->property("chooser").value<QObject*>(); }
    QQuickItem* item(const QString& name) const { return harness.find(name); }
    QUrl opened() const { return harness.root()->property("opened").toUrl(); }

    // The opener reached by Tab and pressed by Return; true once the panel is open with its list drawn.
    bool openBy(const QString& opener)
    {
        if (!keys.tabTo(opener)) {
            ADD_FAILURE() << "Tab never reaches " << opener.toStdString();
            return false;
        }
        keys.press(Qt::Key_Return);
        return waitUntil([this] {
            harness.settle();
            return panelOpen() && item(QStringLiteral("openDialogEntry:b_quiz.csv"));
        });
    }
    // The row the list highlights, by name; empty for none.
    QString highlightedRow() const
    {
        for (const char* name : {"sub", "b_quiz.csv", "c_quiz.csv", "d_notes.txt", "e.csv"}) {
            const QQuickItem* row = item(QStringLiteral("openDialogEntry:") + QString::fromLatin1(name));
            if (row && row->property("highlighted").toBool()) {
                return QString::fromLatin1(name);
            }
        }
        return {};
    }
    // The ring round the list as a whole, shown while it has the keys and no row.
    bool listShowsRing() const { return KeyboardSteps::showsFocusRing(item(QStringLiteral("openDialogEntries"))); }
    bool rowShowsRing(const char* name) const
    {
        return KeyboardSteps::showsFocusRing(item(QStringLiteral("openDialogEntry:") + QString::fromLatin1(name)));
    }
    // Whether the keys are in the list: on it, or on its current row.
    bool listHasKeys() const
    {
        QQuickItem* list = item(QStringLiteral("openDialogEntries"));
        QQuickItem* focused = keys.focused();
        return list && focused && (focused == list || list->isAncestorOf(focused));
    }
    bool closedWithKeysOn(const QString& name)
    {
        const bool closed = waitUntil([this] {
            harness.settle();
            return !panelOpen() && !panel()->property("visible").toBool();
        });
        return closed && waitUntil([this, &name] {
                   harness.settle();
                   return keys.focusedName() == name;
               });
    }

    QTemporaryDir m_dir;
    SharedSettings settings;
    QmlHarness harness;
    KeyboardSteps keys{harness};
};

// A teacher who never touches the mouse: the folder field has the keys as the panel opens, its text selected, so a
// folder typed replaces it; Return there goes to the folder; Tab takes the keys to the list, Down and Up move the
// choice with the ring on its row, and Return on a folder goes in and on a file opens it. The keys are then back on
// the button that opened the panel, with its ring.
TEST_F(OpenPanelViewTest, TheKeysAloneChooseAndOpenAFile)
{
    ASSERT_TRUE(openBy(QStringLiteral("opener")));
    QQuickItem* field = item(QStringLiteral("openDialogFolderField"));
    ASSERT_TRUE(waitUntil([&] { return keys.focused() == field; })) << "keys on " << keys.focusedName().toStdString();
    EXPECT_EQ(field->property("selectedText").toString(), m_dir.path()) << "the folder shown, all selected";

    keys.type(path(QStringLiteral("sub")));
    keys.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("openDialogEntry:e.csv")); }));
    EXPECT_TRUE(panelOpen()) << "Return in the field goes to the folder, and opens nothing";
    EXPECT_EQ(keys.focused(), field);
    keys.press(Qt::Key_A, Qt::ControlModifier);
    keys.type(m_dir.path());
    keys.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("openDialogEntry:b_quiz.csv")); }));

    keys.press(Qt::Key_Tab);
    EXPECT_TRUE(listHasKeys()) << keys.focusedName().toStdString();
    harness.screenshot(QStringLiteral("open-panel-keys-on-the-list"));
    EXPECT_TRUE(listShowsRing()) << "no row yet: the ring marks the list";
    EXPECT_EQ(highlightedRow(), QString());

    const struct
    {
        Qt::Key key;
        const char* row;
        bool canOpen;
    } moves[] = {
        {Qt::Key_Down, "sub", false},
        {Qt::Key_Down, "b_quiz.csv", true},
        {Qt::Key_Down, "c_quiz.csv", true},
        {Qt::Key_Up, "b_quiz.csv", true},
    };
    for (const auto& move : moves) {
        keys.press(move.key);
        EXPECT_EQ(highlightedRow(), QString::fromLatin1(move.row));
        EXPECT_TRUE(rowShowsRing(move.row)) << move.row;
        EXPECT_FALSE(listShowsRing()) << move.row;
        EXPECT_EQ(item(QStringLiteral("openDialogOpenButton"))->isEnabled(), move.canOpen) << move.row;
        EXPECT_TRUE(listHasKeys()) << move.row;
    }
    harness.screenshot(QStringLiteral("open-panel-keys-on-a-file"));
    keys.press(Qt::Key_Up);
    harness.screenshot(QStringLiteral("open-panel-keys-on-a-folder"));

    keys.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("openDialogEntry:e.csv")); })) << "Return went into sub";
    EXPECT_EQ(chooser()->property("folder").toString(), path(QStringLiteral("sub")));
    EXPECT_TRUE(listHasKeys());
    keys.press(Qt::Key_Down);
    EXPECT_EQ(highlightedRow(), QStringLiteral("e.csv"));
    keys.press(Qt::Key_Return);
    ASSERT_TRUE(closedWithKeysOn(QStringLiteral("opener"))) << "keys on " << keys.focusedName().toStdString();
    EXPECT_EQ(opened(), QUrl::fromLocalFile(path(QStringLiteral("sub/e.csv"))));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item(QStringLiteral("opener"))));
}

// Tab goes round every control of the panel and stays in it; Space presses the button it is on.
TEST_F(OpenPanelViewTest, TabReachesEveryControlAndStaysInThePanel)
{
    ASSERT_TRUE(openBy(QStringLiteral("opener")));
    ASSERT_TRUE(waitUntil([&] { return keys.focusedName() == QStringLiteral("openDialogFolderField"); }));
    keys.press(Qt::Key_Tab);
    keys.press(Qt::Key_Down);
    keys.press(Qt::Key_Down);
    ASSERT_EQ(highlightedRow(), QStringLiteral("b_quiz.csv"));
    const QStringList stops{"openDialogFilter",   "openDialogCancelButton", "openDialogOpenButton",
                            "openDialogUpButton", "openDialogFolderField",  "openDialogEntries"};
    for (const QString& stop : stops) {
        keys.press(Qt::Key_Tab);
        if (stop == QStringLiteral("openDialogEntries")) {
            EXPECT_TRUE(listHasKeys()) << keys.focusedName().toStdString();
            continue;
        }
        EXPECT_EQ(keys.focusedName(), stop);
        if (stop.endsWith(QStringLiteral("Button"))) {
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(keys.focused())) << stop.toStdString();
        }
    }
    keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(keys.focusedName(), QStringLiteral("openDialogFolderField"));
    keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(keys.focusedName(), QStringLiteral("openDialogUpButton"));
    keys.press(Qt::Key_Space);
    EXPECT_EQ(chooser()->property("folder").toString(), QFileInfo(m_dir.path()).absolutePath()) << "Space went up";
    EXPECT_TRUE(panelOpen());
}

// Escape cancels wherever the keys are in the panel, and they go back to where they were: the button that opened it,
// or, for a panel opened from a menu's item, the button that opened the menu.
// Opened again, the field still holds its focus from the last time and has the keys before the panel has finished
// opening: a folder typed at once must replace the one shown, not be added to it.
TEST_F(OpenPanelViewTest, AReopenedPanelsFolderIsSelectedTheMomentItHasTheKeys)
{
    ASSERT_TRUE(openBy(QStringLiteral("opener")));
    QQuickItem* field = item(QStringLiteral("openDialogFolderField"));
    ASSERT_TRUE(waitUntil([&] { return keys.focused() == field; }));
    keys.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !panelOpen(); }));

    QString selectedWhenFocused;
    // Gone with this test's body: the keys still pass the field when the harness walks the screen as it closes.
    const QObject watching;
    QObject::connect(field, &QQuickItem::activeFocusChanged, &watching, [&](bool focused) {
        if (focused) {
            selectedWhenFocused = field->property("selectedText").toString();
        }
    });
    ASSERT_TRUE(openBy(QStringLiteral("opener")));
    ASSERT_TRUE(waitUntil([&] { return keys.focused() == field; }));
    EXPECT_EQ(selectedWhenFocused, field->property("text").toString());
    EXPECT_FALSE(selectedWhenFocused.isEmpty());
}

TEST_F(OpenPanelViewTest, EscapeCancelsAndTheKeysGoBackToTheOpener)
{
    const struct
    {
        const char* opener;
        int tabs;
        const char* keysOn;
    } cases[] = {
        {"opener", 0, "openDialogFolderField"}, {"opener", 1, "openDialogEntries"},
        {"opener", 2, "openDialogFilter"},      {"menuButton", 0, "openDialogFolderField"},
        {"menuButton", 1, "openDialogEntries"},
    };
    for (const auto& c : cases) {
        const QString opener = QString::fromLatin1(c.opener);
        if (opener == QStringLiteral("menuButton")) {
            ASSERT_TRUE(keys.tabTo(opener));
            keys.press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([this] {
                harness.settle();
                return item(QStringLiteral("fromFile")) && item(QStringLiteral("fromFile"))->isVisible();
            }));
            keys.press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([this] {
                harness.settle();
                return panelOpen() && item(QStringLiteral("openDialogEntry:b_quiz.csv"));
            })) << c.opener;
        } else {
            ASSERT_TRUE(openBy(opener)) << c.opener;
        }
        ASSERT_TRUE(waitUntil([this] { return keys.focusedName() == QStringLiteral("openDialogFolderField"); }))
            << c.opener << " " << c.tabs << ": " << keys.focusedName().toStdString();
        for (int tab = 0; tab < c.tabs; ++tab) {
            keys.press(Qt::Key_Tab);
        }
        if (c.tabs == 1) {
            ASSERT_TRUE(listHasKeys()) << c.opener << ": " << keys.focusedName().toStdString();
        } else {
            ASSERT_EQ(keys.focusedName(), QString::fromLatin1(c.keysOn)) << c.opener << " " << c.tabs;
        }
        keys.press(Qt::Key_Escape);
        EXPECT_TRUE(closedWithKeysOn(opener))
            << c.opener << " from " << c.keysOn << ": keys on " << keys.focusedName().toStdString();
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item(opener))) << c.opener << " from " << c.keysOn;
        EXPECT_EQ(opened(), QUrl()) << c.opener << " from " << c.keysOn;
        EXPECT_FALSE(chooser()->property("isOpen").toBool()) << c.opener << " from " << c.keysOn;
    }
}

} // namespace
} // namespace tallyhoop::test
