/*
 * Works an open panel through its window. Items are found by objectName over both the object tree
 * and the visual tree, and rows are the drawn delegates whose names carry the row prefix, read top
 * to bottom. Clicks are real mouse clicks at an item's centre, each followed by a settle. Waits
 * listen for the chooser model's entriesChanged signal, then settle and compare what is drawn.
 * What the panel shows comes from the panel's "opened" and "chooser" properties and from the
 * chooser's "entries", "folder" and "isOpen".
 */
#include "OpenPanelSteps.h"

#include "ObjectTreeWalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace tallyhoop::test {

namespace {

// The bound for every single wait here: 10 s.
constexpr int kWaitMs = 10000;
// A row's file name is whatever follows this prefix, so "openDialogEntry:notes.txt" reads as
// "notes.txt".
const QString kRowPrefix = QStringLiteral("openDialogEntry:");

// Each entry in the model's "entries" list is read as a map. An entry with no "name" gives an
// empty string, and a missing list gives no names.
QStringList entryNames(const QObject* chooser)
{
    QStringList names;
    for (const QVariant& entry : chooser->property("entries").toList()) {
        names.append(entry.toMap().value(QStringLiteral("name")).toString());
    }
    return names;
}

} // namespace

QObject* OpenPanelSteps::chooser() const
{
    // Null once the panel is deleted (the QPointer clears itself) or when it has no chooser.
    return m_panel ? m_panel->property("chooser").value<QObject*>() : nullptr;
}

QQuickItem* OpenPanelSteps::item(const QString& objectName) const
{
    QQuickItem* found = nullptr;
    // The walk is breadth first and stops at the first match, so the shallowest item with the name
    // wins.
    walkObjectTree(m_panel, [&](QObject* object) {
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item && object->objectName() == objectName) {
            found = item;
        }
        return found != nullptr;
    });
    return found;
}

bool OpenPanelSteps::isShown() const
{
    // Both flags must be true: the panel's own "opened" and the chooser's "isOpen".
    return m_panel && m_panel->property("opened").toBool() && chooser() && chooser()->property("isOpen").toBool();
}

bool OpenPanelSteps::waitUntilShown()
{
    // Each poll settles first so the drawn rows can catch up. A model with no entries and no rows
    // drawn also counts as shown.
    return QTest::qWaitFor(
        [this] {
            settle();
            return isShown() && rows() == entryNames(chooser());
        },
        kWaitMs);
}

QString OpenPanelSteps::folder() const
{
    return chooser() ? chooser()->property("folder").toString() : QString();
}

