#include "KeyboardSteps.h"
#include "KeyedViewFixture.h"
#include "StudentSocket.h"

#include "support/Settings.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <ostream>

namespace tallyhoop::test {
namespace {

// The lobby worked with the keyboard alone: Tab to a control, Space or Return to press it, Escape and Return in its
// alerts. Students join the real server and hold their pages' sockets.
class LobbyKeysViewTest : public KeyedViewFixture
{
protected:
    LobbyKeysViewTest()
    {
        Settings::setShared(std::make_shared<Settings>(home.path() + QStringLiteral("/shared.json"), QStringList(),
                                                       home.path() + QStringLiteral("/managed-shared.json")));
    }
    ~LobbyKeysViewTest() override { Settings::setShared(nullptr); }

    void showLobby(GameType type = GameType::regularQuiz)
    {
        ASSERT_NE(loadRoot(), nullptr);
        openLobby(type, deckOf(2));
        harness.settle();
        ASSERT_EQ(screenItem()->objectName(), QStringLiteral("lobbyScreen"));
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
        harness.window()->requestActivate();
        harness.settle();
    }
    NetworkManager::JoinOutcome waitingStudent(const QString& name)
    {
        const auto outcome =
            network->decideJoin(name, network->currentPIN(), std::nullopt, false, QStringLiteral("127.0.0.9"));
        EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
        harness.settle();
        return outcome;
    }
    void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) const
    {
        visit(item);
        for (QQuickItem* child : item->childItems()) {
            walk(child, visit);
        }
    }
    // The control `button` in the row named `row` whose `label` reads `name`.
    QQuickItem* rowControl(const QString& row, const QString& label, const QString& name, const QString& button) const
    {
        QQuickItem* found = nullptr;
        walk(harness.root(), [&](QQuickItem* item) {
            if (item->objectName() != row || !item->isVisible()) {
                return;
            }
            bool named = false;
            QQuickItem* control = nullptr;
            walk(item, [&](QQuickItem* inner) {
                named = named || (inner->objectName() == label && inner->property("text").toString() == name);
                if (inner->objectName() == button) {
                    control = inner;
                }
            });
            if (named) {
                found = control;
            }
        });
        return found;
    }
    QQuickItem* waitingControl(const QString& name, const char* button) const
    {
        return rowControl(QStringLiteral("waitingRow"), QStringLiteral("waitingName"), name, QLatin1String(button));
    }
    QQuickItem* admittedControl(const QString& name, const char* button) const
    {
        return rowControl(QStringLiteral("admittedRow"), QStringLiteral("admittedName"), name, QLatin1String(button));
    }
    // Whether the keys are on `item`, its ring showing.
    bool keysOn(const QQuickItem* item) const
    {
        return item && harness.window()->activeFocusItem() == item && KeyboardSteps::showsFocusRing(item);
    }
    bool screenShown(const char* name)
    {
        return settleUntil([&] {
            harness.settle();
            return screenItem() && screenItem()->objectName() == QLatin1String(name);
        });
    }
    // Presses Tab until `target` has the focus; false when it never comes round.
    bool tabTo(const QQuickItem* target)
    {
        if (!target) {
            return false;
        }
        for (int presses = 0; presses < 40; ++presses) {
            press(Qt::Key_Tab);
            if (harness.window()->activeFocusItem() == target) {
                return target->property("visualFocus").toBool();
            }
        }
        return false;
    }
    bool tabTo(const char* name) { return tabTo(harness.find(QLatin1String(name))); }
    QStringList names(const QList<Student>& students) const
    {
        QStringList list;
        for (const Student& student : students) {
            list.append(student.name);
        }
        return list;
    }
};

TEST_F(LobbyKeysViewTest, AdmitRejectRemoveLockAndStartWithTheKeyboardAlone)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    const auto ann = waitingStudent(QStringLiteral("Ann"));
    waitingStudent(QStringLiteral("Bo"));
    const auto cy = waitingStudent(QStringLiteral("Cy"));
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Cy"), "admitButton") != nullptr; }));

