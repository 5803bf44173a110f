#include "ControlViewFixture.h"

#include "control/lobby/LobbyModel.h"
#include "student/AccessControlService.h"
#include "support/Settings.h"

#include <QQuickItem>

namespace tallyhoop::test {
namespace {

// The lobby screen in the Control Panel as the teacher sees it: real clicks on the real buttons, every text plain,
// and the screenshots.
class LobbyViewTest : public ControlViewFixture
{
protected:
    LobbyViewTest()
    {
        Settings::setShared(std::make_shared<Settings>(home.path() + QStringLiteral("/shared.json"), QStringList(),
                                                       home.path() + QStringLiteral("/managed-shared.json")));
    }
    ~LobbyViewTest() override { Settings::setShared(nullptr); }

    void showLobby(TeamMode mode = TeamMode::individual, const QStringList& teams = {})
    {
        ASSERT_NE(loadRoot(), nullptr);
        openLobby(GameType::teamQuiz, deckOf(2), mode, teams);
        harness.settle();
        ASSERT_EQ(screenItem()->objectName(), QStringLiteral("lobbyScreen"));
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
        harness.settle();
    }

    LobbyModel* lobby() const { return qobject_cast<LobbyModel*>(harness.findObject(QStringLiteral("lobbyModel"))); }

    // Every item under the root with this objectName, list delegates included, in tree order.
    QList<QQuickItem*> all(const QString& name) const
    {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name) {
                found.append(item);
            }
            for (QQuickItem* child : item->childItems()) {
                walk(child);
            }
        };
        walk(harness.root());
        return found;
    }
    QString text(const QString& name) const { return harness.find(name)->property("text").toString(); }
    void click(const QString& name) { harness.click(harness.find(name)); }

    QString waiting(const QString& name, const std::optional<QString>& team = std::nullopt)
    {
        const auto outcome = network->decideJoin(name, network->currentPIN(), team, false, QStringLiteral("127.0.0.9"));
        EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
        harness.settle();
        return outcome.studentId;
    }
};

TEST_F(LobbyViewTest, EmptyLobbyShowsThePinAndBothEmptyStates)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    EXPECT_EQ(text(QStringLiteral("lobbyPin")), game.currentPIN());
    EXPECT_TRUE(harness.find(QStringLiteral("waitingPaneEmpty"))->isVisible());
    EXPECT_TRUE(harness.find(QStringLiteral("admittedPaneEmpty"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("startButton"))->isEnabled());
    EXPECT_FALSE(harness.find(QStringLiteral("admitAllButton"))->isEnabled());
    EXPECT_TRUE(harness.find(QStringLiteral("capacityButton"))->isVisible());
    expectPlainTexts();
    harness.screenshot(QStringLiteral("lobby-empty"));
}

TEST_F(LobbyViewTest, WaitingRowsShowEveryBadgeAndTheButtonsAdmitAndReject)
{
    ASSERT_NO_FATAL_FAILURE(showLobby(TeamMode::selfSelect, {QStringLiteral("Falcons"), QStringLiteral("Otters")}));
    AccessControlService access;
    access.setRoster({QStringLiteral("Ann Lee"), QStringLiteral("Bo <b>Chen</b>")});
    access.setRosterLoaded(true);
    const QString ann = waiting(QStringLiteral("Ann Lee"), QStringLiteral("Otters"));
    const QString bo = waiting(QStringLiteral("Bo <b>Chan</b>"));
    const QString zed = waiting(QStringLiteral("Zed %1"));
    for (const QString& id : {ann, bo, zed}) {
        network->updateRosterStatus(id, access);
    }
    waiting(QStringLiteral("émile"));
    harness.settle();
    // The list lays its rows out on a later frame.
    ASSERT_TRUE(waitUntil([this] { return all(QStringLiteral("waitingRow")).size() == 4; }));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("lobby-waiting-badges"));

    // The first row's buttons: reject at once, then admit the next.
    harness.click(all(QStringLiteral("rejectButton")).constFirst());
    EXPECT_EQ(network->pendingStudents().size(), 3);
    // The removed row's delegate goes at the next turn.
    EXPECT_TRUE(waitUntil([this] { return all(QStringLiteral("waitingRow")).size() == 3; }));
    harness.click(all(QStringLiteral("admitButton")).constFirst());
    harness.settle();
    ASSERT_EQ(network->approvedStudentRecords().size(), 1);
    EXPECT_EQ(network->approvedStudentRecords().constFirst().id, bo);
    click(QStringLiteral("admitAllButton"));
    harness.settle();
    EXPECT_EQ(network->approvedStudentRecords().size(), 3);
    EXPECT_TRUE(waitUntil([this] { return harness.find(QStringLiteral("waitingPaneEmpty"))->isVisible(); }));
}

TEST_F(LobbyViewTest, AdmittedRowsShowThePickerInPresetTeamsAndTheTeamInSelfSelect)
{
    ASSERT_NO_FATAL_FAILURE(showLobby(TeamMode::presetTeams, {QStringLiteral("Falcons"), QStringLiteral("Otters")}));
    admit(QStringLiteral("Ann"));
    admit(QStringLiteral("Bo"), QStringLiteral("Otters"));
    admit(QStringLiteral("Cy"), QStringLiteral("Ravens"));
    ASSERT_TRUE(settleUntil([this] { return network->approvedStudentRecords().constFirst().teamName.has_value(); }));
    harness.settle();
    const QList<QQuickItem*> pickers = all(QStringLiteral("teamPicker"));
    ASSERT_EQ(pickers.size(), 3);
    EXPECT_EQ(pickers[0]->property("currentIndex").toInt(), 0);
    EXPECT_EQ(pickers[1]->property("currentIndex").toInt(), 1);
    EXPECT_EQ(pickers[2]->property("currentIndex").toInt(), -1) << "a team that matches none shows no selection";
    expectPlainTexts();
    harness.screenshot(QStringLiteral("lobby-admitted-preset-teams"));
}

