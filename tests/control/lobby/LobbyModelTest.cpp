/*
 * Exercises LobbyModel on top of LobbyFixture's lobby, with students joining through the network
 * manager and, where needed, a socket each. It covers the roster lock by button and by key, which
 * state start leads to for each game type, reject and confirmed kick with the kicked messages they
 * send, and the return-to-setup count and its effect. It also covers the joined messages the team
 * picker sends, roster badges and row data such as initials, wishes and colours, the server
 * alert's three choices, and when the capacity button shows. Most tests call showLobby first and
 * read rows back through pendingValue and admittedValue.
 */
#include "LobbyFixture.h"

#include "app/KeyActionRegistry.h"
#include "app/TeamColors.h"
#include "control/lobby/LobbyModel.h"
#include "student/AccessControlService.h"
#include "ui/Theme.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <future>

namespace tallyhoop::test {
namespace {

// Empty on purpose: the tests use LobbyFixture's helpers under a fixture name of their own.
class LobbyModelTest : public LobbyFixture
{
};

TEST_F(LobbyModelTest, TheLockRefusesNewJoinsUntilUnlockedAndStartLocksAgain)
{
    KeyActionRegistry keys;
    // The registry is handed over before the lobby appears, so the lobby registers kLockKey with
    // it and the test can trigger that key.
    makeServices(&keys);
    ASSERT_NO_FATAL_FAILURE(showLobby());
    // Compared below as parsed JSON, so whitespace and key order in the reply don't matter.
    const std::string locked = R"({"error":"Game in progress — roster is locked."})";

    EXPECT_EQ(join(QStringLiteral("Ann")).reply.status, 200);
    EXPECT_FALSE(lobby->rosterLocked());
    EXPECT_EQ(lobby->lockLabel(), QStringLiteral("Lock Roster"));

    lobby->toggleLock();
    EXPECT_TRUE(game.rosterLocked());
    EXPECT_EQ(lobby->lockLabel(), QStringLiteral("Roster Locked"));
    const HttpReply refused = join(QStringLiteral("Bob")).reply;
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(refused.body)),
              QJsonDocument::fromJson(QByteArray::fromStdString(locked)));

    // Ctrl+L runs the same lock, the Game menu's item included.
    EXPECT_EQ(keys.ownerOf(QString::fromLatin1(LobbyModel::kLockKey)), lobby.get());
    // The key toggles: this press unlocks the roster the button locked, the next locks it and the
    // third unlocks it again, so start below begins unlocked.
    EXPECT_TRUE(keys.trigger(QString::fromLatin1(LobbyModel::kLockKey)));
    EXPECT_FALSE(lobby->rosterLocked());
    const Joined cid = join(QStringLiteral("Cid"));
    EXPECT_EQ(cid.reply.status, 200);
    EXPECT_TRUE(keys.trigger(QString::fromLatin1(LobbyModel::kLockKey)));
    EXPECT_EQ(join(QStringLiteral("Dee")).reply.status, 403);
    EXPECT_TRUE(keys.trigger(QString::fromLatin1(LobbyModel::kLockKey)));

    // Ann is still waiting, so admit-all is possible, but start stays unavailable until Cid is
    // admitted.
    EXPECT_TRUE(lobby->canAdmitAll());
    EXPECT_FALSE(lobby->canStart());
    lobby->admit(cid.id);
    ASSERT_TRUE(lobby->canStart());
    lobby->start();
    EXPECT_EQ(game.state(), GameState::inQuestion);
    // Start locks the roster on both the game and the network manager even though it was unlocked
    // before.
    EXPECT_TRUE(game.rosterLocked());
    EXPECT_TRUE(network->rosterLocked());
    EXPECT_EQ(join(QStringLiteral("Eve")).reply.status, 403);
    // Students already listed stay where they were: Ann still waits.
    ASSERT_EQ(network->pendingStudents().size(), 1);
    EXPECT_EQ(network->pendingStudents().constFirst().name, QStringLiteral("Ann"));
    EXPECT_EQ(network->approvedStudentRecords().size(), 1);

