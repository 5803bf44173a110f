/*
 * Drives the teams, scoring, timing and display setup pages as QML views, each loaded alone from
 * the Tallyhoop.Setup module with the fixture's services, and checks that clicks and keys change
 * the game rules and display preferences the fixture holds. The fixture's helpers find items by
 * object name, scroll the innermost Flickable until a target is in view before clicking it, read a
 * stepper's label and buttons by child name, and check whether an item lies whole inside the
 * window and every scrolling area. Keyboard tests go through KeyboardSteps to tab to a named item,
 * check its focus ring and press keys. Each test takes screenshots at its notable states.
 */
#include "KeyReach.h"
#include "KeyboardSteps.h"
#include "OffscreenScreens.h"
#include "QmlHarness.h"
#include "SetupFixture.h"

#include <QColor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The Tallyhoop QML plugins are linked statically, so each must be imported by name before the
// harness can load its module.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)

namespace tallyhoop::test {
namespace {

// Each page alone in a window the size the wizard gives it beside its sidebar, on the real services; QML warnings
// fail the test and every text must be plain. Screenshots land in the build tree's screenshots folder.
class OptionStepsViewTest : public SetupFixture
{
protected:
    // Hides the page, renders one more frame, frees the window's graphics resources and lets
    // pending events run before the harness member is destroyed after this body.
    ~OptionStepsViewTest() override
    {
        if (harness.root()) {
            harness.root()->setVisible(false);
            harness.window()->grabWindow();
            harness.window()->releaseResources();
            harness.settle();
        }
    }

    // Sets services as a property of the loaded root at 860 by 660; every test asserts the result
    // is not null before going on.
    QQuickItem* showPage(const QString& type)
    {
        return harness.load(QStringLiteral("Tallyhoop.Setup"), type,
                            {{QStringLiteral("services"), QVariant::fromValue(services.get())}}, QSize(860, 660));
    }

    // A missing name is a non-fatal failure and yields null; text, enabled and checked dereference
    // the result, so they need a name that exists, while shown() is for names that may be absent.
    QQuickItem* item(const QString& name) const
    {
        QQuickItem* found = harness.find(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Unlike item(), an absent name is no failure here: it simply counts as not shown.
    bool shown(const QString& name) const
    {
        const QQuickItem* found = harness.find(name);
        return found && found->isVisible();
    }
    QString text(const QString& name) const { return item(name)->property("text").toString(); }
    bool enabled(const QString& name) const { return item(name)->isEnabled(); }
    bool checked(const QString& name) const { return item(name)->property("checked").toBool(); }
    // Lays the page out, as a frame does, and scrolls it until the control is in view.
    void reveal(QQuickItem* target)
    {
        if (!target) {
            return;
        }
        harness.window()->grabWindow();
        // Only the innermost Flickable ancestor is considered; the loop stops at the first one
        // whether or not it had to scroll.
        for (QQuickItem* parent = target->parentItem(); parent; parent = parent->parentItem()) {
            if (parent->inherits("QQuickFlickable")) {
                const QPointF at = target->mapToItem(parent, QPointF(0, 0));
                // Scrolls only when the target sticks out above or below; a target at y 700 in a
                // 600-high view with contentY 0 gets contentY 660, leaving it 40 pixels below the
                // top.
                if (at.y() < 0 || at.y() + target->height() > parent->height()) {
                    const qreal contentY = parent->property("contentY").toReal();
                    // The clamp at 0 keeps a target near the top from scrolling the content before
                    // its start.
                    parent->setProperty("contentY", std::max<qreal>(0, contentY + at.y() - 40));
                    harness.window()->grabWindow();
                }
                break;
            }
        }
    }
    void click(const QString& name) { click(item(name)); }
    // Revealing first makes the click land on a point that is on screen.
    void click(QQuickItem* target)
    {
        reveal(target);
        harness.click(target);
    }
    // The stepper's label and its "+" and "−" buttons.
    QString stepperLabel(const QString& stepper) const
    {
        // The child is used unchecked, so the stepper must hold an item named stepperLabel.
        return item(stepper)->findChild<QQuickItem*>(QStringLiteral("stepperLabel"))->property("text").toString();
    }
    QQuickItem* stepperButton(const QString& stepper, const char* button) const
    {
        return item(stepper)->findChild<QQuickItem*>(QLatin1String(button));
    }
    void press(const QString& stepper, const char* button) { click(stepperButton(stepper, button)); }
    // Each character goes through toLatin1 as one key click, so only Latin-1 text can be typed
    // this way.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(harness.window(), c.toLatin1());
        }
        harness.settle();
    }
    // Any rich text found under the root fails the test, listed in the returned names.
    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList()); }
    // Whether the item lies whole inside the window and inside every scrolling area that holds it.
    bool shownWhole(QQuickItem* target)
    {
        harness.window()->grabWindow();
        const QRectF window(QPointF(0, 0), harness.window()->size());
        // Compares in scene coordinates against the window's own rectangle, after a frame has laid
        // the page out.
        if (!window.contains(target->mapRectToScene(target->boundingRect()))) {
            return false;
        }
        // Unlike reveal, this checks every Flickable ancestor, not just the innermost one.
        for (QQuickItem* parent = target->parentItem(); parent; parent = parent->parentItem()) {
            if (parent->inherits("QQuickFlickable") &&
                !parent->boundingRect().contains(target->mapRectToItem(parent, target->boundingRect()))) {
                return false;
            }
        }
        return true;
    }

