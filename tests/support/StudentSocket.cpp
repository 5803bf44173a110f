/*
 * Drives one student WebSocket against the running server, writing client frames and reading
 * server frames while the event loop turns. Pings are the sync point: `settle` pings, reads to the
 * pong, runs the scheduler's pending main-thread work, then pings again so all that work sent is
 * read before the second pong. Messages read while waiting for a pong but not yet asked for wait
 * in `m_unread`, which `next` drains first and `settle` hands back with what it reads. Free
 * helpers pull a message's "type" and render a message as the service's wire text.
 */
#include "StudentSocket.h"

#include "TestSupport.h"
#include "student/WSMessageCodec.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {

namespace {

constexpr std::uint8_t kTextOpcode = 1;
constexpr std::uint8_t kCloseOpcode = 8;
// Frames are compared to this exact compact text, so a pong with other spacing or key order would
// pass as an ordinary message.
constexpr std::string_view kPong = R"({"type":"pong","payload":{}})";

} // namespace

std::unique_ptr<StudentSocket> StudentSocket::open(quint16 port, VirtualMainScheduler& scheduler)
{
    auto client = openWebSocket(port);
    // No test failure is recorded here; `openJoined` is what records one.
    if (!client) {
        return nullptr;
    }
    // The constructor is private, so `std::make_unique` cannot reach it.
    return std::unique_ptr<StudentSocket>(new StudentSocket(std::move(client), scheduler));
}

std::unique_ptr<StudentSocket> StudentSocket::openJoined(quint16 port, VirtualMainScheduler& scheduler,
                                                         const QString& studentId, const QString& token)
{
    auto socket = open(port, scheduler);
    EXPECT_NE(socket, nullptr);
    if (socket) {
        socket->sendJoin(studentId, token);
        // The replies `settle` collects are dropped here, so a test that checks them must open and
        // join by itself.
        socket->settle();
    }
    return socket;
}

void StudentSocket::sendText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // A failed send marks the test failed but does not stop it.
    EXPECT_TRUE(m_client->send(clientFrame(kTextOpcode, std::string_view(bytes.constData(), bytes.size()))));
}

void StudentSocket::sendJoin(const QString& studentId, const std::optional<QString>& token)
{
    JsonObject payload;
    payload.insert(QStringLiteral("studentId"), studentId);
    if (token) {
        payload.insert(QStringLiteral("sessionToken"), *token);
    }
    JsonObject message;
    message.insert(QStringLiteral("type"), QStringLiteral("wsJoin"));
    message.insert(QStringLiteral("payload"), JsonValue(std::move(payload)));
    sendText(QString::fromUtf8(JsonValue(std::move(message)).serialized(JsonFormat::compact)));
}

std::optional<QString> StudentSocket::next(std::chrono::milliseconds timeout)
{
    // Messages set aside by `receivesPong` come first, in arrival order, before any new frame is
    // read.
    if (!m_unread.isEmpty()) {
        return m_unread.takeFirst();
    }
    std::optional<QString> message;
    waitUntil(
        [&] {
            // Each poll waits at most 5 ms so waitUntil keeps turning the event loop between
            // polls; pongs and frames of other opcodes are skipped.
            const std::optional<ServerFrame> frame = m_client->readFrame(std::chrono::milliseconds(5));
            if (frame && frame->opcode == kTextOpcode && frame->payload != kPong) {
                message = QString::fromStdString(frame->payload);
            }
            // A close frame ends the wait early with no message, so the caller gets nothing before
            // the timeout.
            return message.has_value() || (frame && frame->opcode == kCloseOpcode);
        },
        timeout);
    return message;
}

bool StudentSocket::readUntilPong(QStringList& collected)
{
    bool ponged = false;
    const bool done = waitUntil([&] {
        const std::optional<ServerFrame> frame = m_client->readFrame(std::chrono::milliseconds(5));
        if (frame && frame->opcode == kTextOpcode) {
            if (frame->payload == kPong) {
                ponged = true;
            } else {
                collected.append(QString::fromStdString(frame->payload));
            }
        }
        return ponged || (frame && frame->opcode == kCloseOpcode);
    });
    // `done` alone is also true when the server closed without a pong, so both must hold;
    // waitUntil's default timeout applies here.
    return done && ponged;
}

QStringList StudentSocket::settle()
{
    // Takes and empties what `receivesPong` kept, so those messages come back once, ahead of
    // anything read now.
    QStringList collected = std::exchange(m_unread, {});
    sendPing();
    EXPECT_TRUE(readUntilPong(collected)) << "no pong";
    // The first pong shows the earlier frames reached the main thread's queue; running it here
    // executes them, and the second pong follows whatever they sent.
    m_scheduler.runPending();
    sendPing();
    EXPECT_TRUE(readUntilPong(collected)) << "no pong";
    return collected;
}

bool StudentSocket::receivesPong()
{
    // Non-pong messages read meanwhile are appended to `m_unread` for a later `next` or `settle`.
    return readUntilPong(m_unread);
}

void StudentSocket::close()
{
    m_client.reset();
}

QString messageType(const QString& text)
{
    try {
        const JsonValue value = JsonValue::parse(text.toUtf8());
        // Non-object text, a missing "type" and a non-string "type" all give an empty result.
        if (const JsonValue* type = value.isObject() ? value.objectValue().find(QStringLiteral("type")) : nullptr) {
            return type->isString() ? type->stringValue() : QString();
        }
    } catch (const DecodingError&) {
    }
    return {};
}

QStringList typesWithoutTicks(const QStringList& messages)
{
    QStringList types;
    for (const QString& message : messages) {
        const QString type = messageType(message);
        if (type != QStringLiteral("tick")) {
            types.append(type);
        }
    }
    return types;
}

QString wireText(const WSMessage& message)
{
    // A message that yields no envelope gives an empty text.
    return QString::fromUtf8(envelopeText(message).value_or(QByteArray()));
}

} // namespace tallyhoop::test
