/*
 * Drives the game engine through the fixture's helpers into each play screen: the Jeopardy board,
 * clue, daily double and final round, the spin wheel, the game-over standings, the poll pages and
 * the confetti layer. It then loads the display and checks named QML items for visibility, text
 * and properties, taking screenshots along the way. Most tests set the engine up before
 * loadRoot(), so the display comes up on the screen the engine is already in. After a later engine
 * call, settle() and waitForScreen() run before the next lookup, because the screen item is
 * replaced. Timed engine steps such as buzz windows, spin settle delays and the confetti burst
 * move only when the fixture's scheduler is advanced by hand.
 */
#include "DisplayViewFixture.h"
#include "GameSetupSteps.h"
#include "display/ConfettiView.h"
#include "display/WheelItems.h"
#include "ui/Theme.h"

#include <QtQml/qqmlextensionplugin.h>

#include <functional>

// Registers the two statically linked QML modules so the harness's engine can resolve imports of
// them; without these lines the display's QML types could not be loaded.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_DisplayPlugin)

namespace tallyhoop::test {
namespace {

// The Jeopardy screens, the wheel, the game-over page and the confetti as the Game Display shows them.
class PlayScreensViewTest : public DisplayViewFixture
{
protected:
    // False both when no item has that name and when it exists but is hidden, so
    // EXPECT_FALSE(shown(...)) cannot tell those apart; the tests that need true absence compare
    // item() with nullptr instead.
    bool shown(const char* name) const
    {
        QQuickItem* item = harness.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }

    // Returns whatever harness.find gives for the name, which is nullptr when nothing matches.
    QQuickItem* item(const char* name) const { return harness.find(QString::fromLatin1(name)); }

    // Lets the QML animations of an entrance run to their end.
    void waitForOpacity(const char* name)
    {
        // The name is streamed into the failure so a timeout says which item never finished its
        // entrance; settle() afterwards lets bindings that follow the animation catch up before
        // the caller looks at the item.
        EXPECT_TRUE(waitUntil([&] { return item(name) && item(name)->opacity() == 1.0; })) << name;
        harness.settle();
    }

