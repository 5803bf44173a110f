/*
 * Keeps the teacher's single WebSocket control connection to the relay and publishes its state.
 * connect opens a socket tagged with a new generation number; its signals arrive through m_context
 * and are dropped unless that generation is still current. The relay's relayReady moves the state
 * to connected, after which a 15-second ping chain watches for silence. A loss publishes failed
 * and schedules a reconnect with back-off, or a quick one inside an announced restart window.
 * apiProxy calls are replayed through an HttpClient, whose replies are posted back to the main
 * thread to be written. Shared state sits behind m_lock.
 */
#include "cloud/RelayServerManager.h"

#include "cloud/RelayProtocol.h"
#include "server/HttpClient.h"
#include "support/Log.h"
#include "support/RandomSource.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>

#include <asio/ip/address.hpp>

#include <algorithm>

namespace tallyhoop {

using namespace std::chrono_literals;

namespace {

// A text of the relay's own: "type" must be a string, and a message that is not one is only a sign of life.
std::optional<QJsonObject> readMessage(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject() || !document.object().value(QStringLiteral("type")).isString()) {
        return std::nullopt;
    }
    return document.object();
}

// A path goes into the request line as received, so nothing in it may end the line or split it.
bool fitsRequestLine(const QString& path)
{
    // Rejects the space as well as control characters, because a space would split the request
    // line: "/api/a b" is refused here even if the URL check passed.
    return std::none_of(path.begin(), path.end(), [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; });
}

} // namespace

// m_context exists before any socket, so every signal connection made in openSocket has a receiver
// whose lifetime matches this object.
RelayServerManager::RelayServerManager(MainScheduler& scheduler, RandomSource& random, CloudEndpoint endpoint)
    : m_scheduler(scheduler), m_random(random), m_endpoint(std::move(endpoint)), m_context(std::make_unique<QObject>())
{}

