/*
 * Drives the projector display through each game screen and checks that every text stays readable
 * in every theme at 1920 × 1080. Each test first builds game state with the fixture's helpers:
 * lobby, admitted players, answers, buzzes and scheduler advances. It then loads the display root
 * and calls checkEveryTheme, which switches the theme, lets held QR renderings and animations come
 * to rest, takes a screenshot and measures each text's contrast against the pixels behind it. A
 * final table-driven test checks that long texts keep the size their length gives them, with
 * bounded or whole wrapping.
 */
#include "ContrastProbe.h"
#include "DisplayViewFixture.h"
#include "GameSetupSteps.h"
#include "HeldRenderings.h"

#include <QFile>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

// Both QML plugins are imported statically so the harness can load the UI and display modules by
// name.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_DisplayPlugin)

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

// Every view is loaded at this size, and the long-text test checks that wrapped text stays inside
// these bounds.
const QSize kProjector(1920, 1080);

// What a class at the back of the room can read: 4.5:1, or 3:1 for text of 24 px and more at 1080p; High Contrast
// promises more, for washed-out projectors in bright rooms.
ContrastRule ruleFor(AppTheme theme)
{
    // High Contrast asks 7:1 of small and large text alike, so the 24 px cutoff changes nothing in
    // that theme.
    return theme == AppTheme::highContrast ? ContrastRule{7.0, 7.0, 24.0} : ContrastRule{4.5, 3.0, 24.0};
}

QString themeName(AppTheme theme)
{
    // Used as the screenshot suffix; a raw value such as "High Contrast" would become
    // "high-contrast".
    return rawValue(theme).toLower().replace(u' ', u'-');
}

// Every projector screen in every theme at 1920 × 1080, each text measured against the pixels behind it.
class ProjectorLegibilityTest : public DisplayViewFixture
{
protected:
    // Waits for the screen only when loading worked, so callers can assert on a null root without
    // the wait touching a missing view.
    QQuickItem* loadProjector()
    {
        QQuickItem* root = harness.load(kDisplayModule, QStringLiteral("GameDisplayRoot"), withServices(), kProjector);
        if (root) {
            waitForScreen();
        }
        return root;
    }

    // Returns whatever the harness finds by object name; waits that may run before an item exists
    // check it for null first.
    QQuickItem* item(const char* name) const { return harness.find(QString::fromLatin1(name)); }

    // The join address is known and its code drawn, so the strip and the codes show as in class.
    void hostWithCodes()
    {
        // A fixed hosting address and port give the join strip something to show.
        services->setHostingAddress(HostingAddress::fixed(QStringLiteral("192.168.1.20"), 8080));
        // Codes from the held renderer stay pending until finishRenderings completes them.
        services->setQRRenderer(renderings.renderer());
        game.setCurrentRoomToken(QStringLiteral("k7m2p9"));
    }

    void finishRenderings()
    {
        // Settling first lets the view request its renderings, so they are counted before any are
        // finished.
        harness.settle();
        // m_finished carries across calls, so each rendering is finished once; count() is read on
        // every pass, so renderings queued while finishing are finished too.
        while (m_finished < renderings.count()) {
            renderings.finish(m_finished++);
        }
        // Lets the finished codes reach the view.
        harness.settle();
    }

    // Lets entrances and colour changes come to rest before the pixels are read.
    void rest()
    {
        // Renderings come first because a finished code can start an entrance that the animation
        // wait must then cover.
        finishRenderings();
        harness.waitForAnimations();
    }

