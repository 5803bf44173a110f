/*
 * Loads the real QML control screen for a live Jeopardy game and drives it as a teacher would,
 * with mouse clicks or the keyboard alone. Each test then checks the engine's state in `game` and
 * the visible items. Items are found by objectName through a walk over visible items, so hidden
 * panels never match. The keyboard-only tests use KeyboardSteps and check where focus lands after
 * each step: the board's cursor tile, the clue's answer, and the next step of the Daily Double and
 * final-round panels. Screenshots record the main states along the way.
 */
#include "KeyboardSteps.h"
#include "LiveJeopardyFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins are imported so that their modules resolve when loadRoot builds the screen.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop::test {
namespace {

// Every visible item named `name` under `item`, popups included, in tree order.
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    // Returning at a hidden item skips its whole subtree, so only items actually on screen are
    // collected.
    if (!item || !item->isVisible()) {
        return;
    }
    if (item->objectName() == name) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, name, found);
    }
}

class JeopardyControlViewTest : public LiveJeopardyFixture
{
protected:
    // The walk starts at the window's content item and returns matches in tree order, which tests
    // rely on to tell rows apart by index.
    QList<QQuickItem*> shown(const QString& name) const
    {
        QList<QQuickItem*> found;
        collect(harness.window()->contentItem(), name, found);
        return found;
    }
    // Fails the test unless exactly one item matches. It returns nullptr when none match and the
    // first item when several do.
    QQuickItem* one(const QString& name) const
    {
        const QList<QQuickItem*> found = shown(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.value(0);
    }
    // A missing item gives an empty string, after one has recorded the failure.
    QString textOf(const QString& name) const
    {
        QQuickItem* item = one(name);
        return item ? item->property("text").toString() : QString();
    }
    void click(const QString& name) { harness.click(one(name)); }
    // Clicks the field, then types into it as the teacher does.
    void typeInto(QQuickItem* field, const QString& text)
    {
        // ASSERT returns from this void helper when the field is missing, so no keys are typed
        // anywhere.
        ASSERT_NE(field, nullptr);
        harness.click(field);
        // The text is cleared after the click so the typed keys replace the old value rather than
        // adding to it.
        field->setProperty("text", QString());
        typeText(text);
    }
    void chooseFinder(int option)
    {
        // The options exist only while the picker's popup is open, which is why the picker is
        // clicked first. Option 0 is "nobody".
        click(QStringLiteral("finderPicker"));
        const QList<QQuickItem*> options = shown(QStringLiteral("finderOption"));
        ASSERT_GT(options.size(), option);
        harness.click(options[option]);
    }
    QQuickItem* loadJeopardy(const QStringList& names, const JeopardyBoard& board = raggedBoard(),
                             std::optional<qint64> secondsPerClue = std::nullopt)
    {
        // The game is started before the screen loads, so the screen comes up on the live board.
        // The student ids are kept for buzzes, wagers and score checks.
        ids = startJeopardy(board, names, secondsPerClue);
        QQuickItem* root = loadRoot();
        EXPECT_NE(harness.find(QStringLiteral("jeopardyControlScreen")), nullptr);
        return root;
    }

    QStringList ids;
};

TEST_F(JeopardyControlViewTest, TheBoardPicksAClueAndJudgesTheBuzzFromTheKeyboard)
{
    // A name containing markup checks that texts are shown literally, as in "Ann <b>Lee</b> buzzed
    // in!" and expectPlainTexts.
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann <b>Lee</b>"), QStringLiteral("Bob")}), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("progressText")), "0/12 clues answered");
    EXPECT_EQ(shown(QStringLiteral("categoryHeader")).size(), 3);
    EXPECT_EQ(shown(QStringLiteral("clueRow")).size(), 5);
    // Three columns across five rows make 15 cells. Missing cells are drawn as space but not as
    // tile buttons, and tiles are named clueTile_column_row.
    EXPECT_EQ(shown(QStringLiteral("clueCell")).size(), 15);
    EXPECT_TRUE(shown(QStringLiteral("clueTile_1_3")).isEmpty()) << "a missing cell is no button";
    EXPECT_TRUE(shown(QStringLiteral("clueTile_2_4")).isEmpty());
    EXPECT_EQ(shown(QStringLiteral("clueTile_0_4")).size(), 1);
    harness.screenshot(QStringLiteral("jeopardy-board-fresh"));

    click(QStringLiteral("clueTile_1_0"));
    ASSERT_EQ(game.activeJeopardyClue()->text, "Capitals clue 1");
    EXPECT_EQ(textOf(QStringLiteral("clueValue")), "100 pts");
    EXPECT_TRUE(shown(QStringLiteral("buzzBanner")).isEmpty());
    harness.screenshot(QStringLiteral("jeopardy-clue-waiting"));

    press(Qt::Key_Space);
    EXPECT_TRUE(game.activeJeopardyClue()) << "Space judges nothing while nobody holds the buzzer";

    // Time passes before the buzzes, and the smaller think time wins, as in the model test.
    scheduler.advance(std::chrono::seconds(2));
    buzz(ids[1], 1900);
    buzz(ids[0], 1400);
    closeBuzzWindow();
    harness.settle();
    EXPECT_EQ(textOf(QStringLiteral("buzzerText")), "Ann <b>Lee</b> buzzed in!");
    EXPECT_TRUE(shown(QStringLiteral("skipClueButton")).isEmpty()) << "no Skip Clue while a student holds the buzzer";
    harness.screenshot(QStringLiteral("jeopardy-clue-buzzed"));
    expectPlainTexts();

    press(Qt::Key_W);
    EXPECT_FALSE(game.activeBuzzerId()) << "W marks it wrong";
    EXPECT_TRUE(game.activeJeopardyClue()) << "and buzzing reopens";
    // Once the wrong buzz is cleared nobody holds the buzzer, so Skip Clue is offered again.
    EXPECT_EQ(shown(QStringLiteral("skipClueButton")).size(), 1);
    buzz(ids[1], 400);
    closeBuzzWindow();
    harness.settle();
    press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(ids[1]), 100) << "Space marks it correct";
    ASSERT_NE(harness.find(QStringLiteral("boardPanel")), nullptr);

