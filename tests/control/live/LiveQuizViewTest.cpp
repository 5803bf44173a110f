#include "KeyboardSteps.h"
#include "LiveFixture.h"

#include "ContrastProbe.h"
#include "QmlHarness.h"
#include "support/SettingKeys.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

using namespace tallyhoop;
using namespace tallyhoop::test;
using namespace std::chrono_literals;

namespace {

// Whether the padlock drawn in `image` on `background` reads open: some column holds the shackle's ink above the body
// and none across it, its free leg standing clear of the body. The body is the run of the widest inked rows at the
// bottom; a closed shackle, or one drawn over the body's width, fails.
bool shackleStandsClear(const QImage& image, const QColor& background)
{
    const auto distance = [&](QRgb pixel) {
        return std::max({std::abs(qRed(pixel) - background.red()), std::abs(qGreen(pixel) - background.green()),
                         std::abs(qBlue(pixel) - background.blue())});
    };
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            strongest = std::max(strongest, distance(image.pixel(x, y)));
        }
    }
    const auto ink = [&](int x, int y) { return strongest > 0 && distance(image.pixel(x, y)) * 3 > strongest; };
    QList<int> rowInk(image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            rowInk[y] += ink(x, y) ? 1 : 0;
        }
    }
    const int widest = rowInk.isEmpty() ? 0 : *std::ranges::max_element(rowInk);
    const auto wide = [&](int y) { return widest > 0 && rowInk.at(y) * 5 >= widest * 3; };
    int bottom = image.height() - 1;
    while (bottom >= 0 && !wide(bottom)) {
        --bottom;
    }
    int top = bottom;
    while (top > 0 && wide(top - 1)) {
        --top;
    }
    for (int x = 0; bottom >= 0 && x < image.width(); ++x) {
        bool above = false;
        bool across = false;
        for (int y = 0; y <= bottom; ++y) {
            (y < top ? above : across) |= ink(x, y);
        }
        if (above && !across) {
            return true;
        }
    }
    return false;
}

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
        // A returning teacher: the first-run tour would cover the controls.
        settings->write(setting::onboardingCompletedVersion, OnboardingManager::kTourVersion);
        return harness.load(QStringLiteral("Tallyhoop.Control"), QStringLiteral("ControlPanelRoot"),
                            {{QStringLiteral("services"), QVariant::fromValue(services.get())}}, QSize(1100, 720));
    }
    QQuickItem* item(const char* name) const { return harness.find(QString::fromUtf8(name)); }
    // Tab, as the teacher does, until `target` holds the keys; round the window when it holds them already.
    bool tabOnto(const QQuickItem* target)
    {
        for (int presses = 0; target && presses < 60; ++presses) {
            teacher.press(Qt::Key_Tab);
            if (teacher.focused() == target) {
                return true;
            }
        }
        return false;
    }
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

    // A live game of `type` whose three students play from pages on real sockets of the lobby's own server; question
    // 1 open and on screen.
    void playOverSockets(GameType type, const Deck& deck, std::optional<int> limit = std::nullopt)
    {
        ASSERT_NE(loadRoot(), nullptr);
        openLobbyTimed(type, deck, limit);
        ASSERT_TRUE(waitUntil([this] { return network->serverRunning(); }));
        port = network->serverPort().value_or(0);
        for (const QString& name : {QStringLiteral("Ana"), QStringLiteral("Bo"), QStringLiteral("Cid")}) {
            const Player player = admitPlayer(name);
            players.push_back({player, connectStudent(player)});
        }
        startQuestions();
        harness.settle();
        // The lobby screen the router let go goes now, as the application's event loop deletes it at once; the test's
        // own settling leaves deferred deletions alone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(item("liveQuizScreen"), nullptr);
        harness.window()->requestActivate();
        harness.settle();
    }
    QString idOf(int player) const { return players.at(player).player.id; }
    // A student's answer to the open question or their buzz, from their page; the engine has it on return.
    void answerFrom(int player, const QString& value)
    {
        AnswerPayload payload;
        payload.value = value;
        payload.studentId = idOf(player);
        payload.sessionToken = players.at(player).player.token;
        payload.questionSerial = game.questionSerial();
        sendFrom(player, payload);
    }
    void buzzFrom(int player)
    {
        sendFrom(player, BuzzPayload{idOf(player), 0, players.at(player).player.token, 300});
        scheduler.advance(GameManager::kBuzzWindow);
        harness.settle();
    }
    void sendFrom(int player, const WSMessage& message)
    {
        players.at(player).socket->sendText(wireText(message));
        players.at(player).socket->settle();
        harness.settle();
    }

    struct Page
    {
        Player player;
        std::unique_ptr<StudentSocket> socket;
    };

    QmlHarness harness;
    KeyboardSteps teacher{harness};
    QString ann;
    QString bob;
    QString cid;
    std::vector<Page> players;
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