    lobby.reset();
    EXPECT_EQ(keys.ownerOf(QString::fromLatin1(LobbyModel::kLockKey)), nullptr) << "the key goes back with the lobby";
}

TEST_F(LobbyModelTest, StartOpensTheBoardForJeopardyAndTheFirstQuestionOtherwise)
{
    struct Case
    {
        GameType type;
        GameState after;
    };
    for (const Case& c :
         {Case{GameType::jeopardy, GameState::betweenQuestions}, Case{GameType::teamQuiz, GameState::inQuestion},
          Case{GameType::survey, GameState::inQuestion}}) {
        SCOPED_TRACE(int(c.type));
        // Each case starts from a reset game and ends with the game ended and the server stopped,
        // so the next showLobby opens a new lobby.
        game.resetForNewGame();
        settle();
        ASSERT_NO_FATAL_FAILURE(showLobby(c.type));
        // Jeopardy gets an active board of one category holding one 100-point clue before start.
        if (c.type == GameType::jeopardy) {
            JeopardyBoard board;
            board.id = QUuid::createUuid();
            JeopardyCategory category{QUuid::createUuid(), QStringLiteral("Rivers"), {}};
            JeopardyClue clue;
            clue.id = QUuid::createUuid();
            clue.text = QStringLiteral("Longest river");
            clue.answer = QStringLiteral("the Nile");
            clue.points = 100;
            category.clues = {clue};
            board.categories = {category};
            game.setActiveJeopardyBoard(board);
        }
        lobby->admit(join(QStringLiteral("Ann")).id);
        join(QStringLiteral("Bob"));
        lobby->start();
        EXPECT_EQ(game.state(), c.after);
        EXPECT_TRUE(game.rosterLocked());
        EXPECT_TRUE(network->rosterLocked());
        EXPECT_EQ(network->pendingStudents().size(), 1) << "Start admits nobody";
        game.endGame();
        network->stopServer();
        settle();
    }
}

TEST_F(LobbyModelTest, RejectTellsTheStudentAtOnceAndRemovingAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    const Joined ann = join(QStringLiteral("Ann"));
    // The percent sign and markup in the name check that the kick alert shows the name as typed,
    // with no argument filling or escaping.
    const Joined bob = join(QStringLiteral("Bob %1 <b>"));
    auto annSocket = connect(ann);
    auto bobSocket = connect(bob);
    ASSERT_TRUE(annSocket && bobSocket);

    lobby->reject(ann.id);
    // Reject sends the kicked message with kNotAdmittedReason at once, with no confirmation, and
    // one waiting student is left.
    EXPECT_TRUE(annSocket->settle().contains(wireText(KickedPayload{QString(NetworkManager::kNotAdmittedReason)})));
    EXPECT_EQ(lobby->pendingCount(), 1);

    lobby->admit(bob.id);
    bobSocket->settle();
    // Kicking an admitted student first shows an alert; cancelling sends nothing, and only
    // confirmKick removes the student and sends kRemovedReason.
    lobby->askKick(bob.id);
    ASSERT_TRUE(lobby->kickAlertShown());
    EXPECT_EQ(lobby->kickAlertText(), QStringLiteral("Remove Bob %1 <b> from the game?"));
    lobby->cancelKick();
    EXPECT_FALSE(lobby->kickAlertShown());
    EXPECT_EQ(lobby->admittedCount(), 1);
    EXPECT_TRUE(bobSocket->settle().isEmpty());

    lobby->askKick(bob.id);
    lobby->confirmKick();
    EXPECT_FALSE(lobby->kickAlertShown());
    EXPECT_EQ(lobby->admittedCount(), 0);
    EXPECT_TRUE(bobSocket->settle().contains(wireText(KickedPayload{QString(NetworkManager::kRemovedReason)})));
}

