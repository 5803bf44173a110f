/*
 * Plays the cloud relay for tests on one TLS port. Plain HTTPS calls are answered by the upload
 * recorder or by FakeCloudAccounts, and WebSocket upgrades go to a QWebSocketServer whose
 * connections are recorded and answered for hello and ping. An optional student side is a
 * LocalWebServer: student HTTP calls become apiProxy messages sent through latest() and wait for
 * an apiProxyResponse, or for a 504 at proxyDeadline. Student socket texts are forwarded the same
 * way, and other controller messages go back to students by _to or to the admitted roster. Work
 * from server threads is queued onto m_context on the main thread.
 */
#include "FakeCloudRelay.h"

#include "server/LocalWebServer.h"
#include "server/Route.h"
#include "server/WebSocketConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <future>
#include <map>

namespace tallyhoop::test {

// State of the student side, created by startStudentSide; deliverToStudents does nothing until it
// exists.
struct FakeCloudRelay::StudentSide
{
    using Socket = std::shared_ptr<WebSocketConnection>;

    std::unique_ptr<LocalWebServer> server;
    quint16 port = 0;
    // Main thread only.
    std::map<QString, Socket> byStudent; // from each socket's "wsJoin"
    QSet<QString> admitted;              // the last "approvalRoster"
    // Each open proxied call by its id, with the student's responder and the timer that answers
    // 504 if no response comes.
    std::map<QString, std::pair<Responder, QTimer*>> pendingCalls;
    // Counts up to give ids call-1, call-2 and so on.
    quint64 nextCall = 0;
};

// Parses every recorded text again on each call; texts that are not JSON objects give an empty
// object and never match.
std::vector<QJsonObject> FakeCloudRelay::Connection::messagesOfType(const QString& type) const
{
    std::vector<QJsonObject> found;
    for (const QString& text : messages) {
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
        if (object.value(QStringLiteral("type")) == type) {
            found.push_back(object);
        }
    }
    return found;
}

QByteArray relayMessage(const QString& type, const QJsonObject& payload)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}})
        .toJson(QJsonDocument::Compact);
}

// The QSslServer listener handles TLS, so the WebSocket server runs in non-secure mode and is
// handed sockets that already decrypt.
FakeCloudRelay::FakeCloudRelay(const QSslCertificate& certificate, const QSslKey& key)
    : m_context(std::make_unique<QObject>()), m_listener(std::make_unique<QSslServer>()),
      m_server(std::make_unique<QWebSocketServer>(QStringLiteral("fake relay"), QWebSocketServer::NonSecureMode))
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // the application shows no client certificate
    m_listener->setSslConfiguration(tls);
    // Port 0 lets the system pick a free port, which port() reads back.
    m_listener->listen(QHostAddress::LocalHost, 0);
    // Both connections use m_context as their context, so deleting it in the destructor stops any
    // further accepting.
    QObject::connect(m_listener.get(), &QSslServer::pendingConnectionAvailable, m_context.get(),
                     [this] { acceptTls(); });
    QObject::connect(m_server.get(), &QWebSocketServer::newConnection, m_context.get(), [this] { accept(); });
}

// The student server stops first so its threads queue no more work; resetting m_context then
// removes every connection made with it and deletes the HTTPS sockets parented to it, and the
// recorded WebSocket sockets are deleted explicitly.
FakeCloudRelay::~FakeCloudRelay()
{
    if (m_students && m_students->server) {
        m_students->server->stop();
    }
    m_context.reset();
    m_listener->close();
    m_server->close();
    for (const auto& connection : m_connections) {
        delete connection->socket;
    }
}

quint16 FakeCloudRelay::port() const
{
    return m_listener->serverPort();
}

// Drains every waiting connection; what QSslServer hands out are QSslSockets, hence the cast.
void FakeCloudRelay::acceptTls()
{
    while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
        serveHttps(static_cast<QSslSocket*>(socket));
    }
}