    // Half the board played.
    for (const auto& [column, row] : QList<QPair<int, int>>{{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 3}}) {
        click(QStringLiteral("clueTile_%1_%2").arg(column).arg(row));
        click(QStringLiteral("skipClueButton"));
    }
    EXPECT_EQ(textOf(QStringLiteral("progressText")), "6/12 clues answered");
    QQuickItem* answered = one(QStringLiteral("clueTile_0_0"));
    ASSERT_NE(answered, nullptr);
    // An answered tile stays visible but disabled, so a click on it picks nothing.
    EXPECT_FALSE(answered->isEnabled());
    harness.click(answered);
    EXPECT_FALSE(game.activeJeopardyClue()) << "an answered tile cannot be picked again";
    harness.screenshot(QStringLiteral("jeopardy-board-half-played"));
}

TEST_F(JeopardyControlViewTest, SpaceAndWStillJudgeAfterTheTeacherClicksIntoTheAnswerToSelectIt)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann"), QStringLiteral("Bob")}), nullptr);
    click(QStringLiteral("clueTile_0_1"));
    QQuickItem* answer = one(QStringLiteral("answerCopyable"));
    ASSERT_NE(answer, nullptr);
    harness.click(answer);
    // The answer is read-only but focusable for selecting and copying. The judging keys must still
    // work while it holds the focus.
    ASSERT_TRUE(answer->hasActiveFocus()) << "a click into the read-only answer gives it the focus";
    EXPECT_EQ(answer->property("text").toString(), "Rivers answer 2");

    buzz(ids[0]);
    closeBuzzWindow();
    press(Qt::Key_W);
    EXPECT_FALSE(game.activeBuzzerId()) << "W marks it wrong";
    buzz(ids[1]);
    closeBuzzWindow();
    press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(ids[1]), 200) << "Space marks it correct";
}

TEST_F(JeopardyControlViewTest, TheMuteButtonAndTheEndGameConfirmation)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann")}), nullptr);
    QQuickItem* mute = one(QStringLiteral("muteButton"));
    ASSERT_NE(mute, nullptr);
    // The button and outside toggles share one mute state. settle lets the button follow the
    // change.
    harness.click(mute);
    EXPECT_TRUE(network->isMuted());
    network->toggleMute();
    harness.settle();
    EXPECT_FALSE(network->isMuted());

    click(QStringLiteral("endGameButton"));
    // The dialog opens and closes asynchronously, so each click is followed by waiting for the new
    // state.
    waitForDialog(QStringLiteral("endGameConfirmation"), true);
    harness.click(harness.find(QStringLiteral("endGameCancelButton")));
    waitForDialog(QStringLiteral("endGameConfirmation"), false);
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    click(QStringLiteral("endGameButton"));
    waitForDialog(QStringLiteral("endGameConfirmation"), true);
    harness.click(harness.find(QStringLiteral("endGameConfirmButton")));
    EXPECT_EQ(game.state(), GameState::gameOver);
}