    // Paints straight into an offscreen image the item's size, bypassing the scene graph; the
    // image is cleared to transparent first so any alpha left afterwards came from paint() itself.
    static QImage paintedBy(QQuickPaintedItem& item)
    {
        QImage image(item.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
        return image;
    }

    // Stops at the first pixel with non-zero alpha; an image with no pixels, such as one from an
    // item of zero size, counts as having no ink.
    static bool hasInk(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 0) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(PlayScreensViewTest, JeopardyBoardClueDailyDoubleAndFinalRound)
{
    // The HTML-looking name goes through expectPlainTexts(), and the long second name tests header
    // wrapping in a narrow cell.
    JeopardyBoard board = namedBoard({"World Capitals", "Famous Scientists and Their Discoveries", "Rivers", "Space",
                                      "<b>Words</b> & Letters", "Animals"});
    // Removes the two clues at indices 3 and 4 of the fourth category, so that column is shorter
    // than the others.
    board.categories[3].clues.remove(3, 2); // a short column
    board.categories[2].clues[2].isDailyDouble = true;
    openJeopardyLobby(board, 20);
    const QString ann = admit("Ann");
    admit("Bob");
    admit("Cid");
    game.openJeopardyBoard();
    // Two clues picked and closed, at category 1 row 0 and category 4 row 4, so the board is drawn
    // with used cells.
    game.pickClue(1, 0);
    game.closeClue();
    game.pickClue(4, 4);
    game.closeClue();
    settle();

    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_NE(item("jeopardyScreen"), nullptr);
    EXPECT_TRUE(shown("jeopardyBoard"));
    EXPECT_EQ(item("jeopardyCategoryName")->property("text").toString(), "World Capitals");
    harness.screenshot(QStringLiteral("jeopardy-board"));
    expectPlainTexts();

    // Category 0, row 1 is the clue whose header is expected to read "World Capitals — 200" below.
    game.pickClue(0, 1);
    settle();
    waitForScreen();
    scheduler.advance(std::chrono::seconds(15)); // 5 seconds left: red
    game.receiveBuzz(ann, 300);
    // Once the buzz window has passed, the buzz is settled and the banner naming Ann can show.
    scheduler.advance(GameManager::kBuzzWindow);
    settle();
    waitForScreen();
    EXPECT_TRUE(shown("jeopardyClue"));
    EXPECT_FALSE(shown("jeopardyBoard"));
    EXPECT_EQ(item("jeopardyClueHeader")->property("text").toString(), "World Capitals — 200");
    // Polled because the countdown's colour changes as time runs out; name() gives #rrggbb, so
    // only the RGB values are compared and alpha is not.
    EXPECT_TRUE(waitUntil([&] {
        return item("jeopardyCountdown")->property("color").value<QColor>().name() ==
               projectorTextIn(AppTheme::dark, NamedColor::red()).name();
    }));
    EXPECT_TRUE(waitUntil([&] { return shown("jeopardyCluePicture"); }));
    EXPECT_TRUE(shown("jeopardyBuzzBanner"));
    EXPECT_EQ(item("jeopardyBuzzerName")->property("text").toString(), "Ann");
    harness.screenshot(QStringLiteral("jeopardy-clue-picture-buzz"));
    game.judgeBuzz(true);
    settle();
    waitForScreen();

    // This is the cell marked as a Daily Double above, in category 2, so the daily-double page
    // names "Rivers".
    game.pickClue(2, 2);
    settle();
    waitForScreen();
    EXPECT_TRUE(shown("jeopardyDailyDouble"));
    EXPECT_EQ(item("jeopardyDailyDoubleCategory")->property("text").toString(), "Rivers");
    harness.screenshot(QStringLiteral("jeopardy-daily-double"));
    // Cancelling brings the engine back to the board, the state startFinalRound() is called from
    // here.
    game.cancelDailyDouble();
    settle();
    waitForScreen();

    game.startFinalRound();
    settle();
    waitForScreen(); // the engine left the board's state for the final round's
    EXPECT_TRUE(shown("jeopardyFinalRound"));
    EXPECT_TRUE(shown("jeopardyFinalWagerPrompt"));
    harness.screenshot(QStringLiteral("jeopardy-final-wagering"));
    game.showFinalClue();
    settle();
    waitForScreen();
    EXPECT_TRUE(shown("jeopardyFinalClue"));
    EXPECT_TRUE(shown("jeopardyFinalCountdown"));
    EXPECT_FALSE(shown("jeopardyFinalAnswer"));
    harness.screenshot(QStringLiteral("jeopardy-final-clue"));
    game.showFinalAnswer();
    settle();
    waitForScreen();
    EXPECT_TRUE(shown("jeopardyFinalAnswer"));
    EXPECT_FALSE(shown("jeopardyFinalCountdown"));
    harness.screenshot(QStringLiteral("jeopardy-final-judging"));
    expectPlainTexts();
}

TEST_F(PlayScreensViewTest, JeopardyWithoutABoard)
{
    // Loads JeopardyScreen on its own with no board opened in the engine, so only the no-board
    // notice can show.
    ASSERT_NE(harness.load(kDisplayModule, QStringLiteral("JeopardyScreen"), withServices()), nullptr);
    EXPECT_TRUE(shown("jeopardyNoBoard"));
    EXPECT_FALSE(shown("jeopardyBoard"));
    expectPlainTexts();
}

TEST_F(PlayScreensViewTest, WheelEmptyReadyTurnedAndWon)
{
    // The wheel starts with no entries, which is the empty notice checked first.
    walkSetupAndStart(game, GameType::spinTheWheel, deckOf(1), TimingRules{});
    ASSERT_EQ(game.state(), GameState::inQuestion);
    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_NE(item("spinWheelScreen"), nullptr);
    EXPECT_TRUE(shown("wheelEmptyNotice"));
    harness.screenshot(QStringLiteral("wheel-no-entries"));

    game.setSpinEntries({"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal"});
    harness.settle();
    EXPECT_FALSE(shown("wheelEmptyNotice"));
    EXPECT_EQ(item("wheelStatus")->property("text").toString(), "Ready to spin!");
    harness.screenshot(QStringLiteral("wheel-eight-ready"));

    // Turning: the face eases to the engine's rotation without being painted again on the way.
    auto* face = qobject_cast<WheelFace*>(item("wheelFace"));
    ASSERT_NE(face, nullptr);
    // Rendering once here makes paintCount a baseline taken after the face's first paint.
    harness.window()->grabWindow();
    const int paints = face->paintCount();
    game.spin();
    harness.settle();
    EXPECT_TRUE(harness.findObject(QStringLiteral("wheelTurn"))->property("running").toBool());
    harness.window()->grabWindow();
    EXPECT_EQ(face->paintCount(), paints + 1); // once, for the labels' new orientation
    // Each pass waits for the rotation to move on and then renders a frame; the unchanged paint
    // count afterwards shows the turn is applied to the item, not repainted.
    for (int frame = 0; frame < 3; ++frame) {
        const double before = face->rotation();
        EXPECT_TRUE(waitUntil([&] { return face->rotation() != before; }));
        harness.window()->grabWindow();
    }
    EXPECT_EQ(face->paintCount(), paints + 1);
    // Before the settle delay has elapsed, the face is still on its way to the engine's final
    // rotation.
    EXPECT_NE(face->rotation(), game.wheelRotation());
    scheduler.advance(GameManager::kSpinSettleDelay);
    // Eight seconds lets the easing animation finish well inside the wait.
    EXPECT_TRUE(waitUntil([&] { return face->rotation() == game.wheelRotation(); }, std::chrono::seconds(8)));

    // Reduce motion: the face jumps.
    motion->setReduceMotion(true);
    // With reduce motion on, the face has the engine's rotation as soon as the event loop settles,
    // with no easing.
    game.spin();
    harness.settle();
    EXPECT_EQ(face->rotation(), game.wheelRotation());
    // The reduced-motion delay is the one the engine waits here before it names the winner.
    scheduler.advance(GameManager::kSpinSettleDelayReducedMotion);
    harness.settle();
    EXPECT_TRUE(shown("wheelWinner"));
    EXPECT_EQ(item("wheelWinnerName")->property("text").toString(), *game.currentSpinWinner());
    waitForOpacity("wheelWinner");
    harness.screenshot(QStringLiteral("wheel-winner-reduce-motion"));

    motion->setReduceMotion(false);
    // Long names mixed with short ones test the label layout on the face and in the winner line.
    game.setSpinEntries({"Maximiliana Alexandrina Bartholomew-Fitzgerald", "Bo", "Christopher Columbus Jr.", "Dee",
                         "Evangelina Montgomery-Smythe", "Fay", "Guinevere Pendragon", "Hal"});
    game.spin();
    scheduler.advance(GameManager::kSpinSettleDelay);
    harness.settle();
    EXPECT_TRUE(waitUntil([&] { return face->rotation() == game.wheelRotation(); }, std::chrono::seconds(8)));
    waitForOpacity("wheelWinner");
    // The winner's entrance starts the confetti, so it must already be animating.
    auto* confetti = qobject_cast<ConfettiView*>(item("confetti"));
    ASSERT_NE(confetti, nullptr);
    EXPECT_TRUE(confetti->animating());
    scheduler.advance(std::chrono::milliseconds(900)); // the burst mid-fall
    harness.settle();
    harness.screenshot(QStringLiteral("wheel-long-names-winner-confetti"));
    expectPlainTexts();
}

TEST_F(PlayScreensViewTest, TheWheelComesUpWhereTheEngineLeftIt)
{
    // The spin has settled before the display exists.
    walkSetupAndStart(game, GameType::spinTheWheel, deckOf(1), TimingRules{});
    game.setSpinEntries({"Ann", "Bob", "Cid"});
    game.spin();
    scheduler.advance(GameManager::kSpinSettleDelay);
    ASSERT_NE(loadRoot(), nullptr);
    auto* face = qobject_cast<WheelFace*>(item("wheelFace"));
    ASSERT_NE(face, nullptr);
    // A face created after the spin takes the rotation it finds and has no turning animation to
    // run.
    EXPECT_EQ(face->rotation(), game.wheelRotation()); // taken as it stands, not turned to
    EXPECT_FALSE(harness.findObject(QStringLiteral("wheelTurn"))->property("running").toBool());
    // The highlighted slice is the winner's position in the engine's entry list.
    EXPECT_EQ(face->highlightedIndex(), game.spinEntries().indexOf(*game.currentSpinWinner()));
}

TEST_F(PlayScreensViewTest, GameOverWithMedalsInDarkAndLightAndForTeams)
{
    openLobby(GameType::regularQuiz, deckOf(2));
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    for (int i = 0; i < 9; ++i) {
        // Scores run downward: i=0 gets 990, i=1 880+35=915, i=2 770+70=840, down to i=8 at
        // 110+70=180. Ann leads with 990 and every place is distinct.
        game.adjustScore(ids[i], (9 - i) * 110 + (i % 3) * 35);
    }
    game.endGame();
    settle();
    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_NE(item("gameOverScreen"), nullptr);
    waitForOpacity("gameOverCell7");
    // Cells stop at index 7, so eight places are drawn out of the nine players.
    EXPECT_EQ(item("gameOverCell8"), nullptr); // the ninth is never drawn
    EXPECT_EQ(item("gameOverBadge0")->property("text").toString(), "🥇");
    EXPECT_EQ(item("gameOverBadge3")->property("text").toString(), "#4");
    EXPECT_EQ(item("gameOverWinner")->property("text").toString(), "Ann wins with 990 pts!");
    EXPECT_FALSE(shown("confetti"));
    // The confetti is not there at once but is showing 300 ms after the game ends.
    scheduler.advance(std::chrono::milliseconds(300));
    harness.settle();
    EXPECT_TRUE(shown("confetti"));
    scheduler.advance(std::chrono::milliseconds(700));
    harness.settle();
    harness.screenshot(QStringLiteral("game-over-students-dark"));
    preferences->setTheme(AppTheme::light);
    harness.settle();
    harness.screenshot(QStringLiteral("game-over-students-light"));
    // The largest font size in the light theme checks that the standings still fit.
    preferences->setFontSize(FontSize::extraLarge);
    harness.settle();
    harness.screenshot(QStringLiteral("game-over-students-light-extra-large"));
    expectPlainTexts();

    // The reset returns the engine to a fresh game before team mode is switched on.
    game.resetForNewGame();
    waitForScreen();
    preferences->setTheme(AppTheme::dark);
    preferences->setFontSize(FontSize::normal);
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), "Falcons", 0, {}}, Team{QUuid::createUuid(), "Otters", 1, {}},
                   Team{QUuid::createUuid(), "Pandas", 2, {}}});
    openLobby(GameType::teamQuiz, deckOf(2));
    const QString ann = admit("Ann", QStringLiteral("Otters"));
    admit("Bob", QStringLiteral("Falcons"));
    startQuestions();
    // Ann is an Otter, and her correct buzz is the only score in this game, so Otters head the
    // standings.
    game.receiveBuzz(ann, 100);
    scheduler.advance(GameManager::kBuzzWindow);
    game.markBuzzCorrect();
    game.endGame();
    settle();
    waitForScreen();
    // Three teams give three cells, so the last is index 2.
    waitForOpacity("gameOverCell2");
    EXPECT_EQ(item("gameOverName0")->property("text").toString(), "Otters");
    scheduler.advance(std::chrono::seconds(1));
    harness.settle();
    harness.screenshot(QStringLiteral("game-over-teams-dark"));
    preferences->setTheme(AppTheme::light);
    harness.settle();
    harness.screenshot(QStringLiteral("game-over-teams-light"));
    expectPlainTexts();
}