    ASSERT_TRUE(tabTo(waitingControl(QStringLiteral("Bo"), "rejectButton")));
    harness.screenshot(QStringLiteral("lobby-keys-reject-focused"));
    press(Qt::Key_Space);
    EXPECT_EQ(names(network->pendingStudents()), QStringList({"Ann", "Cy"})) << "Space rejected Bo";

    ASSERT_TRUE(tabTo(waitingControl(QStringLiteral("Ann"), "admitButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Cy"), "admitButton") != nullptr; }));
    ASSERT_TRUE(tabTo(waitingControl(QStringLiteral("Cy"), "admitButton")));
    press(Qt::Key_Space);
    EXPECT_EQ(names(network->approvedStudentRecords()), QStringList({"Ann", "Cy"})) << "Return and Space admitted";
    EXPECT_TRUE(network->pendingStudents().isEmpty());

    auto annPage =
        StudentSocket::openJoined(network->serverPort().value_or(0), scheduler, ann.studentId, ann.sessionToken);
    auto cyPage =
        StudentSocket::openJoined(network->serverPort().value_or(0), scheduler, cy.studentId, cy.sessionToken);
    ASSERT_NE(annPage, nullptr);
    ASSERT_NE(cyPage, nullptr);

    // Remove Cy: the confirmation takes Escape; it opens with the keys on "Cancel", so a stray Return kicks nobody,
    // and "Kick" is a Tab away.
    QQuickItem* removeCy = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        removeCy = rowControl(QStringLiteral("admittedRow"), QStringLiteral("admittedName"), QStringLiteral("Cy"),
                              QStringLiteral("removeButton"));
        return removeCy != nullptr;
    }));
    ASSERT_TRUE(tabTo(removeCy));
    press(Qt::Key_Space);
    waitForDialog(QStringLiteral("kickAlert"), true);
    press(Qt::Key_Escape);
    waitForDialog(QStringLiteral("kickAlert"), false);
    EXPECT_EQ(network->approvedStudentRecords().size(), 2) << "Escape cancels";
    ASSERT_TRUE(tabTo(removeCy));
    press(Qt::Key_Return);
    waitForDialog(QStringLiteral("kickAlert"), true);
    harness.screenshot(QStringLiteral("lobby-keys-kick-alert"));
    press(Qt::Key_Return);
    EXPECT_EQ(network->approvedStudentRecords().size(), 2) << "Return on the alert as it opens kicks nobody";
    press(Qt::Key_Escape);
    waitForDialog(QStringLiteral("kickAlert"), false);
    ASSERT_TRUE(tabTo(removeCy));
    press(Qt::Key_Return);
    waitForDialog(QStringLiteral("kickAlert"), true);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    waitForDialog(QStringLiteral("kickAlert"), false);
    EXPECT_EQ(names(network->approvedStudentRecords()), QStringList({"Ann"})) << "Tab, Return kicked Cy";
    EXPECT_TRUE(typesWithoutTicks(cyPage->settle()).contains(QStringLiteral("kicked")));

    // "‹ Setup" asks first; Tab and Space choose "Stay in Lobby".
    ASSERT_TRUE(tabTo("setupButton"));
    press(Qt::Key_Space);
    waitForDialog(QStringLiteral("returnAlert"), true);
    ASSERT_TRUE(tabTo("stayButton"));
    harness.screenshot(QStringLiteral("lobby-keys-return-alert"));
    press(Qt::Key_Space);
    waitForDialog(QStringLiteral("returnAlert"), false);
    EXPECT_EQ(game.state(), GameState::lobby);

    // The server alert: Return is its Retry.
    network->setServerError(QStringLiteral("Server failed to start: Address already in use"));
    waitForDialog(QStringLiteral("serverAlert"), true);
    press(Qt::Key_Return);
    waitForDialog(QStringLiteral("serverAlert"), false);
    EXPECT_FALSE(network->serverError());

    // The capacity sheet opens from its button and closes with Escape; its buttons take the focus.
    ASSERT_TRUE(tabTo("capacityButton"));
    press(Qt::Key_Return);
    waitForDialog(QStringLiteral("capacitySheet"), true);
    ASSERT_TRUE(tabTo("runButton"));
    harness.screenshot(QStringLiteral("lobby-keys-capacity-sheet"));
    press(Qt::Key_Escape);
    waitForDialog(QStringLiteral("capacitySheet"), false);

    ASSERT_TRUE(tabTo("lockButton"));
    press(Qt::Key_Space);
    EXPECT_TRUE(network->rosterLocked()) << "Space locked the roster";
    harness.screenshot(QStringLiteral("lobby-keys-locked"));

    ASSERT_TRUE(tabTo("startButton"));
    press(Qt::Key_Return);
    ASSERT_TRUE(settleUntil([this] {
        harness.settle();
        return screenItem() && screenItem()->objectName() == QStringLiteral("liveQuizScreen");
    }));
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_TRUE(typesWithoutTicks(annPage->settle()).contains(QStringLiteral("question")));
}

