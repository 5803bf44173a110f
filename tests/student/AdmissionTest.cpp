/*
 * Tests how NetworkManager admits, removes and re-teams students in a hosted regular-quiz lobby,
 * using StudentSessionFixture. Each test joins students by one of three routes: the fixture's
 * admit or joinDirect, or the decideJoin route defined here. It then connects sockets for them,
 * makes admission changes, and checks what each socket and a FakeRelay received. Within a test,
 * each settle() call expects only the messages sent since the previous call. Game state is read
 * through the fixture's game object, which reflects removals made through the manager.
 */
#include "StudentSessionTestSupport.h"

#include <gmock/gmock.h>

using namespace tallyhoop;
using namespace tallyhoop::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Admission : public StudentSessionFixture
{
protected:
    // Every test starts with a hosted regularQuiz lobby open, so joins have a current PIN to
    // present.
    void SetUp() override
    {
        host();
        openLobby(GameType::regularQuiz, 3, std::nullopt);
    }

    // Installs a FakeRelay reporting the given student count and returns it, so tests can read
    // sent and sentTo and change its state.
    std::shared_ptr<FakeRelay> useRelay(qint64 students = 0)
    {
        auto relay = std::make_shared<FakeRelay>();
        relay->students = students;
        network->setRelay(relay);
        return relay;
    }

    // Joins via decideJoin with the current PIN, no team, a loopback address and the true flag;
    // these are the students removeTestStudents clears while they are still pending. EXPECT_EQ
    // rather than ASSERT lets a refused join return its empty ids and keep the test running.
    JoinedStudent joinTestStudent(const QString& name)
    {
        const auto outcome =
            network->decideJoin(name, network->currentPIN(), std::nullopt, true, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
        return {outcome.studentId, outcome.sessionToken};
    }

    // Searches pending students first, then approved ones, and returns a copy. A missing id
    // records a non-fatal failure and yields a default Student.
    Student record(const QString& id) const
    {
        for (const QList<Student>& list : {network->pendingStudents(), network->approvedStudentRecords()}) {
            for (const Student& student : list) {
                if (student.id == id) {
                    return student;
                }
            }
        }
        ADD_FAILURE() << "no student " << id.toStdString();
        return {};
    }

    // Keeps list order, so comparisons also check the order of the records.
    QStringList ids(const QList<Student>& students) const
    {
        QStringList result;
        for (const Student& student : students) {
            result.append(student.id);
        }
        return result;
    }

    // Builds expected wire texts with the same wireText encoder the manager uses, so comparisons
    // are exact strings.
    static QString roster(const QStringList& ids) { return wireText(ApprovalRosterPayload{ids}); }
    static QString kicked(const QString& reason) { return wireText(KickedPayload{reason}); }
};

// Ada is approved, Wes and Tess are pending, and Tom is an approved test student. Each of the
// three removals makes the relay hear the approved list, which is just Tom every time: Ada's kick
// leaves Tom, Wes was never approved, and removeTestStudents keeps the approved Tom. That gives
// three identical roster messages.
TEST_F(Admission, EachRemovalTellsTheStudentWhyOnItsSocketAndTheRelayWhoIsLeft)
{
    const auto relay = useRelay();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent wes = joinDirect(QStringLiteral("Wes"));
    const JoinedStudent tess = joinTestStudent(QStringLiteral("Tess"));
    const JoinedStudent tom = joinTestStudent(QStringLiteral("Tom"));
    network->approveStudent(tom.id);
    const auto adaSocket = connect(ada);
    const auto wesSocket = connect(wes);
    const auto tessSocket = connect(tess);
    const auto tomSocket = connect(tom);
    // Discards the roster messages sent by the joins and approval, so only the removals are
    // counted.
    relay->sent.clear();

    network->kickStudent(record(ada.id), NetworkManager::kRemovedReason);
    network->kickStudent(record(wes.id), NetworkManager::kNotAdmittedReason);
    network->removeTestStudents();

    // These are the reason texts that the two reason constants and the test-student cleanup send.
    EXPECT_THAT(adaSocket->settle(), ElementsAre(kicked(QStringLiteral("Removed by teacher."))));
    EXPECT_THAT(wesSocket->settle(), ElementsAre(kicked(QStringLiteral("Not admitted by teacher."))));
    EXPECT_THAT(tessSocket->settle(), ElementsAre(kicked(QStringLiteral("Capacity test cleanup."))));
    EXPECT_THAT(tomSocket->settle(), IsEmpty());
    EXPECT_THAT(network->pendingStudents(), IsEmpty());
    EXPECT_EQ(ids(network->approvedStudentRecords()), QStringList{tom.id}); // admitted test students stay
    EXPECT_EQ(relay->sent, QStringList(3, roster({tom.id})));

    // The removed keep their sockets, but nothing they send counts any more; only ping is answered.
    startQuestions();
    // Ada's rejoin and answer draw no reply and record no answer, and her old token no longer
    // validates.
    adaSocket->sendJoin(ada.id, ada.token);
    adaSocket->sendText(answerText(ada, QStringLiteral("B")));
    EXPECT_THAT(adaSocket->settle(), IsEmpty());
    EXPECT_THAT(game.answersThisQuestion(), IsEmpty());
    EXPECT_FALSE(network->isValidSession(ada.id, ada.token));

    // The last two reasons come from the hosting's own ends.
    network->cancelGame();
    const QStringList tomHeard = tomSocket->settle();
    // typesWithoutTicks drops tick messages, so the check is on order alone: scores, then
    // question, then the kick last.
    EXPECT_THAT(typesWithoutTicks(tomHeard), ElementsAre("scores", "question", "kicked"));
    EXPECT_EQ(tomHeard.last(), kicked(QStringLiteral("Game cancelled by teacher.")));
}

// Both answer the first question, so both have scores. Kicking Ada must remove her entry from
// game.scores() and leave Bob's.
TEST_F(Admission, AKickedStudentsScoreLeavesTheGame)
{
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    startQuestions();
    game.receiveAnswer(AnswerPayload{QStringLiteral("B"), ada.id, 1, std::nullopt, ada.token, std::nullopt});
    game.receiveAnswer(AnswerPayload{QStringLiteral("B"), bob.id, 1, std::nullopt, bob.token, std::nullopt});
    ASSERT_TRUE(game.scores().contains(ada.id));

    network->kickStudent(record(ada.id), NetworkManager::kRemovedReason);

    EXPECT_FALSE(game.scores().contains(ada.id));
    EXPECT_TRUE(game.scores().contains(bob.id));
}

TEST_F(Admission, AStudentCanBeKickedByItsRowInTheStudentList)
{
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));

    // The list the removal replaces is where the record lives; the removal must not read it afterwards.
    network->kickStudent(network->approvedStudentRecords().first(), NetworkManager::kRemovedReason);

    // Only Bob remains approved, and Ada's session token is revoked.
    EXPECT_EQ(ids(network->approvedStudentRecords()), QStringList{bob.id});
    EXPECT_FALSE(network->isValidSession(ada.id, ada.token));
}

