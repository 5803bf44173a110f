#include "StudentSessionTestSupport.h"
#include "model/JeopardyBoard.h"

#include <gmock/gmock.h>

#include <thread>

using namespace tallyhoop;
using namespace tallyhoop::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class StudentSessions : public StudentSessionFixture
{
protected:
    void SetUp() override { host(); }

    // A Jeopardy game with one 100-point clue and a final round, played to its board.
    void openJeopardy()
    {
        JeopardyBoard board;
        board.id = QUuid::createUuid();
        board.name = QStringLiteral("Board");
        JeopardyCategory category;
        category.id = QUuid::createUuid();
        category.name = QStringLiteral("Rivers");
        JeopardyClue clue = JeopardyClue::blank(100);
        clue.text = QStringLiteral("Flows through Cairo");
        clue.answer = QStringLiteral("the Nile");
        category.clues.append(clue);
        board.categories.append(category);
        JeopardyFinalRound round;
        round.id = QUuid::createUuid();
        round.category = QStringLiteral("Seas");
        round.clue = QStringLiteral("Saltiest sea");
        round.answer = QStringLiteral("the Dead Sea");
        board.finalRound = round;

        TimingRules timing;
        timing.secondsPerQuestion = 30;
        game.enterSetup();
        game.setSelectedGameType(GameType::jeopardy);
        game.setActiveJeopardyBoard(board);
        game.setTimingRules(timing);
        game.setStepGameTypeConfirmed(true);
        game.setStepDeckConfirmed(true);
        game.setStepTeamsConfirmed(true);
        game.startGame();
        ASSERT_EQ(game.state(), GameState::lobby);
    }
};

JsonObject payloadOf(const QString& message)
{
    const JsonValue value = JsonValue::parse(message.toUtf8());
    return value.objectValue().find(QStringLiteral("payload"))->objectValue();
}

TEST_F(StudentSessions, AStudentJoinsIsAdmittedAndPlaysAQuestion)
{
    openLobby();
    const HttpReply join = postJoin(joinBody(QStringLiteral("Ada"), network->currentPIN()));
    ASSERT_EQ(join.status, 200);
    const JsonValue body = parsedJson(join.body);
    const JoinedStudent ada{body.objectValue().find(QStringLiteral("studentId"))->stringValue(),
                            body.objectValue().find(QStringLiteral("sessionToken"))->stringValue()};

    QStringList replies;
    const auto socket = connect(ada, &replies);
    ASSERT_NE(socket, nullptr);
    EXPECT_THAT(replies, ElementsAre(wireText(WaitingPayload{QStringLiteral("Waiting for teacher approval…")})));
    EXPECT_EQ(network->connectedCount(), 1);

    // Broadcasts are for admitted students only.
    network->broadcast(TickPayload{3});
    network->approveStudent(ada.id);
    EXPECT_THAT(socket->settle(), ElementsAre(wireText(JoinedPayload{ada.id, std::nullopt, true})));

    startQuestions();
    const QStringList opened = socket->settle();
    ASSERT_THAT(typesWithoutTicks(opened), ElementsAre("scores", "question"));
    EXPECT_EQ(payloadOf(opened.at(1)).find(QStringLiteral("text"))->stringValue(), QStringLiteral("Q1"));

    // The only active student has answered: the engine reveals at once.
    socket->sendText(answerText(ada, QStringLiteral("B"), game.questionSerial()));
    const QStringList answered = socket->settle();
    EXPECT_THAT(typesWithoutTicks(answered), ElementsAre("answerAck", "scores", "reveal", "scores"));
    const JsonObject ack = payloadOf(answered.first());
    EXPECT_EQ(*ack.find(QStringLiteral("received")), JsonValue(true));
    EXPECT_EQ(*ack.find(QStringLiteral("correct")), JsonValue(true));
    EXPECT_EQ(payloadOf(answered.at(2)), payloadOf(wireText(RevealPayload{QStringLiteral("B"), std::nullopt})));
    EXPECT_EQ(game.state(), GameState::revealing);
    EXPECT_EQ(game.scores().value(ada.id), json::readInt64(*ack.find(QStringLiteral("newScore"))));
}