// A row admitted or rejected by keys goes away with the focus on it: the focus goes to the Admit of the row that takes
// its place, else of the row above, never to a Reject or Remove the teacher did not pick; once nobody waits it goes to
// "Start Game →", so the next Return starts the game instead of asking to kick the first admitted student.
TEST_F(LobbyKeysViewTest, AfterAdmitAndRejectByKeysTheFocusGoesToTheNextAdmitThenToStart)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    for (const char* name : {"Ann", "Bo", "Cy", "Dee"}) {
        waitingStudent(QLatin1String(name));
    }
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Dee"), "admitButton") != nullptr; }));
    const auto focusedOn = [this](QQuickItem* item) {
        QQuickItem* focused = harness.window()->activeFocusItem();
        return item && focused == item && focused->property("visualFocus").toBool();
    };
    const auto admitOf = [this](const char* name) { return waitingControl(QLatin1String(name), "admitButton"); };

    ASSERT_TRUE(tabTo(waitingControl(QStringLiteral("Bo"), "rejectButton")));
    press(Qt::Key_Space);
    ASSERT_EQ(names(network->pendingStudents()), QStringList({"Ann", "Cy", "Dee"}));
    EXPECT_TRUE(waitUntil([&] { return focusedOn(admitOf("Cy")); })) << "the next row's Admit, not its Reject";

    press(Qt::Key_Space);
    ASSERT_EQ(names(network->pendingStudents()), QStringList({"Ann", "Dee"}));
    EXPECT_TRUE(waitUntil([&] { return focusedOn(admitOf("Dee")); })) << "the row that took Cy's place";

    // Space, as the lobby put the keys there: Return would be the lobby's default action, "Start Game →".
    press(Qt::Key_Space);
    ASSERT_EQ(names(network->pendingStudents()), QStringList({"Ann"}));
    EXPECT_TRUE(waitUntil([&] { return focusedOn(admitOf("Ann")); })) << "no row below: the one above";

    press(Qt::Key_Space);
    ASSERT_TRUE(network->pendingStudents().isEmpty());
    ASSERT_EQ(names(network->approvedStudentRecords()), QStringList({"Cy", "Dee", "Ann"}));
    QQuickItem* start = harness.find(QStringLiteral("startButton"));
    EXPECT_TRUE(waitUntil([&] { return focusedOn(start); })) << "nobody waits: Start, with its ring";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(start));
    harness.screenshot(QStringLiteral("lobby-keys-focus-after-admit"));

    press(Qt::Key_Return);
    EXPECT_FALSE(dialogShown(QStringLiteral("kickAlert"))) << "Return asked to kick an admitted student";
    ASSERT_TRUE(settleUntil([this] {
        harness.settle();
        return screenItem() && screenItem()->objectName() == QStringLiteral("liveQuizScreen");
    }));
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_EQ(network->approvedStudentRecords().size(), 3) << "nobody was kicked";
}

