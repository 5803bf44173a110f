/*
 * Drives the Control Panel's QML lobby screen through the harness with real clicks and key
 * presses, and checks what the teacher sees. That covers the PIN and empty states, waiting and
 * admitted rows with badges and team pickers, the lock button and the kick, return and server
 * alerts, and the capacity sheet in its stored, running, done and failed states. showLobby loads
 * the root, opens a team-quiz lobby and waits for the student server; waiting and waitingStudent
 * add students through the network manager. Items are found by objectName, with all() walking the
 * item tree so list delegates are included. Geometry is read after settling, and most tests end
 * with expectPlainTexts and a screenshot.
 */
#include "ControlViewFixture.h"
#include "StudentSocket.h"

#include "control/lobby/CapacitySheet.h"
#include "control/lobby/LobbyModel.h"
#include "student/AccessControlService.h"
#include "support/Settings.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>

namespace tallyhoop::test {
namespace {

// The lobby screen in the Control Panel as the teacher sees it: real clicks on the real buttons, every text plain,
// and the screenshots.
class LobbyViewTest : public ControlViewFixture
{
protected:
    LobbyViewTest()
    {
        // Each test gets shared settings in its own temporary home, where stored capacity results
        // are written; the destructor clears them so no later test reads this file.
        Settings::setShared(std::make_shared<Settings>(home.path() + QStringLiteral("/shared.json"), QStringList(),
                                                       home.path() + QStringLiteral("/managed-shared.json")));
    }
    ~LobbyViewTest() override { Settings::setShared(nullptr); }

    void showLobby(TeamMode mode = TeamMode::individual, const QStringList& teams = {})
    {
        // Helpers that assert return void, and callers wrap them in ASSERT_NO_FATAL_FAILURE so a
        // failure here stops the test.
        ASSERT_NE(loadRoot(), nullptr);
        openLobby(GameType::teamQuiz, deckOf(2), mode, teams);
        harness.settle();
        // The router must have switched to the lobby screen before the server is awaited.
        ASSERT_EQ(screenItem()->objectName(), QStringLiteral("lobbyScreen"));
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
        // A second settle after the server starts lets the view catch up before the test reads it.
        harness.settle();
    }

    // qobject_cast gives nullptr when the object with that name is missing or is not a LobbyModel.
    LobbyModel* lobby() const { return qobject_cast<LobbyModel*>(harness.findObject(QStringLiteral("lobbyModel"))); }

    // Every item under the root (or `from`) with this objectName, list delegates included, in tree order.
    QList<QQuickItem*> all(const QString& name, QQuickItem* from = nullptr) const
    {
        QList<QQuickItem*> found;
        // Held in a std::function so the lambda can call itself; the walk is depth-first, each
        // parent before its children.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name) {
                found.append(item);
            }
            for (QQuickItem* child : item->childItems()) {
                walk(child);
            }
        };
        // The team picker's popup options are searched from the window's content item instead of
        // the root.
        walk(from ? from : harness.root());
        return found;
    }
    QString text(const QString& name) const { return harness.find(name)->property("text").toString(); }
    void click(const QString& name) { harness.click(harness.find(name)); }

    QString waiting(const QString& name, const std::optional<QString>& team = std::nullopt)
    {
        return waitingStudent(name, team).studentId;
    }
    NetworkManager::JoinOutcome waitingStudent(const QString& name, const std::optional<QString>& team = std::nullopt)
    {
        // Joins with the current PIN from a fixed client address and settles so the new row can
        // appear; an outcome other than ok fails the test but is still returned.
        const auto outcome = network->decideJoin(name, network->currentPIN(), team, false, QStringLiteral("127.0.0.9"));
        EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
        harness.settle();
        return outcome;
    }
    void press(Qt::Key key)
    {
        // The window is activated first so the key press reaches it.
        harness.window()->requestActivate();
        QTest::keyClick(harness.window(), key);
        harness.settle();
    }
};