    // Shows `screen` in each theme, writes its screenshots and fails on every text below its theme's rule; with
    // `covering`, only the texts of that item, which covers the rest on purpose.
    void checkEveryTheme(const QString& screen, const char* covering = nullptr)
    {
        for (const AppTheme theme : allAppThemes()) {
            // The theme is set before rest() so colour transitions have ended by the time pixels
            // are read.
            preferences->setTheme(theme);
            rest();
            const QString name = screen + u'-' + themeName(theme);
            harness.screenshot(name);
            const QList<TextContrast> measured =
                ContrastProbe::measure(harness.window(), covering ? item(covering) : harness.root(), ruleFor(theme));
            // Finding no texts would let the check pass with nothing measured, so the case stops
            // for that theme.
            ASSERT_FALSE(measured.isEmpty()) << name.toStdString();
            // Beside its screenshot: each case runs in a process of its own, so one shared report would keep only
            // the last case's lines.
            QFile lowest(QmlHarness::screenshotFolder() + QStringLiteral("/ProjectorLegibilityTest/") + name +
                         QStringLiteral("-lowest.txt"));
            EXPECT_TRUE(lowest.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
            // The first measured entry is the one written to the lowest-contrast file.
            lowest.write((measured.first().describe() + u'\n').toUtf8());
            // Each failure is non-fatal, so every weak text in every theme gets reported, not only
            // the first.
            for (const TextContrast& text : ContrastProbe::failures(measured)) {
                ADD_FAILURE() << name.toStdString() << ": " << text.describe().toStdString();
            }
        }
        // The dark theme is restored before the fixture's expectPlainTexts check.
        preferences->setTheme(AppTheme::dark);
        expectPlainTexts();
    }

    QStringList admitClass()
    {
        // Seven players, with ids in admission order; tests index ids[0] to ids[6], and the poll's
        // seven votes line up with them.
        QStringList ids;
        for (const char* name : {"Ava", "Chloé", "Dmitri", "Eun-ji", "Farah", "Gus", "Hal"}) {
            ids.append(admit(QString::fromUtf8(name)));
        }
        return ids;
    }

    Deck longDeck()
    {
        Deck deck = quizDeck();
        // Only the first question is lengthened, since the tests measure the first question shown.
        deck.questions[0].text = QStringLiteral(
            "Which of these processes moves water from the leaves of a plant into the air, helping to pull more "
            "water up from the roots through the stem?");
        deck.questions[0].choices = {"Transpiration", "Condensation", "Photosynthesis", "Germination"};
        return deck;
    }

    JeopardyBoard contrastBoard()
    {
        // Five named categories give the board headers real text to measure.
        return namedBoard({"World Capitals", "Famous Scientists", "Rivers", "Space", "Words & Letters"});
    }

    HeldRenderings renderings;

private:
    qsizetype m_finished = 0;
};

TEST_F(ProjectorLegibilityTest, Question)
{
    Deck deck = longDeck();
    // A picture beside the long question makes the column share its height.
    deck.questions[0].imagePath = pictureFile();
    openLobby(GameType::regularQuiz, deck, 30);
    const QStringList ids = admitClass();
    hostWithCodes();
    startQuestions();
    answer(ids[0], "B");
    answer(ids[1], "A");
    game.adjustScore(ids[2], 300);
    // The state settles before the projector loads, so the view opens straight on the question
    // screen.
    scheduler.advance(5s);
    settle();
    ASSERT_NE(loadProjector(), nullptr);
    ASSERT_NE(item("questionScreen"), nullptr);
    // Visible only because hostWithCodes set an address and a room token.
    EXPECT_TRUE(item("joinStrip")->isVisible());
    checkEveryTheme(QStringLiteral("question"));
}

TEST_F(ProjectorLegibilityTest, Reveal)
{
    openLobby(GameType::regularQuiz, longDeck(), 30);
    const QStringList ids = admitClass();
    hostWithCodes();
    startQuestions();
    // Five of the seven answer, with mixed choices, before the reveal.
    answer(ids[0], "A");
    answer(ids[1], "A");
    answer(ids[2], "B");
    answer(ids[3], "C");
    answer(ids[4], "A");
    game.reveal();
    settle();
    ASSERT_NE(loadProjector(), nullptr);
    ASSERT_NE(item("revealScreen"), nullptr);
    scheduler.advance(300ms);
    // Measuring before the score-delta row is fully opaque would read its fading text at lower
    // contrast.
    EXPECT_TRUE(waitUntil([this] { return item("scoreDeltaRow")->opacity() == 1.0; }));
    checkEveryTheme(QStringLiteral("reveal"));
}

TEST_F(ProjectorLegibilityTest, BetweenQuestions)
{
    game.setTeamMode(TeamMode::presetTeams);
    // All four players join the second preset team.
    game.setTeams({Team{QUuid::createUuid(), "Falcons", 0, {}}, Team{QUuid::createUuid(), "Otters", 1, {}}});
    openLobby(GameType::teamQuiz, deckOf(10));
    QStringList ids;
    for (const char* name : {"Ava", "Bob", "Chloé", "Dee"}) {
        ids.append(admit(QString::fromUtf8(name), QStringLiteral("Otters")));
    }
    hostWithCodes();
    startQuestions();
    game.adjustScore(ids[2], 300);
    game.receiveBuzz(ids[0], 350);
    scheduler.advance(GameManager::kBuzzWindow);
    settle();
    // Marking the buzz correct ends the question; the assert below confirms the state before the
    // view loads.
    game.markBuzzCorrect();
    settle();
    ASSERT_EQ(game.state(), GameState::betweenQuestions);
    ASSERT_NE(loadProjector(), nullptr);
    EXPECT_TRUE(waitUntil([this] { return item("expandedScoreboard")->opacity() == 1.0; }));
    checkEveryTheme(QStringLiteral("between-questions"));
}

TEST_F(ProjectorLegibilityTest, LobbyLocal)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    hostWithCodes();
    admit(QStringLiteral("Ava"));
    // The second player joins through the network's join decision with the current PIN, not
    // through admit.
    network->decideJoin(QStringLiteral("Bob"), network->currentPIN(), std::nullopt, false, "127.0.0.12");
    ASSERT_NE(loadProjector(), nullptr);
    // Run after loading so the QR card has its code drawn before visibility is checked.
    finishRenderings();
    EXPECT_TRUE(item("lobbyQRCard")->isVisible());
    checkEveryTheme(QStringLiteral("lobby-local"));
}