// Return on the Admit the teacher tabbed to admits that student, and the keys the lobby hands on to the next row's
// Admit stay the teacher's: the next Return admits that student too, never "Start Game →", the lobby's default action.
TEST_F(LobbyKeysViewTest, ReturnGoesOnAdmittingDownTheWaitingList)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    for (const char* name : {"Ann", "Bo", "Cy"}) {
        waitingStudent(QLatin1String(name));
    }
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Cy"), "admitButton") != nullptr; }));
    const auto admitOf = [this](const char* name) { return waitingControl(QLatin1String(name), "admitButton"); };

    ASSERT_TRUE(tabTo(admitOf("Ann")));
    press(Qt::Key_Return);
    ASSERT_EQ(names(network->approvedStudentRecords()), QStringList({"Ann"}));
    ASSERT_TRUE(waitUntil([&] { return keysOn(admitOf("Bo")); }));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(admitOf("Bo")));

    press(Qt::Key_Return);
    EXPECT_EQ(names(network->approvedStudentRecords()), QStringList({"Ann", "Bo"}));
    EXPECT_EQ(names(network->pendingStudents()), QStringList({"Cy"}));
    EXPECT_EQ(game.state(), GameState::lobby) << "the second Return started the game";
    EXPECT_TRUE(waitUntil([&] { return keysOn(admitOf("Cy")); }));
}

// Return held down on "Admit All", which the teacher tabbed to, admits everybody once; the X server's repeats that
// follow, unmarked, are no presses of "Start Game →", where the keys go next, nor of the lobby's default action.
TEST_F(LobbyKeysViewTest, AReturnHeldOnAdmitAllStartsNoGame)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    for (const char* name : {"Ann", "Bo", "Cy"}) {
        waitingStudent(QLatin1String(name));
    }
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Cy"), "admitButton") != nullptr; }));
    ASSERT_TRUE(tabTo("admitAllButton"));
    KeyboardSteps(harness).holdReturn();
    EXPECT_EQ(network->approvedStudentRecords().size(), 3);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_EQ(game.state(), GameState::lobby) << "the held Return started the game";
}

// The last waiting student rejected by keys with nobody admitted: Start is off, so the keys go to the capacity test,
// with its ring, not to "‹ Setup", and a stray Return does nothing: the lobby's default action is off, and the screen,
// not the teacher, put the keys there.
TEST_F(LobbyKeysViewTest, RejectingTheLastWaitingStudentWithNobodyAdmittedLeavesTheKeysWhereReturnDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    waitingStudent(QStringLiteral("Ann"));
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Ann"), "rejectButton") != nullptr; }));
    ASSERT_TRUE(tabTo(waitingControl(QStringLiteral("Ann"), "rejectButton")));
    press(Qt::Key_Space);
    ASSERT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_TRUE(waitUntil([this] { return keysOn(harness.find(QStringLiteral("capacityButton"))); }));
    harness.screenshot(QStringLiteral("lobby-keys-resting-on-capacity"));
    press(Qt::Key_Return);
    EXPECT_FALSE(dialogShown(QStringLiteral("returnAlert")));
    EXPECT_FALSE(dialogShown(QStringLiteral("capacitySheet")));
    EXPECT_FALSE(dialogShown(QStringLiteral("kickAlert")));
    EXPECT_EQ(game.state(), GameState::lobby);
    EXPECT_FALSE(network->rosterLocked());
}