TEST_F(LobbyModelTest, ReturnToSetupCountsTheStudentsAndEndsTheirGame)
{
    // returnMessage has its own text for zero, the singular for one and the plural for larger
    // counts.
    EXPECT_EQ(LobbyModel::returnMessage(0), QString::fromUtf8(LobbyModel::kReturnNoStudents));
    EXPECT_EQ(LobbyModel::returnMessage(1),
              QStringLiteral("1 student will be disconnected. You can change your settings and start a new game."));
    EXPECT_EQ(LobbyModel::returnMessage(3),
              QStringLiteral("3 students will be disconnected. You can change your settings and start a new game."));

    ASSERT_NO_FATAL_FAILURE(showLobby());
    EXPECT_EQ(lobby->returnAlertText(), LobbyModel::returnMessage(0));
    const Joined ann = join(QStringLiteral("Ann"));
    auto socket = connect(ann);
    ASSERT_TRUE(socket);
    // The count takes both lists: Ann waiting gives 1; after Bob joins and Ann is admitted it is
    // 2.
    EXPECT_EQ(lobby->returnAlertText(), LobbyModel::returnMessage(1));
    join(QStringLiteral("Bob"));
    lobby->admit(ann.id);
    socket->settle();
    EXPECT_EQ(lobby->returnAlertText(), LobbyModel::returnMessage(2));

    lobby->askReturn();
    EXPECT_TRUE(lobby->returnAlertShown());
    lobby->cancelReturn();
    EXPECT_EQ(game.state(), GameState::lobby);
    lobby->askReturn();
    lobby->confirmReturn();
    EXPECT_FALSE(lobby->returnAlertShown());
    EXPECT_EQ(game.state(), GameState::setup);
    // Confirming moves the game to setup, tells the connected student the game ended and stops the
    // server.
    EXPECT_TRUE(socket->settle().contains(wireText(KickedPayload{QStringLiteral("Game ended.")})));
    EXPECT_FALSE(network->serverRunning());
}

TEST_F(LobbyModelTest, ThePickerTellsEachAdmittedStudentItsTeamOnceAndOnEachChange)
{
    ASSERT_NO_FATAL_FAILURE(
        showLobby(GameType::teamQuiz, TeamMode::presetTeams, {QStringLiteral("Falcons"), QStringLiteral("Otters")}));
    EXPECT_TRUE(lobby->showsTeamPicker());
    const Joined ann = join(QStringLiteral("Ann"));
    const Joined bob = join(QStringLiteral("Bob"), QStringLiteral("Otters"));
    auto annSocket = connect(ann);
    auto bobSocket = connect(bob);
    ASSERT_TRUE(annSocket && bobSocket);

    // Admit-all: Ann, with no team, is put in the first team; Bob gets Otters twice, once from his
    // admission and once as the picker sets it.
    lobby->admitAll();
    const QString annJoined = wireText(JoinedPayload{ann.id, QStringLiteral("Falcons"), true});
    const QString bobJoined = wireText(JoinedPayload{bob.id, QStringLiteral("Otters"), true});
    EXPECT_EQ(annSocket->settle().count(annJoined), 1) << "a student without a team is put in the first";
    EXPECT_EQ(bobSocket->settle().count(bobJoined), 2) << "the admission's, then the picker's once";
    EXPECT_EQ(admittedValue(ann.id, "pickerIndex"), 0);
    EXPECT_EQ(admittedValue(bob.id, "pickerIndex"), 1);
    EXPECT_EQ(admittedValue(bob.id, "teamLabel"), QStringLiteral("Otters"));

    // Nothing again when the rows are refreshed; once more on a real change.
    game.setTeams(game.teams());
    EXPECT_TRUE(annSocket->settle().isEmpty());
    lobby->changeTeam(ann.id, QStringLiteral("Otters"));
    EXPECT_EQ(annSocket->settle(), QStringList{wireText(JoinedPayload{ann.id, QStringLiteral("Otters"), true})});
    EXPECT_EQ(admittedValue(ann.id, "pickerIndex"), 1);

    // A student who has left: nothing changes and nothing goes to the one still there.
    lobby->askKick(ann.id);
    lobby->confirmKick();
    // A team change for a student already kicked is ignored.
    lobby->changeTeam(ann.id, QStringLiteral("Falcons"));
    EXPECT_EQ(network->approvedStudentRecords().size(), 1);
    EXPECT_TRUE(bobSocket->settle().isEmpty());
}