// Ada is approved and Wes is pending. Both hear "Game ended." while the bystander, which opened a
// socket but never joined, hears nothing. The sockets close only once the test scheduler advances
// by kRetiredServerStopDelay, so the shutdown happens after a delay the test controls.
TEST_F(Admission, StopServerTellsEveryJoinedSocketTheGameEndedBeforeTheServerCloses)
{
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent wes = joinDirect(QStringLiteral("Wes"));
    const auto adaSocket = connect(ada);
    const auto wesSocket = connect(wes);
    const auto bystander = openSocket();

    network->stopServer();

    const QString ended = kicked(QStringLiteral("Game ended."));
    EXPECT_THAT(adaSocket->settle(), ElementsAre(ended));
    EXPECT_THAT(wesSocket->settle(), ElementsAre(ended));
    EXPECT_THAT(bystander->settle(), IsEmpty());
    // The lobby's cancel then finds nobody left to tell.
    network->cancelGame();
    EXPECT_THAT(adaSocket->settle(), IsEmpty());

    scheduler.advance(NetworkManager::kRetiredServerStopDelay);
    EXPECT_TRUE(adaSocket->waitForClose());
    EXPECT_TRUE(wesSocket->waitForClose());
}

// Each pending student is sent a JoinedPayload marked approved that carries its own team, or none.
// The relay gets a single roster message with both ids in join order, whatever the number of
// students admitted.
TEST_F(Admission, AdmittingEveryoneTellsEachWaitingStudentAndTheRelayOnce)
{
    const auto relay = useRelay();
    const JoinedStudent ada = joinDirect(QStringLiteral("Ada"), QStringLiteral("Red"));
    const JoinedStudent bob = joinDirect(QStringLiteral("Bob"));
    const auto adaSocket = connect(ada);
    const auto bobSocket = connect(bob);
    relay->sent.clear();

    network->approveAllStudents();

    EXPECT_THAT(adaSocket->settle(), ElementsAre(wireText(JoinedPayload{ada.id, QStringLiteral("Red"), true})));
    EXPECT_THAT(bobSocket->settle(), ElementsAre(wireText(JoinedPayload{bob.id, std::nullopt, true})));
    EXPECT_EQ(ids(network->approvedStudentRecords()), (QStringList{ada.id, bob.id}));
    EXPECT_TRUE(network->approvedStudentRecords().first().isApproved);
    EXPECT_THAT(network->pendingStudents(), IsEmpty());
    EXPECT_EQ(relay->sent, QStringList{roster({ada.id, bob.id})});
    // Through the relay only for a student without a socket here.
    EXPECT_THAT(relay->sentTo, IsEmpty());

    // Nobody waiting: the relay still hears the unchanged list, and nobody is told anything.
    network->approveAllStudents();
    // A second call with nobody pending still sends the unchanged roster, making two relay
    // messages in total.
    EXPECT_EQ(relay->sent.size(), 2);
    EXPECT_EQ(relay->sent.last(), roster({ada.id, bob.id}));
    EXPECT_THAT(adaSocket->settle(), IsEmpty());
}