// Kicking by keys takes away the row that held them: once the alert has closed the keys go where the lobby rests them
// ("Start Game →" while anybody is in the game, else a waiting student's Admit, else the capacity test), never to
// another student's Remove and never nowhere.
TEST_F(LobbyKeysViewTest, AfterAKickByKeysTheKeysGoWhereTheLobbyRestsThem)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    for (const char* name : {"Ann", "Bo", "Cy"}) {
        admit(QLatin1String(name));
    }
    ASSERT_TRUE(waitUntil([this] { return admittedControl(QStringLiteral("Cy"), "removeButton") != nullptr; }));
    KeyboardSteps teacher(harness);
    // Remove by Return, then "Kick" a Tab away from "Cancel", by Return.
    const auto kick = [&](const char* name) {
        ASSERT_TRUE(tabTo(admittedControl(QLatin1String(name), "removeButton")));
        teacher.press(Qt::Key_Return);
        waitForDialog(QStringLiteral("kickAlert"), true);
        teacher.press(Qt::Key_Tab);
        ASSERT_EQ(teacher.focusedName(), QStringLiteral("kickConfirmButton"));
        teacher.press(Qt::Key_Return);
        waitForDialog(QStringLiteral("kickAlert"), false);
    };

    ASSERT_NO_FATAL_FAILURE(kick("Bo"));
    ASSERT_EQ(names(network->approvedStudentRecords()), QStringList({"Ann", "Cy"}));
    EXPECT_TRUE(waitUntil([&] { return keysOn(harness.find(QStringLiteral("startButton"))); }))
        << "not Cy's Remove; the keys are on " << teacher.focusedName().toStdString();
    harness.screenshot(QStringLiteral("lobby-keys-after-kick"));

    // Escape keeps the student, and the keys stay on the Remove the teacher had moved them to.
    ASSERT_TRUE(tabTo(admittedControl(QStringLiteral("Ann"), "removeButton")));
    teacher.press(Qt::Key_Return);
    waitForDialog(QStringLiteral("kickAlert"), true);
    teacher.press(Qt::Key_Escape);
    waitForDialog(QStringLiteral("kickAlert"), false);
    EXPECT_TRUE(keysOn(admittedControl(QStringLiteral("Ann"), "removeButton")));

    ASSERT_NO_FATAL_FAILURE(kick("Cy"));
    waitingStudent(QStringLiteral("Dee"));
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Dee"), "admitButton") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(kick("Ann"));
    ASSERT_TRUE(network->approvedStudentRecords().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return keysOn(waitingControl(QStringLiteral("Dee"), "admitButton")); }))
        << "nobody left in the game and Start off: the waiting student's Admit; the keys are on "
        << teacher.focusedName().toStdString();

    // Dee admitted by Space: the keys go on to Start. Kicking Dee leaves nobody at all.
    teacher.press(Qt::Key_Space);
    ASSERT_EQ(names(network->approvedStudentRecords()), QStringList({"Dee"}));
    EXPECT_TRUE(waitUntil([&] { return keysOn(harness.find(QStringLiteral("startButton"))); }));
    ASSERT_NO_FATAL_FAILURE(kick("Dee"));
    ASSERT_TRUE(network->approvedStudentRecords().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return keysOn(harness.find(QStringLiteral("capacityButton"))); }))
        << "nobody at all: the capacity test, not \"‹ Setup\"; the keys are on " << teacher.focusedName().toStdString();
}

// "Start Game →" pressed by keys: the live screen of the game type takes the keys on the control the teacher uses
// next, its ring showing, and they stay on a working control as the reveal and the next question turn each off.
struct StartCase
{
    const char* name;
    GameType type;
    const char* screen;
    // Where the keys land, and where they go as Space reveals (none: Space acts on nothing here).
    const char* landsOn;
    const char* afterSpace;
};

void PrintTo(const StartCase& start, std::ostream* out)
{
    *out << start.name;
}

