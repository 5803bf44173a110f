#include "RelayServiceFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tallyhoop;
using namespace tallyhoop::test;

namespace {

class StudentsOverRelay : public RelayServiceFixture
{
protected:
    void SetUp() override
    {
        hostThroughRelay();
        // The roster that "relayReady" asked for goes out from a posted task; let it leave before anything else.
        ASSERT_TRUE(waitUntil([&] { return !fake.latest()->messagesOfType("approvalRoster").empty(); }));
        openLobby();
    }

    // Waits for the next message of `type` after the first `skip` of them.
    QJsonObject nextOfType(const QString& type, std::size_t skip)
    {
        EXPECT_TRUE(waitUntil([&] { return fake.latest()->messagesOfType(type).size() > skip; })) << type.toStdString();
        const auto found = fake.latest()->messagesOfType(type);
        return found.size() > skip ? found[skip] : QJsonObject();
    }

    static QJsonObject roster(const QStringList& ids)
    {
        return QJsonObject{{"type", "approvalRoster"},
                           {"payload", QJsonObject{{"studentIds", QJsonArray::fromStringList(ids)}}}};
    }
};

TEST_F(StudentsOverRelay, ARelayedPingIsAnsweredWithAnUnaddressedPong)
{
    fake.send(relayMessage(QStringLiteral("ping")));
    ASSERT_TRUE(waitUntil([&] { return sentToRelay().contains(QStringLiteral(R"({"type":"pong","payload":{}})")); }));
}

TEST_F(StudentsOverRelay, TheRelayLearnsWhoIsAdmittedAndOneStudentsMessagesAreAddressed)
{
    // The roster went out when the relay declared the room ready, with nobody admitted yet.
    EXPECT_EQ(nextOfType("approvalRoster", 0), roster({}));

    // A student who joined through the relay has no socket here: messages for it go to the relay with "_to".
    const JoinedStudent ada = joinDirect(QStringLiteral("Ada"));
    const JoinedStudent bob = joinDirect(QStringLiteral("Bob"));
    network->approveStudent(ada.id);
    EXPECT_EQ(nextOfType("approvalRoster", 1), roster({ada.id}));
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& text : sentToRelay()) {
            if (QJsonDocument::fromJson(text.toUtf8()).object().value("_to") == ada.id) {
                return true;
            }
        }
        return false;
    }));

    network->approveStudent(bob.id);
    EXPECT_EQ(nextOfType("approvalRoster", 2), roster({ada.id, bob.id}));
    const Student admittedFirst = network->approvedStudentRecords().first();
    network->kickStudent(admittedFirst, NetworkManager::kRemovedReason);
    EXPECT_EQ(nextOfType("approvalRoster", 3), roster({bob.id}));
    const QJsonObject kicked = nextOfType("kicked", 0);
    EXPECT_EQ(kicked.value("_to"), ada.id);

    // A relayed answer reaches the game like one from a socket.
    startQuestions();
    fake.send(QJsonObject{{"type", "answer"},
                          {"payload", QJsonObject{{"studentId", bob.id},
                                                  {"sessionToken", bob.token},
                                                  {"value", "B"},
                                                  {"timestamp", 1767600000000.0}}}});
    ASSERT_TRUE(waitUntil([&] { return !game.answersThisQuestion().isEmpty(); }));

    // Broadcasts go to the relay unaddressed.
    EXPECT_FALSE(nextOfType("question", 0).contains("_to"));

    network->cancelGame();
    EXPECT_EQ(nextOfType("approvalRoster", 4), roster({}));
}

TEST_F(StudentsOverRelay, RelayReadyAndStoppingHostingSendTheRoster)
{
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    // The admission's own roster first, so that the next one can only come from what follows.
    ASSERT_TRUE(waitUntil([&] {
        const auto rosters = fake.latest()->messagesOfType("approvalRoster");
        return !rosters.empty() && rosters.back() == roster({ada.id});
    }));
    const std::size_t before = fake.latest()->messagesOfType("approvalRoster").size();
    fake.send(relayMessage(QStringLiteral("relayReady")));
    EXPECT_EQ(nextOfType("approvalRoster", before), roster({ada.id}));
    network->stopServer();
    EXPECT_EQ(nextOfType("approvalRoster", before + 1).value("type"), "approvalRoster");
}

TEST_F(StudentsOverRelay, TheConnectedCountFollowsTheRelayWhileConnected)
{
    fake.send(relayMessage(QStringLiteral("relayPong"), {{"students", 4}}));
    ASSERT_TRUE(waitUntil([&] { return network->connectedCount() == 4; }));
    fake.send(relayMessage(QStringLiteral("relayReady"), {{"students", 9}}));
    ASSERT_TRUE(waitUntil([&] { return network->connectedCount() == 9; }));
}

} // namespace