// Timers are cancelled first so none fires into a half-destroyed object. The socket's signals are
// cut before abort, so the disconnected signal that abort may raise cannot reach handleClosed.
RelayServerManager::~RelayServerManager()
{
    m_pingTask.cancel();
    m_reconnectTask.cancel();
    m_openingTimeout.cancel();
    // The replay's threads end before anything their completions would reach.
    m_proxyClient.reset();
    if (m_socket != nullptr) {
        QObject::disconnect(m_socket, nullptr, m_context.get(), nullptr);
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
}

// Connecting and disconnecting

void RelayServerManager::connect(const QString& host, int port, const QString& secret, const QString& localServerBase,
                                 bool isReconnect)
{
    if (host.isEmpty()) {
        // Nothing else changes: the arguments stay as they were and an open socket stays open.
        publishState(RelayConnectionState::failed, QStringLiteral("No relay host configured."));
        return;
    }
    const ConnectArgs args{host, port, secret, localServerBase};
    // The token is read before disconnect(), because disconnect publishes an empty room; it is
    // published again below so the new connection reclaims it.
    const std::optional<QString> roomToken = lastRoomToken();
    if (!isReconnect) {
        // Only a fresh connect resets the count; a reconnect keeps it, so each failed attempt
        // lengthens the next delay.
        m_reconnectAttempts = 0;
    }
    // disconnect() clears m_lastConnectArgs, so the new arguments must be stored after it and not
    // before.
    disconnect();
    m_lastConnectArgs = args;
    // A connect reclaims the room; only a disconnect of its own forgets it.
    publishRoomToken(roomToken);
    publishState(RelayConnectionState::connecting);
    publishLastError(std::nullopt);

    const QString url = RelayProtocol::buildRelayURL(m_endpoint.relayControlUrl(), roomToken);
    // An invalid URL ends in failed without calling handleConnectionLost, so no reconnect is
    // scheduled; the arguments and room stay set.
    if (!QUrl(url, QUrl::StrictMode).isValid()) {
        publishState(RelayConnectionState::failed, QStringLiteral("Invalid relay URL: ") + url);
        return;
    }
    // Incremented before openSocket so its lambdas capture the new value; anything still queued
    // from an older socket carries a smaller number and is ignored.
    const quint64 generation = ++m_connectionGeneration;
    // The silence clock starts at the attempt, so a connection that reaches connected is judged
    // from here until the relay's first message.
    m_lastInboundAt = m_scheduler.now();
    openSocket(url, generation);
    qCInfo(Log::relay, "connecting to %s", qUtf8Printable(url));
    startPingLoop();
}

void RelayServerManager::disconnect()
{
    m_lastConnectArgs.reset();
    publishRoomToken(std::nullopt);
    m_reconnectPending = false;
    m_reconnectTask.cancel();
    m_pingTask.cancel();
    // Bumping the loop counter stops a pingPass already in progress from scheduling another pass.
    ++m_pingLoop;
    dropSocket();
    publishState(RelayConnectionState::disconnected);
    publishStudents(0);
}

void RelayServerManager::setLocalServerBase(const QString& localServerBase)
{
    // With no stored arguments there is nothing to update; the next connect supplies the base
    // itself.
    if (m_lastConnectArgs) {
        m_lastConnectArgs->localServerBase = localServerBase;
    }
}

void RelayServerManager::openSocket(const QString& url, quint64 generation)
{
    // The socket is held as a raw pointer and freed only by dropSocket (deleteLater) or the
    // destructor.
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!m_endpoint.extraAuthorities.isEmpty()) {
        tls.addCaCertificates(m_endpoint.extraAuthorities);
    }
    socket->setSslConfiguration(tls);
    // Every slot checks the generation: a replaced socket is cut off from them, and the check covers what was
    // already queued when it was.
    QObject* context = m_context.get();
    QObject::connect(socket, &QWebSocket::connected, context, [this, generation] { handleOpened(generation); });
    QObject::connect(socket, &QWebSocket::disconnected, context, [this, generation] { handleClosed(generation); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), context,
                     [this, generation](QAbstractSocket::SocketError error) {
                         // A close by the relay also ends the TCP connection; `disconnected` reports it with its code.
                         if (error != QAbstractSocket::RemoteHostClosedError) {
                             handleSocketError(generation);
                         }
                     });
    QObject::connect(socket, &QWebSocket::textMessageReceived, context, [this, generation](const QString& text) {
        // A text message is passed as UTF-8 bytes; binary messages pass a null pointer, which
        // handleInbound treats as a sign of life only.
        const QByteArray bytes = text.toUtf8();
        handleInbound(generation, &bytes);
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, context,
                     [this, generation](const QByteArray&) { handleInbound(generation, nullptr); });
    // Only messages are signs of life; a pong frame only settles the ping that asked for it.
    QObject::connect(socket, &QWebSocket::pong, context, [this, generation](quint64, const QByteArray&) {
        if (generation == m_connectionGeneration) {
            m_pingOutstanding = false;
        }
    });

    m_socket = socket;
    {
        std::lock_guard lock(m_lock);
        // m_socketPresent mirrors m_socket under the lock, for hasOpenSocket callers on other
        // threads.
        m_socketPresent = true;
    }
    QNetworkRequest request{QUrl(url)};
    // Relies on connect having stored m_lastConnectArgs before calling openSocket; the secret
    // travels only in this header.
    request.setRawHeader("Authorization", QByteArray("Bearer ") + m_lastConnectArgs->secret.toUtf8());
    socket->open(request);

    // Qt has no handshake time-out of its own.
    const std::weak_ptr<RelayServerManager> weakSelf = weak_from_this();
    // A weak pointer lets the timer outlive this object. The timeout is skipped if the generation
    // moved on, the socket is gone, or the handshake already finished.
    m_openingTimeout = m_scheduler.after(kOpeningTimeout, [weakSelf, generation] {
        const auto self = weakSelf.lock();
        if (!self || generation != self->m_connectionGeneration || self->m_socket == nullptr ||
            self->m_socket->state() == QAbstractSocket::ConnectedState) {
            return;
        }
        const QString reason = QStringLiteral("The request timed out.");
        qCCritical(Log::relay, "receive error: %s", qUtf8Printable(reason));
        // The socket is dropped before the loss is reported, so its late signals cannot start a
        // second loss while a reconnect is being scheduled.
        self->dropSocket();
        self->handleConnectionLost(reason);
    });
}

void RelayServerManager::dropSocket()
{
    // Runs even without a socket, so a pending timeout or outstanding ping from the last attempt
    // never outlives it.
    m_openingTimeout.cancel();
    m_pingOutstanding = false;
    if (m_socket == nullptr) {
        return;
    }
    // m_socket is cleared and its signals cut before close, so close cannot call back into
    // handleClosed for a socket already dropped.
    QWebSocket* socket = std::exchange(m_socket, nullptr);
    {
        std::lock_guard lock(m_lock);
        m_socketPresent = false;
    }
    QObject::disconnect(socket, nullptr, m_context.get(), nullptr);
    socket->close(QWebSocketProtocol::CloseCodeNormal);
    // Possibly inside one of its own signals: let it unwind first.
    socket->deleteLater();
}

// The socket's events

void RelayServerManager::handleOpened(quint64 generation)
{
    qCInfo(Log::relay, "websocket opened");
    if (generation != m_connectionGeneration) {
        return;
    }
    m_openingTimeout.cancel();
    // Opening only sends the hello; the state becomes connected when the relay answers with
    // relayReady.
    sendControllerHello();
}

void RelayServerManager::handleClosed(quint64 generation)
{
    // A dropped socket leaves the generation unchanged but m_socket null, so a disconnect queued
    // before the drop is ignored here.
    if (generation != m_connectionGeneration || m_socket == nullptr) {
        return;
    }
    const long code = m_socket->closeCode();
    qCInfo(Log::relay, "websocket closed — code %ld", code);
    handleConnectionLost(QStringLiteral("Relay disconnected (code %1)").arg(code));
}

void RelayServerManager::handleSocketError(quint64 generation)
{
    if (generation != m_connectionGeneration || m_socket == nullptr) {
        return;
    }
    const QString error = m_socket->errorString();
    // An error while a ping is outstanding is reported as unreachable; either branch leads to the
    // same loss handling and reconnect.
    if (m_pingOutstanding) {
        handleConnectionLost(QStringLiteral("Relay unreachable: ") + error);
        return;
    }
    qCCritical(Log::relay, "receive error: %s", qUtf8Printable(error));
    handleConnectionLost(error);
}

void RelayServerManager::handleInbound(quint64 generation, const QByteArray* text)
{
    if (generation != m_connectionGeneration) {
        return; // a replaced socket's messages have no effect at all
    }
    // Every message of the current socket refreshes liveness, including malformed JSON and binary
    // frames.
    m_lastInboundAt = m_scheduler.now();
    if (text == nullptr) {
        return; // binary: alive, and otherwise ignored
    }
    const std::optional<QJsonObject> message = readMessage(*text);
    if (!message) {
        return;
    }
    const QString type = message->value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("relayReady")) {
        handleRelayReady(*message);
    } else if (type == QStringLiteral("relayPong")) {
        handleRelayPong(*message);
    } else if (type == QStringLiteral("relayStatus")) {
        handleRelayStatus(*message);
    } else if (type == QStringLiteral("apiProxy")) {
        handleAPIProxy(*message);
    } else {
        // Each handler is copied under the lock and called outside it, so a handler may call the
        // setters without deadlocking on the non-recursive m_lock.
        StudentMessageHandler handler;
        {
            std::lock_guard lock(m_lock);
            handler = m_onStudentMessage;
        }
        if (handler) {
            // Any type not handled above goes to the student service as the original text, not
            // re-serialised.
            handler(QString::fromUtf8(*text));
        }
    }
}

