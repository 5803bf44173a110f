#include "KeyboardSteps.h"
#include "QmlHarness.h"

#include "editor/DeckHealthModel.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// The first kind of finding with this severity.
DeckIssue::Kind kindOf(IssueSeverity severity)
{
    for (const DeckIssue::Kind kind : allDeckIssueKinds()) {
        if (DeckIssue::severityOf(kind) == severity) {
            return kind;
        }
    }
    ADD_FAILURE() << "no kind of finding with severity " << toRaw(severity);
    return allDeckIssueKinds().front();
}

// Tab to a finding of the health popover, then Up and Down: the keys go from finding to finding, past the groups'
// headers, with the ring, each finding scrolled into the list's view, and stay put at either end. The list took the
// arrows for itself and gave the keys to a bare row, where no ring showed.
TEST(DeckHealthPanelViewTest, UpAndDownMoveTheKeysFromFindingToFinding)
{
    // Enough findings that the list scrolls: four that must be fixed, four to check, four suggestions.
    QList<DeckIssue> issues;
    for (const IssueSeverity severity : {IssueSeverity::blocking, IssueSeverity::warning, IssueSeverity::suggestion}) {
        for (int n = 1; n <= 4; ++n) {
            issues.append(DeckIssue::make(kindOf(severity), QUuid::createUuid(),
                                          QStringLiteral("Finding %1 of severity %2.").arg(n).arg(toRaw(severity)),
                                          QStringLiteral("A hint that says what to do about it.")));
        }
    }
    DeckHealthModel health;
    health.setReport(DeckHealthReport{issues});
    QmlHarness harness;
    ASSERT_NE(harness.loadText("import QtQuick\n"
                               "import Tallyhoop.Editor\n"
                               "Item {\n"
                               "    id: host\n"
                               "    required property DeckHealthModel health\n"
                               "    DeckHealthButton {\n"
                               "        x: 500\n"
                               "        y: 8\n"
                               "        popupObjectName: \"popover\"\n"
                               "        health: host.health\n"
                               "        showing: true\n"
                               "    }\n"
                               "}\n",
                               {{QStringLiteral("health"), QVariant::fromValue(&health)}}, QSize(1000, 600)),
              nullptr);
    harness.layOut();
    QQuickItem* list = harness.find(QStringLiteral("healthIssueList"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->property("contentHeight").toReal(), list->height()) << "the list scrolls";

    // The rows: a header, four findings; a header, four; a header, four.
    KeyboardSteps teacher(harness);
    ASSERT_NE(teacher.tabTo(QStringLiteral("healthRowArea1")), nullptr);
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Down, 2},  {Qt::Key_Down, 3},  {Qt::Key_Down, 4},  {Qt::Key_Down, 6}, // past the second header
        {Qt::Key_Down, 7},  {Qt::Key_Down, 8},  {Qt::Key_Down, 9},  {Qt::Key_Down, 11}, {Qt::Key_Down, 12},
        {Qt::Key_Down, 13}, {Qt::Key_Down, 14}, {Qt::Key_Down, 14}, // the last finding
        {Qt::Key_Up, 13},   {Qt::Key_Up, 12},   {Qt::Key_Up, 11},   {Qt::Key_Up, 9},    {Qt::Key_Up, 8},
        {Qt::Key_Up, 7},    {Qt::Key_Up, 6},    {Qt::Key_Up, 4},    {Qt::Key_Up, 3},    {Qt::Key_Up, 2},
        {Qt::Key_Up, 1},    {Qt::Key_Up, 1}, // the first finding, under its header
    };
    for (const auto& [key, row] : steps) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " to row " + std::to_string(row));
        teacher.press(key);
        ASSERT_EQ(teacher.focusedName(), QStringLiteral("healthRowArea%1").arg(row));
        QQuickItem* focused = teacher.focused();
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(focused));
        const QRectF shown = focused->mapRectToItem(list, QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_GE(shown.top(), -0.5);
        EXPECT_LE(shown.bottom(), list->height() + 0.5);
        if (row == 14) {
            harness.screenshot(QStringLiteral("health-popover-down-to-the-last-finding"));
        }
    }
}

// Opened by a key on the badge, the popover puts the keys on its first finding, with its ring, below the group's
// header; a report with no finding leaves them on the badge. Escape closes it either way and the badge has the keys
// again. The keys stayed on the popover itself, where no ring showed and Tab had to find the first finding.
TEST(DeckHealthPanelViewTest, OpenedByAKeyThePopoverStartsOnItsFirstFinding)
{
    struct Case
    {
        const char* name;
        QList<DeckIssue> issues;
        const char* keysOn;
    };
    const Case cases[] = {
        {"findings",
         {DeckIssue::make(kindOf(IssueSeverity::warning), QUuid::createUuid(), QStringLiteral("Check this one."), {}),
          DeckIssue::make(kindOf(IssueSeverity::suggestion), QUuid::createUuid(), QStringLiteral("Maybe this."), {})},
         "healthRowArea1"},
        {"no finding", {}, "badge"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DeckHealthModel health;
        health.setReport(DeckHealthReport{test.issues});
        QmlHarness harness;
        ASSERT_NE(harness.loadText("import QtQuick\n"
                                   "import Tallyhoop.Editor\n"
                                   "Item {\n"
                                   "    id: host\n"
                                   "    required property DeckHealthModel health\n"
                                   "    property bool showing: false\n"
                                   "    DeckHealthButton {\n"
                                   "        objectName: \"badge\"\n"
                                   "        x: 500\n"
                                   "        y: 8\n"
                                   "        popupObjectName: \"popover\"\n"
                                   "        health: host.health\n"
                                   "        showing: host.showing\n"
                                   "        onTogglePopover: host.showing = !host.showing\n"
                                   "        onDismissed: host.showing = false\n"
                                   "    }\n"
                                   "}\n",
                                   {{QStringLiteral("health"), QVariant::fromValue(&health)}}, QSize(1000, 600)),
                  nullptr);
        harness.settle();
        QObject* popover = harness.findObject(QStringLiteral("popover"));
        ASSERT_NE(popover, nullptr);
        KeyboardSteps teacher(harness);
        ASSERT_NE(teacher.tabTo(QStringLiteral("badge")), nullptr);

        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(popover->property("opened").toBool());
        EXPECT_EQ(teacher.focusedName().toStdString(), test.keysOn);
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));

        teacher.press(Qt::Key_Escape);
        EXPECT_FALSE(popover->property("visible").toBool());
        EXPECT_EQ(teacher.focusedName().toStdString(), "badge");
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    }
}

} // namespace
} // namespace tallyhoop::test
