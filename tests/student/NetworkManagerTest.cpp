/*
 * Tests of the student service's hosting and student handling, each starting from the fixture's
 * engine and service on a virtual clock. They cover starting and stopping the local server,
 * cancelling a game, checking session tokens, admitting waiting students, and sending messages
 * through the relay. A relay installed by useRelay keeps broadcasts in sent and addressed messages
 * in sentTo, each as the student id, a space and the text. Tests therefore clear both lists after
 * setup and compare the exact JSON that a single call produces. Tests that need sockets call
 * host() first, and results that arrive later are awaited with waitUntil or settle, or by
 * advancing the scheduler.
 */
#include "StudentServiceFixture.h"
#include "server/LocalWebServer.h"
#include "student/AccessControlService.h"
#include "support/Settings.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace tallyhoop;
using namespace tallyhoop::test;

namespace {

class NetworkManagerTest : public StudentServiceFixture
{
protected:
    // Installs a relay in the given state and returns it so the test can read what the service
    // sent through it; connected is the default because it is the only state in which these tests
    // see anything go out.
    std::shared_ptr<FakeRelay> useRelay(RelayConnectionState state = RelayConnectionState::connected)
    {
        auto relay = std::make_shared<FakeRelay>();
        relay->state = state;
        network->setRelay(relay);
        return relay;
    }
};

// Builds the kicked message in the exact text the relay records, so that addressed messages can be
// compared as strings.
QString kicked(const char* reason)
{
    return QStringLiteral(R"({"payload":{"reason":"%1"},"type":"kicked"})").arg(QLatin1String(reason));
}

TEST_F(NetworkManagerTest, StartsOnTheGivenHostAndReportsTheBoundPort)
{
    const LogCapture log;
    host();
    EXPECT_EQ(network->bindAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network->serverError(), std::nullopt);
    // The start is logged under the server category with the host and the port actually bound,
    // which the fixture keeps in port after hosting.
    EXPECT_TRUE(log.texts(QStringLiteral("server")).contains(QStringLiteral("started — 127.0.0.1:%1").arg(port)));
    // The socket endpoints are there too, under both paths.
    EXPECT_NE(openWebSocket(port, "/ws"), nullptr);
    EXPECT_NE(openWebSocket(port, "/r/k7m2p9/ws"), nullptr);
}

TEST_F(NetworkManagerTest, UnderTheDistrictPolicyHostingAdmitsOnlyThisComputer)
{
    const QTemporaryDir dir;
    // Settings built from a temporary user file, a command line carrying the district option, and
    // a file path that does not exist.
    Settings::setShared(std::make_shared<Settings>(
        dir.filePath(QStringLiteral("user.json")),
        QStringList{QStringLiteral("tallyhoop"), QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")},
        dir.filePath(QStringLiteral("absent.json"))));
    host();
    Settings::setShared(nullptr); // read once, at the start of hosting
    // A client from another loopback address is closed without being served, while this computer's
    // own address still opens a socket.
    auto outsider = RawClient::connect(port, "127.0.0.9");
    EXPECT_TRUE(outsider->waitForClose());
    EXPECT_NE(openWebSocket(port, "/ws", "127.0.0.1"), nullptr);
}

TEST_F(NetworkManagerTest, AStartWhileStartingOrRunningDoesNothing)
{
    network->startServer(QStringLiteral("127.0.0.1"), 0);
    // The second call comes while the first is still starting, so it is ignored and the service
    // ends bound to the first host.
    network->startServer(QStringLiteral("127.0.0.3"), 0);
    ASSERT_TRUE(waitUntil([this] { return network->serverRunning(); }));
    const auto firstPort = network->serverPort();
    // A third call, made once the server runs, is ignored as well; the unchanged port shows the
    // server did not restart.
    network->startServer(QStringLiteral("127.0.0.3"), 0);
    settle();
    EXPECT_EQ(network->bindAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network->serverPort(), firstPort);
}

TEST_F(NetworkManagerTest, AFailedStartIsReportedAndAllowsAnotherStart)
{
    // Holding this port open makes the service's start fail with address in use on that exact
    // port.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const quint16 taken = occupant.serverPort();
    const LogCapture log;

    network->startServer(QStringLiteral("127.0.0.1"), taken);
    ASSERT_TRUE(waitUntil([this] { return network->serverError().has_value(); }));
    const QString description = LocalWebServer::StartError::addressInUse(taken).errorDescription();
    // The reported error is the server's own description behind a fixed prefix, and a failed start
    // leaves no port and no bind address behind.
    EXPECT_EQ(network->serverError(), QStringLiteral("Server failed to start: ") + description);
    EXPECT_FALSE(network->serverRunning());
    EXPECT_EQ(network->serverPort(), std::nullopt);
    EXPECT_EQ(network->bindAddress(), std::nullopt);
    EXPECT_TRUE(log.texts(QStringLiteral("server")).contains(QStringLiteral("failed to start: ") + description));

    // A later successful host clears the earlier error, which is what lets hosting be tried again.
    host();
    EXPECT_EQ(network->serverError(), std::nullopt);
}

TEST_F(NetworkManagerTest, AStartThatCompletesAfterAStopChangesNothing)
{
    // An unusable host completes at once, but the outcome still reaches the service on a later turn.
    network->startServer(QStringLiteral("not an address"), 0);
    // The stop comes before the queued failure is delivered; the stale outcome must neither set an
    // error nor mark the server running.
    network->stopServer();
    settle();
    EXPECT_EQ(network->serverError(), std::nullopt);
    EXPECT_FALSE(network->serverRunning());

    // Without a stop in between, the same host does yield an error, so the empty error above comes
    // from the stop and not from a start that succeeded.
    network->startServer(QStringLiteral("not an address"), 0);
    settle();
    ASSERT_TRUE(network->serverError().has_value());
    EXPECT_TRUE(network->serverError()->startsWith(QStringLiteral("Server failed to start: ")));
}

TEST_F(NetworkManagerTest, StopServerForgetsEveryStudentAndRetiresTheServerShortlyAfter)
{
    host();
    openLobby();
    const auto relay = useRelay();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent wes = joinDirect(QStringLiteral("Wes"));
    // A join with a wrong PIN from this address; the end of the test shows that it is not held
    // against the address after hosting again.
    network->decideJoin(QStringLiteral("X"), QStringLiteral("nope"), std::nullopt, false, QStringLiteral("1.2.3.4"));
    network->setRosterLocked(true);
    network->setConnectedCount(7);
    const auto idle = RawClient::connect(port);
    ASSERT_NE(idle, nullptr);
    // Cleared so that only what stopServer itself sends is compared below.
    relay->sent.clear();

    network->stopServer();

    EXPECT_FALSE(network->serverRunning());
    EXPECT_EQ(network->serverPort(), std::nullopt);
    // The bind address outlives the stop, but the port does not.
    EXPECT_EQ(network->bindAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network->connectedCount(), 0);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_TRUE(network->approvedStudentRecords().isEmpty());
    EXPECT_EQ(network->currentPIN(), QString());
    EXPECT_FALSE(network->rosterLocked());
    EXPECT_FALSE(network->isValidSession(ada.id, ada.token));
    EXPECT_FALSE(network->isValidSession(wes.id, wes.token));
    // The relay receives exactly one message: the approval roster, now empty.
    EXPECT_EQ(relay->sent, QStringList{QStringLiteral(R"({"payload":{"studentIds":[]},"type":"approvalRoster"})")});

    // Still serving until the delay has passed, then closed with its connections.
    EXPECT_EQ(request("GET", "/api/teams").status, 200);
    // The old server closes its idle connection only once the retirement delay has passed on the
    // virtual clock.
    scheduler.advance(NetworkManager::kRetiredServerStopDelay);
    EXPECT_TRUE(idle->waitForClose());

    // A new hosting starts from scratch, with no strike left over.
    host();
    // The same address with the right PIN joins at once, so the wrong PIN before the stop left
    // nothing behind.
    network->setCurrentPIN(QStringLiteral("1234"));
    EXPECT_EQ(
        network->decideJoin(QStringLiteral("X"), QStringLiteral("1234"), std::nullopt, false, QStringLiteral("1.2.3.4"))
            .kind,
        NetworkManager::JoinOutcome::Kind::ok);
}

TEST_F(NetworkManagerTest, StopServerWithoutAServerOnlyResets)
{
    network->setCurrentPIN(QStringLiteral("1234"));
    network->stopServer();
    EXPECT_EQ(network->currentPIN(), QString());
    // With nothing hosted, the stop still clears the PIN but schedules no retirement timer.
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(NetworkManagerTest, CancelGameTellsEveryListedStudentThroughTheRelay)
{
    openLobby();
    const auto relay = useRelay();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent wes = joinDirect(QStringLiteral("Wes"));
    network->setRosterLocked(true);
    relay->sent.clear();
    relay->sentTo.clear();

    network->cancelGame();

    const QString text = kicked("Game cancelled by teacher.");
    // Each listed student, waiting or admitted, gets the kicked message addressed to them; the
    // expected order puts the waiting Wes before the admitted Ada.
    EXPECT_EQ(relay->sentTo, (QStringList{wes.id + QLatin1Char(' ') + text, ada.id + QLatin1Char(' ') + text}));
    EXPECT_EQ(relay->sent, QStringList{QStringLiteral(R"({"payload":{"studentIds":[]},"type":"approvalRoster"})")});
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_TRUE(network->approvedStudentRecords().isEmpty());
    EXPECT_FALSE(network->isValidSession(ada.id, ada.token));
    // The hosting itself goes on.
    EXPECT_EQ(network->currentPIN(), game.currentPIN());
    // Unlike stopServer, a cancel keeps the PIN in step with the engine and leaves the roster lock
    // alone.
    EXPECT_TRUE(network->rosterLocked());
}

TEST_F(NetworkManagerTest, CancelGameReachesNobodyWithoutARoute)
{
    // In every state other than connected, nothing is addressed and nothing is broadcast.
    for (const RelayConnectionState state :
         {RelayConnectionState::disconnected, RelayConnectionState::connecting, RelayConnectionState::failed}) {
        openLobby();
        const auto relay = useRelay(state);
        admit(QStringLiteral("Ada"));
        network->cancelGame();
        EXPECT_TRUE(relay->sentTo.isEmpty());
        EXPECT_TRUE(relay->sent.isEmpty());
        // Ends the engine's lobby so that the next pass can open a new one.
        game.cancelLobby();
    }
}

TEST_F(NetworkManagerTest, TheEnginesLobbyCancelStopsThenCancelsAndNobodyIsToldTwice)
{
    openLobby();
    const auto relay = useRelay();
    admit(QStringLiteral("Ada"));
    relay->sent.clear();
    relay->sentTo.clear();

    game.cancelLobby();

    // The stop has already emptied the lists before the cancel step runs, so the cancel finds no
    // student left to tell.
    EXPECT_TRUE(relay->sentTo.isEmpty());
    EXPECT_EQ(relay->sent.size(), 2); // one empty roster from each step
    EXPECT_EQ(network->currentPIN(), QString());
}

TEST_F(NetworkManagerTest, SessionsAreCheckedExactly)
{
    openLobby();
    const JoinedStudent ada = joinDirect(QStringLiteral("Ada"));
    const JoinedStudent bob = joinDirect(QStringLiteral("Bob"));
    // Each case changes one thing from a valid pair, and only the student's own token, unchanged,
    // passes; case, length, a missing or empty token, another student's token, and an unknown or
    // lower-cased id are all refused.
    const struct
    {
        const char* name;
        QString id;
        std::optional<QString> token;
        bool valid;
    } cases[] = {
        {"ownToken", ada.id, ada.token, true},
        {"noToken", ada.id, std::nullopt, false},
        {"emptyToken", ada.id, QString(), false},
        {"anotherStudentsToken", ada.id, bob.token, false},
        {"lowerCase", ada.id, ada.token.toLower(), false},
        {"longer", ada.id, ada.token + QLatin1Char('0'), false},
        {"shorter", ada.id, ada.token.chopped(1), false},
        {"unknownId", QStringLiteral("nobody"), ada.token, false},
        {"idInLowerCase", ada.id.toLower(), ada.token, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(network->isValidSession(c.id, c.token), c.valid) << c.name;
    }
}

TEST_F(NetworkManagerTest, MuteFlipsAndIsAnnounced)
{
    QSignalSpy changed(network.get(), &NetworkManager::changed);
    network->toggleMute();
    EXPECT_TRUE(network->isMuted());
    network->toggleMute();
    EXPECT_FALSE(network->isMuted());
    // Each flip emits changed exactly once.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(NetworkManagerTest, AdmissionMovesTheStudentAndTellsTheRelay)
{
    openLobby();
    const auto relay = useRelay();
    const JoinedStudent ada = joinDirect(QStringLiteral("Ada"), QStringLiteral("Red"));
    const JoinedStudent bob = joinDirect(QStringLiteral("Bob"));
    // Copied before approval, to show that admission sets isApproved and keeps every other field
    // as it was.
    const Student waitingAda = network->pendingStudents().first();

    network->approveStudent(bob.id);
    network->approveStudent(ada.id);
    // Approving a student who is no longer waiting, or an unknown id, changes nothing and sends
    // nothing.
    network->approveStudent(ada.id); // no longer waiting: nothing
    network->approveStudent(QStringLiteral("nobody"));

    Student admittedAda = waitingAda;
    admittedAda.isApproved = true;
    ASSERT_EQ(network->approvedStudentRecords().size(), 2);
    // Admitted students are appended in approval order, so Ada, approved second, comes last.
    EXPECT_EQ(network->approvedStudentRecords().last(), admittedAda);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_EQ(network->approvedStudents(),
              (QList<StudentInfo>{{bob.id, QStringLiteral("Bob"), std::nullopt},
                                  {ada.id, QStringLiteral("Ada"), QStringLiteral("Red")}}));
    EXPECT_EQ(network->activeStudentCount(), 2);
    // Each approval broadcasts the whole approved roster in approval order and addresses a joined
    // message to that student; the team key appears only when the student gave one.
    EXPECT_EQ(relay->sent, (QStringList{R"({"payload":{"studentIds":[")" + bob.id + R"("]},"type":"approvalRoster"})",
                                        R"({"payload":{"studentIds":[")" + bob.id + R"(",")" + ada.id +
                                            R"("]},"type":"approvalRoster"})"}));
    EXPECT_EQ(relay->sentTo,
              (QStringList{bob.id + R"( {"payload":{"approved":true,"studentId":")" + bob.id + R"("},"type":"joined"})",
                           ada.id + R"( {"payload":{"approved":true,"studentId":")" + ada.id +
                               R"(","team":"Red"},"type":"joined"})"}));
}

TEST_F(NetworkManagerTest, TheJoinWiringStoresTheRosterMatchOnTheWaitingStudent)
{
    openLobby();
    AccessControlService access;
    access.setRoster({QStringLiteral("Alice"), QStringLiteral("Bob")});
    access.setRosterLoaded(true);
    // The callback runs for each join and stores the access service's roster match on that
    // student's waiting record.
    network->setOnStudentJoined([&](const Student& student) { network->updateRosterStatus(student.id, access); });

    joinDirect(QStringLiteral("alice"));
    joinDirect(QStringLiteral("Bobb"));
    joinDirect(QStringLiteral("Zed"));

    ASSERT_EQ(network->pendingStudents().size(), 3);
    // alice matches Alice on the roster despite the case, Bobb is a fuzzy match for Bob, and Zed
    // matches no one.
    EXPECT_EQ(network->pendingStudents().at(0).rosterStatus, RosterMatchResult::onRoster(QStringLiteral("Alice")));
    EXPECT_EQ(network->pendingStudents().at(1).rosterStatus, RosterMatchResult::fuzzyMatch(QStringLiteral("Bob"), 1));
    EXPECT_EQ(network->pendingStudents().at(2).rosterStatus, RosterMatchResult::notOnRoster());
}

TEST_F(NetworkManagerTest, BroadcastGoesToTheRelayOnceAndSendOnlyWhenItIsConnected)
{
    openLobby();
    const auto relay = useRelay();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    relay->sent.clear();
    relay->sentTo.clear();

    network->broadcast(TickPayload{12});
    // A message sent to a single student goes to sentTo, apart from the broadcasts.
    network->send(WaitingPayload{QStringLiteral("Waiting for teacher approval…")}, ada.id);
    EXPECT_EQ(relay->sent, QStringList{QStringLiteral(R"({"payload":{"remaining":12},"type":"tick"})")});
    EXPECT_EQ(relay->sentTo,
              QStringList{ada.id + QStringLiteral(R"( {"payload":{"message":"Waiting for teacher approval…"},)"
                                                  R"("type":"waiting"})")});

    relay->socketOpen = false; // connected but without a socket: the broadcast has nowhere to go
    network->broadcast(TickPayload{11});
    EXPECT_EQ(relay->sent.size(), 1);

    // A disconnected relay gets nothing even with its socket open; broadcasts need both the
    // connected state and an open socket, and send and sendApprovalRoster stop when the relay is
    // not connected.
    relay->state = RelayConnectionState::disconnected;
    relay->socketOpen = true;
    network->broadcast(TickPayload{10});
    network->send(TickPayload{10}, ada.id);
    network->sendApprovalRoster();
    EXPECT_EQ(relay->sent.size(), 1);
    EXPECT_EQ(relay->sentTo.size(), 1);
}

TEST_F(NetworkManagerTest, HostingInstallsTheRelayCallbacks)
{
    const auto relay = useRelay();
    host();
    ASSERT_TRUE(relay->onStudentMessage);
    ASSERT_TRUE(relay->onRelayReady);
    openLobby();
    admit(QStringLiteral("Ada"));
    relay->sent.clear();

    // A ready relay is sent the approval roster again, but the reply is posted to the main thread,
    // so it shows up only after settle.
    relay->onRelayReady();
    EXPECT_TRUE(relay->sent.isEmpty()); // answered on the main thread
    settle();
    EXPECT_EQ(relay->sent.size(), 1);

    // Relayed text that is not a student message is dropped without a trace.
    for (const char* text : {"nope", "[1,2]", R"({"type":5})", R"({"payload":{}})", R"("ping")"}) {
        relay->onStudentMessage(QString::fromUtf8(text));
    }
    // Not one of the dropped texts caused anything to be sent.
    settle();
    EXPECT_EQ(relay->sent.size(), 1);
}

TEST_F(NetworkManagerTest, TheEngineStartsTheGameWithThePinAndLocksTheRosterThroughTheService)
{
    openLobby();
    // Opening the lobby hands the engine's four-character PIN to the service, with the roster
    // still open until questions start.
    EXPECT_EQ(network->currentPIN().size(), 4);
    EXPECT_FALSE(network->rosterLocked());
    startQuestions();
    EXPECT_TRUE(network->rosterLocked());
}

} // namespace
