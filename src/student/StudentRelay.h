#pragma once

#include "engine/RelayStatus.h"
#include "student/RelayNotifier.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tallyhoop {

// What a relay connection was opened with, kept for reconnecting. Holds the teacher's session token: never log it.
struct RelayConnectArgs
{
    QString host; // the relay host preference
    int port = 0;
    QString secret;          // the teacher's session token, only ever sent in the Authorization header
    QString localServerBase; // "http://127.0.0.1:<port>", where the relayed student calls go

    bool operator==(const RelayConnectArgs&) const = default;
};

// The cloud relay client as the student service uses it: students that joined through the cloud service reach the
// game over one relay socket. The service routes through the relay, and counts relay students, only while the
// connection state is `connected`. Every call may come from any thread.
class StudentRelay : public RelayStatus
{
public:
    using StudentMessageHandler = std::function<void(const QString& text)>;
    using ReadyHandler = std::function<void()>;
    using RoomTokenHandler = std::function<void(const QString& roomToken)>;
    using StudentCountHandler = std::function<void(qint64 count)>;

    // The count of students that the relay reported last.
    virtual qint64 connectedStudents() const = 0;
    // The room token that the relay announced last; kept for reconnecting to the same room, none after a disconnect.
    virtual std::optional<QString> lastRoomToken() const = 0;
    // The last reason for a loss or a send failure.
    virtual std::optional<QString> lastError() const = 0;
    // Whether a relay socket is open to write on.
    virtual bool hasOpenSocket() const = 0;
    // One whole text message on the relay socket, without an address (broadcasts, the approval roster, the pong of
    // a relayed "ping"). Nothing without a socket; send failures are the relay client's to record.
    virtual void sendText(const QByteArray& text) = 0;
    // An envelope for one student: the relay client adds the top-level key "_to" with the id. Nothing without a
    // socket or when the text is not a JSON object.
    virtual void sendToStudent(const QByteArray& text, const QString& studentId) = 0;

    // Each student message that arrives over the relay socket, as text, on the relay client's delivery thread.
    virtual void setOnStudentMessage(StudentMessageHandler handler) = 0;
    // Called when the relay reports the room ready.
    virtual void setOnRelayReady(ReadyHandler handler) = 0;
    // Called on the main thread with an announced room token, after lastRoomToken holds it. One slot: an assignment
    // replaces the handler before.
    virtual void setOnRoomToken(RoomTokenHandler handler) = 0;
    // Called on the main thread with the relay's count of its students, after connectedStudents holds it.
    virtual void setOnStudentCount(StudentCountHandler handler) = 0;

    // Hosting's side, main thread only. Opens a new relay connection in place of any old one with the teacher's
    // session token; failures show in the connection state.
    virtual void connect(const QString& host, int port, const QString& secret, const QString& localServerBase,
                         bool isReconnect = false) = 0;
    // Closes the connection and forgets its arguments and room, so that nothing reconnects.
    virtual void disconnect() = 0;
    // The arguments of the connection kept for reconnecting; none before a connect and after a disconnect.
    virtual std::optional<RelayConnectArgs> lastConnectArgs() const = 0;
    // While connected, only the local server's address changes: the relayed calls go there from now on.
    virtual void setLocalServerBase(const QString& localServerBase) = 0;

    // Change notices for views, emitted on the main thread.
    RelayNotifier& notifier() { return m_notifier; }

private:
    RelayNotifier m_notifier;
};

} // namespace tallyhoop
