/*
 * Tests the display's QML views on the fixture's real services. Each test loads the routed root, a
 * single component or a QML snippet into the harness, drives the engine or the relay, then checks
 * named items, their properties and geometry, and saves screenshots per theme, font size or state.
 * waitForScreen follows each state change so that assertions see the new screen once its
 * cross-fade ends, and expectPlainTexts checks that no text in the tree is rich. The last test
 * swaps the https URL handler for a recorder, so a link's opening is counted without a browser.
 */
#include "DisplayViewFixture.h"
#include "KeyboardSteps.h"
#include "app/TeamColors.h"

#include <QDesktopServices>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>

// Both QML modules are linked as static plugins; importing them registers their types so the
// harness and the inline snippets can import them by name.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_DisplayPlugin)

namespace tallyhoop::test {
namespace {

using DisplayViewTest = DisplayViewFixture;

TEST_F(DisplayViewTest, IdleScreenInEveryTheme)
{
    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_NE(harness.find(QStringLiteral("idleScreen")), nullptr);
    EXPECT_EQ(harness.root()->property("stateText").toString(), "Waiting for teacher to start");
    for (const AppTheme theme : allAppThemes()) {
        preferences->setTheme(theme);
        harness.settle();
        // Only the light theme has a grey backdrop; every other theme in the list is expected to
        // be pure black.
        EXPECT_EQ(harness.find(QStringLiteral("displayBackground"))->property("color").value<QColor>(),
                  theme == AppTheme::light ? QColor::fromRgbF(0.94F, 0.94F, 0.94F) : QColor(Qt::black));
        // The file name is the theme's raw value lower-cased with spaces turned to hyphens, so
        // each theme gets its own screenshot.
        harness.screenshot(QStringLiteral("idle-") + rawValue(theme).toLower().replace(u' ', u'-'));
    }
    expectPlainTexts();
}

TEST_F(DisplayViewTest, RouterShowsEachStatesScreenAfresh)
{
    ASSERT_NE(loadRoot(), nullptr);
    // The lobby screen does not depend on the game type, so a quiz deck under GameType::jeopardy
    // is enough to reach it.
    openLobby(GameType::jeopardy, quizDeck());
    waitForScreen();
    EXPECT_NE(harness.find(QStringLiteral("lobbyScreen")), nullptr);
    harness.screenshot(QStringLiteral("router-lobby"));

    // Resetting routes back to idle; waiting lets that fade finish before a new game is set up.
    game.resetForNewGame();
    waitForScreen();
    Deck deck = quizDeck();
    deck.questions[1].text = QStringLiteral("Which of these is a volcano?");
    // Question 2's right answer differs from question 1's, so a reveal that read the next question
    // would mark D instead of B.
    deck.questions[1].correct = QStringLiteral("D");
    openLobby(GameType::regularQuiz, deck);
    startQuestions();
    waitForScreen();
    ASSERT_NE(harness.find(QStringLiteral("questionScreen")), nullptr);
    EXPECT_EQ(harness.root()->property("stateText").toString(), "Question 1 of 10");
    game.reveal();
    waitForScreen();
    EXPECT_NE(harness.find(QStringLiteral("revealScreen")), nullptr);
    EXPECT_EQ(harness.find(QStringLiteral("questionScreen")), nullptr); // released after its fade
    // The next question fades in over the reveal, which keeps showing the question it revealed: the next one's
    // text and its marked answer never appear on the way out.
    game.openNextQuestion();
    // Only settled, not waited out: the fade is still running, so the outgoing reveal screen is
    // still in the tree.
    settle();
    QQuickItem* leaving = harness.find(QStringLiteral("revealScreen"));
    ASSERT_NE(leaving, nullptr);
    // Falls back to the reveal screen itself when a child is missing, so the property reads below
    // stay on a live object while the failure is recorded.
    const auto within = [leaving](const char* name) {
        QQuickItem* item = QmlHarness::findWithin(leaving, QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item ? item : leaving;
    };
    EXPECT_EQ(within("revealQuestionText")->property("text").toString(), "What is the capital of France?");
    EXPECT_TRUE(within("answerTileB")->property("isCorrect").toBool());
    EXPECT_FALSE(within("answerTileD")->property("isCorrect").toBool());
    EXPECT_EQ(within("answerTileB")->property("text").toString(), "Paris");
    waitForScreen();
    EXPECT_EQ(harness.root()->property("stateText").toString(), "Question 2 of 10");
    game.endGame();
    waitForScreen();
    EXPECT_NE(harness.find(QStringLiteral("gameOverScreen")), nullptr);
    expectPlainTexts();
}

TEST_F(DisplayViewTest, TheCorrectTilesCheckmarkPopsOutWithoutTurningInsideOut)
{
    // The check's pop overshoots; on the way out it must stop at its smallest size, not pass through a negative
    // scale (the harness fails the test on any frame that draws one). Every frame of the pop in and of the pop out
    // is drawn before the check.
    QQuickItem* tile = harness.loadText(R"(
        import Tallyhoop.Display
        AnswerTile { label: "B"; text: "Paris"; isCorrect: true; revealed: false; gridWidth: 1280; gridHeight: 600 }
    )",
                                        {}, QSize(640, 200));
    ASSERT_NE(tile, nullptr);
    // Flipping revealed starts the pop; asserting that an animation runs keeps the wait after it
    // from passing without watching a frame.
    tile->setProperty("revealed", true);
    ASSERT_FALSE(QmlHarness::runningAnimations(tile).isEmpty()) << "the check pops in";
    ASSERT_TRUE(harness.waitForAnimations());
    tile->setProperty("revealed", false);
    ASSERT_FALSE(QmlHarness::runningAnimations(tile).isEmpty()) << "the check pops out";
    ASSERT_TRUE(harness.waitForAnimations());
    EXPECT_EQ(harness.takeWarnings(), QStringList());
}

TEST_F(DisplayViewTest, JoinLayersFollowTheStateAndTheOverlaySwitch)
{
    // Plain rectangles with their own object names are passed as the strip and overlay components,
    // so the test can find whichever one a layer has loaded.
    QQmlComponent strip(&harness.engine());
    strip.setData("import QtQuick\nRectangle { objectName: \"joinStripDouble\"; width: 200; height: 40 }", QUrl());
    QQmlComponent overlay(&harness.engine());
    overlay.setData("import QtQuick\nRectangle { objectName: \"joinOverlayDouble\"; color: \"#80000000\" }", QUrl());
    ASSERT_NE(loadRoot({{QStringLiteral("joinStrip"), QVariant::fromValue(&strip)},
                        {QStringLiteral("joinOverlay"), QVariant::fromValue(&overlay)}}),
              nullptr);
    // A layer counts as shown when its item property holds an object.
    const auto shownIn = [this](const char* layer) {
        const QObject* item = harness.find(QString::fromLatin1(layer))->property("item").value<QObject*>();
        return item != nullptr;
    };
    const auto stripShown = [&] { return shownIn("joinStripLayer"); };
    const auto overlayShown = [&] { return shownIn("joinOverlayLayer"); };
    // The join strip sits in the bottom-left corner, above the standings, never over the leader's name.
    const auto expectStripClearOfStandings = [this] {
        auto* joinStrip = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("joinStripDouble")));
        auto* standings = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("scoreboardStrip")));
        // These assertions return only from the lambda, so a missing item ends the geometry check
        // but not the test.
        ASSERT_NE(joinStrip, nullptr);
        ASSERT_NE(standings, nullptr);
        ASSERT_TRUE(standings->isVisible());
        const QRectF strip = joinStrip->mapRectToScene(joinStrip->boundingRect());
        const QRectF scores = standings->mapRectToScene(standings->boundingRect());
        EXPECT_LE(strip.bottom(), scores.top());
        EXPECT_EQ(strip.left(), 12);
    };

    EXPECT_FALSE(stripShown());
    openLobby(GameType::teamQuiz, quizDeck());
    harness.settle();
    EXPECT_FALSE(stripShown());
    game.setShowJoinOverlay(true);
    harness.settle();
    EXPECT_TRUE(overlayShown()); // over the lobby too
    // Switched off before questions start, so the check below proves that the overlay follows the
    // switch, not the state.
    game.setShowJoinOverlay(false);
    startQuestions();
    harness.settle();
    EXPECT_TRUE(stripShown());
    EXPECT_FALSE(overlayShown());
    expectStripClearOfStandings();
    game.reveal();
    harness.settle();
    EXPECT_TRUE(stripShown());
    expectStripClearOfStandings();
    // The overlay is switched on after the game ends, checking that it shows at game over while
    // the strip does not.
    game.endGame();
    game.setShowJoinOverlay(true);
    harness.settle();
    EXPECT_FALSE(stripShown());
    EXPECT_TRUE(overlayShown()); // and at game over
}