// Two on 1000 both get gold and two on 500 both bronze, in the roster's order; nobody gets silver.
TEST_F(PlayScreensViewTest, TiedStudentsShareAMedalOnScreen)
{
    openLobby(GameType::regularQuiz, deckOf(2));
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    const qint64 scores[] = {500, 1000, 500, 1000, 80};
    for (int i = 0; i < 5; ++i) {
        game.adjustScore(ids[i], scores[i]);
    }
    game.endGame();
    settle();
    ASSERT_NE(loadRoot(), nullptr);
    waitForOpacity("gameOverCell4");
    QStringList cells;
    for (int i = 0; i < 5; ++i) {
        // Builds the names gameOverBadgeN and gameOverNameN for each of the five places.
        const QByteArray n = QByteArray::number(i);
        cells.append(item("gameOverBadge" + n)->property("text").toString() + QLatin1Char(' ') +
                     item("gameOverName" + n)->property("text").toString());
    }
    // Places count like a ranking with ties: two firsts take ranks 1 and 1, the next two take 3
    // and 3, and Eve takes rank 5, so her badge reads "#5".
    EXPECT_EQ(cells, QStringList({"🥇 Bob", "🥇 Dee", "🥉 Ann", "🥉 Cid", "#5 Eve"}));
    EXPECT_EQ(item("gameOverWinner")->property("text").toString(), "Bob and Dee tie with 1000 pts!");
    scheduler.advance(std::chrono::seconds(1));
    harness.settle();
    harness.screenshot(QStringLiteral("game-over-ties"));

    // A whole class level at the top, in the largest text: the line naming them all wraps inside the window.
    game.resetForNewGame();
    // Scores are never adjusted here, so all six students finish on 0 and share first place.
    waitForScreen();
    preferences->setFontSize(FontSize::extraLarge);
    openLobby(GameType::regularQuiz, deckOf(2));
    for (const char* name : {"Alexandra Montgomery", "Bartholomew Fitzgerald", "Cassandra Whitfield",
                             "Dimitri Alexandrov", "Evangeline Rutherford", "Fitzwilliam Darcy"}) {
        admit(QString::fromLatin1(name));
    }
    startQuestions();
    game.endGame();
    settle();
    waitForScreen();
    waitForOpacity("gameOverCell5");
    // Lays out before measuring, so lineCount and the mapped box reflect the final width.
    harness.layOut();
    auto* line = item("gameOverWinner");
    EXPECT_TRUE(line->property("text").toString().endsWith(QStringLiteral(" and Fitzwilliam Darcy tie with 0 pts!")));
    EXPECT_GT(line->property("lineCount").toInt(), 1);
    // The box is mapped to scene coordinates so it can be compared with the window's own width.
    const QRectF box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), harness.window()->width());
    scheduler.advance(std::chrono::seconds(1));
    harness.settle();
    harness.screenshot(QStringLiteral("game-over-whole-class-tied"));
    expectPlainTexts();
}

