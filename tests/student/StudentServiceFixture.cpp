/*
 * Implements StudentServiceFixture: the constructor links the GameManager and the shared
 * NetworkManager both ways and starts snapshot observers, host() starts a loopback server on an
 * OS-chosen port, and openLobby() and startQuestions() drive the game to its lobby and then to
 * question 1 on the virtual scheduler. HTTP requests are written as raw HTTP/1.1 text and sent
 * from a std::async worker while the calling thread turns the event loop in waitUntil, so route
 * handlers that hop to the main thread can finish. host() must run before any request, since
 * request() uses the port it sets.
 */
#include "StudentServiceFixture.h"
#include "GameSetupSteps.h"

#include <future>
#include <thread>

namespace tallyhoop::test {

namespace {

std::string requestBytes(const std::string& method, const std::string& target, const std::string& body)
{
    std::string bytes = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // Content headers go with any body and with every POST, so an empty POST still sends
    // Content-Length: 0.
    if (!body.empty() || method == "POST") {
        bytes += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    }
    // Connection: close lets the server end the connection after one reply, matching one fresh
    // connection per request.
    bytes += "Connection: close\r\n\r\n" + body;
    return bytes;
}

HttpReply exchange(quint16 port, const std::string& bytes, const char* source)
{
    const auto client = RawClient::connect(port, source);
    // A failed connect or send, or a read with no reply within 10 s, yields a default HttpReply
    // rather than an error.
    if (!client || !client->send(bytes)) {
        return {};
    }
    return client->readResponse(10s).value_or(HttpReply{});
}

} // namespace

StudentServiceFixture::StudentServiceFixture()
{
    game.setStudentService(network);
    network->setGameManager(&game);
    // Observers start before the first refresh is scheduled, so the queued rebuild has listeners
    // when settle() or runPending() runs it.
    network->startSnapshotObservers();
    network->scheduleSnapshotRefresh();
}

StudentServiceFixture::~StudentServiceFixture()
{
    network.reset();
}

void StudentServiceFixture::host()
{
    // Port 0 lets the OS choose a free port; the real one is read back only after the server
    // reports it is running.
    network->startServer(QStringLiteral("127.0.0.1"), 0);
    ASSERT_TRUE(waitUntil([this] { return network->serverRunning(); }));
    port = network->serverPort().value_or(0);
    ASSERT_NE(port, 0);
}

void StudentServiceFixture::openLobby(GameType type, int questions, std::optional<int> secondsPerQuestion)
{
    // A fixed creation time keeps the deck the same on every run.
    Deck deck = Deck::make(QStringLiteral("Fixture"), QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    for (int i = 0; i < questions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Q%1").arg(i + 1);
        question.choices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        question.correct = QStringLiteral("B");
        question.points = 100;
        deck.questions.append(question);
    }
    TimingRules timing;
    timing.secondsPerQuestion = secondsPerQuestion;
    walkSetupAndStart(game, type, deck, timing);
    ASSERT_EQ(game.state(), GameState::lobby);
    ASSERT_EQ(network->currentPIN(), game.currentPIN());
}

void StudentServiceFixture::startQuestions()
{
    game.startFromLobby();
    // runPending runs the work the start left on the virtual scheduler before the state is
    // checked.
    scheduler.runPending();
    ASSERT_EQ(game.state(), GameState::inQuestion);
}

JoinedStudent StudentServiceFixture::joinDirect(const QString& name, const std::optional<QString>& team,
                                                const QString& address)
{
    // The join uses the game's current PIN; EXPECT rather than ASSERT lets the function still
    // return the outcome's ids when the join fails.
    const auto outcome = network->decideJoin(name, network->currentPIN(), team, false, address);
    EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
    return {outcome.studentId, outcome.sessionToken};
}

JoinedStudent StudentServiceFixture::admit(const QString& name, const std::optional<QString>& team)
{
    const JoinedStudent student = joinDirect(name, team);
    network->approveStudent(student.id);
    return student;
}

HttpReply StudentServiceFixture::request(const std::string& method, const std::string& target, const std::string& body,
                                         const char* source)
{
    // The exchange runs on a worker thread while waitUntil turns the main loop for up to 15 s;
    // get() then blocks only if that wait ran out.
    auto reply = std::async(std::launch::async, exchange, port, requestBytes(method, target, body), source);
    EXPECT_TRUE(waitUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }, 15s));
    return reply.get();
}

HttpReply StudentServiceFixture::requestWhileMainThreadBlocked(const std::string& method, const std::string& target,
                                                               const std::string& body)
{
    auto reply = std::async(std::launch::async, exchange, port, requestBytes(method, target, body), nullptr);
    // No event loop turns here: whatever needs the main thread cannot be served until this returns.
    if (reply.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << method << " " << target << " waited for the main thread";
        waitUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }, 15s);
    }
    return reply.get();
}

std::string StudentServiceFixture::joinBody(const QString& name, const QString& pin) const
{
    JsonObject object;
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("pin"), pin);
    return JsonValue(std::move(object)).serialized(JsonFormat::compact).toStdString();
}

JsonValue parsedJson(const std::string& text)
{
    // The view wraps the string's bytes without a copy for the parse.
    return JsonValue::parse(QByteArrayView(text.data(), qsizetype(text.size())));
}

} // namespace tallyhoop::test