// One screenshot's name, with the theme and font size it is taken in.
struct QuestionLook
{
    const char* name;
    AppTheme theme;
    FontSize size;
};

TEST_F(DisplayViewTest, QuestionScreenInEachThemeAndSize)
{
    Deck deck = quizDeck();
    // Only the first question carries a picture; the second and third have none, which is checked
    // later.
    deck.questions[0].imagePath = pictureFile();
    deck.questions[1].text = QStringLiteral(
        "Which of these processes moves water from the leaves of a plant into the air, helping to pull more water up "
        "from the roots through the stem?");
    deck.questions[1].choices = {"Transpiration", "Condensation",
                                 "Photosynthesis, which turns light, water and carbon dioxide into sugar and oxygen "
                                 "inside the chloroplasts of every green leaf on the plant, all day long",
                                 "Germination"};
    deck.questions[2].text = QStringLiteral("Which planet is known as the Red Planet?");
    deck.questions[2].choices = {"Venus", "Mars", "Jupiter", "Saturn"};
    openLobby(GameType::regularQuiz, deck, 30);
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    // Three of the seven admitted students answer before the view is loaded, so the screen opens
    // with answers already in.
    answer(ids[0], "B");
    answer(ids[1], "b");
    answer(ids[2], "A");
    // Twelve seconds of the 30-second limit pass on virtual time before the root is loaded, so the
    // view starts partway through the countdown.
    scheduler.advance(std::chrono::seconds(12));
    settle();
    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_NE(harness.find(QStringLiteral("questionScreen")), nullptr);
    EXPECT_TRUE(waitUntil([this] { return harness.find(QStringLiteral("questionPicture"))->isVisible(); }));

    // Four pairs rather than every theme and size: the dark theme is also shot at the extra-large
    // size.
    const QuestionLook looks[] = {
        {"dark-normal", AppTheme::dark, FontSize::normal},
        {"light-normal", AppTheme::light, FontSize::normal},
        {"high-contrast-normal", AppTheme::highContrast, FontSize::normal},
        {"dark-extra-large", AppTheme::dark, FontSize::extraLarge},
    };
    for (const QuestionLook& look : looks) {
        preferences->setTheme(look.theme);
        preferences->setFontSize(look.size);
        harness.settle();
        harness.screenshot(QStringLiteral("question-picture-") + QString::fromLatin1(look.name));
    }
    expectPlainTexts();

    // Back to the defaults before moving on, so the line count below is measured at the normal
    // size in the dark theme.
    preferences->setTheme(AppTheme::dark);
    preferences->setFontSize(FontSize::normal);
    // Reveal, then next question, reaches the long second question, which has no picture.
    game.reveal();
    game.openNextQuestion();
    waitForScreen();
    EXPECT_FALSE(harness.find(QStringLiteral("questionPicture"))->isVisible());
    // The third choice needs more than three lines at its size: it shows three, cut at the end of the third.
    harness.layOut();
    QQuickItem* longChoice = harness.find(QStringLiteral("answerTileTextC"));
    EXPECT_EQ(longChoice->property("lineCount").toInt(), 3);
    EXPECT_TRUE(longChoice->property("truncated").toBool());
    harness.screenshot(QStringLiteral("question-long-dark"));
    preferences->setFontSize(FontSize::extraLarge);
    preferences->setTheme(AppTheme::light);
    harness.settle();
    harness.screenshot(QStringLiteral("question-long-light-extra-large"));

    game.reveal();
    game.openNextQuestion();
    waitForScreen();
    preferences->setTheme(AppTheme::highContrast);
    preferences->setFontSize(FontSize::normal);
    harness.settle();
    harness.screenshot(QStringLiteral("question-plain-high-contrast"));
    expectPlainTexts();
}