// "Next →" and the other coloured buttons read 4.5:1 in their colour, and a disabled one looks it.
TEST_F(LiveQuizViewTest, ColouredButtonsAreReadableAndLookDisabledWhenDisabled)
{
    playOnScreen(GameType::regularQuiz, deckOf(3), 30);
    const ContrastRule teacher{4.5, 4.5, 24.0};
    const auto lowest = [&](const char* name) {
        const QList<TextContrast> measured = ContrastProbe::measure(harness.window(), item(name), teacher);
        EXPECT_FALSE(measured.isEmpty()) << name;
        return measured.isEmpty() ? TextContrast{} : measured.first();
    };
    const auto fillOf = [&](const char* name) {
        return item(name)->property("background").value<QQuickItem*>()->property("color").value<QColor>();
    };
    ASSERT_TRUE(shown("nextButton"));
    ASSERT_FALSE(item("nextButton")->isEnabled());
    const QColor disabledFill = fillOf("nextButton");
    harness.screenshot(QStringLiteral("live-next-disabled"));

    click("revealButton");
    ASSERT_TRUE(item("nextButton")->isEnabled());
    harness.screenshot(QStringLiteral("live-next-enabled"));
    const TextContrast next = lowest("nextButton");
    EXPECT_GE(next.ratio, 4.5) << next.describe().toStdString();
    EXPECT_EQ(next.text, "Next →");
    const QColor enabledFill = fillOf("nextButton");
    EXPECT_GT(ContrastProbe::ratio(enabledFill, disabledFill), 2.0) << "enabled and disabled look alike";
    EXPECT_GT(enabledFill.saturationF(), 0.5) << "the enabled button keeps its colour";
    EXPECT_LT(disabledFill.saturationF(), 0.1) << "the disabled one is grey";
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
    // On a busy machine the banner's buttons may take more than one frame to reach their place.
    ASSERT_TRUE(waitUntil([&] { return shown("buzzBanner") && shown("correctButton"); }));
    harness.settle();
    click("correctButton");
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_EQ(game.scores().value(ann), 100);
    press(Qt::Key_Right);
    EXPECT_EQ(game.state(), GameState::inQuestion) << "Right is Next";

    game.receiveBuzz(cid, 300);
    scheduler.advance(GameManager::kBuzzWindow);
    ASSERT_TRUE(waitUntil([&] { return shown("buzzBanner"); }));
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
    ASSERT_TRUE(tabOnto(admit));
    press(Qt::Key_Return);
    ASSERT_TRUE(isAdmitted(id));
    EXPECT_FALSE(shown("lateWaitingStrip"));
    EXPECT_EQ(typesWithoutTicks(waitingPage->settle()), QStringList({"joined"}));
    // The admitted page moves on to the game page, which joins again and is shown the open question, behind the
    // standings it holds.
    auto gamePage = StudentSocket::open(port, scheduler);
    ASSERT_NE(gamePage, nullptr);
    gamePage->sendJoin(id, token);
    const QStringList received = gamePage->settle();
    ASSERT_EQ(typesWithoutTicks(received), QStringList({"scores", "question"}));
    EXPECT_TRUE(received.last().contains(QStringLiteral("Q1")));

    for (const char* name : {"Max", "Noa"}) {
        ASSERT_EQ(joinOverHttp(QString::fromUtf8(name)).status, 200);
    }
    harness.settle();
    EXPECT_EQ(text("lateWaitingText"), "2 students waiting to join");
    ASSERT_TRUE(shown("lateAdmitAllButton"));
    harness.screenshot(QStringLiteral("live-late-waiting-several"));
    ASSERT_TRUE(tabOnto(item("lateAdmitAllButton")));
    press(Qt::Key_Enter);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_FALSE(shown("lateWaitingStrip"));
    EXPECT_EQ(network->approvedStudentRecords().size(), 7);
}