TEST_F(JeopardyControlViewTest, TheDailyDoublePanelKeepsTheTypedWagerThroughReturn)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann"), QStringLiteral("Bob")}), nullptr);
    // The second student's score of 700 sets their maximum above the board's top tile.
    game.adjustScore(ids[1], 700);
    click(QStringLiteral("clueTile_0_2"));
    ASSERT_TRUE(game.pendingDailyDouble());
    // Without a finder there is no wager to enter, so the wager section is hidden.
    EXPECT_TRUE(shown(QStringLiteral("wagerSection")).isEmpty());
    EXPECT_EQ(textOf(QStringLiteral("finderHint")),
              "Nobody selected \u2014 this plays as a normal clue worth 300 points, open to any buzz.");
    harness.screenshot(QStringLiteral("jeopardy-daily-double-no-finder"));

    chooseFinder(2);
    ASSERT_EQ(game.dailyDoubleContenderId(), ids[1]);
    EXPECT_EQ(textOf(QStringLiteral("maxWager")), "max 700");
    QQuickItem* field = one(QStringLiteral("dailyDoubleWagerField"));
    // The field opens with the clue's points.
    EXPECT_EQ(field->property("text").toString(), "300");
    harness.screenshot(QStringLiteral("jeopardy-daily-double-finder"));

    typeInto(field, QStringLiteral("5000"));
    // Taking the focus away commits the text as typed, 5000, above the maximum. The field then
    // redisplays it in the system locale, which may differ from the US format.
    field->setFocus(false);
    harness.settle();
    EXPECT_EQ(game.dailyDoubleWager(), 5000) << "focus leaving the field commits it, as typed";
    EXPECT_EQ(field->property("text").toString(), QLocale::system().toString(qint64(5000)));
    // The stepper from above max: "+" is not offered and "−" gives max.
    QQuickItem* up = one(QStringLiteral("stepUp"));
    QQuickItem* down = one(QStringLiteral("stepDown"));
    ASSERT_TRUE(up && down);
    // Above the maximum, step up is disabled and step down lands on the maximum, 700, rather than
    // 5000 minus a step.
    EXPECT_FALSE(up->isEnabled()) << "a press never moves it further out";
    harness.click(down);
    EXPECT_EQ(game.dailyDoubleWager(), 700);
    EXPECT_EQ(field->property("text").toString(), "700");

    typeInto(field, QStringLiteral("5000"));
    // Return commits the typed 5000 before revealing, and the reveal clamps it to 700. The finder
    // then holds the buzzer.
    press(Qt::Key_Return);
    ASSERT_TRUE(game.activeJeopardyClue()) << "Return reveals the clue";
    EXPECT_EQ(game.activeWager(), 700) << "with the typed wager, limited to max";
    EXPECT_EQ(textOf(QStringLiteral("clueValue")), "Daily Double \u00B7 700 wagered");
    EXPECT_EQ(textOf(QStringLiteral("buzzerText")), "Bob buzzed in!");
}

TEST_F(JeopardyControlViewTest, AClickOnRevealCommitsTheFieldFirst)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann")}), nullptr);
    click(QStringLiteral("clueTile_0_2"));
    chooseFinder(1);
    typeInto(one(QStringLiteral("dailyDoubleWagerField")), QStringLiteral("-50"));
    // Clicking reveal commits the field's -50 first, and the engine reveals it at 0.
    click(QStringLiteral("revealClueButton"));
    ASSERT_TRUE(game.activeJeopardyClue());
    EXPECT_EQ(game.activeWager(), 0) << "-50 reaches the engine, which reveals it at 0";
}