TEST_F(DisplayViewTest, LiveSurveyAndTeamQuizBuzz)
{
    Deck deck = quizDeck();
    deck.questions[0].text = QStringLiteral("Which pet would you rather have?");
    deck.questions[0].choices = {"Cat", "Dog", "Fish", "Hamster"};
    // No time limit, which is why the timer ring is expected to be hidden below.
    openLobby(GameType::survey, deck, std::nullopt);
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    // Five of the six answer, mixing letter cases, before the view loads; the chart is shot with
    // those answers in.
    answer(ids[0], "B");
    answer(ids[1], "b");
    answer(ids[2], "A");
    answer(ids[3], "B");
    answer(ids[4], "D");
    ASSERT_NE(loadRoot(), nullptr);
    EXPECT_TRUE(harness.find(QStringLiteral("surveyBarChart"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("scoreboardStrip"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("timerRing"))->isVisible()); // no time limit, no countdown
    harness.screenshot(QStringLiteral("question-survey-live"));
    expectPlainTexts();

    // Reset, then teams set before the lobby opens, so the team quiz starts with three preset
    // teams and each student is admitted into a named one.
    game.resetForNewGame();
    waitForScreen();
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), "Falcons", 0, {}}, Team{QUuid::createUuid(), "Otters", 1, {}},
                   Team{QUuid::createUuid(), "Pandas", 2, {}}});
    openLobby(GameType::teamQuiz, deck, 20);
    const QString ann = admit("Ann", QStringLiteral("Otters"));
    admit("Bob", QStringLiteral("Falcons"));
    startQuestions();
    waitForScreen();
    game.receiveBuzz(ann, 350);
    // Advancing by the engine's buzz window lets it run out on virtual time; the banner is then
    // polled until its fade-in reaches full opacity.
    scheduler.advance(GameManager::kBuzzWindow);
    settle();
    EXPECT_TRUE(waitUntil([this] { return harness.find(QStringLiteral("buzzBanner"))->opacity() == 1.0; }));
    EXPECT_EQ(harness.find(QStringLiteral("buzzerName"))->property("text").toString(), "Ann");
    EXPECT_FALSE(harness.find(QStringLiteral("answerGrid"))->isVisible());
    harness.screenshot(QStringLiteral("question-team-quiz-buzz"));
    expectPlainTexts();
}

