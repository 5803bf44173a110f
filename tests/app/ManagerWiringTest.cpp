/*
 * Tests AppManagers::wire, which links the student service with the game engine, the access
 * control and the relay. Each test owns a temporary home, a virtual scheduler, a seeded random
 * source and a fake relay that the constructor hands to the student service before any wiring. The
 * relay's callback slots show whether wiring happened, and the fake's announce and report calls
 * drive them. admitted() plays a game up to an open question with one approved student.
 */
#include "app/ManagerWiring.h"
#include "app/AppManagers.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "student/AccessControlService.h"
#include "student/NetworkManager.h"
#include "support/VirtualMainScheduler.h"

#include "FakeRelay.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

class ManagerWiringTest : public ::testing::Test
{
protected:
    // The relay is set before any wire() call, so every test starts with the relay known but its
    // slots empty.
    ManagerWiringTest() { managers.students()->setRelay(relay); }

    // A Regular Quiz with one open question and `name` admitted; the PIN reaches the student service only through
    // the wiring, so it is set here directly for a game played before it.
    QString admitted(const QString& name)
    {
        // One four-choice question worth 100 points with B as the answer; answer() below sends
        // that value.
        Deck deck = Deck::make(QStringLiteral("Wiring"), QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Q1");
        question.choices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        question.correct = QStringLiteral("B");
        question.points = 100;
        deck.questions.append(question);
        GameManager& game = managers.game();
        game.enterSetup();
        game.setSelectedGameType(GameType::regularQuiz);
        game.setActiveDeck(deck);
        game.setStepGameTypeConfirmed(true);
        game.setStepDeckConfirmed(true);
        game.setStepTeamsConfirmed(true);
        game.startGame();
        managers.students()->setCurrentPIN(game.currentPIN());
        const auto outcome =
            managers.students()->decideJoin(name, game.currentPIN(), std::nullopt, false, QStringLiteral("127.0.0.9"));
        // The join must succeed, or the approval and the session token below mean nothing.
        EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
        managers.students()->approveStudent(outcome.studentId);
        game.startFromLobby();
        EXPECT_EQ(game.state(), GameState::inQuestion);
        // Kept so answer() can present the same student's session token.
        m_token = outcome.sessionToken;
        return outcome.studentId;
    }

    AnswerPayload answer(const QString& studentId) const
    {
        return {.value = QStringLiteral("B"),
                .studentId = studentId,
                .timestamp = 1,
                .sessionToken = m_token,
                .questionSerial = std::nullopt};
    }

    // Members are built in declaration order: scheduler and random exist before managers, which is
    // built from references to them; relay comes after and is attached in the constructor body.
    test::TemporaryHome home;
    VirtualMainScheduler scheduler;
    SeededRandomSource random{7};
    AppManagers managers{scheduler, random};
    std::shared_ptr<test::FakeRelay> relay = std::make_shared<test::FakeRelay>();

private:
    QString m_token;
};

// The Control Panel wires each time it is shown: a second wiring must leave the same links, not a second set.
TEST_F(ManagerWiringTest, WiringTwiceLeavesTheSameLinksAndOneCallbackPerSlot)
{
    managers.wire();
    // The first wiring registers at least one snapshot observer; the second wiring must not add
    // any.
    const qsizetype observers = managers.students()->snapshotObserverCount();
    ASSERT_GT(observers, 0);

    managers.wire();

    EXPECT_EQ(managers.students()->snapshotObserverCount(), observers);
    EXPECT_EQ(managers.students()->gameManager(), &managers.game());
    // One slot, one callback: a token announced once is applied once, by the latest wiring.
    QSignalSpy tokens(&managers.game(), &GameManager::currentRoomTokenChanged);
    // One announcement reaching two registered callbacks would emit the change twice.
    relay->announceReady(QStringLiteral("ROOM-1"));
    EXPECT_EQ(tokens.count(), 1);
}

TEST_F(ManagerWiringTest, NothingIsLinkedBeforeTheFirstWiring)
{
    // Before wire() the student service knows no engine and the relay's callbacks are empty.
    EXPECT_EQ(managers.students()->gameManager(), nullptr);
    EXPECT_EQ(managers.students()->snapshotObserverCount(), 0);
    EXPECT_FALSE(relay->onRoomToken);
    EXPECT_FALSE(relay->onStudentCount);
}

TEST_F(ManagerWiringTest, TheRelaysRoomTokenBecomesTheGamesUnchanged)
{
    managers.wire();
    // Spaces, a non-ASCII letter and a slash are all passed through without any change.
    relay->announceReady(QStringLiteral("r00m-Tök en/1"));
    EXPECT_EQ(managers.game().currentRoomToken(), QStringLiteral("r00m-Tök en/1"));
}

// The relay's count stands for the room only while the relay is connected.
TEST_F(ManagerWiringTest, AStudentCountIsTakenOnlyWhileTheRelayIsConnected)
{
    managers.wire();
    relay->moveTo(RelayConnectionState::connecting);
    // A count reported while still connecting is ignored, so connectedCount stays 0.
    relay->reportStudents(12);
    EXPECT_EQ(managers.students()->connectedCount(), 0);

    relay->moveTo(RelayConnectionState::connected);
    relay->reportStudents(12);
    EXPECT_EQ(managers.students()->connectedCount(), 12);
}

TEST_F(ManagerWiringTest, AJoinedStudentsRosterMatchIsStored)
{
    // The roster is loaded before wiring, so the join inside admitted() is matched against it.
    managers.access().setRoster({QStringLiteral("Ann Lee"), QStringLiteral("Bo Park")});
    managers.access().setRosterLoaded(true);
    managers.wire();

    const QString id = admitted(QStringLiteral("Ann Lee"));

    const QList<Student> students = managers.students()->approvedStudentRecords();
    ASSERT_EQ(students.size(), 1);
    EXPECT_EQ(students.first().id, id);
    EXPECT_EQ(students.first().rosterStatus, RosterMatchResult::onRoster(QStringLiteral("Ann Lee")));
}

TEST_F(ManagerWiringTest, WithNoRosterLoadedTheStoredMatchSaysSo)
{
    managers.wire();
    admitted(QStringLiteral("Ann Lee"));
    ASSERT_EQ(managers.students()->approvedStudentRecords().size(), 1);
    // Without a roster loaded, the stored status is noRosterLoaded, not a failed match.
    EXPECT_EQ(managers.students()->approvedStudentRecords().first().rosterStatus, RosterMatchResult::noRosterLoaded());
}

TEST_F(ManagerWiringTest, AnAnswerBeforeTheFirstWiringDoesNotReachTheEngine)
{
    const QString id = admitted(QStringLiteral("Ann Lee"));

    // Before wiring, the student service has no engine to pass the answer to: no result comes back
    // and the score stays 0.
    EXPECT_FALSE(managers.students()->receiveAnswerFromHttp(answer(id)).has_value());
    EXPECT_EQ(managers.game().scores().value(id, 0), 0);

    managers.wire();
    // The same answer is accepted once the links exist, which shows the earlier refusal came only
    // from the missing wiring.
    EXPECT_TRUE(managers.students()->receiveAnswerFromHttp(answer(id)).has_value());
}

TEST_F(ManagerWiringTest, CallbacksDoNothingOnceTheirManagersAreGone)
{
    managers.wire();
    auto students = managers.students();
    {
        // Wiring a second set of managers to the same relay replaces the callbacks in its slots;
        // that set is destroyed at the end of this block.
        AppManagers other{scheduler, random};
        other.students()->setRelay(relay);
        other.wire();
    }
    // The slots now hold the callbacks of managers that are gone.
    relay->announceReady(QStringLiteral("ROOM-2"), 4);
    // Neither the first managers, whose callbacks were replaced, nor the destroyed ones react to
    // the announcement.
    EXPECT_EQ(managers.game().currentRoomToken(), QString());
    EXPECT_EQ(students->connectedCount(), 0);
}

} // namespace
} // namespace tallyhoop