TEST_F(LobbyViewTest, EmptyLobbyShowsThePinAndBothEmptyStates)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    // An empty lobby shows the game's PIN, both empty states and the capacity button, with start
    // and admit-all disabled.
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
    // Ann Lee is on the roster as typed, Bo's markup name differs from the roster by one letter,
    // and Zed is not on it; émile is never checked against the roster.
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
    // Rejecting removes Ann from the model at once, leaving three waiting.
    EXPECT_EQ(network->pendingStudents().size(), 3);
    // The removed row's delegate goes at the next turn.
    EXPECT_TRUE(waitUntil([this] { return all(QStringLiteral("waitingRow")).size() == 3; }));
    // With Ann gone, the first admit button belongs to Bo, so he is the only approved student.
    harness.click(all(QStringLiteral("admitButton")).constFirst());
    harness.settle();
    ASSERT_EQ(network->approvedStudentRecords().size(), 1);
    EXPECT_EQ(network->approvedStudentRecords().constFirst().id, bo);
    // Admit-all takes the remaining two, Zed and émile, giving three approved.
    click(QStringLiteral("admitAllButton"));
    harness.settle();
    EXPECT_EQ(network->approvedStudentRecords().size(), 3);
    EXPECT_TRUE(waitUntil([this] { return harness.find(QStringLiteral("waitingPaneEmpty"))->isVisible(); }));
}

// At the window's smallest, with Self-Select teams of long names, every waiting row keeps its two 44 × 44 buttons
// whole inside the list: the name and the "wants …" text are cut with "…" instead of pushing the buttons out.
TEST_F(LobbyViewTest, WaitingRowsKeepBothButtonsWholeAtTheSmallestWindow)
{
    const QStringList teams = {QStringLiteral("The Magnificent Thunderbolts of Room 12B"),
                               QStringLiteral("Extraordinarily Curious Otters Club")};
    ASSERT_NO_FATAL_FAILURE(showLobby(TeamMode::selfSelect, teams));
    harness.window()->resize(960, 640);
    // Each row gives a name, a wished team and whether the name and the wants text should be cut;
    // Cy has no team, so no wants label is checked for him.
    const struct
    {
        QString name;
        std::optional<QString> team;
        bool nameCut;
        bool wantsCut;
    } rows[] = {
        {QStringLiteral("Maximilian Alexander Fitzgerald-Worthington"), teams[0], true, true},
        {QStringLiteral("Bo"), teams[1], false, true},
        {QStringLiteral("Cy"), std::nullopt, false, false},
    };
    for (const auto& row : rows) {
        waiting(row.name, row.team);
    }
    // Settling inside the wait lets the list build its delegates between polls.
    ASSERT_TRUE(waitUntil([this] {
        harness.settle();
        return all(QStringLiteral("waitingRow")).size() == 3;
    }));
    harness.settle();
    const QList<QQuickItem*> shownRows = all(QStringLiteral("waitingRow"));
    for (qsizetype i = 0; i < shownRows.size(); ++i) {
        QQuickItem* row = shownRows[i];
        // Delegates are matched to the table through their model index, not their place in the
        // tree.
        const int at = row->property("index").toInt();
        SCOPED_TRACE(rows[at].name.toStdString());
        // The row's grandparent is taken as the list whose width bounds the buttons.
        QQuickItem* list = row->parentItem()->parentItem();
        for (const char* button : {"rejectButton", "admitButton"}) {
            QQuickItem* found = QmlHarness::findWithin(row, QLatin1String(button));
            ASSERT_NE(found, nullptr) << button;
            // Each button must be at least 44 by 44 and lie fully between the list's left and
            // right edges.
            const QRectF placed = found->mapRectToItem(list, QRectF(0, 0, found->width(), found->height()));
            EXPECT_GE(found->width(), 44) << button;
            EXPECT_GE(found->height(), 44) << button;
            EXPECT_GE(placed.left(), 0) << button;
            EXPECT_LE(placed.right(), list->width()) << button << " ends past the list's edge";
        }
        QQuickItem* name = QmlHarness::findWithin(row, QStringLiteral("waitingName"));
        EXPECT_EQ(name->property("truncated").toBool(), rows[at].nameCut);
        // Names stay on one line; a long one is truncated, not wrapped.
        EXPECT_EQ(name->property("lineCount").toInt(), 1);
        QQuickItem* wants = QmlHarness::findWithin(row, QStringLiteral("wantsLabel"));
        if (rows[at].team) {
            EXPECT_EQ(wants->property("truncated").toBool(), rows[at].wantsCut);
            // The wants text's right edge may not pass the reject button's left edge.
            EXPECT_LE(wants->mapRectToItem(list, QRectF(0, 0, wants->width(), 1)).right(),
                      QmlHarness::findWithin(row, QStringLiteral("rejectButton"))->mapToItem(list, QPointF()).x())
                << "the text stops before the buttons";
        }
    }
    harness.screenshot(QStringLiteral("lobby-waiting-long-teams-smallest"));
}

