#include "LiveFixture.h"

#include "QmlHarness.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

using namespace tallyhoop;
using namespace tallyhoop::test;
using namespace std::chrono_literals;

namespace {

class LiveQuizViewTest : public LiveFixture
{
protected:
    ~LiveQuizViewTest() override
    {
        if (harness.root()) {
            harness.root()->setVisible(false);
            harness.window()->grabWindow();
            harness.window()->releaseResources();
            harness.settle();
        }
    }

    QQuickItem* loadRoot()
    {
        return harness.load(QStringLiteral("Tallyhoop.Control"), QStringLiteral("ControlPanelRoot"),
                            {{QStringLiteral("services"), QVariant::fromValue(services.get())}}, QSize(1100, 720));
    }
    QQuickItem* item(const char* name) const { return harness.find(QString::fromUtf8(name)); }
    QString text(const char* name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    bool shown(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    void click(const char* name)
    {
        QQuickItem* found = item(name);
        ASSERT_NE(found, nullptr) << name;
        harness.click(found);
        harness.settle();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(harness.window(), key, modifiers);
        harness.settle();
    }
    bool dialogShown(const char* name) const
    {
        QObject* dialog = harness.findObject(QString::fromUtf8(name));
        return dialog && dialog->property("opened").toBool();
    }
    void waitForDialog(const char* name, bool open)
    {
        EXPECT_TRUE(waitUntil([&] { return dialogShown(name) == open; })) << name;
        harness.settle();
    }
    // A live game of `type` with three students admitted and question 1 open, on screen.
    void playOnScreen(GameType type, const Deck& deck, std::optional<int> limit = std::nullopt)
    {
        ASSERT_NE(loadRoot(), nullptr);
        openLobbyTimed(type, deck, limit);
        ann = admit(QStringLiteral("Ana"));
        bob = admit(QStringLiteral("Bo <b>Lee</b>"));
        cid = admit(QStringLiteral("Cid"));
        admit(QStringLiteral("Dee"));
        startQuestions();
        harness.settle();
        ASSERT_NE(item("liveQuizScreen"), nullptr);
        harness.window()->requestActivate();
        harness.settle();
    }

    QmlHarness harness;
    QString ann;
    QString bob;
    QString cid;
};

TEST_F(LiveQuizViewTest, RegularQuizOpenAndRevealed)
{
    Deck deck = deckOf(3, QStringLiteral("Unit 3: Cells"));
    deck.questions[0].text = QStringLiteral("Which organelle makes most of a cell's energy?");
    deck.questions[0].choices = {"Nucleus", "Mitochondrion", "Ribosome", "Golgi apparatus"};
    playOnScreen(GameType::regularQuiz, deck, 30);
    scheduler.advance(8s);
    answer(ann, QStringLiteral("B"));
    answer(bob, QStringLiteral("A"));
    harness.settle();
    EXPECT_EQ(text("questionCounter"), "Question 1 of 3");
    EXPECT_EQ(text("respondedText"), "2 responded");
    EXPECT_EQ(text("answersCount"), "2 / 4");
    EXPECT_TRUE(shown("rosterLockedStrip"));
    harness.screenshot(QStringLiteral("live-quiz-open"));

    click("revealButton");
    EXPECT_EQ(game.state(), GameState::revealing);
    EXPECT_EQ(text("timerText"), "—");
    game.adjustScore(cid, -30);
    harness.settle();
    harness.screenshot(QStringLiteral("live-quiz-revealed"));
    QmlHarness::richTexts(harness.root());
    EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList());

    click("nextButton");
    EXPECT_EQ(text("questionCounter"), "Question 2 of 3");
}

TEST_F(LiveQuizViewTest, TeamQuizBannerOverTheLockedStripJudgesByClickAndByKey)
{
    Deck deck = deckOf(3);
    deck.questions[0].text = QStringLiteral("Name the largest planet.");
    deck.questions[0].choices = {"Mars", "Jupiter", "Venus", "Saturn"};
    playOnScreen(GameType::teamQuiz, deck, 30);
    EXPECT_FALSE(shown("revealButton"));
    EXPECT_FALSE(shown("buzzBanner"));
    EXPECT_EQ(text("teamAnswerText"), "Jupiter");

    game.receiveBuzz(bob, 250);
    scheduler.advance(GameManager::kBuzzWindow);
    harness.settle();
    ASSERT_TRUE(shown("buzzBanner"));
    EXPECT_TRUE(shown("rosterLockedStrip"));
    EXPECT_LT(item("buzzBanner")->mapToScene({0, 0}).y(), item("rosterLockedStrip")->mapToScene({0, 0}).y())
        << "the banner above the strip";
    EXPECT_EQ(text("buzzTitle"), "Bo <b>Lee</b> buzzed in!");
    harness.screenshot(QStringLiteral("live-team-quiz-buzz"));
    EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList());