TEST_F(LobbyModelTest, WithoutThePickerAppearingSendsNothing)
{
    struct Case
    {
        TeamMode mode;
        QStringList teams;
        QString label;
    };
    // Self-select, preset teams with an empty list, and individual mode all hide the picker; the
    // label shows the wished team except in individual mode, where it is empty.
    for (const Case& c : {Case{TeamMode::selfSelect, {QStringLiteral("Falcons")}, QStringLiteral("Falcons")},
                          Case{TeamMode::presetTeams, {}, QStringLiteral("Falcons")},
                          Case{TeamMode::individual, {QStringLiteral("Falcons")}, QString()}}) {
        SCOPED_TRACE(int(c.mode));
        game.resetForNewGame();
        settle();
        ASSERT_NO_FATAL_FAILURE(showLobby(GameType::teamQuiz, c.mode, c.teams));
        EXPECT_FALSE(lobby->showsTeamPicker());
        const Joined ann = join(QStringLiteral("Ann"), QStringLiteral("Falcons"));
        auto socket = connect(ann);
        ASSERT_TRUE(socket);
        lobby->admit(ann.id);
        const QStringList sent = socket->settle();
        // Tick messages are dropped before comparing, leaving only the admission's joined message.
        EXPECT_EQ(typesWithoutTicks(sent), QStringList{QStringLiteral("joined")}) << "only the admission";
        EXPECT_EQ(admittedValue(ann.id, "teamLabel"), c.label);
        // The lobby is cancelled here and the game reset at the top of the loop, so the next mode
        // gets a new lobby.
        game.cancelLobby();
        settle();
    }
}

TEST(LobbyRosterBadge, EachRosterOutcomeHasItsBadge)
{
    struct Case
    {
        RosterMatchResult status;
        QString text;
        QColor color;
        QString tooltip;
    };
    // The fuzzy case keeps markup and %1 verbatim in both text and tooltip; with no roster loaded
    // the badge has empty texts and an invalid QColor.
    const Case cases[] = {
        {RosterMatchResult::onRoster(QStringLiteral("Ann")), QStringLiteral("on roster ✓"), NamedColor::green(), {}},
        {RosterMatchResult::fuzzyMatch(QStringLiteral("<i>Anne</i> %1"), 2), QStringLiteral("≈ <i>Anne</i> %1"),
         NamedColor::orange(), QStringLiteral("Fuzzy match — did you mean '<i>Anne</i> %1'?")},
        {RosterMatchResult::notOnRoster(), QStringLiteral("not on roster"), NamedColor::orange(), {}},
        {RosterMatchResult::noRosterLoaded(), QString(), QColor(), {}},
    };
    for (const Case& c : cases) {
        const LobbyModel::RosterBadge badge = LobbyModel::rosterBadge(c.status);
        EXPECT_EQ(badge.text, c.text);
        EXPECT_EQ(badge.color, c.color) << c.text.toStdString();
        EXPECT_EQ(badge.tooltip, c.tooltip);
    }
}