TEST_F(JeopardyControlViewTest, TheFinalRoundKeepsTheTeachersTypingWhileStudentsWager)
{
    ASSERT_NE(
        loadJeopardy({QStringLiteral("Ann"), QStringLiteral("Bob \u201Cthe\u201D <i>Builder</i>")}, raggedBoard(), 45),
        nullptr);
    game.adjustScore(ids[0], 300);
    // Scores of 300 and 900 make the clamping and the previews differ between the two rows.
    game.adjustScore(ids[1], 900);
    skipToFinalRound();
    harness.settle();
    ASSERT_EQ(textOf(QStringLiteral("progressText")), "Final Jeopardy");
    const QList<QQuickItem*> fields = shown(QStringLiteral("finalWagerField"));
    ASSERT_EQ(fields.size(), 2);

    // The first field is focused and cleared, and a partial "12" is typed before a student's wager
    // arrives for the other row.
    harness.click(fields[0]);
    fields[0]->setProperty("text", QString());
    typeText(QStringLiteral("12"));
    sendFinalWager(ids[1], 800);
    harness.settle();
    // The focused field keeps its unfinished text, while the unfocused field shows the incoming
    // 800.
    EXPECT_EQ(fields[0]->property("text").toString(), "12") << "a student's wager leaves the teacher's typing alone";
    EXPECT_EQ(fields[1]->property("text").toString(), "800") << "the other fields follow the stored values";
    // Finishing the typing makes 1200, and Return stores it clamped to the first student's score
    // of 300. The field then shows the stored value.
    typeText(QStringLiteral("00"));
    press(Qt::Key_Return);
    EXPECT_EQ(game.finalRound()->wagers.value(ids[0]), 300) << "1200 stored as the contender's score";
    EXPECT_EQ(fields[0]->property("text").toString(), "300") << "the field shows the stored value again";
    harness.screenshot(QStringLiteral("jeopardy-final-wagering"));

    click(QStringLiteral("showFinalClueButton"));
    ASSERT_EQ(game.finalRound()->stage, FinalRoundState::Stage::clue);
    harness.screenshot(QStringLiteral("jeopardy-final-clue"));
    sendFinalAnswer(ids[1], QStringLiteral("Mariana <b>Trench</b>"));
    // The limit was 45 seconds, so 46 seconds moves the round to judging.
    scheduler.advance(std::chrono::seconds(46));
    harness.settle();
    ASSERT_EQ(game.finalRound()->stage, FinalRoundState::Stage::judging) << "the clock moves to judging by itself";

    QQuickItem* apply = one(QStringLiteral("applyWagersButton"));
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());
    QObject* model = harness.findObject(QStringLiteral("jeopardyControlModel"));
    // The help text is read straight from the model object, found by its objectName.
    EXPECT_EQ(model->property("finishHelp").toString(), "Mark everyone first");
    const QList<QQuickItem*> rights = shown(QStringLiteral("markRightButton"));
    const QList<QQuickItem*> wrongs = shown(QStringLiteral("markWrongButton"));
    ASSERT_EQ(rights.size(), 2);
    harness.click(rights[0]);
    harness.click(wrongs[1]);
    EXPECT_TRUE(apply->isEnabled());
    const QList<QQuickItem*> previews = shown(QStringLiteral("scorePreview"));
    // The first row is judged right with a 300 wager: 300 + 300 = 600. The second is judged wrong
    // with 800: 900 - 800 = 100. Only the second student sent an answer, so the first shows the
    // no-answer line.
    EXPECT_EQ(previews[0]->property("text").toString(), "300 \u2192 600");
    EXPECT_EQ(previews[1]->property("text").toString(), "900 \u2192 100");
    EXPECT_EQ(textOf(QStringLiteral("noAnswerLine")), "no answer submitted");

    // The student's answer is plain, selectable text that copies as plain text.
    QQuickItem* answer = one(QStringLiteral("answerLine"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->property("text").toString(), "\u201CMariana <b>Trench</b>\u201D");
    harness.click(answer);
    // Selecting all and copying must yield the quoted text with its markup as plain characters,
    // not rendered or stripped.
    QMetaObject::invokeMethod(answer, "selectAll");
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\u201CMariana <b>Trench</b>\u201D");
    harness.screenshot(QStringLiteral("jeopardy-final-judging"));
    expectPlainTexts();

    // Applying the wagers ends the game with the previewed scores.
    harness.click(apply);
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_EQ(game.scores().value(ids[0]), 600);
    EXPECT_EQ(game.scores().value(ids[1]), 100);
}

TEST_F(JeopardyControlViewTest, APendingDoubleShowsBeforeAnOpenClue)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann")}), nullptr);
    // A clue is opened and skipped before the Daily Double tile is picked, so the panel swap
    // starts from the board.
    click(QStringLiteral("clueTile_0_0"));
    ASSERT_NE(harness.find(QStringLiteral("cluePanel")), nullptr);
    click(QStringLiteral("skipClueButton"));
    click(QStringLiteral("clueTile_0_2"));
    EXPECT_NE(harness.find(QStringLiteral("dailyDoublePanel")), nullptr);
    click(QStringLiteral("putBackButton"));
    EXPECT_NE(harness.find(QStringLiteral("boardPanel")), nullptr);
}