TEST_F(ProjectorLegibilityTest, LobbyCloud)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    preferences->setStoredNetworkMode(NetworkMode::cloud);
    preferences->setRelayHost(QStringLiteral("relay.school.lan"));
    // No hostWithCodes here: the lobby is measured once while the relay connects and again after
    // it announces ready.
    services->setQRRenderer(renderings.renderer());
    ASSERT_NE(loadProjector(), nullptr);
    relay->moveTo(RelayConnectionState::connecting);
    harness.settle();
    checkEveryTheme(QStringLiteral("lobby-cloud-connecting"));

    relay->announceReady(QStringLiteral("Rm7_cloud"), 14);
    game.setCurrentRoomToken(QStringLiteral("Rm7_cloud"));
    for (int i = 0; i < 3; ++i) {
        admit(QStringLiteral("Student %1").arg(i + 1));
    }
    checkEveryTheme(QStringLiteral("lobby-cloud-connected"));
}

TEST_F(ProjectorLegibilityTest, JeopardyBoardClueAndFinalRound)
{
    openJeopardyLobby(contrastBoard(), 20);
    const QString ava = admit("Ava");
    admit("Bob");
    hostWithCodes();
    game.openJeopardyBoard();
    // One clue is picked and closed before the board is measured.
    game.pickClue(1, 0);
    game.closeClue();
    settle();
    ASSERT_NE(loadProjector(), nullptr);
    checkEveryTheme(QStringLiteral("jeopardy-board"));

    game.pickClue(0, 1);
    settle();
    waitForScreen();
    game.receiveBuzz(ava, 300);
    scheduler.advance(GameManager::kBuzzWindow);
    settle();
    // The picture item may not exist yet, so its presence is checked before its visibility.
    EXPECT_TRUE(waitUntil([this] { return item("jeopardyCluePicture") && item("jeopardyCluePicture")->isVisible(); }));
    checkEveryTheme(QStringLiteral("jeopardy-clue"));
    game.judgeBuzz(true);
    settle();
    waitForScreen();

    game.startFinalRound();
    settle();
    waitForScreen();
    game.showFinalClue();
    settle();
    waitForScreen();
    checkEveryTheme(QStringLiteral("final-round-clue"));
    game.showFinalAnswer();
    settle();
    waitForScreen();
    checkEveryTheme(QStringLiteral("final-round-answer"));
}

