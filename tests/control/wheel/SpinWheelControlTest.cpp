/*
 * Tests the Spin the Wheel control screen on the real game engine in virtual time, both through
 * SpinWheelControlModel directly and through the loaded QML screen driven by clicks and keys. Each
 * test opens a spin-the-wheel lobby, fills the wheel through the model, typed input, the roster or
 * the engine, spins, and moves the scheduler on to settle the spin. It then checks the engine's
 * entries, winner and spinning state, and on the screen which item holds the focus. The fixture
 * shares one motion preference with the engine, so flipping its flag between spins changes how
 * long the next spin lasts.
 */
#include "KeyboardSteps.h"
#include "KeyedViewFixture.h"

#include "control/wheel/SpinWheelControlModel.h"

#include "app/TeamColors.h"
#include "engine/MotionPreference.h"

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

// These macros link the QML plugins statically, so loadRoot can resolve the screen's imports in
// this test binary.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop::test {
namespace {

using Result = SpinWheelControlModel::Result;

// The teacher's reduce-motion choice, as the engine reads it.
struct MotionChoice : MotionPreference
{
    // The engine reads this through the shared pointer, so setting reduce between spins changes
    // the length of the next spin, as the timing test does.
    bool reduceMotion() const override { return reduce; }
    bool reduce = false;
};

// A Spin the Wheel game on the real engine in virtual time, with the application's motion preference.
class SpinWheelControlTest : public KeyedViewFixture
{
protected:
    SpinWheelControlTest()
    {
        // The preference is handed over before the lobby opens, so every spin in every test reads
        // this object.
        game.setMotionPreference(motion);
        openLobby(GameType::spinTheWheel, deckOf(1));
    }

    // The model is built on first use and bound to the fixture's services, so tests that only
    // drive the loaded screen never create one.
    SpinWheelControlModel& model()
    {
        if (!m_model) {
            m_model = std::make_unique<SpinWheelControlModel>();
            m_model->setServices(services.get());
        }
        return *m_model;
    }
    // This mirrors typing into the field and pressing Add, so blank text is refused exactly as it
    // is on screen.
    void add(const QString& text)
    {
        model().setNewEntry(text);
        model().addEntry();
    }
    // Advancing the virtual clock ends the spin in the engine, and settle then lets the screen
    // catch up before the test checks it.
    void settleSpin(std::chrono::milliseconds after = GameManager::kSpinSettleDelay)
    {
        scheduler.advance(after);
        harness.settle();
    }