TEST_F(LobbyModelTest, RowsShowBadgesInitialsWishesAndTeamColours)
{
    ASSERT_NO_FATAL_FAILURE(
        showLobby(GameType::teamQuiz, TeamMode::selfSelect, {QStringLiteral("Falcons"), QStringLiteral("Otters")}));
    AccessControlService access;
    // A separate roster service: only students passed to updateRosterStatus get a status, so Zed
    // below has no badge.
    access.setRoster({QStringLiteral("Emile Martin")});
    access.setRosterLoaded(true);

    const Joined wants = join(QStringLiteral("émile"), QStringLiteral("Otters"));
    network->updateRosterStatus(wants.id, access);
    // The initial is the upper-cased first letter with its accent, and the wish text names the
    // requested team.
    EXPECT_EQ(pendingValue(wants.id, "initial"), QStringLiteral("É"));
    EXPECT_EQ(pendingValue(wants.id, "wantsText"), QStringLiteral("wants Otters"));
    EXPECT_EQ(pendingValue(wants.id, "badgeText"),
              LobbyModel::rosterBadge(network->pendingStudents().constFirst().rosterStatus).text);
    EXPECT_NE(pendingValue(wants.id, "badgeText"), QString());
    const Joined plain = join(QStringLiteral("Zed"));
    EXPECT_EQ(pendingValue(plain.id, "wantsText"), QString());
    EXPECT_EQ(pendingValue(plain.id, "badgeText"), QString());

    // Rows keep their identity: an admission inserts into one list and removes from the other.
    QSignalSpy resets(lobby->pendingRows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(lobby->admittedRows(), &QAbstractItemModel::rowsInserted);
    lobby->admit(wants.id);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(lobby->pendingRows()->count(), 1);
    // Otters is the second team, so its colour is teamColor(1); Sam's Ravens matches no team,
    // giving the accent colour and pickerIndex -1.
    EXPECT_EQ(admittedValue(wants.id, "color").value<QColor>(), teamColor(1));
    EXPECT_EQ(admittedValue(wants.id, "teamLabel"), QStringLiteral("Otters"));
    const Joined stray = join(QStringLiteral("Sam"), QStringLiteral("Ravens"));
    lobby->admit(stray.id);
    EXPECT_EQ(admittedValue(stray.id, "color").value<QColor>(), NamedColor::accent());
    EXPECT_EQ(admittedValue(stray.id, "pickerIndex"), -1);
}

TEST_F(LobbyModelTest, InitialsAreTheFirstGraphemeUpperCased)
{
    // initialOf takes the first grapheme, not the first code unit: e plus a combining accent and a
    // skin-toned emoji stay whole, ß upper-cases to SS, and an empty name gives an empty initial.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ann"), QStringLiteral("A")},
        {QString(), QString()},
        {QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")},
        {QStringLiteral("👍🏽 fan"), QStringLiteral("👍🏽")},
        {QStringLiteral("ßen"), QStringLiteral("SS")},
    };
    for (const auto& [name, initial] : cases) {
        EXPECT_EQ(LobbyModel::initialOf(name), initial) << name.toStdString();
    }
}

TEST_F(LobbyModelTest, TheServerAlertRetriesDismissesOrReturnsToSetup)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    // Setting the error by hand leaves the server running, which dismissing must not change.
    network->setServerError(QStringLiteral("Server failed to start: boom"));
    EXPECT_TRUE(lobby->serverAlertShown());
    EXPECT_EQ(lobby->serverAlertText(), QStringLiteral("Server failed to start: boom"));

    lobby->dismissServerError();
    EXPECT_FALSE(lobby->serverAlertShown());
    EXPECT_TRUE(network->serverRunning()) << "Dismiss retries nothing";

    // Retry hosts again: the server on the same host is reused.
    const auto port = network->serverPort();
    network->setServerError(QStringLiteral("Server failed to start: boom"));
    lobby->retry();
    EXPECT_FALSE(lobby->serverAlertShown());
    EXPECT_EQ(network->serverPort(), port);

    network->setServerError(QStringLiteral("Server failed to start: boom"));
    // The third choice leaves the lobby for setup and closes the alert as well.
    lobby->returnFromServerError();
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_FALSE(lobby->serverAlertShown());
}

TEST_F(LobbyModelTest, TheCapacityButtonShowsUnlessTheRelayIsConnected)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    for (const auto state : {RelayConnectionState::disconnected, RelayConnectionState::connecting,
                             RelayConnectionState::failed, RelayConnectionState::connected}) {
        // The button is hidden only in the connected state; each of the other three states shows
        // it.
        relay->moveTo(state);
        EXPECT_EQ(lobby->showsCapacityButton(), state != RelayConnectionState::connected) << int(state);
    }
}

} // namespace
} // namespace tallyhoop::test