    press(Qt::Key_W);
    EXPECT_FALSE(shown("buzzBanner")) << "W is Wrong";
    EXPECT_EQ(game.state(), GameState::inQuestion);
    press(Qt::Key_W);
    press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::inQuestion) << "without a banner neither key does anything";

    game.receiveBuzz(ann, 300);
    scheduler.advance(GameManager::kBuzzWindow);
    harness.settle();
    click("correctButton");
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_EQ(game.scores().value(ann), 100);
    press(Qt::Key_Right);
    EXPECT_EQ(game.state(), GameState::inQuestion) << "Right is Next";

    game.receiveBuzz(cid, 300);
    scheduler.advance(GameManager::kBuzzWindow);
    harness.settle();
    press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(cid), 100) << "Space is Correct while the banner shows";
}

TEST_F(LiveQuizViewTest, LateJoinStripCountsDownAndRelocks)
{
    playOnScreen(GameType::regularQuiz, deckOf(2));
    click("unlockButton");
    EXPECT_TRUE(shown("lateJoinStrip"));
    EXPECT_FALSE(shown("rosterLockedStrip"));
    EXPECT_EQ(text("lateJoinText"), "Roster unlocked — 60s remaining");
    scheduler.advance(18s);
    harness.settle();
    EXPECT_EQ(text("lateJoinText"), "Roster unlocked — 42s remaining");
    harness.screenshot(QStringLiteral("live-late-join"));
    click("relockButton");
    EXPECT_TRUE(shown("rosterLockedStrip"));
    EXPECT_TRUE(game.rosterLocked());
}

// A late student who needs approval is admitted from the live screen by keys alone, and its page then gets the open
// question; with several waiting, Admit All takes the rest.
TEST_F(LiveQuizViewTest, ALateStudentIsAdmittedFromTheStripAndGetsTheQuestion)
{
    playOnScreen(GameType::regularQuiz, deckOf(2));
    host();
    click("unlockButton");
    const HttpReply joined = joinOverHttp(QStringLiteral("Lou <i>Late</i>"));
    ASSERT_EQ(joined.status, 200);
    const QJsonObject session = QJsonDocument::fromJson(QByteArray::fromStdString(joined.body)).object();
    const QString id = session.value(QStringLiteral("studentId")).toString();
    const QString token = session.value(QStringLiteral("sessionToken")).toString();
    auto waitingPage = StudentSocket::open(port, scheduler);
    ASSERT_NE(waitingPage, nullptr);
    waitingPage->sendJoin(id, token);
    EXPECT_EQ(typesWithoutTicks(waitingPage->settle()), QStringList({"waiting"}));
    harness.settle();

    ASSERT_TRUE(shown("lateWaitingStrip"));
    EXPECT_EQ(text("lateWaitingText"), "1 student waiting to join");
    EXPECT_EQ(text("lateWaitingName"), "Lou <i>Late</i>");
    EXPECT_FALSE(shown("lateAdmitAllButton"));
    EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList());
    harness.screenshot(QStringLiteral("live-late-waiting"));

    QQuickItem* admit = item("lateAdmitButton");
    ASSERT_NE(admit, nullptr);
    EXPECT_TRUE(admit->property("focusPolicy").toInt() & Qt::TabFocus) << "Tab reaches Admit";
    // The lobby screen, released when the game started, goes with its Return shortcut.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    harness.window()->requestActivate();
    harness.settle();
    admit->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(admit->hasActiveFocus());
    press(Qt::Key_Return);
    ASSERT_TRUE(isAdmitted(id));
    EXPECT_FALSE(shown("lateWaitingStrip"));
    EXPECT_EQ(typesWithoutTicks(waitingPage->settle()), QStringList({"joined"}));
    // The admitted page moves on to the game page, which joins again and is shown the open question.
    auto gamePage = StudentSocket::open(port, scheduler);
    ASSERT_NE(gamePage, nullptr);
    gamePage->sendJoin(id, token);
    const QStringList received = gamePage->settle();
    ASSERT_EQ(typesWithoutTicks(received), QStringList({"question"}));
    EXPECT_TRUE(received.first().contains(QStringLiteral("Q1")));

    for (const char* name : {"Max", "Noa"}) {
        ASSERT_EQ(joinOverHttp(QString::fromUtf8(name)).status, 200);
    }
    harness.settle();
    EXPECT_EQ(text("lateWaitingText"), "2 students waiting to join");
    ASSERT_TRUE(shown("lateAdmitAllButton"));
    harness.screenshot(QStringLiteral("live-late-waiting-several"));
    item("lateAdmitAllButton")->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(item("lateAdmitAllButton")->hasActiveFocus());
    press(Qt::Key_Enter);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_FALSE(shown("lateWaitingStrip"));
    EXPECT_EQ(network->approvedStudentRecords().size(), 7);
}

