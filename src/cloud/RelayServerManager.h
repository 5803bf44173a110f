#pragma once

#include "cloud/CloudOrigin.h"
#include "student/StudentRelay.h"
#include "support/MainScheduler.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class QObject;
class QWebSocket;

namespace tallyhoop {

class HttpClient;
class RandomSource;

// The teacher's side of the cloud relay: one control socket to the relay, said hello on, kept alive, reconnected
// with back-off (quickly while the relay announces a restart), always reclaiming the room it was given; it hands
// the students' messages to the student service and replays their HTTP calls on the local server.
//
// Everything but the StudentRelay reads and writes belongs to the main thread. Create it with std::make_shared.
class RelayServerManager : public StudentRelay, public std::enable_shared_from_this<RelayServerManager>
{
public:
    // The host is kept for reconnecting only: the address is the build's. The base is the hello's "macHTTPBase" and
    // the replay's target.
    using ConnectArgs = RelayConnectArgs;

    RelayServerManager(MainScheduler& scheduler, RandomSource& random, CloudEndpoint endpoint);
    ~RelayServerManager() override;

    // Opens a new control socket in place of any old one; failures show in the connection state.
    void connect(const QString& host, int port, const QString& secret, const QString& localServerBase,
                 bool isReconnect = false) override;
    // Closes the socket and forgets the connection, its arguments and the room, so that nothing reconnects.
    void disconnect() override;
    // The lobby's connect while connected: only the local server's address changes, for the replay at once and
    // for the next hello.
    void setLocalServerBase(const QString& localServerBase) override;
    // The completion of every text written on the socket: a failure becomes lastError, nothing more.
    void handleSendCompletion(const std::optional<QString>& error);
    // One text message as the current control socket hands it over: the relay's messages reach their real dispatch
    // without a socket (the fuzz target speaks for the relay this way).
    void receiveText(const QByteArray& text) { handleInbound(m_connectionGeneration, &text); }

    // Why the state is `failed`, as long as it is.
    std::optional<QString> failureReason() const;
    std::optional<ConnectArgs> lastConnectArgs() const override { return m_lastConnectArgs; }
    int reconnectAttempts() const { return m_reconnectAttempts; }
    // When the last message of any kind arrived: the silence limit counts from here.
    MonoTime lastInboundAt() const { return m_lastInboundAt; }

    RelayConnectionState connectionState() const override;
    qint64 connectedStudents() const override;
    std::optional<QString> lastRoomToken() const override;
    std::optional<QString> lastError() const override;
    bool hasOpenSocket() const override;
    void sendText(const QByteArray& text) override;
    void sendToStudent(const QByteArray& text, const QString& studentId) override;
    void setOnStudentMessage(StudentMessageHandler handler) override;
    void setOnRelayReady(ReadyHandler handler) override;
    void setOnRoomToken(RoomTokenHandler handler) override;
    void setOnStudentCount(StudentCountHandler handler) override;

    static constexpr std::chrono::seconds kPingInterval{15};
    static constexpr std::chrono::seconds kSilenceLimit{45};
    static constexpr std::chrono::seconds kOpeningTimeout{10};
    static constexpr std::chrono::seconds kRestartWindow{20};

private:
    void openSocket(const QString& url, quint64 generation);
    void dropSocket();
    void handleOpened(quint64 generation);
    void handleClosed(quint64 generation);
    void handleSocketError(quint64 generation);
    void handleInbound(quint64 generation, const QByteArray* text);
    void handleRelayReady(const QJsonObject& message);
    void handleRelayPong(const QJsonObject& message);
    void handleRelayStatus(const QJsonObject& message);
    void handleAPIProxy(const QJsonObject& message);
    void sendAPIProxyResponse(const QByteArray& text);
    void sendControllerHello();
    void writeText(const QByteArray& text);
    void startPingLoop();
    void pingPass(quint64 loop);
    void handleConnectionLost(const QString& reason);
    void scheduleReconnect();
    void reportStudents(qint64 count);

    void publishState(RelayConnectionState state, std::optional<QString> reason = std::nullopt);
    void publishStudents(qint64 count);
    void publishLastError(std::optional<QString> error);
    void publishRoomToken(std::optional<QString> token);

    MainScheduler& m_scheduler;
    RandomSource& m_random;
    const CloudEndpoint m_endpoint;
    std::unique_ptr<QObject> m_context; // receives the socket's signals; gone with this object
    QWebSocket* m_socket = nullptr;
    TaskHandle m_pingTask;
    TaskHandle m_reconnectTask;
    TaskHandle m_openingTimeout;
    quint64 m_pingLoop = 0;
    bool m_pingOutstanding = false;
    int m_reconnectAttempts = 0;
    quint64 m_connectionGeneration = 0;
    std::optional<ConnectArgs> m_lastConnectArgs;
    MonoTime m_lastInboundAt = MonoTime::min();
    bool m_reconnectPending = false;
    MonoTime m_restartFastUntil = MonoTime::min();
    std::unique_ptr<HttpClient> m_proxyClient; // made on the first replayed call, kept for the run

    // What other threads read, and the callbacks they install.
    mutable std::mutex m_lock;
    RelayConnectionState m_state = RelayConnectionState::disconnected;
    std::optional<QString> m_failureReason;
    qint64 m_connectedStudents = 0;
    std::optional<QString> m_lastError;
    std::optional<QString> m_lastRoomToken;
    bool m_socketPresent = false;
    StudentMessageHandler m_onStudentMessage;
    ReadyHandler m_onRelayReady;
    RoomTokenHandler m_onRoomToken;
    StudentCountHandler m_onStudentCount;
};

} // namespace tallyhoop
