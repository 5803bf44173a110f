/*
 * Builds the JSON texts students send over a StudentSocket, each an object with "type" and
 * "payload", and opens and joins sockets on the fixture's port. The signed helpers put the
 * student's id and session token into every payload, so each message carries its own credentials.
 * connect() sends wsJoin and settles, so the join's replies are in hand before the test goes on.
 */
#include "StudentSessionTestSupport.h"

namespace tallyhoop::test {

namespace {

QString messageText(const QString& type, JsonObject payload)
{
    JsonObject message;
    message.insert(QStringLiteral("type"), type);
    message.insert(QStringLiteral("payload"), JsonValue(std::move(payload)));
    return QString::fromUtf8(JsonValue(std::move(message)).serialized(JsonFormat::compact));
}

JsonObject signedPayload(const JoinedStudent& student)
{
    JsonObject payload;
    payload.insert(QStringLiteral("studentId"), student.id);
    payload.insert(QStringLiteral("sessionToken"), student.token);
    return payload;
}

} // namespace

StudentSessionFixture::StudentSessionFixture() = default;

std::unique_ptr<StudentSocket> StudentSessionFixture::openSocket()
{
    auto socket = StudentSocket::open(port, scheduler);
    // A failed open yields null and records a failure without ending the test; connect() then
    // returns null too.
    EXPECT_NE(socket, nullptr);
    return socket;
}

std::unique_ptr<StudentSocket> StudentSessionFixture::connect(const JoinedStudent& student, QStringList* replies)
{
    auto socket = openSocket();
    if (!socket) {
        return nullptr;
    }
    socket->sendJoin(student.id, student.token);
    // settle() gathers whatever the join produced; the replies are dropped when the caller passed
    // no list.
    const QStringList received = socket->settle();
    if (replies) {
        *replies = received;
    }
    return socket;
}

QString StudentSessionFixture::answerText(const JoinedStudent& student, const QString& value,
                                          std::optional<qint64> serial)
{
    JsonObject payload = signedPayload(student);
    payload.insert(QStringLiteral("value"), value);
    // A fixed timestamp keeps the message text the same on every run.
    payload.insert(QStringLiteral("timestamp"), JsonValue(qint64(1767600000000)));
    // questionSerial is sent only when given, so tests can also send answers without one.
    if (serial) {
        payload.insert(QStringLiteral("questionSerial"), JsonValue(*serial));
    }
    return messageText(QStringLiteral("answer"), std::move(payload));
}

QString StudentSessionFixture::buzzText(const JoinedStudent& student, std::optional<qint64> thinkMs)
{
    JsonObject payload = signedPayload(student);
    payload.insert(QStringLiteral("timestamp"), JsonValue(qint64(1767600000000)));
    // thinkMs is optional; tests pass it to order buzzes by device time rather than by arrival.
    if (thinkMs) {
        payload.insert(QStringLiteral("thinkMs"), JsonValue(*thinkMs));
    }
    return messageText(QStringLiteral("buzz"), std::move(payload));
}

QString StudentSessionFixture::finalWagerText(const JoinedStudent& student, qint64 wager)
{
    JsonObject payload = signedPayload(student);
    payload.insert(QStringLiteral("wager"), JsonValue(wager));
    return messageText(QStringLiteral("finalWager"), std::move(payload));
}

QString StudentSessionFixture::finalAnswerText(const JoinedStudent& student, const QString& text)
{
    JsonObject payload = signedPayload(student);
    payload.insert(QStringLiteral("text"), text);
    return messageText(QStringLiteral("finalAnswer"), std::move(payload));
}

} // namespace tallyhoop::test