// One origin serves both: a WebSocket upgrade goes to the relay's socket server, anything else is a plain call.
// The head is only peeked at, so the socket server reads the handshake itself.
void FakeCloudRelay::serveHttps(QSslSocket* socket)
{
    // Parented to m_context so a socket still open when the relay goes away is deleted with it.
    socket->setParent(m_context.get());
    // Each context carries connections that end when it is deleted: the reading of the head, and the socket's
    // deletion once it closes, which the socket server takes over with the socket.
    auto* reading = new QObject(socket);
    auto* owning = new QObject(socket);
    // Runs on each readyRead and only peeks, so bytes pile up in the socket until the whole head
    // and body have arrived.
    const auto look = [this, socket, reading, owning] {
        const QByteArray seen = socket->peek(socket->bytesAvailable());
        const qsizetype headEnd = seen.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // A head that has not ended within 64 KiB is aborted rather than buffered forever.
            if (seen.size() > 64 * 1024) {
                socket->abort();
            }
            return;
        }
        const QByteArray head = seen.left(headEnd);
        QByteArray authorization;
        qsizetype contentLength = 0;
        bool upgrade = false;
        const QList<QByteArray> lines = head.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "upgrade" && value.toLower() == "websocket") {
                upgrade = true;
            } else if (name == "authorization") {
                authorization = value;
            } else if (name == "content-length") {
                contentLength = value.toLongLong();
            }
        }
        // Unparented so that m_context no longer owns a socket the WebSocket server now manages;
        // deleting both contexts drops this lambda's connection and the delete-on-disconnect.
        if (upgrade) {
            delete owning;
            delete reading;
            socket->setParent(nullptr);
            m_server->handleConnection(socket);
            return;
        }
        // Waits until Content-Length body bytes follow the blank line; a request without that
        // header counts as having no body.
        if (seen.size() - (headEnd + 4) < contentLength) {
            return;
        }
        // Deleting reading keeps later readyRead signals from answering a second time, and readAll
        // discards the bytes that were only peeked.
        delete reading;
        socket->readAll();
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // Example: the request line POST /api/auth/verify HTTP/1.1 splits into method POST and
        // path /api/auth/verify, and the body is the contentLength bytes after the blank line.
        const FakeCloudAccounts::Answer answer = answerHttps(requestLine.value(0), requestLine.value(1), authorization,
                                                             seen.mid(headEnd + 4, contentLength));
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) +
                           " Fake\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                           "\r\nConnection: close\r\n";
        if (!answer.body.isEmpty()) {
            reply += "Content-Type: application/json\r\n";
        }
        // Each reply closes its connection, so every call uses a new one; the owning context then
        // deletes the socket once it disconnects.
        socket->write(reply + "\r\n" + answer.body);
        socket->disconnectFromHost();
    };
    QObject::connect(socket, &QSslSocket::readyRead, reading, look);
    QObject::connect(socket, &QSslSocket::disconnected, owning, [socket] { socket->deleteLater(); });
}

// The three upload paths are recorded and passed to onPosted, and only diagnostics answers with an
// id taken from reportId; every other call goes to the account endpoints.
FakeCloudAccounts::Answer FakeCloudRelay::answerHttps(const QByteArray& method, const QByteArray& path,
                                                      const QByteArray& authorization, const QByteArray& body)
{
    if (method == "POST" && (path == "/api/diagnostics" || path == "/api/ratings" || path == "/api/install")) {
        m_posted.push_back({QString::fromLatin1(path), body});
        if (onPosted) {
            onPosted(m_posted.back());
        }
        if (path != "/api/diagnostics") {
            return {200, "{}"};
        }
        return {200, QJsonDocument(QJsonObject{{QStringLiteral("id"), reportId}}).toJson(QJsonDocument::Compact)};
    }
    return m_accounts.handle(method, path, authorization, body);
}

QString FakeCloudRelay::origin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