    QmlHarness harness;
};

using Screen = OffscreenScreens::Screen;

TEST_F(OptionStepsViewTest, TeamsPageInEachModeDrivenByClicks)
{
    ASSERT_NE(showPage(QStringLiteral("TeamsStep")), nullptr);
    // The page opens on the first way of grouping, individual scoring, with the team editor
    // hidden.
    EXPECT_TRUE(item(QStringLiteral("modeRow.0"))->property("selected").toBool());
    EXPECT_FALSE(shown(QStringLiteral("teamEditor")));
    EXPECT_EQ(text(QStringLiteral("teamsSummary")), QStringLiteral("Every student scores separately"));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("teams-individual"));

    // Preset teams shows the editor, whose first team is named Red and whose summary counts four
    // teams.
    click(QStringLiteral("modeRow.1"));
    EXPECT_EQ(game.teamMode(), TeamMode::presetTeams);
    ASSERT_TRUE(shown(QStringLiteral("teamEditor")));
    EXPECT_EQ(text(QStringLiteral("teamName.0")), QStringLiteral("Red"));
    EXPECT_EQ(text(QStringLiteral("teamsSummary")), QStringLiteral("4 preset teams — assign students in lobby"));
    harness.screenshot(QStringLiteral("teams-preset"));

    // Two adds take four teams to six; the sixth is named by number and Add turns disabled there.
    click(QStringLiteral("addTeam"));
    click(QStringLiteral("addTeam"));
    EXPECT_EQ(text(QStringLiteral("teamName.5")), QStringLiteral("Team 6"));
    EXPECT_FALSE(enabled(QStringLiteral("addTeam")));
    // Removing team 1 moves the later teams up, so index 1 then reads Green.
    click(QStringLiteral("removeTeam.1"));
    EXPECT_EQ(text(QStringLiteral("teamName.1")), QStringLiteral("Green"));
    click(QStringLiteral("modeRow.2"));
    EXPECT_EQ(game.teamMode(), TeamMode::selfSelect);
    // The five teams left after the removal carry over to self-select.
    EXPECT_EQ(text(QStringLiteral("teamsSummary")), QStringLiteral("5 teams — students pick on join page"));

    harness.screenshot(QStringLiteral("teams-self-select"));

    // Confirming swaps the Confirm button for a label and stores five teams; Change reverses the
    // confirmation.
    click(QStringLiteral("confirmTeams"));
    EXPECT_TRUE(game.stepTeamsConfirmed());
    EXPECT_EQ(game.teams().size(), 5);
    EXPECT_TRUE(shown(QStringLiteral("confirmedLabel")));
    EXPECT_FALSE(shown(QStringLiteral("confirmTeams")));
    harness.screenshot(QStringLiteral("teams-confirmed"));
    click(QStringLiteral("changeTeams"));
    EXPECT_FALSE(game.stepTeamsConfirmed());
    EXPECT_TRUE(shown(QStringLiteral("confirmTeams")));
}