TEST_F(JeopardyControlViewTest, AWholeGameByKeysAlone)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann"), QStringLiteral("Bob")}), nullptr);
    // From here on the tests drive the screen by keys alone through KeyboardSteps.
    KeyboardSteps teacher(harness);
    const auto cursorOn = [this](const QString& tile) { return KeyboardSteps::showsFocusRing(one(tile)); };
    // When the screen comes up the board holds the focus, with its cursor on the top-left tile.
    ASSERT_TRUE(one(QStringLiteral("board"))->hasActiveFocus()) << "the board takes the keyboard as it comes up";
    EXPECT_TRUE(cursorOn(QStringLiteral("clueTile_0_0")));

    // Columns of 5, 3 and 4 tiles: the arrows keep to tiles, and stop at the edges.
    const QPair<Qt::Key, const char*> walk[] = {
        {Qt::Key_Down, "clueTile_0_1"},  {Qt::Key_Down, "clueTile_0_2"},  {Qt::Key_Down, "clueTile_0_3"},
        {Qt::Key_Down, "clueTile_0_4"},  {Qt::Key_Down, "clueTile_0_4"},  {Qt::Key_Right, "clueTile_1_2"},
        {Qt::Key_Right, "clueTile_2_2"}, {Qt::Key_Right, "clueTile_2_2"}, {Qt::Key_Up, "clueTile_2_1"},
        {Qt::Key_Left, "clueTile_1_1"},  {Qt::Key_Up, "clueTile_1_0"},    {Qt::Key_Up, "clueTile_1_0"},
    };
    for (const auto& [key, tile] : walk) {
        teacher.press(key);
        EXPECT_TRUE(cursorOn(QString::fromLatin1(tile))) << tile;
    }
    harness.screenshot(QStringLiteral("jeopardy-keys-board"));

    // Return opens the cursor's tile and moves the keys to the answer. A second Return there does
    // nothing.
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.activeJeopardyClue());
    EXPECT_EQ(game.activeJeopardyClue()->text, "Capitals clue 1");
    EXPECT_EQ(teacher.focusedName(), "answerCopyable");
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(game.activeJeopardyClue()) << "a second Return skips nothing";
    buzz(ids[0]);
    closeBuzzWindow();
    teacher.press(Qt::Key_W);
    EXPECT_FALSE(game.activeBuzzerId());
    buzz(ids[1]);
    closeBuzzWindow();
    // Tab moves the keys onto Correct. Space then judges the buzz correct, giving 100.
    QQuickItem* correct = teacher.tabTo(QStringLiteral("correctButton"));
    ASSERT_NE(correct, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(correct));
    harness.screenshot(QStringLiteral("jeopardy-keys-correct-focused"));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(ids[1]), 100) << "Space is Correct, focused or not";
    ASSERT_TRUE(one(QStringLiteral("board"))->hasActiveFocus());
    // After the clue the board takes the keys back. The cursor settles on (1, 1), down from the
    // answered tile.
    EXPECT_TRUE(cursorOn(QStringLiteral("clueTile_1_1"))) << "the cursor leaves the answered tile for the next";

    // The Daily Double: put back once, then Bob found it, wagers 450 and is right.
    teacher.press(Qt::Key_Left);
    teacher.press(Qt::Key_Down);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.pendingDailyDouble());
    QQuickItem* picker = one(QStringLiteral("finderPicker"));
    ASSERT_TRUE(picker && picker->hasActiveFocus()) << "who found it comes first";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(picker));
    ASSERT_NE(teacher.tabTo(QStringLiteral("putBackButton")), nullptr);
    teacher.press(Qt::Key_Return);
    ASSERT_FALSE(game.pendingDailyDouble());
    EXPECT_TRUE(cursorOn(QStringLiteral("clueTile_0_2")));
    // After the put-back the board returns the keys to the tile itself, and Return there is
    // ignored. Moving the cursor with the arrows lets Return pick the tile again.
    teacher.press(Qt::Key_Return);
    ASSERT_FALSE(game.pendingDailyDouble()) << "the board put the keys back on the tile: Return picks nothing";
    teacher.press(Qt::Key_Up);
    teacher.press(Qt::Key_Down);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.pendingDailyDouble());
    // Two Downs in the picker select option 2, the second student.
    teacher.press(Qt::Key_Down);
    teacher.press(Qt::Key_Down);
    EXPECT_EQ(game.dailyDoubleContenderId(), ids[1]);
    ASSERT_NE(teacher.tabTo(QStringLiteral("dailyDoubleWagerField")), nullptr);
    // Ctrl+A selects the field's text so the typed 450 replaces it. Tabbing away commits it before
    // the reveal.
    teacher.press(Qt::Key_A, Qt::ControlModifier);
    teacher.type(QStringLiteral("450"));
    ASSERT_NE(teacher.tabTo(QStringLiteral("revealClueButton")), nullptr);
    EXPECT_EQ(game.dailyDoubleWager(), 450) << "leaving the field keeps the wager";
    harness.screenshot(QStringLiteral("jeopardy-keys-daily-double"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.activeJeopardyClue());
    EXPECT_EQ(game.activeWager(), 450);
    // The keys are on the revealed clue, and Space judges the finder right: 100 + 450 = 550.
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(ids[1]), 550);

    // The rest of the board, each clue skipped, starts the final round.
    for (int clue = 0; clue < 12 && !game.finalRound(); ++clue) {
        // Tabbing to the focused tile's own name makes the focus the teacher's, so Return then
        // opens the tile.
        ASSERT_NE(teacher.tabTo(teacher.focusedName()), nullptr) << "the tile the board came back on";
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(game.activeJeopardyClue()) << clue;
        ASSERT_NE(teacher.tabTo(QStringLiteral("skipClueButton")), nullptr);
        teacher.press(Qt::Key_Return);
    }
    ASSERT_TRUE(game.finalRound());
    EXPECT_EQ(textOf(QStringLiteral("progressText")), "Final Jeopardy");
    // When the board runs out the final round starts, with the keys on its next step.
    EXPECT_EQ(teacher.focusedName(), "showFinalClueButton") << "the final round starts on its next step";

    ASSERT_NE(teacher.tabTo(QStringLiteral("finalWagerField")), nullptr);
    // The rows' wager fields share one name, so Tab from the first reaches the second student's
    // field.
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), "finalWagerField") << "Bob's field";
    teacher.press(Qt::Key_A, Qt::ControlModifier);
    teacher.type(QStringLiteral("300"));
    ASSERT_NE(teacher.tabTo(QStringLiteral("showFinalClueButton")), nullptr);
    EXPECT_EQ(game.finalRound()->wagers.value(ids[1]), 300);
    teacher.press(Qt::Key_Return);
    ASSERT_EQ(game.finalRound()->stage, FinalRoundState::Stage::clue);
    EXPECT_EQ(teacher.focusedName(), "showFinalAnswerButton") << "the keyboard goes on to the next step";
    sendFinalAnswer(ids[1], QStringLiteral("the Mariana Trench"));
    teacher.press(Qt::Key_Return);
    // Return on a button the panel focused is ignored, as on the board. Tabbing to the button
    // makes it the teacher's.
    ASSERT_EQ(game.finalRound()->stage, FinalRoundState::Stage::clue) << "a second Return shows no answer";
    ASSERT_NE(teacher.tabTo(QStringLiteral("showFinalAnswerButton")), nullptr);
    teacher.press(Qt::Key_Return);
    ASSERT_EQ(game.finalRound()->stage, FinalRoundState::Stage::judging);
    EXPECT_EQ(teacher.focusedName(), "markRightButton");
    // Ann's mark, which the panel put the keys on: round the window by Tab to make it the teacher's.
    QQuickItem* annRight = teacher.focused();
    for (int presses = 0; presses < 60; ++presses) {
        teacher.press(Qt::Key_Tab);
        if (teacher.focused() == annRight) {
            break;
        }
    }
    ASSERT_EQ(teacher.focused(), annRight);
    teacher.press(Qt::Key_Return);
    // Each row has its Right and Wrong marks in tab order, so two more Tabs from the first Wrong
    // reach the second student's Wrong.
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), "markWrongButton");
    teacher.press(Qt::Key_Tab);
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), "markWrongButton") << "Bob's";
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.finalRound()->verdicts.value(ids[0]), true);
    EXPECT_EQ(game.finalRound()->verdicts.value(ids[1]), false);
    QQuickItem* apply = teacher.tabTo(QStringLiteral("applyWagersButton"));
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(apply));
    harness.screenshot(QStringLiteral("jeopardy-keys-final-judging"));
    // Applying the wagers leaves 550 - 300 = 250 for the second student, whose answer was marked
    // wrong.
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_EQ(game.scores().value(ids[1]), 250);
}