    // It defaults to full motion, and it is shared with the engine rather than copied, so later
    // writes reach the engine.
    std::shared_ptr<MotionChoice> motion = std::make_shared<MotionChoice>();
    std::unique_ptr<SpinWheelControlModel> m_model;
};

TEST_F(SpinWheelControlTest, EntriesAreTrimmedOfSpacesAndTabsAndDuplicatesGoTogether)
{
    EXPECT_EQ(model().entryCountText(), "0 entries");
    EXPECT_FALSE(model().canSpin()) << "no entries, no spin";

    struct Case
    {
        QString typed;
        bool added;
        QString entry;
    };
    // Only spaces and tabs are trimmed, and the non-breaking space counts as blank too. "  Anna
    // \t" becomes Anna, a second Anna is still added, and a trailing newline is kept. That leaves
    // four entries: Anna, Anna, Anna Smith, line\n.
    const Case cases[] = {
        {QStringLiteral("  Anna \t"), true, QStringLiteral("Anna")},
        {QStringLiteral("Anna"), true, QStringLiteral("Anna")},
        {QStringLiteral(" \t\u00A0 "), false, {}},
        {QString(), false, {}},
        {QStringLiteral("Anna Smith"), true, QStringLiteral("Anna Smith")},
        {QStringLiteral("line\n"), true, QStringLiteral("line\n")},
    };
    QStringList expected;
    for (const Case& c : cases) {
        model().setNewEntry(c.typed);
        EXPECT_EQ(model().canAdd(), c.added) << c.typed.toStdString();
        model().addEntry();
        if (c.added) {
            expected.append(c.entry);
            EXPECT_EQ(model().newEntry(), "") << "the field empties once the entry is in";
        } else {
            EXPECT_EQ(model().newEntry(), c.typed) << "blank text stays in the field";
        }
        // The engine's list must match after every case, not only at the end, so a refused entry
        // must leave it unchanged.
        EXPECT_EQ(game.spinEntries(), expected);
    }
    EXPECT_EQ(model().entryCountText(), "4 entries");
    // Row 1 holds the second Anna, and its remove label names the entry text.
    EXPECT_EQ(model().entries()->data(model().entries()->index(1), SpinEntryList::removeLabelRole).toString(),
              "Remove Anna from the wheel");
    // Row colours come from the row index through teamColor.
    EXPECT_EQ(model().entries()->data(model().entries()->index(3), SpinEntryList::colorRole).value<QColor>(),
              teamColor(3));

    // Removing by index takes out every entry equal to that row's text, so both Annas leave and
    // two entries remain.
    model().removeEntry(1);
    EXPECT_EQ(game.spinEntries(), QStringList({"Anna Smith", "line\n"})) << "both Annas go";
}

TEST_F(SpinWheelControlTest, SpinSettlesAfterFourPointOneSecondsOrHalfASecondWithReducedMotion)
{
    add(QStringLiteral("Anna"));
    add(QStringLiteral("Ben"));
    EXPECT_EQ(model().result(), Result::idleResult);
    model().spin();
    EXPECT_EQ(model().result(), Result::spinningResult);
    EXPECT_FALSE(model().canSpin()) << "not while spinning";
    // 4099 ms in, the wheel still spins, and one more millisecond settles it, so a full-motion
    // spin lasts exactly 4100 ms of virtual time.
    scheduler.advance(std::chrono::milliseconds(4099));
    EXPECT_TRUE(model().isSpinning());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(model().result(), Result::winnerResult);
    EXPECT_TRUE(model().canSpin());

    // The flag is set after the first spin, and the next spin settles at exactly 500 ms.
    motion->reduce = true;
    model().spin();
    scheduler.advance(std::chrono::milliseconds(499));
    EXPECT_TRUE(model().isSpinning());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(model().isSpinning());
}

TEST_F(SpinWheelControlTest, EliminationTakesTheWinnerOffOnlyThroughSpinAgain)
{
    add(QStringLiteral("Anna"));
    add(QStringLiteral("Ben"));
    model().setElimination(true);
    model().spin();
    settleSpin();
    const QString first = model().winnerText();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(model().showRemoveWinner());
    EXPECT_EQ(model().removeWinnerText(), "Remove " + first);

    // Spin! never takes the winner off, even with Elimination on.
    model().spin();
    EXPECT_EQ(game.spinEntries().size(), 2) << "Spin! never removes, whatever the switch says";
    settleSpin();

    // With Elimination off, the remove-winner button hides, and Spin Again keeps both entries.
    model().setElimination(false);
    EXPECT_FALSE(model().showRemoveWinner());
    model().spinAgain();
    EXPECT_EQ(game.spinEntries().size(), 2) << "without Elimination the winner stays on the wheel";
    settleSpin();

    // The winner is read before Spin Again, because Spin Again removes it at once, before the new
    // spin settles.
    model().setElimination(true);
    const QString winner = model().winnerText();
    model().spinAgain();
    EXPECT_FALSE(game.spinEntries().contains(winner));
    settleSpin();
    // One entry is left after the settle, so it must be the winner.
    ASSERT_EQ(game.spinEntries().size(), 1);
    ASSERT_EQ(model().winnerText(), game.spinEntries().first());

    // The last entry is the winner: Spin Again removes it and has nothing left to spin.
    model().spinAgain();
    EXPECT_TRUE(game.spinEntries().isEmpty());
    EXPECT_FALSE(model().isSpinning());
    EXPECT_EQ(model().result(), Result::winnerResult) << "the winner stays shown";
    EXPECT_FALSE(model().canSpinAgain());
    EXPECT_FALSE(model().showRemoveWinner());
    EXPECT_EQ(model().entryCountText(), "0 entries");
}

// The list holds two Annas, so if either one wins, the contains check proves removeWinner takes
// off every copy.
TEST_F(SpinWheelControlTest, RemoveWinnerWithoutSpinningAndNoRemovalWhileSpinning)
{
    add(QStringLiteral("Anna"));
    add(QStringLiteral("Ben"));
    add(QStringLiteral("Anna"));
    model().setElimination(true);
    model().spin();
    // This removal is attempted mid-spin and the count stays at three, because the engine refuses
    // it.
    model().removeEntry(0);
    EXPECT_EQ(game.spinEntries().size(), 3) << "the engine ignores removals during a spin";
    settleSpin();
    const QString winner = model().winnerText();
    model().removeWinner();
    EXPECT_FALSE(game.spinEntries().contains(winner));
    EXPECT_FALSE(model().isSpinning());
    // The winner text outlives its entry on the wheel, and only the remove button goes away.
    EXPECT_EQ(model().winnerText(), winner) << "removing does not clear the winner";
    EXPECT_FALSE(model().showRemoveWinner());
}

TEST_F(SpinWheelControlTest, TheRosterReplacesTypedEntries)
{
    // Ten typed entries are all replaced; loading the roster does not merge with them.
    for (int i = 0; i < 10; ++i) {
        add(QStringLiteral("Typed %1").arg(i));
    }
    EXPECT_FALSE(model().canLoadRoster()) << "no roster yet";
    admit(QStringLiteral("Ann"));
    admit(QStringLiteral("Bob"));
    admit(QStringLiteral("Cid"));
    EXPECT_TRUE(model().canLoadRoster());
    model().spin();
    // The roster load is accepted even while the wheel spins.
    model().loadFromRoster();
    EXPECT_EQ(game.spinEntries(), QStringList({"Ann", "Bob", "Cid"})) << "also during a spin";
}

TEST_F(SpinWheelControlTest, TheScreenIdleSpinningAndWithAWinner)
{
    ASSERT_NE(loadRoot(), nullptr);
    QQuickItem* spin = harness.find(QStringLiteral("spinButton"));
    ASSERT_NE(spin, nullptr);
    // An empty wheel shows the no-roster hint, and it disables both Spin and Load roster.
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_TRUE(harness.find(QStringLiteral("noRosterHint"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("loadRosterButton"))->isEnabled());
    harness.screenshot(QStringLiteral("wheel-empty"));

    QQuickItem* field = harness.find(QStringLiteral("entryField"));
    harness.click(field);
    // The text holds a space, which must reach the field and not trigger the Space spin shortcut.
    typeText(QStringLiteral("Anna Smith"));
    EXPECT_FALSE(game.isSpinning()) << "Space typed into the field spins nothing";
    EXPECT_EQ(field->property("text").toString(), "Anna Smith") << "and the space is kept";
    press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), QStringList({"Anna Smith"}));
    EXPECT_EQ(field->property("text").toString(), "");
    // The markup-like entry is stored verbatim; expectPlainTexts then checks the screen's texts.
    typeText(QStringLiteral("<b>Ben</b>"));
    harness.click(harness.find(QStringLiteral("addEntryButton")));
    typeText(QStringLiteral("Cleo"));
    press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), QStringList({"Anna Smith", "<b>Ben</b>", "Cleo"}));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("wheel-idle"));

    harness.click(harness.find(QStringLiteral("eliminationSwitch")));
    // The field loses its focus first, so the Space press goes to the spin shortcut.
    field->setFocus(false);
    harness.settle();
    press(Qt::Key_Space);
    EXPECT_TRUE(game.isSpinning()) << "Space spins once no text field has focus";
    EXPECT_FALSE(spin->isEnabled());
    harness.screenshot(QStringLiteral("wheel-spinning"));
    settleSpin();
    EXPECT_TRUE(spin->isEnabled());
    ASSERT_TRUE(game.currentSpinWinner());
    EXPECT_TRUE(harness.find(QStringLiteral("removeWinnerButton"))->isVisible());
    harness.screenshot(QStringLiteral("wheel-winner-elimination"));

    // The elimination switch was clicked on earlier, so Spin Again takes the winner off (3 to 2)
    // and starts spinning.
    harness.click(harness.find(QStringLiteral("spinAgainButton")));
    EXPECT_EQ(game.spinEntries().size(), 2);
    EXPECT_TRUE(game.isSpinning());
    settleSpin();
}