// The ways of grouping by keys alone: Tab reaches each with its ring (they took the focus and showed none), and
// Return, Enter or Space chooses the one with the keys. On the team editor, Tab reaches every button and Return
// presses it too.
TEST_F(OptionStepsViewTest, TeamsPageByKeys)
{
    ASSERT_NE(showPage(QStringLiteral("TeamsStep")), nullptr);
    KeyboardSteps teacher(harness);
    // The last row goes back to preset teams so the team editor is on the page for the steps after
    // the loop.
    const struct
    {
        const char* row;
        Qt::Key key;
        TeamMode mode;
    } cases[] = {
        {"modeRow.1", Qt::Key_Return, TeamMode::presetTeams},
        {"modeRow.2", Qt::Key_Enter, TeamMode::selfSelect},
        {"modeRow.0", Qt::Key_Space, TeamMode::individual},
        {"modeRow.1", Qt::Key_Return, TeamMode::presetTeams},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.row);
        QQuickItem* row = teacher.tabTo(QString::fromLatin1(test.row));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(row));
        teacher.press(test.key);
        EXPECT_EQ(game.teamMode(), test.mode);
        EXPECT_FALSE(game.stepTeamsConfirmed()) << "Return on a way of grouping chooses it, not Confirm";
    }
    harness.screenshot(QStringLiteral("teams-mode-by-keys"));
    // A key walk over the whole window is expected to describe nothing.
    EXPECT_EQ(walkKeys(harness.window()).describe(), QString());

    // From four preset teams, Add makes a fifth at index 4 named Team 5.
    ASSERT_NE(teacher.tabTo(QStringLiteral("addTeam")), nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(text(QStringLiteral("teamName.4")), QStringLiteral("Team 5"));
    // A team removed by Return on the remove button the teacher tabbed to hands the keys on to the remove button of
    // the team now in its place (the new last one here), ring showing, and they stay the teacher's: a second Return
    // removes that team too, and confirms nothing.
    ASSERT_NE(teacher.tabTo(QStringLiteral("removeTeam.4"), true), nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(shown(QStringLiteral("teamName.4")));
    // Index 4 no longer exists after its removal, so the keys land on the remove button at index
    // 3.
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("removeTeam.3"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("teams-editor-by-keys"));
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(shown(QStringLiteral("teamName.3"))) << "the second Return removes the next team";
    EXPECT_FALSE(game.stepTeamsConfirmed()) << "nor does it run Confirm";
    EXPECT_TRUE(shown(QStringLiteral("teamName.2")));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("removeTeam.2"));

    // Three teams remain; removing index 1 leaves two, and the expected focus on teamRow.1 shows
    // the remove buttons are off at that count.
    ASSERT_NE(teacher.tabTo(QStringLiteral("removeTeam.1"), true), nullptr);
    teacher.press(Qt::Key_Space);
    EXPECT_FALSE(shown(QStringLiteral("teamName.2")));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("teamRow.1"))
        << "the team that moved up, whose remove button is off at the fewest teams";
}

// Each team added by keys takes them into its name, in view and ready to be typed over: the sixth too, whose "Add"
// turns disabled under the keys. They used to stay on "Add", and with the sixth team drop out of the page, so the next
// Tab started again at the top of the window.
TEST_F(OptionStepsViewTest, ATeamAddedByKeysTakesTheKeysToItsName)
{
    ASSERT_NE(showPage(QStringLiteral("TeamsStep")), nullptr);
    KeyboardSteps teacher(harness);
    ASSERT_NE(teacher.tabTo(QStringLiteral("modeRow.1")), nullptr);
    // Space picks preset teams, giving four teams, so the first add makes index 4.
    teacher.press(Qt::Key_Space);
    const struct
    {
        const char* name;
        Qt::Key key;
        const char* typed;
    } cases[] = {
        {"teamName.4", Qt::Key_Return, "Owls"},
        {"teamName.5", Qt::Key_Space, "Hawks"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_NE(teacher.tabTo(QStringLiteral("addTeam")), nullptr);
        teacher.press(test.key);
        // Fatal here, since typing below would otherwise go into whatever holds the keys.
        ASSERT_EQ(teacher.focusedName(), QLatin1String(test.name));
        EXPECT_TRUE(shownWhole(teacher.focused()));
        // The expected name is just the typed word, so the default name must have been wholly
        // replaced.
        teacher.type(QLatin1String(test.typed));
        EXPECT_EQ(text(QLatin1String(test.name)), QLatin1String(test.typed));
    }
    EXPECT_FALSE(enabled(QStringLiteral("addTeam")));
    harness.screenshot(QStringLiteral("teams-sixth-added-by-keys"));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("teamColor.5")) << "Tab goes on from the new name";
    // Shift+Tab goes back into the sixth name, where Return confirms the teams.
    teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.stepTeamsConfirmed());
    QStringList names;
    for (const Team& team : game.teams()) {
        names.append(team.name);
    }
    // The four preset names are kept and the two typed ones follow them in order.
    EXPECT_EQ(names, QStringList({"Red", "Blue", "Green", "Purple", "Owls", "Hawks"}));
}