// The open clue's buttons come and go with the buzzer: keys left on one that went go back to the answer, which stays.
TEST_F(JeopardyControlViewTest, TheKeysStayOnTheOpenClueAsItsButtonsComeAndGo)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann"), QStringLiteral("Bob")}), nullptr);
    KeyboardSteps teacher(harness);
    // tabTo makes the focus the teacher's, so Return opens the tile.
    ASSERT_NE(teacher.tabTo(QStringLiteral("clueTile_0_0")), nullptr);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.activeJeopardyClue());
    EXPECT_EQ(teacher.focusedName(), "answerCopyable") << "the clue opens with the keys on its answer";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(one(QStringLiteral("clueAnswerBox"))));
    harness.screenshot(QStringLiteral("jeopardy-keys-clue-opened"));
    // Waits, because focus may return to the answer only after the removed button is gone.
    const auto keysOnTheAnswer = [&] {
        return QTest::qWaitFor([&] { return teacher.focusedName() == "answerCopyable"; });
    };

    // A buzz takes Skip Clue away.
    ASSERT_NE(teacher.tabTo(QStringLiteral("skipClueButton")), nullptr);
    buzz(ids[0]);
    closeBuzzWindow();
    harness.settle();
    ASSERT_TRUE(game.activeBuzzerId());
    EXPECT_TRUE(keysOnTheAnswer()) << "after a buzz, not " << teacher.focusedName().toStdString();

    // Wrong pressed by Return takes the buzzer's buttons away.
    ASSERT_NE(teacher.tabTo(QStringLiteral("wrongButton")), nullptr);
    teacher.press(Qt::Key_Return);
    ASSERT_FALSE(game.activeBuzzerId());
    EXPECT_TRUE(keysOnTheAnswer()) << "after Wrong, not " << teacher.focusedName().toStdString();

    // So does W with the keys on Correct.
    buzz(ids[1]);
    closeBuzzWindow();
    harness.settle();
    // The shortcut judges wrong from Correct, and the keys go back to the answer rather than being
    // lost.
    ASSERT_NE(teacher.tabTo(QStringLiteral("correctButton")), nullptr);
    teacher.press(Qt::Key_W);
    ASSERT_FALSE(game.activeBuzzerId());
    EXPECT_TRUE(keysOnTheAnswer()) << "after W, not " << teacher.focusedName().toStdString();
    EXPECT_TRUE(game.activeJeopardyClue());
}