TEST_F(ProjectorLegibilityTest, Wheel)
{
    // With reduced motion, the spin settles after kSpinSettleDelayReducedMotion, which is exactly
    // what the scheduler is advanced by.
    motion->setReduceMotion(true);
    walkSetupAndStart(game, GameType::spinTheWheel, deckOf(1), TimingRules{});
    game.setSpinEntries({"Ava", "Bob", "Chloé", "Dmitri", "Eun-ji", "Farah", "Gus", "Hal"});
    ASSERT_NE(loadProjector(), nullptr);
    checkEveryTheme(QStringLiteral("wheel-ready"));
    game.spin();
    scheduler.advance(GameManager::kSpinSettleDelayReducedMotion);
    harness.settle();
    EXPECT_TRUE(item("wheelWinner")->isVisible());
    checkEveryTheme(QStringLiteral("wheel-winner"));
}

TEST_F(ProjectorLegibilityTest, PollResults)
{
    Deck deck = deckOf(2);
    deck.questions[0].text = QStringLiteral("Which pet would you rather have?");
    deck.questions[0].choices = {"Cat", "Dog", "Fish", "Hamster"};
    openLobby(GameType::survey, deck, std::nullopt);
    const QStringList ids = admitClass();
    startQuestions();
    // One vote per admitted player; the poll is measured live and again after the reveal.
    const char* votes[] = {"A", "B", "B", "C", "D", "B", "A"};
    for (int i = 0; i < ids.size(); ++i) {
        answer(ids[i], QString::fromLatin1(votes[i]));
    }
    ASSERT_NE(loadProjector(), nullptr);
    checkEveryTheme(QStringLiteral("poll-live"));
    game.reveal();
    settle();
    waitForScreen();
    checkEveryTheme(QStringLiteral("poll-results"));
}

TEST_F(ProjectorLegibilityTest, GameOver)
{
    motion->setReduceMotion(true); // the confetti would fall through the texts between the two renderings
    openLobby(GameType::regularQuiz, deckOf(2));
    const QStringList ids = admitClass();
    startQuestions();
    for (int i = 0; i < ids.size(); ++i) {
        // Gives distinct, falling scores: i = 0 gets 990, i = 1 gets 8·110 + 35 = 915, i = 2 gets
        // 840, down to i = 6 with 330.
        game.adjustScore(ids[i], (9 - i) * 110 + (i % 3) * 35);
    }
    game.endGame();
    settle();
    ASSERT_NE(loadProjector(), nullptr);
    // The cell must exist before its opacity can be read.
    EXPECT_TRUE(waitUntil([this] { return item("gameOverCell6") && item("gameOverCell6")->opacity() == 1.0; }));
    scheduler.advance(1s);
    checkEveryTheme(QStringLiteral("game-over"));
}

TEST_F(ProjectorLegibilityTest, RejoinOverlay)
{
    openLobby(GameType::regularQuiz, longDeck());
    admitClass();
    hostWithCodes();
    startQuestions();
    game.setShowJoinOverlay(true);
    ASSERT_NE(loadProjector(), nullptr);
    finishRenderings();
    EXPECT_TRUE(item("joinOverlayCode")->isVisible());
    // The overlay covers the question screen on purpose, so only texts inside joinQROverlay are
    // measured.
    checkEveryTheme(QStringLiteral("rejoin-overlay"), "joinQROverlay");
}

// The pixel size a text is drawn at, after any shrinking to fit.
double drawnSize(const QQuickItem* text)
{
    // Sizes are read from the probe, the same way the contrast rule's large-text cutoff is judged.
    return ContrastProbe::drawnPixelSize(text);
}