// A team's colour menu opened by keys starts on its first colour, wherever the pointer rests, so Return then takes
// that colour; closed, it gives the keys back to the menu's button with its ring. It used to open with nothing
// highlighted, and Return chose nothing; and a menu that started on its first entry lost it to the entry under a
// resting pointer on the next frame.
TEST_F(OptionStepsViewTest, AColourMenuOpenedByKeysStartsOnItsFirstColour)
{
    // Entries take hover as on a desktop, where the pointer rests somewhere.
    QStyleHints* hints = QGuiApplication::styleHints();
    const bool hoverBefore = hints->useHoverEffects();
    hints->setUseHoverEffects(true);
    // The guard restores the hover setting even when an ASSERT ends the test early.
    const auto restoreHover = qScopeGuard([&] { hints->setUseHoverEffects(hoverBefore); });
    ASSERT_NE(showPage(QStringLiteral("TeamsStep")), nullptr);
    KeyboardSteps teacher(harness);
    ASSERT_NE(teacher.tabTo(QStringLiteral("modeRow.1")), nullptr);
    teacher.press(Qt::Key_Space);
    ASSERT_NE(teacher.tabTo(QStringLiteral("teamColor.1")), nullptr);
    QObject* menu = harness.findObject(QStringLiteral("colorMenu.1"));
    ASSERT_NE(menu, nullptr);
    // Lets events run before reading, so the property reflects the last key or mouse event.
    const auto opened = [&] {
        harness.settle();
        return menu->property("opened").toBool();
    };

    // Where the third colour shows once the menu is open, the pointer rests.
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil(opened));
    QQuickItem* third = item(QStringLiteral("colorMenu.1.2"));
    ASSERT_NE(third, nullptr);
    // Centre of the third colour in window coordinates, read while the menu is open.
    const QPoint resting = third->mapToScene(QPointF(third->width() / 2, third->height() / 2)).toPoint();
    teacher.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !opened() && !menu->property("visible").toBool(); }));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("teamColor.1"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused())) << "Escape gives the keys back with their ring";
    // The pointer moves while the menu is closed, so when it opens again the pointer already rests
    // over the third entry without any move over it.
    QTest::mouseMove(harness.window(), resting);
    harness.settle();

    // Both opening keys must start the menu on its first colour.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Return");
        teacher.press(key);
        ASSERT_TRUE(waitUntil(opened));
        // Frames pass under the resting pointer before the teacher reads the menu.
        for (int frame = 0; frame < 3; ++frame) {
            harness.window()->grabWindow();
            harness.settle();
        }
        // Index 0 must still be current after those frames, not the entry under the resting
        // pointer.
        EXPECT_EQ(menu->property("currentIndex").toInt(), 0);
        EXPECT_TRUE(item(QStringLiteral("colorMenu.1.0"))->property("highlighted").toBool());
        harness.screenshot(QStringLiteral("teams-colour-menu-by-keys"));
        // Moved, the pointer highlights what it is over, as ever.
        for (const QPoint step : {QPoint(2, 1), QPoint(4, 2), QPoint(6, 2), QPoint(8, 3), QPoint(10, 3)}) {
            // Moves of up to 10 by 3 pixels from the resting point are expected to keep the
            // pointer over the third colour, which it then highlights.
            QTest::mouseMove(harness.window(), resting + step);
            harness.window()->grabWindow();
            harness.settle();
        }
        EXPECT_EQ(menu->property("currentIndex").toInt(), 2) << "after the pointer moved";
        // Back to the resting point before closing, so the next round starts with the pointer
        // resting exactly as before.
        QTest::mouseMove(harness.window(), resting);
        harness.settle();
        teacher.press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !opened() && !menu->property("visible").toBool(); }));
    }
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil(opened));
    // Return on the freshly opened menu takes its first colour.
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !opened() && !menu->property("visible").toBool(); }));
    // Team 0 is Red, so team 1's swatch matching it shows the first colour was taken.
    EXPECT_EQ(item(QStringLiteral("teamSwatch.1"))->property("color").value<QColor>(),
              item(QStringLiteral("teamSwatch.0"))->property("color").value<QColor>())
        << "Return takes the first colour, Red";
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("teamColor.1"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
}