TEST_F(DisplayViewTest, ATextWithMarkupStaysText)
{
    Deck deck = quizDeck();
    // Markup in a question must reach the text item unchanged and be shown as plain text, not
    // rendered.
    deck.questions[0].text = QStringLiteral("<img src=http://127.0.0.1:9/x.png><b>bold?</b>");
    openLobby(GameType::regularQuiz, deck);
    startQuestions();
    ASSERT_NE(loadRoot(), nullptr);
    EXPECT_EQ(harness.find(QStringLiteral("questionText"))->property("text").toString(), deck.questions[0].text);
    expectPlainTexts();
}

// One ring to draw: its screenshot name, seconds left, pause flag and game state.
struct RingLook
{
    const char* name;
    int remaining;
    bool paused;
    GameState state;
};

TEST_F(DisplayViewTest, TimerRingStates)
{
    // Seconds left run 11, 10 and 5 against a 30-second total, plus a paused ring and a closed one
    // at zero in the revealing state.
    const RingLook looks[] = {
        {"11s", 11, false, GameState::inQuestion},  {"10s", 10, false, GameState::inQuestion},
        {"5s", 5, false, GameState::inQuestion},    {"paused", 8, true, GameState::inQuestion},
        {"closed", 0, false, GameState::revealing},
    };
    for (const RingLook& look : looks) {
        // Made with its values, so the arc shows its length at once instead of easing to it.
        const QByteArray qml = QStringLiteral("import QtQuick\nimport Tallyhoop.Display\nRectangle { color: \"black\"\n"
                                              "TimerRing { anchors.centerIn: parent; size: 200; total: 30; "
                                              "remaining: %1; paused: %2; state: %3 } }")
                                   .arg(look.remaining)
                                   .arg(look.paused ? "true" : "false")
                                   .arg(int(look.state))
                                   .toUtf8();
        ASSERT_NE(harness.loadText(qml, {}, QSize(260, 260)), nullptr);
        EXPECT_EQ(harness.find(QStringLiteral("timerRingPause"))->isVisible(), look.paused);
        // The check shows in any state other than inQuestion; only the closed case here is outside
        // it.
        EXPECT_EQ(harness.find(QStringLiteral("timerRingCheck"))->isVisible(), look.state != GameState::inQuestion);
        harness.screenshot(QStringLiteral("ring-") + QString::fromLatin1(look.name));
        expectPlainTexts();
    }
}