// A long team name in the 110-wide team picker, and in its list, is cut with "…", never mid-letter at the edge.
TEST_F(LobbyViewTest, TheTeamPickerCutsALongTeamName)
{
    const QStringList teams = {QStringLiteral("The Magnificent Thunderbolts of Room 12B"), QStringLiteral("Otters")};
    ASSERT_NO_FATAL_FAILURE(showLobby(TeamMode::presetTeams, teams));
    // Ann is admitted with the long team, so the picker starts on index 0 showing the long name.
    admit(QStringLiteral("Ann"), teams[0]);
    // The wait ends once the first approved student has a team name.
    ASSERT_TRUE(settleUntil([this] { return network->approvedStudentRecords().constFirst().teamName.has_value(); }));
    harness.settle();
    QQuickItem* picker = all(QStringLiteral("teamPicker")).value(0);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->property("currentIndex").toInt(), 0);
    // The picker's contentItem is its shown text, whose truncated flag tells whether the name was
    // cut.
    QQuickItem* shownName = picker->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(shownName, nullptr);
    EXPECT_TRUE(shownName->property("truncated").toBool()) << "the picker's own text";
    // Clicking opens the list; the test waits until both options are found under the window's
    // content item.
    harness.click(picker);
    QList<QQuickItem*> options;
    ASSERT_TRUE(waitUntil([&] {
        harness.settle();
        options = all(QStringLiteral("teamOption"), harness.window()->contentItem());
        return options.size() == teams.size();
    }));
    // Animations finish before geometry is read, so the option's final width is measured.
    harness.waitForAnimations();
    const QQuickItem* longOption = options[0];
    const auto* optionText = longOption->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(optionText, nullptr);
    EXPECT_TRUE(optionText->property("truncated").toBool()) << "the list's entry";
    // The cut text must end inside the option's width.
    EXPECT_LE(optionText->x() + optionText->width(), longOption->width());
    harness.screenshot(QStringLiteral("lobby-team-picker-long-name"));
    // Escape closes the open list before the test ends.
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    harness.settle();
}

TEST_F(LobbyViewTest, AdmittedRowsShowThePickerInPresetTeamsAndTheTeamInSelfSelect)
{
    ASSERT_NO_FATAL_FAILURE(showLobby(TeamMode::presetTeams, {QStringLiteral("Falcons"), QStringLiteral("Otters")}));
    // Ann has no team and lands in the first, Bo asked for Otters, and Cy's Ravens is not a preset
    // team.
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
    // In self-select the pickers may exist but none is visible; the team shows as a label instead.
    for (QQuickItem* picker : all(QStringLiteral("teamPicker"))) {
        EXPECT_FALSE(picker->isVisible());
    }
    EXPECT_EQ(all(QStringLiteral("teamLabel")).constFirst()->property("text").toString(), QStringLiteral("Falcons"));
    harness.screenshot(QStringLiteral("lobby-admitted-self-select"));
}