TEST_F(OptionStepsViewTest, TeamsPageRefusesRepeatedNamesAndReturnConfirmsTheTypedName)
{
    ASSERT_NE(showPage(QStringLiteral("TeamsStep")), nullptr);
    click(QStringLiteral("modeRow.1"));
    QQuickItem* second = item(QStringLiteral("teamName.1"));
    click(second);
    ASSERT_TRUE(second->hasActiveFocus());
    // Ctrl+A selects the whole name so the typed text replaces it.
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    // The leading space still counts as a repeat of Red, so Confirm is refused and the note is
    // shown.
    type(QStringLiteral(" Red"));
    harness.settle();
    EXPECT_FALSE(enabled(QStringLiteral("confirmTeams")));
    EXPECT_TRUE(shown(QStringLiteral("namesNote")));
    EXPECT_EQ(text(QStringLiteral("namesNote")), QStringLiteral("Team names must be different and not empty."));
    harness.screenshot(QStringLiteral("teams-duplicate-names"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_FALSE(game.stepTeamsConfirmed()) << "Return does nothing while Confirm is refused";

    // Appending makes the name unique, and Return in the field now confirms; the name keeps its
    // leading space.
    type(QStringLiteral("wood"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_FALSE(shown(QStringLiteral("namesNote")));
    ASSERT_TRUE(game.stepTeamsConfirmed());
    EXPECT_EQ(game.teams().at(1).name, QStringLiteral(" Redwood")) << "stored as typed";
}

TEST_F(OptionStepsViewTest, ScoringPageForEachGameType)
{
    struct Case
    {
        std::optional<GameType> type;
        const char* screenshot;
        bool lockOut;
        bool note;
    };
    // Lock-out shows only for team quiz and jeopardy, the note only for jeopardy, and a survey
    // hides every scoring card.
    const Case cases[] = {
        {GameType::regularQuiz, "scoring-quiz", false, false},
        {GameType::teamQuiz, "scoring-team-quiz", true, false},
        {GameType::jeopardy, "scoring-jeopardy", true, true},
        {GameType::survey, "scoring-poll", false, false},
    };
    ASSERT_NE(showPage(QStringLiteral("ScoringStep")), nullptr);
    for (const Case& c : cases) {
        game.setSelectedGameType(c.type);
        harness.settle();
        const bool poll = c.type == GameType::survey;
        EXPECT_EQ(shown(QStringLiteral("surveyNotice")), poll);
        EXPECT_EQ(shown(QStringLiteral("speedBonusCard")), !poll);
        EXPECT_EQ(shown(QStringLiteral("defaultPointsCard")), !poll);
        EXPECT_EQ(shown(QStringLiteral("penaltyCard")), !poll);
        EXPECT_EQ(shown(QStringLiteral("lockOutCard")), c.lockOut);
        EXPECT_EQ(shown(QStringLiteral("jeopardyNote")), c.note);
        expectPlainTexts();
        harness.screenshot(QString::fromLatin1(c.screenshot));
    }
    game.setSelectedGameType(GameType::teamQuiz);
    harness.settle();
    EXPECT_EQ(text(QStringLiteral("lockOutRow.description")),
              QStringLiteral("Prevent a student from buzzing again after a wrong answer on the same question"));
    // The lock-out switch starts on for a team quiz, so one click turns it off.
    click(QStringLiteral("lockOutSwitch"));
    EXPECT_FALSE(game.scoringRules().lockOutWrongBuzzers);
    click(QStringLiteral("speedBonusSwitch"));
    EXPECT_FALSE(game.scoringRules().speedBonusEnabled);
    EXPECT_FALSE(checked(QStringLiteral("speedBonusSwitch")));
}

TEST_F(OptionStepsViewTest, ScoringSteppersStopAtTheirBounds)
{
    ASSERT_NE(showPage(QStringLiteral("ScoringStep")), nullptr);
    const QString points = QStringLiteral("defaultPointsStepper");
    // Points start at 100 and step by 10, within 10 to 1000.
    EXPECT_EQ(stepperLabel(points), QStringLiteral("100"));
    press(points, "stepUp");
    EXPECT_EQ(game.scoringRules().defaultPoints, 110);

    // Rules are written to the game directly to jump next to a bound without many presses.
    ScoringRules rules = game.scoringRules();
    rules.defaultPoints = 990;
    game.setScoringRules(rules);
    harness.settle();
    press(points, "stepUp");
    // 990 plus one step of 10 reaches the top, 1000, which disables the up button.
    EXPECT_EQ(game.scoringRules().defaultPoints, 1000);
    EXPECT_EQ(stepperLabel(points), QStringLiteral("1000")) << "no thousands separator";
    EXPECT_FALSE(stepperButton(points, "stepUp")->isEnabled());
    // A press on the disabled button leaves the value at the top.
    press(points, "stepUp");
    EXPECT_EQ(game.scoringRules().defaultPoints, 1000);

    rules.defaultPoints = 20;
    game.setScoringRules(rules);
    harness.settle();
    press(points, "stepDown");
    // 20 less one step is the floor of 10, which disables the down button.
    EXPECT_EQ(game.scoringRules().defaultPoints, 10);
    EXPECT_FALSE(stepperButton(points, "stepDown")->isEnabled());

    // The penalty: the switch shows the deduction at 25, which steps by 5 between 5 and 500.
    EXPECT_FALSE(shown(QStringLiteral("deductionRow")));
    click(QStringLiteral("penaltySwitch"));
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 25);
    EXPECT_TRUE(checked(QStringLiteral("penaltySwitch")));
    ASSERT_TRUE(shown(QStringLiteral("deductionRow")));
    const QString penalty = QStringLiteral("penaltyStepper");
    EXPECT_EQ(stepperLabel(penalty), QStringLiteral("25 pts"));
    harness.screenshot(QStringLiteral("scoring-penalty"));
    press(penalty, "stepDown");
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 20);
    // Refreshed so the copy holds the penalty the switch just turned on.
    rules = game.scoringRules();
    rules.wrongAnswerPenalty = 10;
    game.setScoringRules(rules);
    harness.settle();
    // From 10 the first press reaches the floor of 5 and the second does nothing; likewise 495
    // stops at 500 below.
    press(penalty, "stepDown");
    press(penalty, "stepDown");
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 5);
    rules.wrongAnswerPenalty = 495;
    game.setScoringRules(rules);
    harness.settle();
    press(penalty, "stepUp");
    press(penalty, "stepUp");
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 500);
    EXPECT_EQ(stepperLabel(penalty), QStringLiteral("500 pts"));

    click(QStringLiteral("penaltySwitch"));
    // Off stores 0; on again restores 25, not the 500 it held before.
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 0);
    EXPECT_FALSE(shown(QStringLiteral("deductionRow")));
    click(QStringLiteral("penaltySwitch"));
    EXPECT_EQ(game.scoringRules().wrongAnswerPenalty, 25);
}