// Deciding late joiners by keys: the keys go on to the Admit of the student who takes the decided one's place (else
// of the one before), never to a Reject or nowhere, and once nobody waits to what the teacher presses next, not to
// "Re-lock Now", which would take back the unlock the teacher set.
TEST_F(LiveQuizViewTest, DecidingLateJoinersByKeysKeepsTheKeysOnAnAdmit)
{
    playOnScreen(GameType::regularQuiz, deckOf(2));
    host();
    click("unlockButton");
    for (const char* name : {"Max", "Noa", "Oli"}) {
        ASSERT_EQ(joinOverHttp(QString::fromUtf8(name)).status, 200);
    }
    harness.settle();
    ASSERT_EQ(text("lateWaitingText"), "3 students waiting to join");
    // The lobby screen, released when the game started, goes with its Return shortcut.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    harness.window()->requestActivate();
    harness.settle();

    // The rows' buttons named so, in the order the strip shows them.
    const auto rowsNamed = [&](const char* buttonName) {
        QList<QQuickItem*> rows;
        QList<QQuickItem*> pending{item("lateWaitingStrip")};
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeFirst();
            if (next->objectName() == QStringLiteral("lateWaitingRow"))
                rows.append(next);
            pending.append(next->childItems());
        }
        std::ranges::sort(rows, {}, [](QQuickItem* row) {
            const QPointF place = row->mapToScene(QPointF());
            return std::pair(place.y(), place.x());
        });
        QList<QQuickItem*> buttons;
        for (QQuickItem* row : rows)
            buttons.append(QmlHarness::findWithin(row, QString::fromUtf8(buttonName)));
        return buttons;
    };
    // The student whose row holds the keys, or what holds them instead.
    const auto keysOn = [&]() -> QString {
        QQuickItem* focused = teacher.focused();
        if (!focused)
            return QStringLiteral("<nowhere>");
        if (focused->objectName() != QStringLiteral("lateAdmitButton"))
            return focused->objectName();
        QQuickItem* name = QmlHarness::findWithin(focused->parentItem(), QStringLiteral("lateWaitingName"));
        return QStringLiteral("Admit ") + name->property("text").toString();
    };

    QList<QQuickItem*> rejects = rowsNamed("lateRejectButton");
    ASSERT_EQ(rejects.size(), 3);
    ASSERT_TRUE(tabOnto(rejects.at(1)));
    teacher.press(Qt::Key_Return);
    ASSERT_EQ(network->pendingStudents().size(), 2);
    EXPECT_EQ(keysOn(), QStringLiteral("Admit Oli")) << "Reject in the middle: the next student's Admit";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("live-late-rejected-by-keys"));

    // The row the teacher's Return took away handed the keys on: they are still the teacher's, so the next Return
    // admits Oli, and Enter after it the student the keys go on to.
    teacher.press(Qt::Key_Return);
    ASSERT_EQ(network->pendingStudents().size(), 1);
    EXPECT_EQ(keysOn(), QStringLiteral("Admit Max")) << "Admit of the last: the one before";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));

    teacher.press(Qt::Key_Enter);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_FALSE(shown("lateWaitingStrip"));
    EXPECT_EQ(keysOn(), QStringLiteral("revealButton")) << "Nobody waits: the open question's reveal";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    EXPECT_FALSE(game.rosterLocked());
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

    // A clicked button takes no focus: the keys stay where they were, so Space or Return cannot press it again.
    ASSERT_NE(teacher.tabTo(QStringLiteral("muteButton")), nullptr);
    click("revealButton");
    ASSERT_EQ(game.state(), GameState::revealing);
    EXPECT_EQ(teacher.focusedName(), "muteButton");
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