TEST_F(LobbyViewTest, TheLockButtonAndTheAlertsWorkByClicks)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    // The percent sign checks that the alert prints the name as typed.
    const QString ann = admit(QStringLiteral("Ann %1"));
    waiting(QStringLiteral("Bo"));

    click(QStringLiteral("lockButton"));
    harness.settle();
    EXPECT_TRUE(game.rosterLocked());
    EXPECT_TRUE(network->rosterLocked());
    EXPECT_TRUE(text(QStringLiteral("lockButton")).endsWith(QStringLiteral("Roster Locked")));
    harness.screenshot(QStringLiteral("lobby-locked"));

    // Removing from the admitted row asks first; cancelling keeps Ann.
    harness.click(all(QStringLiteral("removeButton")).constFirst());
    waitForDialog(QStringLiteral("kickAlert"), true);
    EXPECT_EQ(text(QStringLiteral("kickAlertText")), QStringLiteral("Remove Ann %1 from the game?"));
    harness.screenshot(QStringLiteral("lobby-kick-alert"));
    click(QStringLiteral("kickCancelButton"));
    waitForDialog(QStringLiteral("kickAlert"), false);
    EXPECT_EQ(network->approvedStudentRecords().size(), 1);

    // Returning to setup asks first and counts both Ann, admitted, and Bo, waiting.
    click(QStringLiteral("setupButton"));
    waitForDialog(QStringLiteral("returnAlert"), true);
    EXPECT_EQ(text(QStringLiteral("returnAlertText")),
              QStringLiteral("2 students will be disconnected. You can change your settings and start a new game."));
    harness.screenshot(QStringLiteral("lobby-return-alert"));
    click(QStringLiteral("stayButton"));
    waitForDialog(QStringLiteral("returnAlert"), false);
    EXPECT_EQ(game.state(), GameState::lobby);

    // An error set by hand opens the server alert; dismissing clears the error and the server
    // keeps running.
    network->setServerError(QStringLiteral("Server failed to start: Address already in use"));
    waitForDialog(QStringLiteral("serverAlert"), true);
    harness.screenshot(QStringLiteral("lobby-server-alert"));
    click(QStringLiteral("dismissButton"));
    waitForDialog(QStringLiteral("serverAlert"), false);
    EXPECT_FALSE(network->serverError());
    EXPECT_TRUE(network->serverRunning());
    expectPlainTexts();

    // Confirming the kick empties the admitted list.
    harness.click(all(QStringLiteral("removeButton")).constFirst());
    waitForDialog(QStringLiteral("kickAlert"), true);
    click(QStringLiteral("kickConfirmButton"));
    waitForDialog(QStringLiteral("kickAlert"), false);
    EXPECT_TRUE(network->approvedStudentRecords().isEmpty());
    Q_UNUSED(ann);
}

TEST_F(LobbyViewTest, TheCapacitySheetShowsItsIdleLayoutAndAStoredResultWithAdvice)
{
    // Written to the shared settings before the lobby opens, so the sheet shows it at once:
    // recommended 100 becomes the button's "~100 students", and requested 300 opens the advice
    // text.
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

    // The field's text and the model's expected text are both set to non-digits, so the run button
    // is disabled whichever of the two the sheet reads.
    harness.find(QStringLiteral("countField"))->setProperty("text", QStringLiteral("abc"));
    lobby()->capacity()->setExpectedText(QStringLiteral("abc"));
    harness.settle();
    EXPECT_FALSE(harness.find(QStringLiteral("runButton"))->isEnabled());
    click(QStringLiteral("capacityCloseButton"));
    waitForDialog(QStringLiteral("capacitySheet"), false);
}