void RelayServerManager::handleRelayReady(const QJsonObject& message)
{
    // A ready connection resets the back-off count and closes any restart window, so the next loss
    // starts again at a 2-second delay.
    publishState(RelayConnectionState::connected);
    m_reconnectAttempts = 0;
    m_restartFastUntil = MonoTime::min();
    m_reconnectTask.cancel();
    // A reconnect cancelled here will not clear the flag itself, and a flag left up would ignore every later loss.
    m_reconnectPending = false;
    const QJsonValue payload = message.value(QStringLiteral("payload"));
    if (payload.isObject()) {
        if (const auto count = RelayProtocol::integralCount(payload.toObject().value(QStringLiteral("students")))) {
            reportStudents(*count);
        }
        const QJsonValue token = payload.toObject().value(QStringLiteral("roomToken"));
        // An empty or missing token leaves the previous room in place.
        if (token.isString() && !token.toString().isEmpty()) {
            publishRoomToken(token.toString());
            RoomTokenHandler handler;
            {
                std::lock_guard lock(m_lock);
                handler = m_onRoomToken;
            }
            if (handler) {
                handler(token.toString());
            }
        }
    }
    qCInfo(Log::relay, "connected — room %s", qUtf8Printable(lastRoomToken().value_or(QStringLiteral("?"))));
    ReadyHandler handler;
    {
        std::lock_guard lock(m_lock);
        handler = m_onRelayReady;
    }
    if (handler) {
        handler();
    }
}