TEST_F(StudentSessions, TheQuickestBuzzWinsTheRaceAndARejoiningStudentSeesTheHeldBuzzer)
{
    openLobby(GameType::teamQuiz);
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    const auto adaSocket = connect(ada);
    const auto bobSocket = connect(bob);
    startQuestions();
    scheduler.advance(std::chrono::seconds(2));
    adaSocket->settle();
    bobSocket->settle();

    // Bob's buzz arrives first, but Ada was quicker on her device; both fall in the same window.
    bobSocket->sendText(buzzText(bob, 1900));
    EXPECT_THAT(bobSocket->settle(), IsEmpty());
    adaSocket->sendText(buzzText(ada, 1500));
    EXPECT_THAT(adaSocket->settle(), IsEmpty());
    scheduler.advance(GameManager::kBuzzWindow);

    const QString held = wireText(BuzzResultPayload{ada.id, QStringLiteral("Ada"), true, {}});
    EXPECT_THAT(adaSocket->settle(), ElementsAre(held));
    EXPECT_THAT(bobSocket->settle(), ElementsAre(held));
    EXPECT_EQ(game.activeBuzzerId(), ada.id);

    // Bob's page reloads: it is shown the question and who holds the buzzer, and no plain "joined".
    bobSocket->close();
    QStringList replies;
    const auto again = connect(bob, &replies);
    EXPECT_THAT(replies, ElementsAre(wireText(*game.currentQuestionPayload()), held));
}

TEST_F(StudentSessions, AFinalRoundGivesEachStudentItsOwnView)
{
    openJeopardy();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    const auto adaSocket = connect(ada);
    const auto bobSocket = connect(bob);
    game.openJeopardyBoard();
    game.pickClue(0, 0);
    // Each socket's message budget is small (bursts of 10): only the buzz's arrival is waited for here.
    adaSocket->sendText(buzzText(ada));
    ASSERT_TRUE(waitUntil([&] { return game.timerPaused(); })); // the first buzz stops the clock
    scheduler.advance(GameManager::kBuzzWindow);
    game.judgeBuzz(true); // Ada 100
    game.closeClue();
    ASSERT_TRUE(game.finalRound());
    scheduler.runPending();

    const auto finalRound = [](const QStringList& messages) {
        QList<JsonObject> payloads;
        for (const QString& message : messages) {
            if (messageType(message) == QStringLiteral("finalRound")) {
                payloads.append(payloadOf(message));
            }
        }
        return payloads;
    };
    // Each contender's cap is its own score.
    const QList<JsonObject> adaWagering = finalRound(adaSocket->settle());
    const QList<JsonObject> bobWagering = finalRound(bobSocket->settle());
    ASSERT_EQ(adaWagering.size(), 1);
    ASSERT_EQ(bobWagering.size(), 1);
    EXPECT_EQ(adaWagering.first(), payloadOf(wireText(*game.finalRoundPayload(ada.id))));
    EXPECT_EQ(*adaWagering.first().find(QStringLiteral("maxWager")), JsonValue(100));
    EXPECT_EQ(*bobWagering.first().find(QStringLiteral("maxWager")), JsonValue(0));
    EXPECT_EQ(*adaWagering.first().find(QStringLiteral("stage")), JsonValue("wagering"));

    adaSocket->sendText(finalWagerText(ada, 60));
    const QList<JsonObject> wagered = finalRound(adaSocket->settle());
    ASSERT_EQ(wagered.size(), 1);
    EXPECT_EQ(*wagered.first().find(QStringLiteral("acceptedWager")), JsonValue(60));
    EXPECT_THAT(bobSocket->settle(), IsEmpty());

    // Ada's socket has spent 8 of its burst of 10 (each settle is two pings), and the answer and its settle need 3:
    // the budget refills at 5 a second on the server's real clock, so wait for two more rather than race for them.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    game.showFinalClue();
    adaSocket->sendText(finalAnswerText(ada, QStringLiteral("the Dead Sea")));
    const QList<JsonObject> clue = finalRound(adaSocket->settle());
    ASSERT_EQ(clue.size(), 2); // the clue for everyone, then her answer taken
    EXPECT_EQ(*clue.last().find(QStringLiteral("stage")), JsonValue("clue"));
    EXPECT_EQ(*clue.last().find(QStringLiteral("acceptedAnswer")), JsonValue("the Dead Sea"));
    EXPECT_FALSE(clue.first().contains(QStringLiteral("acceptedAnswer")));

    // A page that reloads during the final round is shown its own final-round state and nothing else.
    bobSocket->close();
    QStringList replies;
    const auto again = connect(bob, &replies);
    EXPECT_THAT(replies, ElementsAre(wireText(*game.finalRoundPayload(bob.id))));
}

