#pragma once

#include "student/StudentRelay.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace tallyhoop::test {

// A cloud relay stand-in: the real relay is a service outside this machine. Records what the student service writes
// and can be driven through every connection state the way the relay client moves, notices and callbacks included.
class FakeRelay : public StudentRelay
{
public:
    RelayConnectionState connectionState() const override { return state; }
    qint64 connectedStudents() const override { return students; }
    std::optional<QString> lastRoomToken() const override { return roomToken; }
    std::optional<QString> lastError() const override { return error; }
    bool hasOpenSocket() const override { return socketOpen; }
    void sendText(const QByteArray& text) override { sent.append(QString::fromUtf8(text)); }
    void sendToStudent(const QByteArray& text, const QString& studentId) override
    {
        sentTo.append(studentId + QStringLiteral(" ") + QString::fromUtf8(text));
    }
    void setOnStudentMessage(StudentMessageHandler handler) override { onStudentMessage = std::move(handler); }
    void setOnRelayReady(ReadyHandler handler) override { onRelayReady = std::move(handler); }
    void setOnRoomToken(RoomTokenHandler handler) override { onRoomToken = std::move(handler); }
    void setOnStudentCount(StudentCountHandler handler) override { onStudentCount = std::move(handler); }

    // A connect is recorded and moves to connecting, as the client does until the relay says its room is ready; a
    // disconnect forgets the arguments and the room.
    void connect(const QString& host, int port, const QString& secret, const QString& localServerBase,
                 bool isReconnect = false) override
    {
        connectArgs = RelayConnectArgs{host, port, secret, localServerBase};
        connects.append(connectArgs.value_or(RelayConnectArgs{}));
        reconnectFlags.append(isReconnect);
        moveTo(RelayConnectionState::connecting);
    }
    void disconnect() override
    {
        ++disconnects;
        connectArgs.reset();
        moveTo(RelayConnectionState::disconnected);
    }
    std::optional<RelayConnectArgs> lastConnectArgs() const override { return connectArgs; }
    void setLocalServerBase(const QString& localServerBase) override
    {
        if (connectArgs) {
            connectArgs->localServerBase = localServerBase;
        }
    }

    // Moves to `next`, as the client does on connect, loss or disconnect, and tells the views. A failure keeps its
    // reason in lastError; a disconnect forgets the room and the count.
    void moveTo(RelayConnectionState next, std::optional<QString> reason = std::nullopt)
    {
        state = next;
        socketOpen = next == RelayConnectionState::connected;
        if (reason) {
            error = std::move(reason);
            notifier().lastErrorChanged();
        }
        if (next == RelayConnectionState::disconnected || next == RelayConnectionState::failed) {
            setStudents(0);
        }
        if (next == RelayConnectionState::disconnected) {
            roomToken.reset();
        }
        notifier().connectionStateChanged();
    }

    // The relay's "relayReady": connected, then the count and the room token, each with its callback.
    void announceReady(const QString& token, std::optional<qint64> count = std::nullopt)
    {
        moveTo(RelayConnectionState::connected);
        if (count) {
            reportStudents(*count);
        }
        if (!token.isEmpty()) {
            roomToken = token;
            if (onRoomToken) {
                onRoomToken(token);
            }
        }
        if (onRelayReady) {
            onRelayReady();
        }
    }

    // The relay's "relayPong" with a student count, in whatever state the fake is in.
    void reportStudents(qint64 count)
    {
        setStudents(count);
        if (onStudentCount) {
            onStudentCount(count);
        }
    }

    RelayConnectionState state = RelayConnectionState::connected;
    qint64 students = 0;
    std::optional<QString> roomToken;
    std::optional<QString> error;
    bool socketOpen = true;
    std::optional<RelayConnectArgs> connectArgs;
    QList<RelayConnectArgs> connects;
    QList<bool> reconnectFlags;
    int disconnects = 0;
    QStringList sent;
    QStringList sentTo;
    StudentMessageHandler onStudentMessage;
    ReadyHandler onRelayReady;
    RoomTokenHandler onRoomToken;
    StudentCountHandler onStudentCount;

private:
    void setStudents(qint64 count)
    {
        if (students != count) {
            students = count;
            notifier().connectedStudentsChanged();
        }
    }
};

} // namespace tallyhoop::test