void RelayServerManager::handleRelayPong(const QJsonObject& message)
{
    const QJsonValue payload = message.value(QStringLiteral("payload"));
    if (!payload.isObject()) {
        return;
    }
    if (const auto count = RelayProtocol::integralCount(payload.toObject().value(QStringLiteral("students")))) {
        reportStudents(*count);
    }
}

void RelayServerManager::handleRelayStatus(const QJsonObject& message)
{
    const QJsonValue payload = message.value(QStringLiteral("payload"));
    // A status other than the string "restarting", or a payload that is not an object, changes
    // nothing.
    if (payload.isObject() && payload.toObject().value(QStringLiteral("status")) == QStringLiteral("restarting")) {
        // Opens a 20-second window; a loss inside it reconnects after 500 to 1250 ms without
        // counting an attempt.
        m_restartFastUntil = m_scheduler.now() + kRestartWindow;
        qCInfo(Log::relay, "relay announced restart — fast reclaim armed for 20s");
    }
}

void RelayServerManager::reportStudents(qint64 count)
{
    // The published count is updated before the handler runs, so the handler reads the new value
    // through connectedStudents.
    publishStudents(count);
    StudentCountHandler handler;
    {
        std::lock_guard lock(m_lock);
        handler = m_onStudentCount;
    }
    if (handler) {
        handler(count);
    }
}

// Writing

void RelayServerManager::sendControllerHello()
{
    // After disconnect there are no arguments, so a late open sends nothing.
    if (!m_lastConnectArgs) {
        return;
    }
    // The hello carries the token reclaimed at connect, since relayReady, which may bring a new
    // one, comes after it.
    writeText(RelayProtocol::helloText(m_lastConnectArgs->localServerBase, lastRoomToken()));
}

void RelayServerManager::writeText(const QByteArray& text)
{
    if (m_socket == nullptr) {
        return;
    }
    const qint64 written = m_socket->sendTextMessage(QString::fromUtf8(text));
    // A short write is reported as lastError only; the socket stays up and the ping chain decides
    // whether the connection is lost.
    if (written < text.size()) {
        const QString error = m_socket->errorString();
        // A fallback message is used when Qt gives no error text, or only the unknown-error code.
        handleSendCompletion(error.isEmpty() || m_socket->error() == QAbstractSocket::UnknownSocketError
                                 ? QStringLiteral("The relay socket did not take the whole message.")
                                 : error);
    }
}

void RelayServerManager::sendText(const QByteArray& text)
{
    // QWebSocket is not thread-safe: every write happens on the main thread.
    if (m_scheduler.isMainThread()) {
        writeText(text);
        return;
    }
    // Off the main thread the text is copied into the posted task; if this object is gone by then,
    // the write is dropped.
    m_scheduler.post([weakSelf = weak_from_this(), text] {
        if (const auto self = weakSelf.lock()) {
            self->writeText(text);
        }
    });
}