// Records each new socket with its URL and lower-cased headers, and connects its handlers before
// any refusal, so even a refused socket ends up marked closed.
void FakeCloudRelay::accept()
{
    while (QWebSocket* socket = m_server->nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->url = socket->requestUrl();
        const QNetworkRequest request = socket->request();
        for (const QByteArray& name : request.rawHeaderList()) {
            connection->headers.insert(name.toLower(), request.rawHeader(name));
        }
        // raw stays valid as m_connections grows, because each Connection lives in its own
        // unique_ptr.
        Connection* raw = connection.get();
        m_connections.push_back(std::move(connection));
        QObject::connect(socket, &QWebSocket::textMessageReceived, m_context.get(),
                         [this, raw](const QString& text) { receive(*raw, text); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, m_context.get(),
                         [raw](const QByteArray&) { ++raw->binaryMessages; });
        QObject::connect(socket, &QWebSocket::disconnected, m_context.get(), [raw] { raw->closed = true; });
        // Refused when refuseConnections is set, when the path is not /ctl, or when requireSignIn
        // is set and the authorization header names no live session in m_accounts; 1013 is the
        // WebSocket standard's try-again-later close code.
        if (refuseConnections || raw->path() != QStringLiteral("/ctl") ||
            (requireSignIn && !m_accounts.isLive(raw->headers.value("authorization")))) {
            socket->close(QWebSocketProtocol::CloseCode(1013));
        }
    }
}

// roomToken is the current room, and students is added only when the test has set it.
QJsonObject FakeCloudRelay::readyMessage() const
{
    QJsonObject payload{{QStringLiteral("roomToken"), m_room}};
    if (students) {
        payload.insert(QStringLiteral("students"), *students);
    }
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("relayReady")}, {QStringLiteral("payload"), payload}};
}

// Every text is recorded before it is handled, so messagesOfType also sees hellos and pings.
void FakeCloudRelay::receive(Connection& connection, const QString& text)
{
    connection.messages.append(text);
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("controllerHello")) {
        if (closeOnHello) {
            // closeOnHello holds the close code to answer a hello with, in place of a ready
            // message.
            connection.socket->close(QWebSocketProtocol::CloseCode(*closeOnHello));
            return;
        }
        if (!answerHello) {
            return;
        }
        // A room it still holds is kept; anything else opens a new one.
        const QString asked = QUrlQuery(connection.url).queryItemValue(QStringLiteral("room"), QUrl::FullyDecoded);
        const QString hello =
            message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("roomToken")).toString();
        // Example: with m_room set to room-1, a hello whose URL asks for room-1 or whose payload
        // carries it keeps room-1; otherwise, or when no room is open yet, m_nextRoom becomes the
        // room, and once n rooms have been opened the next name is room-(n+1).
        if (m_room.isEmpty() || (asked != m_room && hello != m_room)) {
            m_room = m_nextRoom;
            m_nextRoom = QStringLiteral("room-%1").arg(++m_roomsOpened + 1);
        }
        connection.socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(readyMessage()).toJson(QJsonDocument::Compact)));
        return;
    }
    // With answerPings unset, a ping gets no reply at all.
    if (type == QStringLiteral("relayPing")) {
        if (answerPings) {
            QJsonObject payload;
            if (students) {
                payload.insert(QStringLiteral("students"), *students);
            }
            connection.socket->sendTextMessage(QString::fromUtf8(relayMessage(QStringLiteral("relayPong"), payload)));
        }
        return;
    }
    // Any other type is passed on to the students first and then to onMessage.
    deliverToStudents(message);
    if (onMessage) {
        onMessage(connection, text);
    }
}