// The roster strips' padlocks at the size the strips draw them: closed while the roster is locked, plainly open while a
// late student may join.
TEST_F(LiveQuizViewTest, TheRosterStripsPadlocksReadLockedAndOpenAtTheirSize)
{
    playOnScreen(GameType::regularQuiz, deckOf(2));
    // The padlock as the window shows it, on the strip just left of it; none when the icon is not shown.
    const auto opensIn = [&](const char* name) -> std::optional<bool> {
        QQuickItem* icon = item(name);
        if (!icon || !icon->isVisible()) {
            return std::nullopt;
        }
        harness.settle();
        const QImage window = harness.window()->grabWindow();
        const QRect box = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toAlignedRect();
        const QColor background = window.pixelColor(box.left() - 3, box.center().y());
        return shackleStandsClear(window.copy(box), background);
    };

    ASSERT_TRUE(game.rosterLocked());
    EXPECT_EQ(opensIn("rosterLockedIcon"), std::optional(false)) << "locked: the shackle closes on the body";
    click("unlockButton");
    ASSERT_TRUE(shown("lateJoinStrip"));
    EXPECT_EQ(opensIn("lateJoinIcon"), std::optional(true)) << "unlocked: the free leg stands clear of the body";
    harness.screenshot(QStringLiteral("live-late-join-padlock"));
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

TEST_F(LiveQuizViewTest, RegularQuizByKeysAlone)
{
    Deck deck = deckOf(3, QStringLiteral("Unit 3: Cells"));
    deck.questions[0].text = QStringLiteral("Which organelle makes most of a cell's energy?");
    deck.questions[0].choices = {"Nucleus", "Mitochondrion", "Ribosome", "Golgi apparatus"};
    playOverSockets(GameType::regularQuiz, deck, 30);
    answerFrom(0, QStringLiteral("B"));
    answerFrom(1, QStringLiteral("A"));
    EXPECT_EQ(text("answersCount"), "2 / 3");

    teacher.press(Qt::Key_P);
    EXPECT_TRUE(game.timerPaused());
    teacher.press(Qt::Key_P);
    EXPECT_FALSE(game.timerPaused());

    // The game keys stay the game's while a button has the focus.
    QQuickItem* endGame = teacher.tabTo(QStringLiteral("endGameButton"));
    ASSERT_NE(endGame, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(endGame));
    harness.screenshot(QStringLiteral("live-keys-end-game-focused"));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::revealing) << "Space reveals";
    EXPECT_FALSE(dialogShown("endGameConfirmation"));
    teacher.press(Qt::Key_Space);
    EXPECT_FALSE(dialogShown("endGameConfirmation")) << "nor presses the button once revealing turns it off";
    teacher.press(Qt::Key_Right);
    EXPECT_EQ(game.currentQuestionIndex(), 2) << "Right is Next";
    EXPECT_TRUE(endGame->hasActiveFocus());

    // The rejoin code, on and off.
    ASSERT_NE(teacher.tabTo(QStringLiteral("rejoinButton")), nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(game.showJoinOverlay());
    teacher.press(Qt::Key_Enter);
    EXPECT_FALSE(game.showJoinOverlay());

    // Unlock for a late student, then re-lock: as the strips swap, the keys go on to what the teacher presses next,
    // never to the other strip's button, whose press would take back what the teacher just set.
    ASSERT_NE(teacher.tabTo(QStringLiteral("unlockButton")), nullptr);
    teacher.press(Qt::Key_Return);
    ASSERT_FALSE(game.rosterLocked());
    EXPECT_EQ(teacher.focusedName(), "revealButton");
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    QQuickItem* relock = teacher.tabTo(QStringLiteral("relockButton"));
    ASSERT_NE(relock, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(relock));
    harness.screenshot(QStringLiteral("live-keys-relock-focused"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(game.rosterLocked());
    EXPECT_EQ(teacher.focusedName(), "revealButton");

    // The score sheet from Edit…: the second student chosen with the arrow keys, 50 points given.
    ASSERT_NE(teacher.tabTo(QStringLiteral("editScoresButton")), nullptr);
    teacher.press(Qt::Key_Return);
    waitForDialog("scoreSheet", true);
    teacher.type(QStringLiteral("50"));
    QQuickItem* picker = teacher.tabTo(QStringLiteral("studentPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(picker));
    teacher.press(Qt::Key_Down);
    EXPECT_EQ(picker->property("currentIndex").toInt(), 2);
    harness.screenshot(QStringLiteral("live-keys-score-sheet-picker"));
    teacher.press(Qt::Key_Return);
    waitForDialog("scoreSheet", false);
    EXPECT_EQ(game.scores().value(idOf(1)), 50) << "Return on the picker is Apply, for Bo";

    // End Game and its confirmation.
    ASSERT_NE(teacher.tabTo(QStringLiteral("endGameButton")), nullptr);
    teacher.press(Qt::Key_Return);
    waitForDialog("endGameConfirmation", true);
    ASSERT_NE(teacher.tabTo(QStringLiteral("endGameConfirmButton")), nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::gameOver);
}

TEST_F(LiveQuizViewTest, TeamQuizByKeysAlone)
{
    playOverSockets(GameType::teamQuiz, deckOf(2), 30);
    buzzFrom(1);
    ASSERT_TRUE(shown("buzzBanner"));
    // With Wrong focused, Space is still Correct and W still Wrong.
    QQuickItem* wrong = teacher.tabTo(QStringLiteral("wrongButton"));
    ASSERT_NE(wrong, nullptr);
    harness.screenshot(QStringLiteral("live-keys-team-wrong-focused"));
    teacher.press(Qt::Key_W);
    EXPECT_FALSE(shown("buzzBanner"));
    EXPECT_EQ(game.scores().value(idOf(1)), 0);
    buzzFrom(2);
    ASSERT_NE(teacher.tabTo(QStringLiteral("wrongButton")), nullptr);
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(idOf(2)), 100) << "Space is Correct, whatever has the focus";
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    teacher.press(Qt::Key_Right);
    EXPECT_EQ(game.currentQuestionIndex(), 2);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    buzzFrom(0);
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.scores().value(idOf(0)), 100);
}

// The "Edit Score" picker opened by Space starts on the student it shows, even with the pointer resting where its list
// opens (a resting pointer once took the highlight to "— select —"): Return there keeps that student.
TEST_F(LiveQuizViewTest, TheStudentPickerOpenedBySpaceStartsOnItsValue)
{
    // Entries take hover as on a desktop with a pointer, which the offscreen platform leaves off.
    const bool hoverEffects = QGuiApplication::styleHints()->useHoverEffects();
    QGuiApplication::styleHints()->setUseHoverEffects(true);
    const auto restore =
        qScopeGuard([hoverEffects] { QGuiApplication::styleHints()->setUseHoverEffects(hoverEffects); });
    playOverSockets(GameType::regularQuiz, deckOf(2), 30);
    ASSERT_NE(teacher.tabTo(QStringLiteral("editScoresButton")), nullptr);
    teacher.press(Qt::Key_Return);
    waitForDialog("scoreSheet", true);
    QQuickItem* picker = teacher.tabTo(QStringLiteral("studentPicker"));
    ASSERT_NE(picker, nullptr);
    const int value = picker->property("currentIndex").toInt();
    ASSERT_GT(value, 0) << "a student, not the empty entry";
    const QString shows = picker->property("displayText").toString();
    auto* list = picker->property("popup").value<QObject*>();
    ASSERT_NE(list, nullptr);
    // The pointer rests on the picker, where the list opens with its first entry.
    QTest::mouseMove(harness.window(),
                     picker->mapToScene(QPointF(picker->width() / 2, picker->height() / 2)).toPoint());
    harness.settle();
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return list->property("opened").toBool(); }));
    harness.waitForAnimations();
    // The window looks again at what lies under the resting pointer, as it does when items move under it: the first
    // entry, which the list opened onto the pointer.
    const QPointF resting = picker->mapToScene(QPointF(picker->width() / 2, picker->height() / 2));
    QMouseEvent hover(QEvent::MouseMove, resting, resting, harness.window()->mapToGlobal(resting), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    for (int frame = 0; frame < 2; ++frame) {
        QCoreApplication::sendEvent(harness.window(), &hover);
        harness.settle();
    }
    EXPECT_EQ(picker->property("highlightedIndex").toInt(), value);
    harness.screenshot(QStringLiteral("score-sheet-picker-opened-by-space"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !list->property("visible").toBool(); }));
    EXPECT_EQ(picker->property("currentIndex").toInt(), value);
    EXPECT_EQ(picker->property("displayText").toString(), shows);
    EXPECT_TRUE(dialogShown("scoreSheet")) << "Return in the list chose, and applied nothing";

    // Opened again, the pointer rests, then moves onto the last entry: the highlight follows the pointer.
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return list->property("opened").toBool(); }));
    harness.waitForAnimations();
    QCoreApplication::sendEvent(harness.window(), &hover);
    QList<QQuickItem*> entries;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QStringLiteral("studentOption") && item->isVisible()) {
            entries.append(item);
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child);
        }
    };
    collect(harness.window()->contentItem());
    ASSERT_FALSE(entries.isEmpty());
    QQuickItem* last = *std::max_element(entries.begin(), entries.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
    for (const qreal y : {0.3, 0.5, 0.7}) {
        QTest::mouseMove(harness.window(), last->mapToScene(QPointF(last->width() / 2, last->height() * y)).toPoint());
        harness.settle();
    }
    EXPECT_EQ(picker->property("highlightedIndex").toInt(), last->property("index").toInt());
    teacher.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !list->property("visible").toBool(); }));
    EXPECT_EQ(picker->property("currentIndex").toInt(), value) << "Escape chose nothing";

    // Opened by a click, a click on an entry chooses that entry, also where the picker never held the keys.
    teacher.press(Qt::Key_Escape);
    waitForDialog("scoreSheet", false);
    ASSERT_NE(teacher.tabTo(QStringLiteral("editScoresButton")), nullptr);
    teacher.press(Qt::Key_Return);
    waitForDialog("scoreSheet", true);
    harness.waitForAnimations();
    const QPointF centre = picker->mapToScene(QPointF(picker->width() / 2, picker->height() / 2));
    QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return list->property("opened").toBool(); }));
    harness.waitForAnimations();
    entries.clear();
    collect(harness.window()->contentItem());
    const auto other = std::find_if(entries.begin(), entries.end(), [value](QQuickItem* entry) {
        return entry->property("index").toInt() > 0 && entry->property("index").toInt() != value;
    });
    ASSERT_NE(other, entries.end());
    const int chosen = (*other)->property("index").toInt();
    QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier,
                      (*other)->mapToScene(QPointF((*other)->width() / 2, (*other)->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return !list->property("visible").toBool(); }));
    EXPECT_EQ(picker->property("currentIndex").toInt(), chosen) << "the click chose the entry clicked";
}