void RelayServerManager::sendToStudent(const QByteArray& text, const QString& studentId)
{
    const QByteArray addressed = RelayProtocol::addressedText(text, studentId);
    // A text that is not a JSON object is dropped without a write or an error.
    if (!addressed.isEmpty()) {
        sendText(addressed);
    }
}

void RelayServerManager::handleSendCompletion(const std::optional<QString>& error)
{
    if (!error) {
        return;
    }
    if (m_scheduler.isMainThread()) {
        publishLastError(error);
        return;
    }
    // Off the main thread the error is posted, because publishLastError emits notifier signals.
    m_scheduler.post([weakSelf = weak_from_this(), error] {
        if (const auto self = weakSelf.lock()) {
            self->publishLastError(error);
        }
    });
}

// Liveness, loss and reconnecting

void RelayServerManager::startPingLoop()
{
    m_pingTask.cancel();
    // Bumping the counter retires any earlier chain: its next pass sees a stale number and stops.
    const quint64 loop = ++m_pingLoop;
    m_pingTask = m_scheduler.after(kPingInterval, [weakSelf = weak_from_this(), loop] {
        if (const auto self = weakSelf.lock()) {
            self->pingPass(loop);
        }
    });
}

void RelayServerManager::pingPass(quint64 loop)
{
    if (loop != m_pingLoop) {
        return;
    }
    // No liveness check runs until the relay has declared the connection ready.
    if (connectionState() == RelayConnectionState::connected) {
        // With passes 15 s apart and a message last seen at a pass, passes 15, 30 and 45 s later
        // see at most 45 s and pass; the one 60 s later declares the loss.
        if (m_scheduler.now() - m_lastInboundAt > kSilenceLimit) {
            handleConnectionLost(QStringLiteral("Relay stopped responding"));
        } else if (m_socket != nullptr) {
            if (m_socket->state() != QAbstractSocket::ConnectedState) {
                // Qt reports no failed pong: a ping that cannot leave is one.
                handleConnectionLost(QStringLiteral("Relay unreachable: ") + m_socket->errorString());
            } else {
                // Set before the ping so that an error arriving before its pong is reported as
                // unreachable.
                m_pingOutstanding = true;
                m_socket->ping();
                // The JSON ping draws a relayPong, which is a message and refreshes liveness; the
                // ping frame's pong only clears the flag.
                writeText(QByteArray(RelayProtocol::kPingText));
            }
        }
    }
    // Checked again after the pass's calls: if the loop was restarted or stopped during them, this
    // chain ends instead of running beside the new one.
    if (loop != m_pingLoop) {
        return;
    }
    // The chain keeps running while not connected and only skips the checks, until disconnect or a
    // new loop stops it.
    m_pingTask = m_scheduler.after(kPingInterval, [weakSelf = weak_from_this(), loop] {
        if (const auto self = weakSelf.lock()) {
            self->pingPass(loop);
        }
    });
}

void RelayServerManager::handleConnectionLost(const QString& reason)
{
    // A user disconnect, missing arguments or a reconnect already pending end here, so one loss
    // gives at most one scheduled reconnect.
    if (connectionState() == RelayConnectionState::disconnected || !m_lastConnectArgs || m_reconnectPending) {
        return;
    }
    // failed carries the reason only briefly; scheduleReconnect moves the state to connecting, and
    // the reason lasts in lastError.
    publishStudents(0);
    publishState(RelayConnectionState::failed, reason);
    publishLastError(reason);
    qCCritical(Log::relay, "connection lost — %s", qUtf8Printable(reason));
    scheduleReconnect();
}

