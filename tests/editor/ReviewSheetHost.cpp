/*
 * Shows ImportReviewSheet inside a minimal QML window bound to a given ImportReviewModel and finds
 * it and its items by object name through the shared QmlHarness. The open and close waits poll the
 * popup's opened and visible properties while settling the window, then settle once more. Typing
 * drives real key events, so the sheet's bindings see input as a user would give it.
 */
#include "ReviewSheetHost.h"

#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tallyhoop::test {

QQuickItem* ReviewSheetHost::load(ImportReviewModel& review)
{
    // The review is handed over as the root's required property at creation, and the window is
    // 1100×720.
    return m_harness.loadText("import QtQuick\n"
                              "import Tallyhoop.Editor\n"
                              "Item {\n"
                              "    id: host\n"
                              "    required property ImportReviewModel review\n"
                              "    ImportReviewSheet { review: host.review }\n"
                              "}\n",
                              {{QStringLiteral("review"), QVariant::fromValue(&review)}}, QSize(1100, 720));
}

QObject* ReviewSheetHost::sheet() const
{
    return m_harness.findObject(QStringLiteral("importReviewSheet"));
}

QQuickItem* ReviewSheetHost::item(const char* objectName) const
{
    return m_harness.find(QString::fromLatin1(objectName));
}

QStringList ReviewSheetHost::richTexts() const
{
    QStringList found;
    // Only the popup's header and content items are scanned; a part that is unset is skipped.
    for (const char* part : {"header", "contentItem"}) {
        if (auto* item = sheet()->property(part).value<QQuickItem*>()) {
            for (const QString& text : QmlHarness::richTexts(item)) {
                // A field's placeholder is the control's own fixed text.
                if (!text.startsWith(QLatin1String("QQuickPlaceholderText:"))) {
                    found.append(text);
                }
            }
        }
    }
    return found;
}

bool ReviewSheetHost::waitShown()
{
    const bool shown = waitUntil([this] {
        m_harness.settle();
        // A Qt Quick popup reports opened only once its enter transition has finished, so this
        // waits out the animation.
        return sheet() && sheet()->property("opened").toBool();
    });
    // One more settle lets bindings that depend on the finished transition update before the test
    // reads them.
    m_harness.settle();
    return shown;
}

bool ReviewSheetHost::waitHidden()
{
    const bool hidden = waitUntil([this] {
        m_harness.settle();
        // A sheet that cannot be found does not count as hidden, so the wait keeps polling until
        // the time runs out.
        return sheet() && !sheet()->property("visible").toBool();
    });
    m_harness.settle();
    return hidden;
}

void ReviewSheetHost::typeInto(const char* objectName, const QString& text)
{
    QQuickItem* field = item(objectName);
    if (!field) {
        ADD_FAILURE() << "no field " << objectName;
        return;
    }
    m_harness.click(field);
    // Selecting all first makes the typed keys replace the field's text rather than append to it.
    QTest::keySequence(m_harness.window(), QKeySequence::SelectAll);
    if (text.isEmpty()) {
        // Empty text is written as one Backspace over the selection.
        QTest::keyClick(m_harness.window(), Qt::Key_Backspace);
    } else {
        // Qt Test types into a QWindow one key at a time.
        for (const QChar c : text) {
            QTest::keyClick(m_harness.window(), c.toLatin1());
        }
    }
    m_harness.settle();
}

} // namespace tallyhoop::test