TEST_F(StudentSessions, AStudentBackWithinTheGraceKeepsItsPlaceAndGetsTheQuestionAgain)
{
    openLobby(GameType::regularQuiz, 3, std::nullopt);
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    auto adaSocket = connect(ada);
    const auto bobSocket = connect(bob);
    startQuestions();
    EXPECT_EQ(network->connectedCount(), 2);

    adaSocket->close();
    ASSERT_TRUE(waitUntil([&] { return network->connectedCount() == 1; }));
    scheduler.advance(std::chrono::seconds(20));
    EXPECT_EQ(network->activeStudentCount(), 2);

    QStringList replies;
    adaSocket = connect(ada, &replies);
    EXPECT_THAT(replies, ElementsAre(wireText(*game.heldScoresPayload()), wireText(*game.currentQuestionPayload())));
    EXPECT_EQ(network->connectedCount(), 2);
    EXPECT_EQ(network->approvedStudentRecords().first().id, ada.id);

    // The rejoin cleared the departure: long after the grace she still counts, and her answer is taken.
    scheduler.advance(std::chrono::seconds(20));
    EXPECT_EQ(network->activeStudentCount(), 2);
    adaSocket->sendText(answerText(ada, QStringLiteral("A")));
    EXPECT_THAT(typesWithoutTicks(adaSocket->settle()), ElementsAre("answerAck", "scores"));
    EXPECT_EQ(game.state(), GameState::inQuestion); // Bob has yet to answer
}

TEST_F(StudentSessions, APageReloadedMidQuestionHearsTheStandingsTheQuestionOpenedWithBeforeIt)
{
    openLobby(GameType::regularQuiz, 3, std::nullopt);
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    auto adaSocket = connect(ada);
    const auto bobSocket = connect(bob);
    startQuestions();
    const QStringList opened = adaSocket->settle();
    ASSERT_THAT(typesWithoutTicks(opened), ElementsAre("scores", "question"));

    // Bob's right answer moves the live standings, not those the question holds.
    bobSocket->sendText(answerText(bob, QStringLiteral("B"), game.questionSerial()));
    bobSocket->settle();
    ASSERT_GT(game.scores().value(bob.id), 0);
    ASSERT_EQ(game.state(), GameState::inQuestion);

    adaSocket->close();
    ASSERT_TRUE(waitUntil([&] { return network->connectedCount() == 1; }));
    QStringList replies;
    adaSocket = connect(ada, &replies);
    EXPECT_THAT(replies, ElementsAre(opened.first(), wireText(*game.currentQuestionPayload())));
}

TEST_F(StudentSessions, AStudentGoneThirtySecondsNoLongerCountsAndTheRestMayCompleteTheAnswers)
{
    openLobby(GameType::regularQuiz, 3, std::nullopt);
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    auto adaSocket = connect(ada);
    const auto bobSocket = connect(bob);
    startQuestions();
    bobSocket->sendText(answerText(bob, QStringLiteral("B")));
    bobSocket->settle();
    ASSERT_EQ(game.state(), GameState::inQuestion);

    adaSocket->close();
    ASSERT_TRUE(waitUntil([&] { return network->connectedCount() == 1; }));
    scheduler.advance(std::chrono::milliseconds(29900));
    EXPECT_EQ(network->activeStudentCount(), 2);
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(network->activeStudentCount(), 1);
    EXPECT_EQ(game.state(), GameState::inQuestion);

    // The re-check 30.1 s after the departure finds every active student answered.
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(game.state(), GameState::revealing);
    EXPECT_THAT(typesWithoutTicks(bobSocket->settle()), ElementsAre("reveal", "scores"));
    // Still in the list: a departure is not a removal.
    EXPECT_EQ(network->approvedStudentRecords().size(), 2);
}

TEST_F(StudentSessions, FaultyMessagesAreDroppedWithoutReplyAndPingIsStillAnswered)
{
    openLobby(GameType::regularQuiz, 3, std::nullopt);
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    startQuestions();
    const auto socket = openSocket();
    scheduler.runPending();
    const qint64 connected = network->connectedCount();

    const QString id = ada.id;
    const QString answerPrefix = QStringLiteral(R"({"type":"answer","payload":)");
    const struct
    {
        const char* fault;
        QString text;
    } cases[] = {
        {"not JSON", QStringLiteral("{nope")},
        {"not an object", QStringLiteral(R"(["wsJoin"])")},
        {"type not text", QStringLiteral(R"({"type":7,"payload":{}})")},
        {"unhandled type", QStringLiteral(R"({"type":"joined","payload":{"studentId":"%1"}})").arg(id)},
        {"wsJoin without token", QStringLiteral(R"({"type":"wsJoin","payload":{"studentId":"%1"}})").arg(id)},
        {"wsJoin with another student's token",
         QStringLiteral(R"({"type":"wsJoin","payload":{"studentId":"%1","sessionToken":"%2"}})").arg(id, bob.token)},
        {"wsJoin without studentId",
         QStringLiteral(R"({"type":"wsJoin","payload":{"sessionToken":"%1"}})").arg(ada.token)},
        {"answer payload text", answerPrefix + QStringLiteral(R"("B"})")},
        {"answer payload number", answerPrefix + QStringLiteral("2}")},
        {"answer payload array", answerPrefix + QStringLiteral("[]}")},
        {"answer payload null", answerPrefix + QStringLiteral("null}")},
        {"answer without payload", QStringLiteral(R"({"type":"answer"})")},
        {"answer without timestamp",
         answerPrefix + QStringLiteral(R"({"value":"B","studentId":"%1","sessionToken":"%2"}})").arg(id, ada.token)},
        {"answer with another student's token", answerText(JoinedStudent{ada.id, bob.token}, QStringLiteral("B"))},
        {"answer without token",
         answerPrefix + QStringLiteral(R"({"value":"B","studentId":"%1","timestamp":1}})").arg(id)},
    };
    for (const auto& c : cases) {
        socket->sendText(c.text);
    }
    EXPECT_THAT(socket->settle(), IsEmpty());
    EXPECT_EQ(network->connectedCount(), connected);
    EXPECT_THAT(game.answersThisQuestion(), IsEmpty());

    // A ping with a payload of any shape is answered all the same, and with nothing but its pong. Read directly:
    // settling sends pings of its own, whose pongs would hide a missing one. (The socket never joined, so its budget
    // of 20 messages allows this one ping and the settling.)
    socket->sendText(QStringLiteral(R"({"type":"ping","payload":"x"})"));
    EXPECT_TRUE(socket->receivesPong());
    EXPECT_THAT(socket->settle(), IsEmpty());
}