// The shared stepper never rewrites a bound value outside its range, and a press never moves it further out.
TEST_F(OptionStepsViewTest, StepperWithABoundValueOutsideItsRange)
{
    ASSERT_NE(showPage(QStringLiteral("ScoringStep")), nullptr);
    const QString points = QStringLiteral("defaultPointsStepper");
    struct Case
    {
        qint64 stored;
        const char* button;
        bool pressable;
        qint64 after;
    };
    // A value above the range can only step down, and one below only up; either press lands on the
    // nearer bound, not one step from the stored value, and a value far past 32 bits behaves the
    // same.
    const Case cases[] = {
        {5000, "stepUp", false, 5000},
        {5000, "stepDown", true, 1000},
        {3, "stepDown", false, 3},
        {3, "stepUp", true, 10},
        {4'000'000'000'000, "stepDown", true, 1000},
    };
    for (const Case& c : cases) {
        ScoringRules rules = game.scoringRules();
        rules.defaultPoints = c.stored;
        game.setScoringRules(rules);
        harness.settle();
        // The label shows the stored number as it is, even out of range.
        EXPECT_EQ(stepperLabel(points), QString::number(c.stored));
        EXPECT_EQ(game.scoringRules().defaultPoints, c.stored) << "shown without being rewritten";
        EXPECT_EQ(stepperButton(points, c.button)->isEnabled(), c.pressable) << c.stored << c.button;
        press(points, c.button);
        EXPECT_EQ(game.scoringRules().defaultPoints, c.after) << c.stored << c.button;
    }
}