TEST_F(JeopardyControlViewTest, ReturnOnTheFinderPickerRevealsTheDailyDouble)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann")}), nullptr);
    KeyboardSteps teacher(harness);
    // Two Downs from (0, 0) reach the Daily Double at (0, 2).
    teacher.press(Qt::Key_Down);
    teacher.press(Qt::Key_Down);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.pendingDailyDouble());
    ASSERT_EQ(teacher.focusedName(), "finderPicker");
    // Down in the picker selects option 1, the only student.
    teacher.press(Qt::Key_Down);
    ASSERT_EQ(game.dailyDoubleContenderId(), ids[0]);
    // Return on the picker reveals straight away, using the 300 the wager field opened with.
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(game.activeJeopardyClue()) << "the step's default action, though the field never had the focus";
    EXPECT_EQ(game.activeWager(), 300) << "the wager the panel opened with";
    EXPECT_EQ(textOf(QStringLiteral("buzzerText")), "Ann buzzed in!");
}

TEST_F(JeopardyControlViewTest, TheHeaderAndSkipTheRoundByKeys)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann")}), nullptr);
    KeyboardSteps teacher(harness);
    // Tab reaches the header's buttons. Return toggles mute on, and Space toggles it off because
    // nobody holds the buzzer.
    QQuickItem* mute = teacher.tabTo(QStringLiteral("muteButton"));
    ASSERT_NE(mute, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(mute));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(network->isMuted());
    teacher.press(Qt::Key_Space);
    EXPECT_FALSE(network->isMuted()) << "with no buzz up, Space presses the button that holds the keys";

    QQuickItem* endGame = teacher.tabTo(QStringLiteral("endGameButton"));
    ASSERT_NE(endGame, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(endGame));
    // With no buzz up, Space presses End Game as Return does.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Return");
        teacher.press(key);
        waitForDialog(QStringLiteral("endGameConfirmation"), true);
        teacher.press(Qt::Key_Escape);
        waitForDialog(QStringLiteral("endGameConfirmation"), false);
        EXPECT_EQ(game.state(), GameState::betweenQuestions);
        EXPECT_TRUE(endGame->hasActiveFocus()) << "the focus comes back to End Game";
    }

    // Skip the Round, reached from the final round's panel.
    skipToFinalRound();
    harness.settle();
    ASSERT_NE(teacher.tabTo(QStringLiteral("skipRoundButton")), nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::gameOver);
}