TEST_F(LiveQuizViewTest, FlashcardRaceHasNoNextButton)
{
    Deck deck = deckOf(4);
    deck.questions[0].text = QStringLiteral("7 × 8");
    deck.questions[0].choices = {"54", "56", "58", "64"};
    playOnScreen(GameType::flashcardRace, deck);
    answer(ann, QStringLiteral("B"));
    answer(cid, QStringLiteral("D"));
    harness.settle();
    EXPECT_FALSE(shown("nextButton"));
    EXPECT_TRUE(shown("revealButton"));
    harness.screenshot(QStringLiteral("live-flashcard-race"));
    press(Qt::Key_Space);
    ASSERT_EQ(game.state(), GameState::revealing);
    press(Qt::Key_Right);
    EXPECT_EQ(game.currentQuestionIndex(), 1) << "Right does nothing without the button";
}

TEST_F(LiveQuizViewTest, PollWithVotes)
{
    Deck deck = deckOf(2, QStringLiteral("Field trip"));
    deck.questions[0].text = QStringLiteral("Where should the spring field trip go?");
    deck.questions[0].choices = {"Science museum", "Aquarium", "Botanical garden", "Planetarium"};
    playOnScreen(GameType::survey, deck);
    answer(ann, QStringLiteral("b"));
    answer(bob, QStringLiteral("B"));
    answer(cid, QStringLiteral("D"));
    harness.settle();
    EXPECT_FALSE(shown("scoreboardFooter"));
    EXPECT_FALSE(shown("correctText"));
    EXPECT_EQ(text("revealButton"), "Show Results");
    // The bars grow by a short animation; the leader's fills its row.
    QQuickItem* leader = item("voteBar1");
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        harness.settle();
        return leader->width() > 0 && leader->width() == leader->parentItem()->width();
    }));
    EXPECT_DOUBLE_EQ(item("voteBar3")->width(), leader->width() / 2);
    EXPECT_EQ(item("voteBar0")->width(), 0);
    harness.screenshot(QStringLiteral("live-poll-votes"));
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(game.showScoreOverride()) << "a poll leaves Ctrl+E to the menu, which nobody holds here";
}

TEST_F(LiveQuizViewTest, BareKeysFollowTheButtonsRules)
{
    playOnScreen(GameType::regularQuiz, deckOf(3));
    press(Qt::Key_Right);
    EXPECT_EQ(game.currentQuestionIndex(), 1) << "Right while the question is open";
    press(Qt::Key_P);
    EXPECT_FALSE(game.timerPaused()) << "P without a time limit";
    press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::revealing);
    press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::revealing) << "Space once revealed";
    press(Qt::Key_Right);
    EXPECT_EQ(game.currentQuestionIndex(), 2);

    // A clicked button keeps no focus, so Space or Return cannot press it again.
    click("revealButton");
    ASSERT_EQ(game.state(), GameState::revealing);
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::revealing);
    EXPECT_EQ(game.currentQuestionIndex(), 2);
}