TEST_F(OptionStepsViewTest, TimingPageByDefaultAndForFlashcardRace)
{
    ASSERT_NE(showPage(QStringLiteral("TimingStep")), nullptr);
    // The third time option is the default, and the review pause starts disabled at 5 seconds.
    EXPECT_TRUE(checked(QStringLiteral("timeOption.2")));
    EXPECT_EQ(text(QStringLiteral("reviewPauseRow.description")),
              QStringLiteral("Only applies when Auto-Advance is on"));
    EXPECT_FALSE(enabled(QStringLiteral("reviewPauseStepper")));
    EXPECT_EQ(stepperLabel(QStringLiteral("reviewPauseStepper")), QStringLiteral("5s"));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("timing-default"));

    // The last time option means no time limit, which disables auto-advance; the first is 10
    // seconds.
    click(QStringLiteral("timeOption.4"));
    EXPECT_EQ(game.timingRules().secondsPerQuestion, std::nullopt);
    EXPECT_TRUE(checked(QStringLiteral("timeOption.4")));
    EXPECT_FALSE(checked(QStringLiteral("timeOption.2")));
    EXPECT_FALSE(enabled(QStringLiteral("autoAdvanceSwitch")));
    click(QStringLiteral("timeOption.0"));
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 10);
    click(QStringLiteral("autoAdvanceSwitch"));
    EXPECT_TRUE(game.timingRules().autoAdvance);
    ASSERT_TRUE(enabled(QStringLiteral("reviewPauseStepper")));
    // Six presses down from 5 seconds are expected to end at 0, which the label shows as Off.
    for (int i = 0; i < 6; ++i) {
        press(QStringLiteral("reviewPauseStepper"), "stepDown");
    }
    EXPECT_EQ(game.timingRules().reviewPauseDuration, 0);
    EXPECT_EQ(stepperLabel(QStringLiteral("reviewPauseStepper")), QStringLiteral("Off"));
    click(QStringLiteral("randomOrderSwitch"));
    EXPECT_TRUE(game.timingRules().randomizeOrder);

    // Flashcard race checks no time option and locks both switches while leaving the review pause
    // on at 3 seconds.
    chooseFlashcardRace();
    harness.settle();
    EXPECT_EQ(item(QStringLiteral("timingHeader"))->property("subtitle").toString(),
              QStringLiteral("Flashcard Race uses auto-advance with a short timer."));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(checked(QStringLiteral("timeOption.%1").arg(i))) << i;
    }
    EXPECT_FALSE(enabled(QStringLiteral("autoAdvanceSwitch")));
    EXPECT_FALSE(enabled(QStringLiteral("randomOrderSwitch")));
    EXPECT_TRUE(enabled(QStringLiteral("reviewPauseStepper")));
    EXPECT_EQ(stepperLabel(QStringLiteral("reviewPauseStepper")), QStringLiteral("3s"));
    harness.screenshot(QStringLiteral("timing-flashcard-race"));
    // A time option can still be chosen there: the fourth stores 60 seconds and shows as checked.
    click(QStringLiteral("timeOption.3"));
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 60);
    EXPECT_TRUE(checked(QStringLiteral("timeOption.3")));
}

// A segment of a picker that has the keys is chosen by Return or Enter as by Space, with its ring shown (the segments
// took Space only and showed no ring); the page has nothing a click reaches that Tab does not.
TEST_F(OptionStepsViewTest, DisplayPickersByKeys)
{
    OffscreenScreens screens;
    ASSERT_TRUE(screens.available());
    // One screen, so no screen picker takes part in the key walk.
    screens.set({{QStringLiteral("eDP-1"), QRect(0, 0, 1280, 800)}});
    ASSERT_NE(showPage(QStringLiteral("DisplayStep")), nullptr);
    KeyboardSteps teacher(harness);
    for (const auto& [segment, key] :
         {std::pair{"themePicker.1", Qt::Key_Return}, std::pair{"fontSizePicker.2", Qt::Key_Enter},
          std::pair{"themePicker.2", Qt::Key_Space}}) {
        const QString name = QString::fromLatin1(segment);
        SCOPED_TRACE(segment);
        QQuickItem* button = teacher.tabTo(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(button));
        teacher.press(key);
        EXPECT_TRUE(checked(name));
    }
    // The third theme segment, chosen by Space, stores the theme as High Contrast.
    EXPECT_EQ(storedValue(QStringLiteral("display.theme")), QVariant(QStringLiteral("High Contrast")));
    EXPECT_EQ(walkKeys(harness.window()).describe(), QString());
    harness.screenshot(QStringLiteral("display-pickers-by-keys"));
}