void RelayServerManager::scheduleReconnect()
{
    if (!m_lastConnectArgs || m_reconnectPending) {
        return;
    }
    m_reconnectPending = true;
    Duration delay;
    // Inside the restart window the attempt counter is not raised, so the back-off resumes where
    // it was once the window ends.
    if (m_scheduler.now() < m_restartFastUntil) {
        delay = std::chrono::milliseconds(m_random.inRange(500, 1250));
    } else {
        ++m_reconnectAttempts;
        // Attempts 1, 2, 3, 4 wait 2, 4, 8, 16 s; the exponent is capped at 4, so attempt 7 also
        // waits 16 s.
        delay = std::chrono::seconds(1LL << std::min(m_reconnectAttempts, 4));
    }
    qCInfo(Log::relay, "reconnect attempt %ld in %fs", long(m_reconnectAttempts),
           std::chrono::duration<double>(delay).count());
    // Observers that render after this turn see `connecting`; the reason stays in lastError.
    publishState(RelayConnectionState::connecting);
    m_reconnectTask.cancel();
    m_reconnectTask = m_scheduler.after(delay, [weakSelf = weak_from_this()] {
        const auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        // Cleared before connect so that a loss on the new socket can schedule the next attempt.
        self->m_reconnectPending = false;
        // The arguments as they stand now: a new local server address given meanwhile goes into the next hello.
        if (const std::optional<ConnectArgs> args = self->m_lastConnectArgs) {
            self->connect(args->host, args->port, args->secret, args->localServerBase, true);
        }
    });
}

// Replayed student calls

void RelayServerManager::handleAPIProxy(const QJsonObject& message)
{
    // A refused call gets no apiProxyResponse at all, only a log line.
    const std::optional<RelayProtocol::ProxyRequest> request = RelayProtocol::readApiProxy(message);
    if (!request) {
        qCCritical(Log::relay, "refusing a proxied request outside the allowed routes");
        return;
    }
    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;
    if (m_lastConnectArgs) {
        const QUrl base(m_lastConnectArgs->localServerBase);
        if (!base.host().isEmpty()) {
            host = base.host();
        }
        port = base.port(8080);
    }
    const QString urlText = QStringLiteral("http://%1:%2%3").arg(host, QString::number(port), request->path);
    // A path that fails either check is dropped without a reply.
    if (!QUrl(urlText, QUrl::StrictMode).isValid() || !fitsRequestLine(request->path)) {
        return;
    }

    std::vector<std::pair<std::string, std::string>> headers;
    if (!request->contentType.isEmpty()) {
        headers.emplace_back("Content-Type", request->contentType.toStdString());
    }
    HttpClientRequest call;
    call.bytes = HttpClientWire::request(request->method.toStdString(), HttpClientWire::authority(host, quint16(port)),
                                         request->path.toStdString(), headers, request->body);
    // A HEAD reply has headers only, so the client must not wait for a body.
    call.readsBody = request->method.toUpper() != QStringLiteral("HEAD");
    asio::error_code addressError;
    // Only literal IP addresses parse; a host name leaves addressError set and gets the 502 reply
    // below.
    const asio::ip::address address = asio::ip::make_address(host.toStdString(), addressError);
    if (!addressError) {
        call.target = asio::ip::tcp::endpoint(address, quint16(port));
    }

    // The reply is built on the client's thread, Base64 of a large image included; only the write comes back.
    MainScheduler* scheduler = &m_scheduler;
    auto done = [scheduler, weakSelf = weak_from_this(), id = request->id](HttpClientReply reply) {
        // With no reply head (connection failed or no address) the relay gets status 502, content
        // type application/json and an empty body.
        int status = 502;
        QString contentType = QStringLiteral("application/json");
        QByteArray body;
        if (reply.head) {
            status = reply.head->status;
            if (const std::string* type = reply.head->header("content-type")) {
                contentType = QString::fromStdString(*type);
            }
            body = QByteArray::fromStdString(reply.body);
        }
        QByteArray text = RelayProtocol::apiProxyResponseText(id, status, contentType, body);
        // Only the finished text crosses to the main thread, where the socket may be written.
        scheduler->post([weakSelf, text = std::move(text)] {
            if (const auto self = weakSelf.lock()) {
                self->sendAPIProxyResponse(text);
            }
        });
    };
    // Made here on first use and kept for the run; the destructor resets it before the socket is
    // torn down.
    if (!m_proxyClient) {
        m_proxyClient = std::make_unique<HttpClient>();
    }
    if (addressError) {
        done(HttpClientReply{}); // the local server is reached by address only
        return;
    }
    m_proxyClient->send(std::move(call), std::move(done));
}