TEST_F(LiveQuizViewTest, TheScoreSheetKeepsItsKeysAndShowsItsError)
{
    playOnScreen(GameType::regularQuiz, deckOf(3), 30);
    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(game.showScoreOverride());
    waitForDialog("scoreSheet", true);
    QQuickItem* field = item("adjustmentField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_P, Qt::Key_5, Qt::Key_0, Qt::Key_Left, Qt::Key_Right}) {
        press(key);
    }
    EXPECT_EQ(field->property("text").toString(), " p50");
    EXPECT_EQ(game.state(), GameState::inQuestion) << "Space stayed in the field";
    EXPECT_FALSE(game.timerPaused()) << "P stayed in the field";
    EXPECT_EQ(game.currentQuestionIndex(), 1);

    press(Qt::Key_Return);
    EXPECT_EQ(text("scoreSheetErrorText"), "Enter a valid integer (e.g. 50 or -25).");
    EXPECT_TRUE(dialogShown("scoreSheet"));
    harness.screenshot(QStringLiteral("live-score-sheet-error"));
    EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList());

    press(Qt::Key_Escape);
    waitForDialog("scoreSheet", false);
    EXPECT_FALSE(game.showScoreOverride()) << "Escape is Cancel";
    EXPECT_TRUE(game.scores().isEmpty());

    click("editScoresButton");
    waitForDialog("scoreSheet", true);
    EXPECT_EQ(item("adjustmentField")->property("text").toString(), "") << "a fresh sheet";
    EXPECT_FALSE(item("scoreSheetError")->isVisible());
    for (const char typed : {'-', '2', '5'}) {
        QTest::keyClick(harness.window(), typed);
    }
    press(Qt::Key_Return);
    waitForDialog("scoreSheet", false);
    EXPECT_EQ(game.scores().value(ann), -25) << "Return is Apply; the first student is preselected";
    EXPECT_FALSE(game.showScoreOverride());

    press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::revealing) << "out of the field, Space reveals again";
}

TEST_F(LiveQuizViewTest, EndGameOnlyAfterConfirming)
{
    playOnScreen(GameType::regularQuiz, deckOf(3));
    QSignalSpy states(&game, &GameManager::stateChanged);
    click("endGameButton");
    waitForDialog("endGameConfirmation", true);
    harness.screenshot(QStringLiteral("live-end-game-confirmation"));
    click("endGameCancelButton");
    waitForDialog("endGameConfirmation", false);
    EXPECT_EQ(game.state(), GameState::inQuestion);

    click("endGameButton");
    waitForDialog("endGameConfirmation", true);
    press(Qt::Key_Escape);
    waitForDialog("endGameConfirmation", false);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_EQ(states.count(), 0);

    click("endGameButton");
    waitForDialog("endGameConfirmation", true);
    click("endGameConfirmButton");
    harness.settle();
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_EQ(states.count(), 1);
    EXPECT_NE(item("resultsScreen"), nullptr);
}

TEST_F(LiveQuizViewTest, AnUnlockLeftOpenAtGameOverNeverLocksTheNextLobby)
{
    playOnScreen(GameType::regularQuiz, deckOf(2));
    click("unlockButton");
    scheduler.advance(15s);
    game.endGame();
    harness.settle();
    ASSERT_NE(item("resultsScreen"), nullptr);
    click("newGameButton");
    ASSERT_EQ(game.state(), GameState::setup);
    openLobbyTimed(GameType::regularQuiz, deckOf(2), std::nullopt);
    scheduler.advance(70s);
    harness.settle();
    EXPECT_FALSE(game.rosterLocked());
    EXPECT_FALSE(network->rosterLocked());
    admit(QStringLiteral("Next class"));
}

} // namespace