// With the relay connected, each admission change recomputes connectedCount from the relay's 12.
// Resetting the count to 0 before each change proves that the change itself sets it.
TEST_F(Admission, ConnectedCountShowsTheRelaysStudentsWhileTheRelayIsConnected)
{
    const auto relay = useRelay(12);
    const JoinedStudent ada = joinDirect(QStringLiteral("Ada"));
    const JoinedStudent bob = joinDirect(QStringLiteral("Bob"));
    const auto adaSocket = connect(ada);
    network->setConnectedCount(0);

    // The changes run in order and depend on each other: Ada is admitted, then removed, and admit
    // all then approves the still-pending Bob.
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"admit one", [&] { network->approveStudent(ada.id); }},
        {"remove one", [&] { network->kickStudent(record(ada.id), NetworkManager::kRemovedReason); }},
        {"admit all", [&] { network->approveAllStudents(); }},
    };
    for (const auto& c : changes) {
        network->setConnectedCount(0);
        c.apply();
        EXPECT_EQ(network->connectedCount(), 12) << c.change;
    }

    // Without the relay the joined local sockets count.
    relay->state = RelayConnectionState::disconnected;
    const auto bobSocket = connect(bob);
    network->kickStudent(record(bob.id), NetworkManager::kRemovedReason);
    EXPECT_EQ(network->connectedCount(), 0);
}

// setStudentTeam succeeds only for the approved Ada. Each change sends her a fresh JoinedPayload,
// and nullopt clears her team. The call for the pending Wes returns false and sends him nothing.
TEST_F(Admission, ATeamChangeTellsTheAdmittedStudentItsNewTeam)
{
    const JoinedStudent ada = admit(QStringLiteral("Ada"), QStringLiteral("Red"));
    const JoinedStudent wes = joinDirect(QStringLiteral("Wes"));
    const auto adaSocket = connect(ada);
    const auto wesSocket = connect(wes);

    EXPECT_TRUE(network->setStudentTeam(ada.id, QStringLiteral("Blue")));
    EXPECT_TRUE(network->setStudentTeam(ada.id, std::nullopt));
    EXPECT_FALSE(network->setStudentTeam(wes.id, QStringLiteral("Blue")));

    EXPECT_THAT(adaSocket->settle(), ElementsAre(wireText(JoinedPayload{ada.id, QStringLiteral("Blue"), true}),
                                                 wireText(JoinedPayload{ada.id, std::nullopt, true})));
    EXPECT_THAT(wesSocket->settle(), IsEmpty());
    EXPECT_EQ(record(ada.id).teamName, std::nullopt);
    EXPECT_EQ(record(wes.id).teamName, std::nullopt);
}

} // namespace
