#pragma once

#include "FakeCloudAccounts.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSslServer;
class QSslSocket;
class QWebSocket;
class QWebSocketServer;

namespace tallyhoop::test {

// The cloud relay's control side on loopback: a WebSocket endpoint at "/ctl" over TLS that speaks the relay's
// part of the conversation and lets a test record and steer it. The same origin answers the account endpoints
// (FakeCloudAccounts) over plain HTTPS requests.
class FakeCloudRelay
{
public:
    struct Connection
    {
        QUrl url;
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QStringList messages;                 // every text message from the application, in order
        int binaryMessages = 0;
        QWebSocket* socket = nullptr;
        bool closed = false;

        QString path() const { return url.path(); }
        QString query() const { return url.query(QUrl::FullyEncoded); }
        // The messages of one "type", parsed.
        std::vector<QJsonObject> messagesOfType(const QString& type) const;
    };

    FakeCloudRelay(const QSslCertificate& certificate, const QSslKey& key);
    ~FakeCloudRelay();

    quint16 port() const;
    // "https://127.0.0.1:<port>": the cloud service's origin as the application is told it.
    QString origin() const;

    // Behaviour, changeable at any time.
    bool answerHello = true;            // "relayReady" to every "controllerHello"
    bool answerPings = true;            // "relayPong" to every "relayPing"; off: the relay goes silent
    bool refuseConnections = false;     // close each new socket at once with code 1013
    std::optional<qint64> students = 0; // the count in "relayReady" and "relayPong"; none leaves it out
    std::optional<int> closeOnHello;    // close each socket with this code instead of answering its hello
    // Close each control socket whose bearer token is not a live session of accounts(), as the real service does.
    bool requireSignIn = false;

    FakeCloudAccounts& accounts() { return m_accounts; }

    // A problem report, rating or install registration the application posted to "/api/diagnostics",
    // "/api/ratings" or "/api/install".
    struct Posted
    {
        QString path;
        QByteArray body;
    };
    // Each is answered 200: a report with {"id": reportId}, the others with {}.
    QString reportId = QStringLiteral("5C0FFEE1D2E3");
    const std::vector<Posted>& posted() const { return m_posted; }
    // Called with each one as it arrives.
    std::function<void(const Posted&)> onPosted;

    // Called with each text that no rule above answers (student messages, "apiProxyResponse", …).
    std::function<void(Connection&, const QString&)> onMessage;

    // The room token the relay keeps; reclaimed from "?room=" or the hello's "roomToken" when they name it.
    QString roomToken() const { return m_room; }
    void setNextRoom(const QString& token) { m_nextRoom = token; }

    const std::vector<std::unique_ptr<Connection>>& connections() const { return m_connections; }
    Connection* latest() const { return m_connections.empty() ? nullptr : m_connections.back().get(); }

    // The students' side: plain HTTP and WebSockets under "/r/<room>/" on loopback, as the student pages address
    // them. HTTP calls go to the application as "apiProxy" and are answered from its "apiProxyResponse" (504 when
    // none comes within the deadline); socket messages go to it as sent; its messages go to one student by "_to",
    // else to the students of the last "approvalRoster". Gives the port, 0 when it cannot listen.
    quint16 startStudentSide();
    QString studentBase() const;
    std::chrono::milliseconds proxyDeadline{10000};

    // Commands on the latest open socket.
    void send(const QByteArray& text);
    void send(const QJsonObject& message);
    void sendBinary(const QByteArray& bytes);
    void close(int code);

private:
    struct StudentSide;
    void accept();
    void acceptTls();
    void serveHttps(QSslSocket* socket);
    void deliverToStudents(const QJsonObject& message);
    // The answer to a plain HTTPS request: a report or rating is kept, anything else is an account call.
    FakeCloudAccounts::Answer answerHttps(const QByteArray& method, const QByteArray& path,
                                          const QByteArray& authorization, const QByteArray& body);
    void receive(Connection& connection, const QString& text);
    QJsonObject readyMessage() const;

    std::unique_ptr<QObject> m_context;
    std::unique_ptr<StudentSide> m_students;
    std::unique_ptr<QSslServer> m_listener;
    // Takes the upgraded sockets of m_listener; listens on nothing itself.
    std::unique_ptr<QWebSocketServer> m_server;
    FakeCloudAccounts m_accounts;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<Posted> m_posted;
    QString m_room;
    QString m_nextRoom = QStringLiteral("room-1");
    int m_roomsOpened = 0;
};

// {"type": type, "payload": payload}, compact.
QByteArray relayMessage(const QString& type, const QJsonObject& payload = {});

} // namespace tallyhoop::test