TEST_F(LiveQuizViewTest, FlashcardRaceByKeysAlone)
{
    playOverSockets(GameType::flashcardRace, deckOf(2), 20);
    answerFrom(2, QStringLiteral("B"));
    teacher.press(Qt::Key_P);
    EXPECT_TRUE(game.timerPaused());
    teacher.press(Qt::Key_P);
    QQuickItem* mute = teacher.tabTo(QStringLiteral("muteButton"));
    ASSERT_NE(mute, nullptr);
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(network->isMuted());
    teacher.press(Qt::Key_Space);
    ASSERT_EQ(game.state(), GameState::revealing) << "Space reveals, though Mute has the focus";
    EXPECT_TRUE(network->isMuted()) << "and presses nothing";
    EXPECT_GT(game.scores().value(idOf(2)), 0);
    teacher.press(Qt::Key_Right);
    EXPECT_EQ(game.currentQuestionIndex(), 1) << "a race has no Next";
    scheduler.advance(std::chrono::seconds(game.timingRules().reviewPauseDuration));
    harness.settle();
    EXPECT_EQ(game.currentQuestionIndex(), 2) << "it moves on by itself";
    answerFrom(0, QStringLiteral("B"));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::revealing);
}

TEST_F(LiveQuizViewTest, PollByKeysAlone)
{
    Deck deck = deckOf(2, QStringLiteral("Field trip"));
    deck.questions[0].text = QStringLiteral("Where should the spring field trip go?");
    deck.questions[0].choices = {"Science museum", "Aquarium", "Botanical garden", "Planetarium"};
    playOverSockets(GameType::survey, deck);
    answerFrom(0, QStringLiteral("B"));
    answerFrom(1, QStringLiteral("B"));
    answerFrom(2, QStringLiteral("D"));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(game.state(), GameState::revealing) << "Space shows the results";
    teacher.press(Qt::Key_Right);
    EXPECT_EQ(game.currentQuestionIndex(), 2);
    answerFrom(2, QStringLiteral("A"));
    teacher.press(Qt::Key_Space);
    teacher.press(Qt::Key_Right);
    ASSERT_EQ(game.state(), GameState::gameOver) << "past the last question";

    // "Poll Complete" rests the keys, with their ring, where a stray key loses nothing: "New Game" would stop the
    // server and reset the game, and the poll's counts are kept nowhere else.
    ASSERT_NE(item("resultsScreen"), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        harness.settle();
        return teacher.focused() && teacher.focused() != harness.window()->contentItem();
    }));
    EXPECT_NE(teacher.focusedName(), "newGameButton");
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused())) << teacher.focusedName().toStdString();
    harness.screenshot(QStringLiteral("poll-complete-keys"));
    const QString counts = text("voteCount");
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down, Qt::Key_Space}) {
        teacher.press(key);
        EXPECT_EQ(game.state(), GameState::gameOver) << "after key " << key;
        EXPECT_TRUE(network->serverRunning());
        EXPECT_NE(item("resultsScreen"), nullptr);
        EXPECT_EQ(text("voteCount"), counts) << "the counts still shown";
    }
}

} // namespace