// Blocks until the student server reports its port and returns 0 if it could not start;
// studentBase and proxying depend on it having run.
quint16 FakeCloudRelay::startStudentSide()
{
    m_students = std::make_unique<StudentSide>();
    m_students->server = std::make_unique<LocalWebServer>();
    // QPointer becomes null once m_context is deleted, so work that server threads hand over after
    // that is dropped.
    QPointer<QObject> context = m_context.get();
    // Handlers run on the server's threads; everything they do happens on the main thread.
    const auto onMain = [context](std::function<void()> fn) {
        if (context) {
            QMetaObject::invokeMethod(context.data(), std::move(fn), Qt::QueuedConnection);
        }
    };
    // Rebuilds the path with a percent-encoded query in the order of queryParams, and sends
    // method, path, content type and base64 body as an apiProxy message; the answer comes back
    // later through deliverToStudents.
    const auto relayCall = [this, onMain](const WebRequest& request, Responder respond) {
        QString target = request.path;
        QStringList query;
        for (const auto& [key, value] : request.queryParams) {
            query.append(QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                         QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }
        if (!query.isEmpty()) {
            target += QLatin1Char('?') + query.join(QLatin1Char('&'));
        }
        const auto type = request.headers.find("content-type");
        QJsonObject payload{{QStringLiteral("method"), request.method}, {QStringLiteral("path"), target}};
        if (type != request.headers.end()) {
            payload.insert(QStringLiteral("contentType"), QString::fromStdString(type->second));
        }
        if (!request.body.isEmpty()) {
            payload.insert(QStringLiteral("bodyB64"), QString::fromLatin1(request.body.toBase64()));
        }
        onMain([this, payload, respond]() mutable {
            // The id, timer and pending entry are created on the main thread, so nextCall and
            // pendingCalls are touched only there.
            const QString id = QStringLiteral("call-%1").arg(++m_students->nextCall);
            payload.insert(QStringLiteral("id"), id);
            auto* deadline = new QTimer(m_context.get());
            deadline->setSingleShot(true);
            // If no response has come by proxyDeadline the student gets 504 and the entry is
            // dropped; a response arriving later finds no entry and is ignored.
            QObject::connect(deadline, &QTimer::timeout, m_context.get(), [this, id] {
                const auto pending = m_students->pendingCalls.find(id);
                if (pending != m_students->pendingCalls.end()) {
                    pending->second.first(WebResponse::bare(504, QStringLiteral("Gateway Timeout")));
                    pending->second.second->deleteLater();
                    m_students->pendingCalls.erase(pending);
                }
            });
            deadline->start(proxyDeadline);
            m_students->pendingCalls.emplace(id, std::make_pair(respond, deadline));
            send(relayMessage(QStringLiteral("apiProxy"), payload));
        });
    };
    // The ws route gets no HTTP handler; a bare room path and a room path with one more segment
    // are both relayed.
    m_students->server->addRoute(Route(std::nullopt, QStringLiteral("/r/:room/ws")));
    m_students->server->addRoute(Route(std::nullopt, QStringLiteral("/r/:room"), Route::Handler(relayCall)));
    m_students->server->addRoute(Route(std::nullopt, QStringLiteral("/r/:room/:rest"), Route::Handler(relayCall)));

    WebSocketHandlers handlers;
    // Every student text is forwarded to the controller, wsJoin and ping included; wsJoin also
    // maps the student id to this socket, replacing any earlier socket under that id.
    handlers.text = [this, onMain](const WebSocketHandlers::Socket& socket, const QString& text) {
        onMain([this, socket, text] {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            const QString type = message.value(QStringLiteral("type")).toString();
            if (type == QStringLiteral("wsJoin")) {
                const QString id =
                    message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("studentId")).toString();
                m_students->byStudent[id] = socket;
            } else if (type == QStringLiteral("ping")) {
                // The relay keeps its students' sockets alive itself.
                socket->sendText(QStringLiteral(R"({"type":"pong","payload":{}})"));
            }
            send(text.toUtf8());
        });
    };
    // Removes every student id mapped to the closed socket, since one socket can sit under several
    // ids.
    handlers.disconnected = [this, onMain](const WebSocketHandlers::Socket& socket) {
        onMain([this, socket] {
            for (auto it = m_students->byStudent.begin(); it != m_students->byStudent.end();) {
                it = it->second == socket ? m_students->byStudent.erase(it) : std::next(it);
            }
        });
    };
    m_students->server->setWebSocketHandlers(std::move(handlers));

    // start reports through a callback, and the promise turns that into a blocking wait here.
    std::promise<quint16> bound;
    m_students->server->start(QStringLiteral("127.0.0.1"), 0, [&bound](const LocalWebServer::StartResult& result) {
        bound.set_value(std::holds_alternative<quint16>(result) ? std::get<quint16>(result) : 0);
    });
    m_students->port = bound.get_future().get();
    return m_students->port;
}