// A three-option quick poll: the projector's chart has bars A to C, with no empty "D" row, on the reveal and at the
// end.
TEST_F(PlayScreensViewTest, AThreeOptionPollShowsOnlyItsOptions)
{
    Deck deck = deckOf(1);
    deck.questions[0].text = QStringLiteral("Which pet would you rather have?");
    // The fourth choice is empty; the checks below expect no bar for it.
    deck.questions[0].choices = {"Cat", "Dog", "Fish", ""};
    openLobby(GameType::survey, deck, std::nullopt);
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    const char* votes[] = {"B", "A", "C", "B"};
    for (int i = 0; i < 4; ++i) {
        answer(ids[i], QString::fromLatin1(votes[i]));
    }
    ASSERT_NE(loadRoot(), nullptr);
    // Collects the letters of the visible bars under one page, sorted, so the order of the
    // delegates does not matter.
    const auto bars = [this](const char* page) {
        QStringList letters;
        const QQuickItem* scope = item(page);
        EXPECT_NE(scope, nullptr) << page;
        // The bars are delegates: found through the item tree, not the object tree.
        std::function<void(const QQuickItem*)> walk = [&](const QQuickItem* at) {
            const QString name = at->objectName();
            // "surveyBar" has nine characters, so a length of ten keeps only the names that add a
            // single letter and skips longer ones such as "surveyBarChart".
            if (name.size() == 10 && name.startsWith(QStringLiteral("surveyBar")) && at->isVisible()) {
                letters.append(name.right(1));
            }
            for (const QQuickItem* child : at->childItems()) {
                walk(child);
            }
        };
        if (scope) {
            walk(scope);
        }
        letters.sort();
        return letters;
    };
    game.reveal();
    settle();
    waitForScreen();
    EXPECT_EQ(bars("revealScreen"), QStringList({"A", "B", "C"}));
    harness.screenshot(QStringLiteral("poll-three-options-reveal"));

    game.endGame();
    settle();
    waitForScreen();
    scheduler.advance(std::chrono::seconds(1));
    harness.settle();
    EXPECT_EQ(bars("pollCompletePage"), QStringList({"A", "B", "C"}));
    harness.screenshot(QStringLiteral("poll-three-options-complete"));
    expectPlainTexts();
}