void RelayServerManager::sendAPIProxyResponse(const QByteArray& text)
{
    // Whichever socket is current now: the call may have outlived the one it came on.
    writeText(text);
}

// Published state

std::optional<QString> RelayServerManager::failureReason() const
{
    // Each getter copies its value under m_lock, so other threads get a consistent snapshot.
    std::lock_guard lock(m_lock);
    return m_failureReason;
}

RelayConnectionState RelayServerManager::connectionState() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

qint64 RelayServerManager::connectedStudents() const
{
    std::lock_guard lock(m_lock);
    return m_connectedStudents;
}

std::optional<QString> RelayServerManager::lastRoomToken() const
{
    std::lock_guard lock(m_lock);
    return m_lastRoomToken;
}

std::optional<QString> RelayServerManager::lastError() const
{
    std::lock_guard lock(m_lock);
    return m_lastError;
}

bool RelayServerManager::hasOpenSocket() const
{
    std::lock_guard lock(m_lock);
    return m_socketPresent;
}

void RelayServerManager::setOnStudentMessage(StudentMessageHandler handler)
{
    std::lock_guard lock(m_lock);
    // Replacing a handler does not stop a copy already taken by a running dispatch; that copy
    // still runs once.
    m_onStudentMessage = std::move(handler);
}

void RelayServerManager::setOnRelayReady(ReadyHandler handler)
{
    std::lock_guard lock(m_lock);
    m_onRelayReady = std::move(handler);
}

void RelayServerManager::setOnRoomToken(RoomTokenHandler handler)
{
    std::lock_guard lock(m_lock);
    m_onRoomToken = std::move(handler);
}

void RelayServerManager::setOnStudentCount(StudentCountHandler handler)
{
    std::lock_guard lock(m_lock);
    m_onStudentCount = std::move(handler);
}

void RelayServerManager::publishState(RelayConnectionState state, std::optional<QString> reason)
{
    // Only a failure keeps its reason.
    if (state != RelayConnectionState::failed) {
        // Every state other than failed clears the reason, so failureReason is non-empty only
        // while failed.
        reason.reset();
    }
    bool changed = false;
    {
        std::lock_guard lock(m_lock);
        // The signal fires if either the state or the reason changed: failed with a new reason
        // notifies again.
        changed = m_state != state || m_failureReason != reason;
        m_state = state;
        m_failureReason = std::move(reason);
    }
    if (changed) {
        // The signal is emitted after the lock is released, so slots may call the getters.
        Q_EMIT notifier().connectionStateChanged();
    }
}

void RelayServerManager::publishStudents(qint64 count)
{
    bool changed = false;
    {
        std::lock_guard lock(m_lock);
        // Setting 0 when already 0 sends no signal; going from 3 to 0 sends one.
        changed = std::exchange(m_connectedStudents, count) != count;
    }
    if (changed) {
        Q_EMIT notifier().connectedStudentsChanged();
    }
}

void RelayServerManager::publishLastError(std::optional<QString> error)
{
    bool changed = false;
    {
        std::lock_guard lock(m_lock);
        changed = m_lastError != error;
        m_lastError = std::move(error);
    }
    if (changed) {
        Q_EMIT notifier().lastErrorChanged();
    }
}

void RelayServerManager::publishRoomToken(std::optional<QString> token)
{
    // No notice of its own: the views read it along with the connection state.
    std::lock_guard lock(m_lock);
    // Setting the token emits no signal.
    m_lastRoomToken = std::move(token);
}

} // namespace tallyhoop