class StartByKeysTest : public LobbyKeysViewTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartByKeysTest, TheKeysLandOnTheLiveScreensNextControl)
{
    const StartCase& start = GetParam();
    ASSERT_NO_FATAL_FAILURE(showLobby(start.type));
    admit(QStringLiteral("Ann"));
    admit(QStringLiteral("Bo"));
    KeyboardSteps teacher(harness);
    ASSERT_NE(teacher.tabTo(QStringLiteral("startButton")), nullptr);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(screenShown(start.screen));
    QQuickItem* landing = harness.find(QLatin1String(start.landsOn));
    ASSERT_NE(landing, nullptr);
    EXPECT_TRUE(waitUntil([&] { return teacher.focused() == landing; }))
        << "the keys are on " << teacher.focusedName().toStdString();
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(landing));
    harness.screenshot(QStringLiteral("lobby-keys-started-%1").arg(QLatin1String(start.name)));

    if (!start.afterSpace) {
        return;
    }
    teacher.press(Qt::Key_Space);
    ASSERT_EQ(game.state(), GameState::revealing) << "Space reveals, the keys on the button or not";
    EXPECT_TRUE(waitUntil([&] { return keysOn(harness.find(QLatin1String(start.afterSpace))); }))
        << "the keys are on " << teacher.focusedName().toStdString();
    // Space, the reveal's key and off now, does nothing to the button the screen moved the keys to: the Return after it
    // is still not that button's, and the live screen has no default action.
    teacher.press(Qt::Key_Space);
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(game.state(), GameState::revealing) << "Space, then Return, went on to the next question";
    if (harness.find(QStringLiteral("nextButton"))->isVisible()) {
        teacher.press(Qt::Key_Right);
        ASSERT_EQ(game.state(), GameState::inQuestion);
        EXPECT_TRUE(waitUntil([&] { return keysOn(landing); }))
            << "back on " << start.landsOn << ", not " << teacher.focusedName().toStdString();
        // Past the last question with the keys on "Next →": the screen goes quietly, its keys with it.
        teacher.press(Qt::Key_Space);
        teacher.press(Qt::Key_Right);
        EXPECT_EQ(game.state(), GameState::gameOver);
        EXPECT_TRUE(screenShown("resultsScreen"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryGameTheLobbyStarts, StartByKeysTest,
    ::testing::Values(StartCase{"regularQuiz", GameType::regularQuiz, "liveQuizScreen", "revealButton", "nextButton"},
                      StartCase{"poll", GameType::survey, "liveQuizScreen", "revealButton", "nextButton"},
                      StartCase{"flashcardRace", GameType::flashcardRace, "liveQuizScreen", "revealButton",
                                "rejoinButton"},
                      // No reveal and "Next →" off until a buzz is judged: the first button of the header.
                      StartCase{"teamQuiz", GameType::teamQuiz, "liveQuizScreen", "rejoinButton", nullptr},
                      // The board passes its keys on to the tile under its cursor.
                      StartCase{"jeopardy", GameType::jeopardy, "jeopardyControlScreen", "clueTile_0_0", nullptr}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Return starts the game while the keys are on no control (a click takes none): they land on "Reveal" all the same.
TEST_F(LobbyKeysViewTest, StartByReturnAfterAClickLeavesTheKeysOnReveal)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    admit(QStringLiteral("Ann"));
    waitingStudent(QStringLiteral("Bo"));
    ASSERT_TRUE(waitUntil([this] { return waitingControl(QStringLiteral("Bo"), "admitButton") != nullptr; }));
    harness.click(waitingControl(QStringLiteral("Bo"), "admitButton"));
    ASSERT_EQ(network->approvedStudentRecords().size(), 2);
    KeyboardSteps teacher(harness);
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(screenShown("liveQuizScreen"));
    EXPECT_TRUE(waitUntil([&] { return keysOn(harness.find(QStringLiteral("revealButton"))); }))
        << "the keys are on " << teacher.focusedName().toStdString();
}

} // namespace
} // namespace tallyhoop::test