QList<QQuickItem*> OpenPanelSteps::rowItems() const
{
    QList<QQuickItem*> rows;
    // Returning false visits the whole tree, so every matching delegate is collected.
    walkObjectTree(m_panel, [&](QObject* object) {
        auto* item = qobject_cast<QQuickItem*>(object);
        // A row the list let go of waits for its deletion outside the window.
        if (item && object->objectName().startsWith(kRowPrefix) && item->window() && item->parentItem() &&
            item->isVisible()) {
            rows.append(item);
        }
        return false;
    });
    // The walk's order follows the trees, not the screen, so the rows are sorted by y to read top
    // to bottom.
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

QStringList OpenPanelSteps::rows() const
{
    QStringList names;
    for (QQuickItem* row : rowItems()) {
        names.append(row->objectName().mid(kRowPrefix.size()));
    }
    return names;
}

QStringList OpenPanelSteps::highlightedRows() const
{
    QStringList names;
    for (QQuickItem* row : rowItems()) {
        if (row->property("highlighted").toBool()) {
            names.append(row->objectName().mid(kRowPrefix.size()));
        }
    }
    return names;
}

bool OpenPanelSteps::openEnabled() const
{
    QQuickItem* button = item(QStringLiteral("openDialogOpenButton"));
    return button && button->isVisible() && button->isEnabled();
}

bool OpenPanelSteps::clickRow(const QString& name)
{
    for (QQuickItem* row : rowItems()) {
        if (row->objectName() == kRowPrefix + name) {
            return click(row);
        }
    }
    ADD_FAILURE() << "no row " << qPrintable(name) << " among " << qPrintable(rows().join(u", "));
    return false;
}

bool OpenPanelSteps::clickOpen()
{
    return click(item(QStringLiteral("openDialogOpenButton")));
}

bool OpenPanelSteps::waitForRows(const QStringList& expected)
{
    // Equality includes order, so the same names in a different order keep waiting.
    return waitForRows([&expected](const QStringList& rows) { return rows == expected; });
}

bool OpenPanelSteps::waitForRows(const std::function<bool(const QStringList& rows)>& holds)
{
    QObject* model = chooser();
    if (!model) {
        return false;
    }
    // The condition is checked on the model first. Each wait is for the next change and is bounded
    // by 10 s on its own, so a run of changes can take longer in all.
    QSignalSpy changed(model, SIGNAL(entriesChanged()));
    while (!holds(entryNames(model))) {
        if (!changed.wait(kWaitMs)) {
            return false;
        }
    }
    // Once the model holds, one settle must be enough for the drawn rows to hold too; there is no
    // second wait.
    settle();
    return holds(rows());
}

bool OpenPanelSteps::chooseAndOpenWhileAFileArrives(const QString& folder, const QString& chosen,
                                                    const QString& newcomer)
{
    // cleanPath drops a trailing separator, for example, so "/tmp/x/" is compared as "/tmp/x".
    EXPECT_EQ(this->folder(), QDir::cleanPath(folder));
    EXPECT_EQ(highlightedRows(), QStringList()) << "a panel opens with nothing chosen";
    EXPECT_FALSE(openEnabled()) << "nothing to open yet";
    if (!clickRow(chosen)) {
        return false;
    }
    EXPECT_EQ(highlightedRows(), QStringList{chosen});
    EXPECT_TRUE(openEnabled());

    QFile arriving(QDir(folder).filePath(newcomer));
    // write returns −1 on failure; a file that cannot be opened or written stops the case.
    if (!arriving.open(QIODevice::WriteOnly) || arriving.write("Question\n") < 0) {
        ADD_FAILURE() << "could not write " << qPrintable(newcomer);
        return false;
    }
    arriving.close();
    if (!waitForRows([&newcomer](const QStringList& rows) { return rows.contains(newcomer); })) {
        ADD_FAILURE() << "the list never showed " << qPrintable(newcomer) << ": " << qPrintable(rows().join(u", "));
        return false;
    }
    // indexOf gives −1 for a row that is missing; the newcomer must sit above the chosen row.
    EXPECT_LT(rows().indexOf(newcomer), rows().indexOf(chosen)) << "the chosen row moved down";
    EXPECT_EQ(highlightedRows(), QStringList{chosen}) << "the highlight stays on the file chosen";
    EXPECT_TRUE(openEnabled());
    // Open is clicked last, and the click's success is what this returns.
    return clickOpen();
}

bool OpenPanelSteps::click(QQuickItem* item)
{
    if (!item || !m_window) {
        ADD_FAILURE() << "nothing to click";
        return false;
    }
    // Layouts must settle before the centre is read, or the click could land where the item used
    // to be.
    if (!QQuickTest::qWaitForPolish(m_window, kWaitMs)) {
        ADD_FAILURE() << "the window's layouts never settled";
        return false;
    }
    if (!item->isVisible() || !item->isEnabled()) {
        ADD_FAILURE() << qPrintable(item->objectName()) << " is hidden or disabled";
        return false;
    }
    // For a QQuickWindow, scene coordinates are window coordinates; toPoint rounds the centre.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
    return true;
}

void OpenPanelSteps::settle()
{
    // Three passes, so events posted while earlier ones are handled are delivered too.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Polish is only awaited on an exposed window, and its result is ignored here.
    if (m_window && m_window->isExposed()) {
        QQuickTest::qWaitForPolish(m_window, kWaitMs);
    }
}

} // namespace tallyhoop::test