TEST_F(StudentSessions, AnAnswerWithAValidSessionCountsEvenFromASocketThatNeverJoined)
{
    openLobby(GameType::regularQuiz, 3, std::nullopt);
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    admit(QStringLiteral("Bob"));
    startQuestions();
    const auto socket = openSocket();
    socket->sendText(answerText(ada, QStringLiteral("B")));
    // The acknowledgement has no route: the socket was never registered and there is no relay.
    EXPECT_THAT(socket->settle(), IsEmpty());
    ASSERT_EQ(game.answersThisQuestion().size(), 1);
    EXPECT_EQ(game.answersThisQuestion().first().studentId, ada.id);
}

TEST_F(StudentSessions, ALaterJoinTakesOverTheSocketAndOnlyTheRegisteredSocketDeparts)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    // One page joined for both students, then Ada's own page joins.
    const auto shared = connect(ada);
    shared->sendJoin(bob.id, bob.token);
    shared->settle();
    const auto adaSocket = connect(ada);
    EXPECT_EQ(network->connectedCount(), 2);

    network->broadcast(TickPayload{9});
    EXPECT_THAT(shared->settle(), ElementsAre(wireText(TickPayload{9}))); // for Bob only
    EXPECT_THAT(adaSocket->settle(), ElementsAre(wireText(TickPayload{9})));

    // Closing the shared page departs Bob, still registered there, but not Ada, who moved on.
    shared->close();
    ASSERT_TRUE(waitUntil([&] { return network->connectedCount() == 1; }));
    scheduler.advance(NetworkManager::kDepartureGrace);
    EXPECT_EQ(network->activeStudentCount(), 1);
    network->send(TickPayload{8}, ada.id);
    EXPECT_THAT(adaSocket->settle(), ElementsAre(wireText(TickPayload{8})));
}

TEST_F(StudentSessions, RelayedMessagesTakeTheSameRoadsWithoutASocket)
{
    auto relay = std::make_shared<FakeRelay>();
    relay->students = 4;
    network->setRelay(relay);
    openLobby(GameType::regularQuiz, 3, std::nullopt);
    const JoinedStudent ada = joinDirect(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    startQuestions();
    relay->sent.clear();
    relay->sentTo.clear();
    network->setConnectedCount(0);

    // What the relay client hands over from its own thread.
    const auto deliver = [&](const QString& text) {
        network->handleRelayMessage(text);
        settle();
    };
    deliver(QStringLiteral(R"({"type":"wsJoin","payload":{"studentId":"%1","sessionToken":"%2"},"_to":"x"})")
                .arg(ada.id, ada.token));
    EXPECT_EQ(relay->sentTo, QStringList{ada.id + QLatin1Char(' ') +
                                         wireText(WaitingPayload{QStringLiteral("Waiting for teacher approval…")})});
    EXPECT_EQ(network->connectedCount(), 4); // the relay's count

    relay->sentTo.clear();
    deliver(answerText(bob, QStringLiteral("B")));
    ASSERT_EQ(relay->sentTo.size(), 1);
    EXPECT_TRUE(relay->sentTo.first().startsWith(bob.id + QStringLiteral(R"( {"payload":{"correct":true,)")));

    relay->sent.clear();
    deliver(QStringLiteral(R"({"type":"ping"})"));
    EXPECT_EQ(relay->sent, QStringList{QString::fromLatin1(kPongText)});
}

} // namespace