QString FakeCloudRelay::studentBase() const
{
    return m_students ? QStringLiteral("http://127.0.0.1:%1").arg(m_students->port) : QString();
}

// Routes a controller message: proxy responses answer their pending call, approvalRoster replaces
// the admitted set, pongs are dropped, and anything else goes out to students.
void FakeCloudRelay::deliverToStudents(const QJsonObject& message)
{
    if (!m_students) {
        return;
    }
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("apiProxyResponse")) {
        const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
        const auto pending = m_students->pendingCalls.find(payload.value(QStringLiteral("id")).toString());
        if (pending == m_students->pendingCalls.end()) {
            return;
        }
        WebResponse response;
        // contentType is always set, as an empty string when the payload has none.
        response.status = payload.value(QStringLiteral("status")).toInt();
        response.reason = QStringLiteral("Relayed");
        response.headers.insert(QStringLiteral("Content-Type"),
                                payload.value(QStringLiteral("contentType")).toString());
        response.body = QByteArray::fromBase64(payload.value(QStringLiteral("bodyB64")).toString().toLatin1());
        pending->second.first(std::move(response));
        pending->second.second->deleteLater();
        m_students->pendingCalls.erase(pending);
        return;
    }
    if (type == QStringLiteral("approvalRoster")) {
        m_students->admitted.clear();
        for (const QJsonValue& id :
             message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("studentIds")).toArray()) {
            m_students->admitted.insert(id.toString());
        }
        return;
    }
    if (type == QStringLiteral("pong")) {
        return; // the relay answered its students' pings itself
    }
    // _to is stripped before sending so students never see it, and a message addressed to an
    // unknown student is dropped.
    QJsonObject delivered = message;
    const QJsonValue to = delivered.take(QStringLiteral("_to"));
    const QString text = QString::fromUtf8(QJsonDocument(delivered).toJson(QJsonDocument::Compact));
    if (to.isString()) {
        const auto socket = m_students->byStudent.find(to.toString());
        if (socket != m_students->byStudent.end()) {
            socket->second->sendText(text);
        }
        return;
    }
    // Without _to, only students in the last roster receive the message; students who joined but
    // are not on it get nothing.
    for (const auto& [id, socket] : m_students->byStudent) {
        if (m_students->admitted.contains(id)) {
            socket->sendText(text);
        }
    }
}

// Goes only to the connection latest() returns, and is dropped when it returns none.
void FakeCloudRelay::send(const QByteArray& text)
{
    if (Connection* connection = latest()) {
        connection->socket->sendTextMessage(QString::fromUtf8(text));
    }
}

void FakeCloudRelay::send(const QJsonObject& message)
{
    send(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void FakeCloudRelay::sendBinary(const QByteArray& bytes)
{
    if (Connection* connection = latest()) {
        connection->socket->sendBinaryMessage(bytes);
    }
}

// Closes that same connection with the given close code.
void FakeCloudRelay::close(int code)
{
    if (Connection* connection = latest()) {
        connection->socket->close(QWebSocketProtocol::CloseCode(code));
    }
}

} // namespace tallyhoop::test