TEST_F(DisplayViewTest, ScoreboardStripWithSevenStudentsAndWithTenTeams)
{
    openLobby(GameType::regularQuiz, quizDeck());
    const char* names[] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus"};
    QStringList ids;
    for (const char* name : names) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    for (int i = 0; i < 7; ++i) {
        // Gives varied scores with ties: (i·37) mod 5 × 100 yields 0, 200, 400, 100, 300, 0, 200
        // for i from 0 to 6.
        game.adjustScore(ids[i], (i * 37) % 5 * 100);
    }
    settle();
    // On the projector's black, as the question screen places it.
    ASSERT_NE(harness.loadText("import QtQuick\nimport Tallyhoop.Display\nRectangle {\n"
                               "    id: backdrop; color: \"black\"; required property DisplayServices services\n"
                               "    ScoreboardStrip { anchors.fill: parent; services: backdrop.services }\n}",
                               withServices(), QSize(1280, 86)),
              nullptr);
    harness.screenshot(QStringLiteral("strip-seven-students"));
    expectPlainTexts();

    // The loaded strip is kept; after the reset and ten preset teams, settling lets it redraw with
    // teams instead of students.
    game.resetForNewGame();
    QList<Team> teams;
    for (int i = 0; i < 10; ++i) {
        teams.append(Team{QUuid::createUuid(), QStringLiteral("Team %1").arg(i + 1), i, {}});
    }
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams(teams);
    settle();
    harness.settle();
    harness.screenshot(QStringLiteral("strip-ten-teams"));
    expectPlainTexts();
}

TEST_F(DisplayViewTest, CloudBannerFormsOnTheProjectorAndInTheControlPanel)
{
    for (const bool projector : {true, false}) {
        ASSERT_NE(harness.load(QStringLiteral("Tallyhoop.Ui"), QStringLiteral("CloudStatusBanner"),
                               {{QStringLiteral("network"), QVariant::fromValue(network.get())},
                                {QStringLiteral("forProjector"), projector}},
                               QSize(1100, 60)),
                  nullptr);
        const QString form = projector ? QStringLiteral("projector") : QStringLiteral("panel");
        // The fixture starts the relay disconnected, and in that state the banner is hidden.
        EXPECT_FALSE(harness.root()->isVisible());
        relay->moveTo(RelayConnectionState::connecting);
        harness.settle();
        EXPECT_TRUE(harness.root()->isVisible());
        harness.screenshot(QStringLiteral("cloud-banner-connecting-") + form);
        relay->moveTo(RelayConnectionState::failed, QStringLiteral("lost"));
        harness.settle();
        // The status link is shown only in the control-panel form.
        EXPECT_EQ(harness.find(QStringLiteral("cloudStatusLink"))->isVisible(), !projector);
        harness.screenshot(QStringLiteral("cloud-banner-failed-") + form);
        expectPlainTexts();
        // Returned to disconnected so that the second pass starts from the same hidden banner.
        relay->moveTo(RelayConnectionState::disconnected);
    }
}

// Takes the addresses the application asks the desktop to open, instead of a browser.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to open, in the order received.
    QList<QUrl> urls;

public Q_SLOTS:
    // Called by name: setUrlHandler below registers this slot as "open" for https links.
    void open(const QUrl& url) { urls.append(url); }
};

// The Control Panel banner's "Check status" is a link that takes the keys: Tab reaches it with its ring, and Return
// opens the status page as a click does (only the mouse could follow it).
TEST_F(DisplayViewTest, TheCloudBannersLinkTakesTheKeys)
{
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
    // The handler is unset on every exit, including an assertion's early return.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
    ASSERT_NE(harness.load(QStringLiteral("Tallyhoop.Ui"), QStringLiteral("CloudStatusBanner"),
                           {{QStringLiteral("network"), QVariant::fromValue(network.get())}}, QSize(1100, 60)),
              nullptr);
    relay->moveTo(RelayConnectionState::failed, QStringLiteral("lost"));
    harness.settle();
    KeyboardSteps teacher(harness);
    QQuickItem* link = teacher.tabTo(QStringLiteral("cloudStatusLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(link));
    harness.screenshot(QStringLiteral("cloud-banner-link-by-keys"));
    // Return on the focused link must open exactly one https address, which the recorder catches
    // instead of a browser.
    teacher.press(Qt::Key_Return);
    // Checked fatally first so that the index below cannot run past an empty list.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0].scheme(), QStringLiteral("https"));
    relay->moveTo(RelayConnectionState::disconnected);
}

} // namespace
} // namespace tallyhoop::test

#include "DisplayViewTest.moc"
