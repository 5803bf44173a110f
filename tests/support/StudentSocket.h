#pragma once

#include "ServerTestSupport.h"
#include "engine/StudentMessages.h"
#include "support/VirtualMainScheduler.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace tallyhoop::test {

// A student's page on the real server: one WebSocket, written and read while the main loop keeps turning so that
// the student service's hops to the main thread land.
class StudentSocket
{
public:
    static std::unique_ptr<StudentSocket> open(quint16 port, VirtualMainScheduler& scheduler);
    // A joined student's page: opened, its "wsJoin" sent and the replies read. Null, with the test failed, when the
    // server cannot be reached.
    static std::unique_ptr<StudentSocket> openJoined(quint16 port, VirtualMainScheduler& scheduler,
                                                     const QString& studentId, const QString& token);

    void sendText(const QString& text);
    // The page's opening message; no token leaves "sessionToken" out.
    void sendJoin(const QString& studentId, const std::optional<QString>& token);
    void sendPing() { sendText(QStringLiteral(R"({"type":"ping"})")); }

    // The next message other than a pong, as its text; nothing when none arrives within the timeout.
    std::optional<QString> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Every message (pongs left out) that arrived by the time the service has handled all this socket sent so far
    // and everything that work sent to it: a ping is answered on the socket's queue once what came before it has
    // been handed to the main thread; that work then runs, and a second ping's pong follows whatever it sent.
    // Uses two of the socket's messages.
    QStringList settle();
    // True when a pong arrives within the timeout; the other messages read meanwhile stay for `next` and `settle`.
    // For a test of the pong itself, which `settle` cannot be: it sends pings of its own.
    bool receivesPong();
    // Closes the connection from this side, as a page that goes away does.
    void close();
    // True once the server has closed the connection; whatever still arrives is dropped.
    bool waitForClose() { return m_client->waitForClose(); }

private:
    StudentSocket(std::unique_ptr<RawClient> client, VirtualMainScheduler& scheduler)
        : m_client(std::move(client)), m_scheduler(scheduler)
    {}
    // Reads up to and including the next pong, collecting the rest; false on a timeout.
    bool readUntilPong(QStringList& collected);

    std::unique_ptr<RawClient> m_client;
    VirtualMainScheduler& m_scheduler;
    QStringList m_unread;
};

// The "type" word of a message text; empty when it is not an envelope.
QString messageType(const QString& text);
// The "type" words of messages, in order; "tick" left out, since the question clock's ticks come and go with the
// virtual clock.
QStringList typesWithoutTicks(const QStringList& messages);
// The envelope text the service writes for a message.
QString wireText(const WSMessage& message);

} // namespace tallyhoop::test