// A stored result with its advice makes the sheet taller than a small window: it stays inside the window, its
// sections scroll with a visible bar, and "How the test works" can be scrolled into view, at 960 × 640 and at the
// Control Panel's default 720 px height.
TEST_F(LobbyViewTest, TheCapacitySheetScrollsToHowTheTestWorksInASmallWindow)
{
    // A requested count of 1500 with a stored result makes the advice long enough to outgrow a
    // small window.
    CapacityResult stored;
    stored.testedAt = 150;
    stored.recommended = 120;
    stored.grade = CapacityGrade::good;
    stored.avgLatencyMs = 40;
    stored.p95LatencyMs = 95;
    stored.testedDate = scheduler.wallNow();
    stored.requested = 1500;
    ASSERT_TRUE(stored.store(Settings::shared()));

    struct Case
    {
        const char* name;
        QSize window;
    };
    const Case cases[] = {{"960x640", QSize(960, 640)}, {"1100x720", QSize(1100, 720)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each size loads a new Control Panel root at that window size with the fixture's
        // services, then opens a lobby in it.
        ASSERT_NE(harness.load(QStringLiteral("Tallyhoop.Control"), QStringLiteral("ControlPanelRoot"),
                               {{QStringLiteral("services"), QVariant::fromValue(services.get())}}, c.window),
                  nullptr);
        openLobby(GameType::teamQuiz, deckOf(2));
        harness.settle();
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
        harness.settle();
        click(QStringLiteral("capacityButton"));
        waitForDialog(QStringLiteral("capacitySheet"), true);
        ASSERT_TRUE(harness.find(QStringLiteral("adviceText"))->isVisible());

        QQuickItem* scroll = harness.find(QStringLiteral("capacityScroll"));
        ASSERT_NE(scroll, nullptr);
        // The scroll area, mapped to the scene, must lie within the window's height.
        const QRectF onWindow = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
        EXPECT_GE(onWindow.top(), 0);
        EXPECT_LE(onWindow.bottom(), c.window.height()) << "the sheet never runs off the window";

        QQuickItem* flickable = nullptr;
        // The flickable inside the scroll view is found by its class name.
        for (QQuickItem* child : scroll->findChildren<QQuickItem*>()) {
            if (child->inherits("QQuickFlickable")) {
                flickable = child;
                break;
            }
        }
        ASSERT_NE(flickable, nullptr);
        // Measured once the sheet has opened and the window has laid its sections out.
        ASSERT_TRUE(harness.waitForAnimations());
        harness.layOut();
        const qreal contentHeight = flickable->property("contentHeight").toReal();
        ASSERT_GT(contentHeight, 0);
        // If the sections fit, no scrolling is needed, which must not happen at 640 px high; the
        // round then closes the sheet, cleans up as the scrolling path does and moves on to the
        // next size.
        if (contentHeight <= flickable->height()) {
            // Everything fits at this size: no bar, and the box is in view as it is.
            EXPECT_NE(c.window.height(), 640) << "at 960 × 640 the advice makes the sections taller than the sheet";
            QQuickItem* box = harness.find(QStringLiteral("howItWorksBox"));
            const QRectF inScroll = box->mapRectToItem(scroll, QRectF(0, 0, box->width(), box->height()));
            EXPECT_LE(inScroll.bottom(), scroll->height());
            harness.screenshot(QStringLiteral("capacity-sheet-advice-") + QLatin1String(c.name));
            click(QStringLiteral("capacityCloseButton"));
            waitForDialog(QStringLiteral("capacitySheet"), false);
            network->stopServer();
            game.resetForNewGame();
            harness.settle();
            continue;
        }
        QQuickItem* verticalBar = nullptr;
        // No break: the last vertical scroll bar found is the one kept.
        for (QQuickItem* child : scroll->findChildren<QQuickItem*>()) {
            if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Vertical) {
                verticalBar = child;
            }
        }
        ASSERT_NE(verticalBar, nullptr);
        EXPECT_TRUE(verticalBar->isVisible());
        EXPECT_GT(verticalBar->opacity(), 0.5) << "the bar shows without hovering";
        harness.screenshot(QStringLiteral("capacity-sheet-advice-top-") + QLatin1String(c.name));

        QQuickItem* howItWorks = harness.find(QStringLiteral("howItWorksBox"));
        ASSERT_NE(howItWorks, nullptr);
        const auto boxInView = [&] {
            const QRectF box =
                howItWorks->mapRectToItem(scroll, QRectF(0, 0, howItWorks->width(), howItWorks->height()));
            return box.top() >= 0 && box.bottom() <= scroll->height();
        };
        EXPECT_FALSE(boxInView()) << "below the fold before scrolling";
        // The wrapped rows settle the height over a few layout passes: scroll to the end of what is laid out then.
        harness.settle();
        // Scrolling to contentHeight minus the view's height brings the bottom of the content into
        // view.
        flickable->setProperty("contentY", flickable->property("contentHeight").toReal() - flickable->height());
        harness.settle();
        EXPECT_TRUE(boxInView()) << "scrolled to the end, the whole box shows";
        harness.screenshot(QStringLiteral("capacity-sheet-advice-end-") + QLatin1String(c.name));

        click(QStringLiteral("capacityCloseButton"));
        waitForDialog(QStringLiteral("capacitySheet"), false);
        // Stopping the server and resetting the game lets the next size open its own lobby.
        network->stopServer();
        game.resetForNewGame();
        harness.settle();
    }
}