TEST_F(SpinWheelControlTest, TenThousandEntriesStillScroll)
{
    QStringList entries;
    for (int i = 0; i < 10000; ++i) {
        entries.append(QStringLiteral("Entry %1").arg(i + 1));
    }
    // The entries are set on the engine directly, which skips ten thousand typed additions.
    game.setSpinEntries(entries);
    ASSERT_NE(loadRoot(), nullptr);
    harness.layOut();
    QQuickItem* list = harness.find(QStringLiteral("entryList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 10000);
    EXPECT_GT(list->property("contentHeight").toReal(), list->height());
    // Mode 1 is ListView.Center, so the view scrolls to the middle and contentY must move off
    // zero.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 5000), Q_ARG(int, 1));
    harness.settle();
    EXPECT_GT(list->property("contentY").toReal(), 0);
    harness.screenshot(QStringLiteral("wheel-ten-thousand"));

    QQuickItem* remove = nullptr;
    // The loop looks for a remove button in a visible delegate at or below contentY, so the click
    // lands on a row inside the scrolled view.
    for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (row->isVisible() && row->y() >= list->property("contentY").toReal()) {
            remove = row->findChild<QQuickItem*>(QStringLiteral("removeEntryButton"));
            if (remove) {
                break;
            }
        }
    }
    ASSERT_NE(remove, nullptr);
    harness.click(remove);
    // One click removes exactly one of the ten thousand entries.
    EXPECT_EQ(game.spinEntries().size(), 9999);
}

TEST_F(SpinWheelControlTest, ARoundByKeysAlone)
{
    // The class of an earlier quiz is the roster.
    admit(QStringLiteral("Ann"));
    admit(QStringLiteral("Bob"));
    admit(QStringLiteral("Cid"));
    ASSERT_NE(loadRoot(), nullptr);
    KeyboardSteps teacher(harness);

    // tabTo moves the focus with Tab until it reaches the named item, and it returns null if none
    // is reached.
    QQuickItem* load = teacher.tabTo(QStringLiteral("loadRosterButton"));
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(load));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), QStringList({"Ann", "Bob", "Cid"}));
    ASSERT_NE(teacher.tabTo(QStringLiteral("entryField")), nullptr);
    teacher.type(QStringLiteral("Dee Dee"));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), QStringList({"Ann", "Bob", "Cid", "Dee Dee"}));
    EXPECT_FALSE(game.isSpinning());

    // Return works the switch; Space spins, whatever has the focus.
    QQuickItem* elimination = teacher.tabTo(QStringLiteral("eliminationSwitch"));
    ASSERT_NE(elimination, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(elimination));
    harness.screenshot(QStringLiteral("wheel-keys-elimination-focused"));
    // This is the screen's own model, found by object name, and it is separate from the fixture's
    // model().
    QObject* screenModel = harness.findObject(QStringLiteral("spinWheelControlModel"));
    ASSERT_NE(screenModel, nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(screenModel->property("elimination").toBool());
    // Space spins while the switch has the focus, and it does not toggle the switch.
    teacher.press(Qt::Key_Space);
    EXPECT_TRUE(game.isSpinning());
    EXPECT_TRUE(screenModel->property("elimination").toBool()) << "Space left the switch alone";
    settleSpin();
    ASSERT_TRUE(game.currentSpinWinner());
    const QString winner = *game.currentSpinWinner();

    QQuickItem* removeWinner = teacher.tabTo(QStringLiteral("removeWinnerButton"));
    ASSERT_NE(removeWinner, nullptr);
    harness.screenshot(QStringLiteral("wheel-keys-remove-winner-focused"));
    // Return removes the winner, and the screen then moves the focus to Spin Again itself.
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(game.spinEntries().contains(winner));
    ASSERT_EQ(teacher.focusedName(), "spinAgainButton") << "the keyboard goes on to Spin Again";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    // A Return straight after that automatic move does nothing; only after leaving with Tab and
    // coming back does Return spin.
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(game.isSpinning()) << "Return presses no button the teacher did not choose";
    teacher.press(Qt::Key_Tab);
    ASSERT_NE(teacher.tabTo(QStringLiteral("spinAgainButton"), true), nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(game.isSpinning());
    // During the spin the focus waits on a list row, and it returns to Spin Again when the winner
    // shows.
    EXPECT_EQ(teacher.focusedName(), "entryRow") << "while the wheel spins, on the list: not on the switch";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    settleSpin();
    EXPECT_EQ(teacher.focusedName(), "spinAgainButton") << "back on Spin Again as the winner shows";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));

    // Removing entries from the list by Return on the remove button the teacher tabbed to: the keys go on to the
    // remove button of the row that moved up, with their ring, and stay the teacher's: the next Return removes that
    // row too, and spins nothing.
    const QStringList before = game.spinEntries();
    // Four entries, minus the removed winner, leave three. Spin Again found no winner left on the
    // wheel to take off.
    ASSERT_EQ(before.size(), 3);
    QQuickItem* remove = teacher.tabTo(QStringLiteral("removeEntryButton"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(remove));
    harness.screenshot(QStringLiteral("wheel-keys-remove-entry-focused"));
    // Return removes the first row, and the focus moves on to the remove button of the row that
    // took its place.
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), before.mid(1));
    ASSERT_EQ(teacher.focusedName(), "removeEntryButton");
    // This helper climbs the parents from the focused button to its entryRow delegate, and it
    // returns null if there is none.
    const auto rowOf = [](QQuickItem* item) {
        while (item && item->objectName() != QStringLiteral("entryRow")) {
            item = item->parentItem();
        }
        return item;
    };
    QQuickItem* row = rowOf(teacher.focused());
    ASSERT_NE(row, nullptr);
    // The focused row now shows before.at(1), which is the entry that moved up.
    EXPECT_EQ(row->findChild<QQuickItem*>(QStringLiteral("entryText"))->property("text"), before.at(1));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("wheel-keys-entry-removed"));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.spinEntries(), before.mid(2)) << "a second Return removes the next row";
    EXPECT_FALSE(game.isSpinning());

    ASSERT_NE(teacher.tabTo(QStringLiteral("endGameButton")), nullptr);
    teacher.press(Qt::Key_Return);
    // Ending the game takes a confirmation dialog, reached and confirmed by keys alone.
    waitForDialog(QStringLiteral("endGameConfirmation"), true);
    ASSERT_NE(teacher.tabTo(QStringLiteral("endGameConfirmButton")), nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::gameOver);
}