const QString kLongQuestion = QStringLiteral(
    "Which of these processes moves water from the leaves of a plant into the air, helping to pull more water up from "
    "the roots through the stem and out again through the tiny pores?");
const QString kLongClue = QStringLiteral(
    "This scientist, born in Warsaw in 1867, was the first person to win Nobel Prizes in two different sciences, "
    "physics and then chemistry, and she named one element after her homeland.");

struct LongTextCase
{
    // The SCOPED_TRACE label and screenshot name.
    const char* name;
    // Object name of the text item measured.
    const char* item;
    // Its size at 1920 × 1080 at the normal font size.
    double size;
    // At most this many lines, cut at the end of the last; 0: wraps to as many as it needs.
    int lines;
    // Drives the game to the screen that shows the text.
    std::function<void()> reach;
};

// A long question or clue is drawn at the size its length gives it, however small its capitals then are: the
// question and the clues wrap whole, the revealed question takes three lines at most.
TEST_F(ProjectorLegibilityTest, LongTextsKeepTheSizeTheirLengthGivesThem)
{
    // A precondition: the clue must be long enough to wrap.
    ASSERT_GT(kLongClue.size(), 150);
    const LongTextCase cases[] = {
        {"reveal-long-question", "revealQuestionText", 24, 3,
         [this] {
             Deck deck = quizDeck();
             deck.questions[0].text = kLongQuestion;
             openLobby(GameType::regularQuiz, deck);
             admitClass();
             startQuestions();
             game.reveal();
         }},
        {"question-long-with-picture", "questionText", 0.044 * 0.82 * 1080, 0,
         [this] {
             Deck deck = quizDeck();
             deck.questions[0].text = kLongQuestion;
             deck.questions[0].imagePath = pictureFile();
             openLobby(GameType::regularQuiz, deck);
             admitClass();
             startQuestions();
         }},
        {"jeopardy-long-clue", "jeopardyClueText", 0.044 * 1080, 0,
         [this] {
             JeopardyBoard board = boardOf(5, 5);
             board.categories[1].clues[2].text = kLongClue;
             openJeopardyLobby(board, 20);
             admit(QStringLiteral("Ava"));
             game.openJeopardyBoard();
             game.pickClue(1, 2);
         }},
        {"final-round-long-clue", "jeopardyFinalClue", 0.044 * 0.8 * 1080, 0,
         [this] {
             JeopardyBoard board = boardOf(5, 5);
             JeopardyFinalRound round;
             round.id = QUuid::createUuid();
             round.category = QStringLiteral("Scientists");
             round.clue = kLongClue;
             round.answer = QStringLiteral("Marie Curie");
             board.finalRound = round;
             openJeopardyLobby(board, 20);
             admit(QStringLiteral("Ava"));
             game.openJeopardyBoard();
             game.startFinalRound();
             game.showFinalClue();
         }},
    };
    for (const LongTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so each starts from a fresh game.
        game.resetForNewGame();
        settle();
        c.reach();
        settle();
        ASSERT_NE(loadProjector(), nullptr);
        rest();
        const QQuickItem* text = item(c.item);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->isVisible());
        harness.screenshot(QString::fromLatin1(c.name));
        // Sizes are whole pixels: the view drops the fraction.
        EXPECT_NEAR(drawnSize(text), c.size, 1.0);
        if (c.lines > 0) {
            EXPECT_LE(text->property("lineCount").toInt(), c.lines);
            // A capped text is only checked against its line limit.
            continue;
        }
        EXPECT_GT(text->property("lineCount").toInt(), 1) << "it wraps";
        EXPECT_FALSE(text->property("truncated").toBool()) << "and is shown whole";
        const QRectF shown =
            text->mapRectToScene(QRectF(0, 0, text->width(), text->property("contentHeight").toDouble()));
        // The wrapped content's full height, mapped to the scene, must lie inside the projector
        // frame.
        EXPECT_TRUE(QRectF(QPointF(0, 0), kProjector).contains(shown)) << "on the screen";
    }
}

} // namespace
} // namespace tallyhoop::test