TEST_F(PlayScreensViewTest, GameOverWithoutStandingsAndThePollPage)
{
    // No one is admitted, so the game ends with empty standings.
    openLobby(GameType::regularQuiz, deckOf(1));
    game.endGame();
    settle();
    ASSERT_NE(loadRoot(), nullptr);
    waitForOpacity("gameOverTitle");
    // With no players there is neither a winner line nor a first cell.
    EXPECT_FALSE(shown("gameOverWinner"));
    EXPECT_EQ(item("gameOverCell0"), nullptr);
    scheduler.advance(std::chrono::milliseconds(300));
    harness.settle();
    EXPECT_TRUE(shown("confetti")); // the confetti still falls
    expectPlainTexts();

    game.resetForNewGame();
    waitForScreen();
    Deck deck = deckOf(1);
    deck.questions[0].text = QStringLiteral("Which pet would you rather have?");
    deck.questions[0].choices = {"Cat", "Dog", "Fish", "Hamster"};
    openLobby(GameType::survey, deck, std::nullopt);
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    // Five votes, three of them for B, give the count of five in the responses line below.
    const char* votes[] = {"B", "B", "A", "D", "B"};
    for (int i = 0; i < 5; ++i) {
        answer(ids[i], QString::fromLatin1(votes[i]));
    }
    game.endGame();
    settle();
    waitForScreen();
    EXPECT_TRUE(shown("pollCompletePage"));
    EXPECT_FALSE(shown("gameOverPage"));
    EXPECT_EQ(item("pollResponses")->property("text").toString(), "5 responses on final question");
    // Looked up on the page: the question screen's own chart may linger, released, until its deletion runs.
    const auto* chart = item("pollCompletePage")->findChild<QQuickItem*>(QStringLiteral("surveyBarChart"));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    scheduler.advance(std::chrono::seconds(1));
    harness.settle();
    // The poll's completion page throws no confetti, unlike the game-over page.
    EXPECT_FALSE(shown("confetti"));
    harness.screenshot(QStringLiteral("poll-complete"));
    expectPlainTexts();
}