// Real runs of the lobby's one capacity service against the lobby's own server, started by clicks: one running, then
// done, then a run whose every simulated join the locked roster refuses.
TEST_F(LobbyViewTest, TheCapacitySheetWhileARunGoesOnAndWhenItIsDoneOrFailed)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    // The lobby's own service, so its state can be read while the sheet shows it.
    CapacityTestService& service = *lobby()->capacityService();
    click(QStringLiteral("capacityButton"));
    waitForDialog(QStringLiteral("capacitySheet"), true);
    QQuickItem* field = harness.find(QStringLiteral("countField"));
    harness.click(field);
    // Ctrl+A selects the field's text, so typing 3 and then 0 replaces it with 30.
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(harness.window(), '3');
    QTest::keyClick(harness.window(), '0');
    harness.settle();
    EXPECT_EQ(lobby()->capacity()->expectedText(), QStringLiteral("30"));

    click(QStringLiteral("runButton"));
    // The first step's students have all reported.
    ASSERT_TRUE(driveUntil(
        [&] { return service.state().kind() == CapacityTestState::Kind::running && service.state().connected() > 0; }));
    harness.settle();
    EXPECT_TRUE(harness.find(QStringLiteral("progressBox"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("resultBox"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("runButton")), QStringLiteral("Cancel"));
    EXPECT_TRUE(harness.find(QStringLiteral("runButton"))->isEnabled());
    expectPlainTexts();
    harness.screenshot(QStringLiteral("capacity-running"));

    ASSERT_TRUE(driveUntil([&] { return !service.isRunInProgress(); }));
    harness.settle();
    ASSERT_EQ(service.state().kind(), CapacityTestState::Kind::done);
    EXPECT_FALSE(harness.find(QStringLiteral("progressBox"))->isVisible());
    QQuickItem* resultBox = harness.find(QStringLiteral("resultBox"));
    ASSERT_TRUE(resultBox->isVisible());
    // The finished run recommends ~30 here, and the grade name matches the model's.
    EXPECT_EQ(text(QStringLiteral("recommendedText")), QStringLiteral("~30"));
    EXPECT_EQ(text(QStringLiteral("gradeName")), lobby()->capacity()->gradeName());
    // The count ends at the box's inner right edge, as the "students" under it does.
    harness.layOut();
    QQuickItem* count = harness.find(QStringLiteral("recommendedText"));
    const QRectF countBounds = count->mapRectToItem(resultBox, QRectF(0, 0, count->width(), count->height()));
    // The count's right edge sits 12 px in from the box's right edge, within 1 px, and the count
    // is no wider than its text.
    EXPECT_NEAR(countBounds.right(), resultBox->width() - 12, 1.0);
    EXPECT_NEAR(count->width(), count->implicitWidth(), 1.0);
    // The three figures under it stand side by side.
    QList<QQuickItem*> figures = resultBox->findChildren<QQuickItem*>(QStringLiteral("figureValue"));
    // Sorted by scene x, each figure must begin right of where the one before it ends.
    std::sort(figures.begin(), figures.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).x() < b->mapToScene({}).x(); });
    ASSERT_EQ(figures.size(), 3);
    for (qsizetype i = 1; i < figures.size(); ++i) {
        EXPECT_GT(figures[i]->mapToScene({}).x(), figures[i - 1]->mapToScene({figures[i - 1]->width(), 0}).x());
    }
    EXPECT_EQ(text(QStringLiteral("runButton")), QStringLiteral("Re-run Test"));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("capacity-done"));
    EXPECT_EQ(network->pendingStudents().size(), 0) << "the run's simulated students are gone";

    click(QStringLiteral("capacityCloseButton"));
    waitForDialog(QStringLiteral("capacitySheet"), false);
    // With the roster locked, every simulated join of the next run is refused, so the run fails
    // with kCouldNotReachMessage and the sheet shows the failure box with an enabled retry.
    click(QStringLiteral("lockButton"));
    click(QStringLiteral("capacityButton"));
    waitForDialog(QStringLiteral("capacitySheet"), true);
    click(QStringLiteral("runButton"));
    ASSERT_TRUE(driveUntil([&] { return !service.isRunInProgress(); }));
    harness.settle();
    EXPECT_EQ(service.state(),
              CapacityTestState::failed(QString::fromUtf8(CapacityTestService::kCouldNotReachMessage)));
    EXPECT_TRUE(harness.find(QStringLiteral("failureBox"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("resultBox"))->isVisible());
    EXPECT_TRUE(harness.find(QStringLiteral("retryTestButton"))->isEnabled());
    expectPlainTexts();
    harness.screenshot(QStringLiteral("capacity-failed"));
}