TEST_F(OptionStepsViewTest, DisplayPageWithOneScreenAndWithTwo)
{
    OffscreenScreens screens;
    ASSERT_TRUE(screens.available());
    screens.set({{QStringLiteral("eDP-1"), QRect(0, 0, 1280, 800)}});
    // An index no single screen matches; it must stay as stored through everything below.
    preferences->setPreferredDisplayIndex(2);
    ASSERT_NE(showPage(QStringLiteral("DisplayStep")), nullptr);
    EXPECT_TRUE(shown(QStringLiteral("noSecondScreenHint")));
    EXPECT_FALSE(shown(QStringLiteral("screenPicker")));
    EXPECT_TRUE(checked(QStringLiteral("themePicker.0")));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("display-one-screen"));

    click(QStringLiteral("themePicker.2"));
    click(QStringLiteral("fontSizePicker.1"));
    EXPECT_EQ(storedValue(QStringLiteral("display.theme")), QVariant(QStringLiteral("High Contrast")));
    EXPECT_EQ(storedValue(QStringLiteral("display.fontSize")), QVariant(QStringLiteral("Large")));
    EXPECT_TRUE(checked(QStringLiteral("themePicker.2")));
    const QByteArray before = readFile(settingsFile());
    // Clicking the theme that is already chosen must not touch the file.
    click(QStringLiteral("themePicker.2"));
    EXPECT_EQ(readFile(settingsFile()), before);

    // The slider writes while it is dragged.
    QQuickItem* slider = item(QStringLiteral("volumeSlider"));
    reveal(slider);
    // Points at 10% and at half of the slider's width, in window coordinates.
    const QPointF left = slider->mapToScene(QPointF(slider->width() * 0.1, slider->height() / 2));
    const QPointF middle = slider->mapToScene(QPointF(slider->width() * 0.5, slider->height() / 2));
    // Pressing at the middle then dragging left without letting go; the volume is read before the
    // release.
    QTest::mousePress(harness.window(), Qt::LeftButton, Qt::NoModifier, middle.toPoint());
    QTest::mouseMove(harness.window(), left.toPoint());
    harness.settle();
    const double dragged = preferences->volume();
    EXPECT_LT(dragged, 0.5F) << "written before the button is let go";
    QTest::mouseRelease(harness.window(), Qt::LeftButton, Qt::NoModifier, left.toPoint());
    harness.settle();

    // Turning sound off hides the volume row but keeps the dragged volume and the stored index.
    click(QStringLiteral("soundSwitch"));
    EXPECT_FALSE(preferences->soundEnabled());
    EXPECT_FALSE(shown(QStringLiteral("volumeRow")));
    EXPECT_EQ(preferences->volume(), dragged);
    EXPECT_EQ(preferences->preferredDisplayIndex(), 2);

    screens.set(
        {{QStringLiteral("eDP-1"), QRect(0, 0, 1280, 800)}, {QStringLiteral("HDMI-1"), QRect(1280, 0, 1920, 1080)}});
    // The page is loaded again so it sees the second screen.
    ASSERT_NE(showPage(QStringLiteral("DisplayStep")), nullptr);
    EXPECT_FALSE(shown(QStringLiteral("noSecondScreenHint")));
    ASSERT_TRUE(shown(QStringLiteral("screenPicker")));
    EXPECT_EQ(text(QStringLiteral("screenPicker.1")), QStringLiteral("HDMI-1"));
    // With two screens, the stored index 2 still matches neither, so no screen is checked until
    // one is clicked.
    EXPECT_FALSE(checked(QStringLiteral("screenPicker.0"))) << "the stored index 2 matches no screen";
    harness.screenshot(QStringLiteral("display-two-screens"));
    click(QStringLiteral("screenPicker.1"));
    EXPECT_EQ(storedValue(QStringLiteral("display.preferredDisplayIndex")), QVariant(1));
    EXPECT_TRUE(checked(QStringLiteral("screenPicker.1")));
}

} // namespace
} // namespace tallyhoop::test