// While nobody holds the buzzer, Space judges nothing: it presses the control that holds the keys, wherever the
// teacher or the screen put them (a tile, "Skip Clue", the final round's steps and marks). While a buzz is up it is
// "Correct", whatever holds the keys. The board's last tile, where the board rests the keys after a clue, opens by
// Space.
TEST_F(JeopardyControlViewTest, SpacePressesTheControlThatHoldsTheKeysWhileNobodyHoldsTheBuzzer)
{
    ASSERT_NE(loadJeopardy({QStringLiteral("Ann"), QStringLiteral("Bob")}), nullptr);
    KeyboardSteps teacher(harness);
    // Every clue but the last two of "Mountains" played.
    for (const auto& [column, row] :
         QList<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}) {
        game.pickClue(column, row);
        if (game.pendingDailyDouble()) {
            game.revealDailyDouble();
        }
        game.closeClue();
    }
    harness.settle();
    // Engine changes are settled, and the board then holds the keys on a tile it chose itself.
    ASSERT_TRUE(one(QStringLiteral("board"))->hasActiveFocus());

    const auto keysOnATile = [&] {
        return teacher.focusedName().startsWith(QStringLiteral("clueTile_")) &&
               KeyboardSteps::showsFocusRing(teacher.focused());
    };
    ASSERT_TRUE(keysOnATile()) << teacher.focusedName().toStdString();
    // Space opens the board-chosen tile, which Return would ignore.
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(game.activeJeopardyClue()) << "Space opened the tile the board rested the keys on";
    EXPECT_EQ(teacher.focusedName(), "answerCopyable");
    teacher.press(Qt::Key_Space);
    EXPECT_TRUE(game.activeJeopardyClue()) << "on the answer Space does nothing";
    ASSERT_NE(teacher.tabTo(QStringLiteral("skipClueButton")), nullptr);
    teacher.press(Qt::Key_Space);
    ASSERT_FALSE(game.activeJeopardyClue()) << "Space skipped the clue";

    // One tile left, where the board rests the keys: the arrows have nowhere to go, and Space opens it.
    ASSERT_TRUE(waitUntil([&] {
        harness.settle();
        return keysOnATile();
    })) << teacher.focusedName().toStdString();
    harness.screenshot(QStringLiteral("jeopardy-keys-last-tile"));
    // The last tile is (2, 3). It is board-chosen, so Return is ignored and Space opens it.
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(game.activeJeopardyClue()) << "Return picks no tile the board put the keys on";
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(game.activeJeopardyClue()) << "Space opened the last tile";

    // A buzz up: Space is "Correct", though the keys are on "Wrong".
    const qint64 points = game.activeJeopardyClue()->points;
    buzz(ids[0]);
    closeBuzzWindow();
    harness.settle();
    ASSERT_NE(teacher.tabTo(QStringLiteral("wrongButton")), nullptr);
    // Space counts as Correct while a buzz is up, even with the keys on Wrong. Judging the last
    // clue starts the final round.
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(ids[0]), points);
    ASSERT_TRUE(game.finalRound());

    // The final round's steps and marks, each pressed by Space where the panel put the keys.
    ASSERT_EQ(teacher.focusedName(), "showFinalClueButton");
    // Each Space presses the step the panel focused, and the keys move to the next: show clue,
    // show answer, then the first Right mark.
    teacher.press(Qt::Key_Space);
    ASSERT_EQ(game.finalRound()->stage, FinalRoundState::Stage::clue);
    ASSERT_EQ(teacher.focusedName(), "showFinalAnswerButton");
    teacher.press(Qt::Key_Space);
    ASSERT_EQ(game.finalRound()->stage, FinalRoundState::Stage::judging);
    ASSERT_EQ(teacher.focusedName(), "markRightButton");
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.finalRound()->verdicts.value(ids[0]), true) << "Ann's answer marked right";
}

} // namespace
} // namespace tallyhoop::test
