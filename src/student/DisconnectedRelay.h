#pragma once

#include "student/StudentRelay.h"

#include <mutex>

namespace tallyhoop {

// The relay of a machine that has no cloud relay client: never connected, no socket, nothing sent. The callbacks are
// kept (and never called) so that installing them behaves as it does on a real client.
class DisconnectedRelay : public StudentRelay
{
public:
    RelayConnectionState connectionState() const override { return RelayConnectionState::disconnected; }
    qint64 connectedStudents() const override { return 0; }
    std::optional<QString> lastRoomToken() const override { return std::nullopt; }
    std::optional<QString> lastError() const override { return std::nullopt; }
    bool hasOpenSocket() const override { return false; }
    void sendText(const QByteArray&) override {}
    void sendToStudent(const QByteArray&, const QString&) override {}
    // There is nothing to connect to: the state stays disconnected.
    void connect(const QString&, int, const QString&, const QString&, bool) override {}
    void disconnect() override {}
    std::optional<RelayConnectArgs> lastConnectArgs() const override { return std::nullopt; }
    void setLocalServerBase(const QString&) override {}
    void setOnStudentMessage(StudentMessageHandler handler) override;
    void setOnRelayReady(ReadyHandler handler) override;
    // Never called: a disconnected relay announces nothing.
    void setOnRoomToken(RoomTokenHandler) override {}
    void setOnStudentCount(StudentCountHandler) override {}

private:
    std::mutex m_lock;
    StudentMessageHandler m_onStudentMessage;
    ReadyHandler m_onRelayReady;
};

} // namespace tallyhoop