TEST_F(PlayScreensViewTest, ConfettiFollowsReduceMotion)
{
    motion->setReduceMotion(true);
    // Loads the confetti layer alone at 800 × 500, so it is the harness root and its painting can
    // be tested directly.
    ASSERT_NE(harness.load(kDisplayModule, QStringLiteral("ConfettiLayer"), withServices(), QSize(800, 500)), nullptr);
    auto* confetti = qobject_cast<ConfettiView*>(harness.root());
    ASSERT_NE(confetti, nullptr);
    EXPECT_TRUE(confetti->particles().isEmpty()); // on from the start: nothing thrown, nothing drawn
    EXPECT_FALSE(confetti->animating());
    EXPECT_FALSE(hasInk(paintedBy(*confetti)));

    motion->setReduceMotion(false);
    harness.settle();
    // Turning reduce motion off throws a fresh burst of 80 particles.
    EXPECT_EQ(confetti->particles().size(), 80); // a fresh burst
    EXPECT_TRUE(confetti->animating());
    // After 800 ms the falling pieces are inside the item, so painting leaves ink.
    scheduler.advance(std::chrono::milliseconds(800));
    EXPECT_TRUE(hasInk(paintedBy(*confetti)));
    harness.screenshot(QStringLiteral("confetti-mid-burst"));

    // The first particle's birth identifies this burst, so the check below can tell a kept burst
    // from a new one.
    const auto burst = confetti->particles().first().birth;
    motion->setReduceMotion(true);
    harness.settle();
    EXPECT_FALSE(confetti->animating());
    EXPECT_EQ(confetti->particles().first().birth, burst); // kept, drawn still at the top edge
    // Six seconds later, with reduce motion on, the same 80 particles are still held rather than
    // cleared or replaced.
    scheduler.advance(std::chrono::seconds(6));
    harness.settle();
    EXPECT_EQ(confetti->particles().size(), 80);
}

} // namespace
} // namespace tallyhoop::test