// Names typed one after another into "Add entry…", each ended by Return, all reach the wheel whatever the list held
// before, and the keys stay in the field for the next; "Add" pressed by keys, disabled under them once the field is
// empty, gives them back to the field.
TEST_F(SpinWheelControlTest, NamesAddedByKeysKeepTheKeysInTheEntryField)
{
    // Each case builds a different starting list, because the focus handling after an addition
    // must hold whether the list is empty, full or just shortened.
    const struct
    {
        const char* name;
        QStringList before;
        // Whether the first entry is removed by keys before typing.
        bool removeFirst;
    } cases[] = {
        {"an empty list", {}, false},
        {"a list with rows", {"Zed", "Yan"}, false},
        {"after a deletion", {"Zed", "Yan"}, true},
        {"after the last deletion", {"Zed"}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case resets the engine's entries and reloads the screen, so no focus carries over
        // from the last case.
        game.setSpinEntries(test.before);
        ASSERT_NE(loadRoot(), nullptr);
        KeyboardSteps teacher(harness);
        QStringList expected = test.before;
        if (test.removeFirst) {
            ASSERT_NE(teacher.tabTo(QStringLiteral("removeEntryButton")), nullptr);
            teacher.press(Qt::Key_Return);
            expected.removeFirst();
            ASSERT_EQ(game.spinEntries(), expected);
        }
        ASSERT_NE(teacher.tabTo(QStringLiteral("entryField"), true), nullptr);
        for (const QString& name : {QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cat")}) {
            teacher.type(name);
            teacher.press(Qt::Key_Return);
            expected.append(name);
            EXPECT_EQ(game.spinEntries(), expected);
            EXPECT_EQ(teacher.focusedName(), "entryField") << "after " << name.toStdString();
        }
        teacher.type(QStringLiteral("Dee"));
        // With "Dee" typed, Tab reaches Add; once Add empties the field and becomes disabled, the
        // focus returns to the field.
        teacher.press(Qt::Key_Tab);
        ASSERT_EQ(teacher.focusedName(), "addEntryButton");
        teacher.press(Qt::Key_Return);
        expected.append(QStringLiteral("Dee"));
        EXPECT_EQ(game.spinEntries(), expected);
        EXPECT_EQ(teacher.focusedName(), "entryField") << "after Add";
        EXPECT_FALSE(game.isSpinning());
    }
    harness.screenshot(QStringLiteral("wheel-keys-names-typed"));
}

} // namespace
} // namespace tallyhoop::test