// The teacher starts with the button or with Return: the router shows the live controls and every admitted student's
// page is handed the first question over its socket.
class LobbyStartTest : public LobbyViewTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LobbyStartTest, StartGameSendsTheAdmittedStudentsTheFirstQuestion)
{
    // true starts the game with the Return key, false with the start button.
    const bool byReturn = GetParam();
    ASSERT_NO_FATAL_FAILURE(showLobby());
    const auto ann = waitingStudent(QStringLiteral("Ann"));
    const auto bo = waitingStudent(QStringLiteral("Bo"));
    ASSERT_TRUE(waitUntil([this] { return all(QStringLiteral("waitingRow")).size() == 2; }));
    click(QStringLiteral("admitAllButton"));
    harness.settle();
    ASSERT_EQ(network->approvedStudentRecords().size(), 2);
    std::vector<std::unique_ptr<StudentSocket>> pages;
    for (const auto& student : {ann, bo}) {
        // Each admitted student opens a page socket on the server's port with its id and session
        // token; a missing port gives 0.
        pages.push_back(StudentSocket::openJoined(network->serverPort().value_or(0), scheduler, student.studentId,
                                                  student.sessionToken));
        ASSERT_NE(pages.back(), nullptr);
    }
    ASSERT_TRUE(harness.find(QStringLiteral("startButton"))->isEnabled());

    if (byReturn) {
        press(Qt::Key_Return);
    } else {
        click(QStringLiteral("startButton"));
    }
    // The router switching to the live quiz screen shows that the start went through.
    ASSERT_TRUE(settleUntil([this] {
        harness.settle();
        return screenItem() && screenItem()->objectName() == QStringLiteral("liveQuizScreen");
    }));
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_TRUE(network->rosterLocked());
    for (const auto& page : pages) {
        // Ticks are dropped; each page must have been sent a question.
        EXPECT_TRUE(typesWithoutTicks(page->settle()).contains(QStringLiteral("question")));
    }
}

// Names the two instances Return and StartButton after the parameter.
INSTANTIATE_TEST_SUITE_P(ByClickOrKey, LobbyStartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Return") : std::string("StartButton");
                         });

} // namespace
} // namespace tallyhoop::test