TEST_F(LobbyViewTest, SelfSelectShowsTheTeamUnderTheNameWithoutAPicker)
{
    ASSERT_NO_FATAL_FAILURE(showLobby(TeamMode::selfSelect, {QStringLiteral("Falcons"), QStringLiteral("Otters")}));
    admit(QStringLiteral("Ann"), QStringLiteral("Falcons"));
    admit(QStringLiteral("Bo"), QStringLiteral("Otters"));
    harness.settle();
    for (QQuickItem* picker : all(QStringLiteral("teamPicker"))) {
        EXPECT_FALSE(picker->isVisible());
    }
    EXPECT_EQ(all(QStringLiteral("teamLabel")).constFirst()->property("text").toString(), QStringLiteral("Falcons"));
    harness.screenshot(QStringLiteral("lobby-admitted-self-select"));
}

TEST_F(LobbyViewTest, TheLockButtonAndTheAlertsWorkByClicks)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    const QString ann = admit(QStringLiteral("Ann %1"));
    waiting(QStringLiteral("Bo"));

    click(QStringLiteral("lockButton"));
    harness.settle();
    EXPECT_TRUE(game.rosterLocked());
    EXPECT_TRUE(network->rosterLocked());
    EXPECT_TRUE(text(QStringLiteral("lockButton")).endsWith(QStringLiteral("Roster Locked")));
    harness.screenshot(QStringLiteral("lobby-locked"));

    harness.click(all(QStringLiteral("removeButton")).constFirst());
    waitForDialog(QStringLiteral("kickAlert"), true);
    EXPECT_EQ(text(QStringLiteral("kickAlertText")), QStringLiteral("Remove Ann %1 from the game?"));
    harness.screenshot(QStringLiteral("lobby-kick-alert"));
    click(QStringLiteral("kickCancelButton"));
    waitForDialog(QStringLiteral("kickAlert"), false);
    EXPECT_EQ(network->approvedStudentRecords().size(), 1);

    click(QStringLiteral("setupButton"));
    waitForDialog(QStringLiteral("returnAlert"), true);
    EXPECT_EQ(text(QStringLiteral("returnAlertText")),
              QStringLiteral("2 students will be disconnected. You can change your settings and start a new game."));
    harness.screenshot(QStringLiteral("lobby-return-alert"));
    click(QStringLiteral("stayButton"));
    waitForDialog(QStringLiteral("returnAlert"), false);
    EXPECT_EQ(game.state(), GameState::lobby);

    network->setServerError(QStringLiteral("Server failed to start: Address already in use"));
    waitForDialog(QStringLiteral("serverAlert"), true);
    harness.screenshot(QStringLiteral("lobby-server-alert"));
    click(QStringLiteral("dismissButton"));
    waitForDialog(QStringLiteral("serverAlert"), false);
    EXPECT_FALSE(network->serverError());
    EXPECT_TRUE(network->serverRunning());
    expectPlainTexts();

    harness.click(all(QStringLiteral("removeButton")).constFirst());
    waitForDialog(QStringLiteral("kickAlert"), true);
    click(QStringLiteral("kickConfirmButton"));
    waitForDialog(QStringLiteral("kickAlert"), false);
    EXPECT_TRUE(network->approvedStudentRecords().isEmpty());
    Q_UNUSED(ann);
}

TEST_F(LobbyViewTest, TheCapacitySheetShowsItsIdleLayoutAndAStoredResultWithAdvice)
{
    CapacityResult stored;
    stored.testedAt = 100;
    stored.recommended = 100;
    stored.grade = CapacityGrade::fair;
    stored.avgLatencyMs = 92;
    stored.p95LatencyMs = 140;
    stored.testedDate = scheduler.wallNow();
    stored.requested = 300;
    ASSERT_TRUE(stored.store(Settings::shared()));

    ASSERT_NO_FATAL_FAILURE(showLobby());
    EXPECT_EQ(text(QStringLiteral("capacityButtonLabel")), QStringLiteral("~100 students"));
    click(QStringLiteral("capacityButton"));
    waitForDialog(QStringLiteral("capacitySheet"), true);
    EXPECT_EQ(text(QStringLiteral("runButton")), QStringLiteral("Re-run Test"));
    EXPECT_TRUE(harness.find(QStringLiteral("resultBox"))->isVisible());
    EXPECT_TRUE(text(QStringLiteral("adviceText")).startsWith(QStringLiteral("You asked about 300.")));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("capacity-stored-result"));

    harness.find(QStringLiteral("countField"))->setProperty("text", QStringLiteral("abc"));
    lobby()->capacity()->setExpectedText(QStringLiteral("abc"));
    harness.settle();
    EXPECT_FALSE(harness.find(QStringLiteral("runButton"))->isEnabled());
    click(QStringLiteral("capacityCloseButton"));
    waitForDialog(QStringLiteral("capacitySheet"), false);
}

} // namespace
} // namespace tallyhoop::test
