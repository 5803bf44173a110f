/*
 * Serves scripted HTTP answers over TLS or plain TCP on loopback and records each request it
 * reads. The constructor listens on a free port and hands each accepted socket to serve. serve
 * buffers bytes per connection until a whole head and body have arrived, records the request, and
 * takes the next scripted answer for its path. It then drops, holds, streams or writes that answer
 * and closes the connection. stream drives endless bodies from a timer owned by the socket and
 * counts their bytes, which passDeadlineWhileTrickling watches while it advances a virtual
 * scheduler.
 */
#include "FakeHttpsServer.h"

#include "TestSupport.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace tallyhoop::test {

namespace {

// Once a connection's buffered bytes pass 1 MiB (1 << 20), its requests are no longer parsed, so
// it stays open with no answer.
constexpr qsizetype kMaxRequestBytes = 1 << 20;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        // Any other code gets a generic phrase; clients read the number.
        return "Status";
    }
}

// Parses the head of a request once its blank line has arrived; false while more bytes are needed.
bool parseHead(const QByteArray& head, RecordedRequest& request, qsizetype& contentLength)
{
    // Splitting on '\n' and trimming also drops the '\r' of CRLF. "GET /v1/models HTTP/1.1" gives
    // method GET and path /v1/models; a query string stays in the path and must match a script key
    // as sent.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped rather than rejected.
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // A later Content-Length replaces an earlier one; a non-numeric value gives 0, so no
            // body is waited for.
            contentLength = value.toLongLong();
        }
    }
    // Fails only when the request line yields no method; the caller then aborts the connection.
    return !request.method.isEmpty();
}

QList<QSslCertificate> testAuthority()
{
    // The test authority's certificates in PEM; TestNetworkAccessManager adds them to each request
    // it makes.
    return QSslCertificate::fromData(readFile(dataPath(QStringLiteral("tls/ca.pem"))), QSsl::Pem);
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // Scans in arrival order, so of a repeated header the first wins; an absent header and an
    // empty value both give an empty array.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

FakeHttpsServer::FakeHttpsServer(Transport transport) : m_transport(transport)
{
    if (transport == Transport::plain) {
        m_server = std::make_unique<QTcpServer>();
    } else {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The server's certificate and EC private key, both PEM, from the test data.
        tls.setLocalCertificate(QSslCertificate(readFile(dataPath(QStringLiteral("tls/server.pem"))), QSsl::Pem));
        tls.setPrivateKey(QSslKey(readFile(dataPath(QStringLiteral("tls/server.key"))), QSsl::Ec, QSsl::Pem));
        // The server asks no certificate of the client.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(tls);
        m_server = std::move(server);
    }
    // A TLS connection becomes pending once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Each signal drains every pending connection, since several can be queued at once.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            serve(socket);
        }
    });
    // Port 0 lets the system choose a free port; origin() reads it back through serverPort().
    m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl FakeHttpsServer::origin() const
{
    QUrl origin;
    // The host matches the LocalHost address the server listens on.
    origin.setScheme(m_transport == Transport::plain ? QStringLiteral("http") : QStringLiteral("https"));
    origin.setHost(QStringLiteral("127.0.0.1"));
    origin.setPort(m_server->serverPort());
    return origin;
}

QUrl FakeHttpsServer::url(const QString& path) const
{
    QUrl address = origin();
    address.setPath(path);
    return address;
}

void FakeHttpsServer::script(const QByteArray& path, QList<ScriptedResponse> responses)
{
    // Replaces any earlier script for the path, including answers not yet given.
    m_scripts.insert(path, std::move(responses));
}

std::vector<RecordedRequest> FakeHttpsServer::requests(const QByteArray& path) const
{
    std::vector<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        // Exact byte match on the path as the client sent it, query included.
        if (request.path == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

int FakeHttpsServer::openConnections() const
{
    int open = 0;
    // Sockets are children of the server through serve(). A disconnected one lingers until its
    // deleteLater runs, so the state is checked rather than counting children.
    for (const QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        if (socket->state() == QAbstractSocket::ConnectedState) {
            ++open;
        }
    }
    return open;
}

ScriptedResponse FakeHttpsServer::next(const QByteArray& path)
{
    auto found = m_scripts.find(path);
    // With no script, or an empty list, the answer is 404 with no body and an empty content type,
    // so no Content-Type line is written.
    if (found == m_scripts.end() || found->isEmpty()) {
        return {404, {}, {}};
    }
    // The last answer is never taken out, so it repeats: a script [A, B] answers A, B, B, B.
    return found->size() > 1 ? found->takeFirst() : found->first();
}

void FakeHttpsServer::serve(QTcpSocket* socket)
{
    // Parenting to the server keeps the socket counted by openConnections and deletes it with the
    // server.
    socket->setParent(this);
    // One buffer per connection, held by this connection's lambda, collects bytes across readyRead
    // calls.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        // Nothing is parsed until the blank line that ends the head has arrived.
        if (headEnd < 0 || buffer->size() > kMaxRequestBytes) {
            return;
        }
        RecordedRequest request;
        qsizetype contentLength = 0;
        if (!parseHead(buffer->left(headEnd), request, contentLength)) {
            socket->abort();
            return;
        }
        // The body starts after the four bytes of the blank line; with the head ending at 100 and
        // Content-Length 10, the buffer needs 114 bytes.
        const qsizetype bodyStart = headEnd + 4;
        if (buffer->size() - bodyStart < contentLength) {
            return;
        }
        request.body = buffer->mid(bodyStart, contentLength);
        // Anything after the body is discarded with the rest of the buffer.
        buffer->clear();
        const ScriptedResponse response = next(request.path);
        // The request is recorded before the answer's kind is acted on, so dropped and held
        // requests also appear in requests().
        m_requests.push_back(std::move(request));
        if (response.hangUp) {
            socket->abort();
            return;
        }
        if (response.hold) {
            // A held request gets no bytes at all; its connection stays open until the client
            // closes it.
            return;
        }
        if (response.trickle.count() > 0 || response.flood) {
            stream(socket, response);
            return;
        }
        // Every plain answer declares its length and Connection: close, and the socket is closed
        // after writing, so each connection carries one request.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) +
                           "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                           "\r\nConnection: close\r\n";
        if (!response.contentType.isEmpty()) {
            reply += "Content-Type: " + response.contentType + "\r\n";
        }
        for (const auto& [name, value] : response.headers) {
            reply += name + ": " + value + "\r\n";
        }
        reply += "\r\n" + response.body;
        // A delayed answer can fire after the client has gone; the QPointer and the state check
        // turn the write into nothing then.
        const auto answer = [socket = QPointer<QTcpSocket>(socket), reply] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(reply);
                socket->disconnectFromHost();
            }
        };
        if (response.delay.count() > 0) {
            // The delay runs on real time, and with the socket as context the timer is dropped if
            // the socket is destroyed first.
            QTimer::singleShot(response.delay, socket, answer);
        } else {
            answer();
        }
    });
}

void FakeHttpsServer::stream(QTcpSocket* socket, const ScriptedResponse& response)
{
    // No length and no end: the body lasts until the client hangs up.
    socket->write("HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) +
                  "\r\nContent-Type: " + response.contentType + "\r\nConnection: close\r\n\r\n");
    // A flood keeps a bounded amount queued, so the fake itself never grows with the client's patience.
    constexpr qint64 kFloodChunk = 16 * 1024;
    constexpr qint64 kFloodQueued = 256 * 1024;
    // Owned by the socket, the timer stops and is deleted with it.
    auto* timer = new QTimer(socket);
    const bool flood = response.flood;
    // A flood ticks every millisecond; a trickle ticks at the scripted interval, one byte per
    // tick, so 20 ms gives 50 bytes a second.
    timer->setInterval(flood ? std::chrono::milliseconds(1) : response.trickle);
    connect(timer, &QTimer::timeout, socket, [this, socket, flood] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        if (!flood) {
            socket->write(" ");
            // The count covers bytes handed to the socket, not bytes the client has read.
            m_streamedBytes += 1;
            return;
        }
        // A 16 KiB chunk is queued only while less than 256 KiB waits, so a slow reader keeps the
        // queue near that bound.
        if (socket->bytesToWrite() < kFloodQueued) {
            socket->write(QByteArray(kFloodChunk, ' '));
            m_streamedBytes += kFloodChunk;
        }
    });
    timer->start();
}

QList<RunawayAnswer> runawayAnswers(qint64 maxBytes)
{
    using namespace std::chrono_literals;
    // Only the trickle keeps every read inside an idle time-out, so only it ends at a deadline;
    // the oversize answer is one byte over, so maxBytes 1000 gives 1001 spaces.
    return {{"trickling", ScriptedResponse::trickling(20ms), true},
            {"endless", ScriptedResponse::endless(), false},
            {"oversize", ScriptedResponse::oversize(maxBytes + 1), false}};
}

bool passDeadlineWhileTrickling(FakeHttpsServer& server, VirtualMainScheduler& scheduler, Duration deadline,
                                const std::function<bool()>& ended)
{
    using namespace std::chrono_literals;
    const qint64 start = server.streamedBytes();
    // Three streamed bytes show the trickle has started before any virtual time passes; false if
    // the wait fails.
    if (!waitUntil([&] { return server.streamedBytes() >= start + 3; })) {
        return false;
    }
    // Virtual time moves to a millisecond before the deadline, while the trickle keeps running on
    // real time.
    scheduler.advance(deadline - 1ms);
    // Three more bytes: the client has read on past the moment just before its deadline.
    if (!waitUntil([&] { return server.streamedBytes() >= start + 6; }) || ended()) {
        return false;
    }
    // The last millisecond reaches the deadline; whether the request then ends is for the caller
    // to check.
    scheduler.advance(1ms);
    return true;
}

TestNetworkAccessManager::TestNetworkAccessManager() : m_authorities(testAuthority())
{}

QNetworkReply* TestNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                       QIODevice* outgoingData)
{
    // Works on a copy of the request and adds the test authority to the CAs it already trusts, so
    // only requests made through this manager accept the test certificate.
    QNetworkRequest trusting(request);
    QSslConfiguration tls = trusting.sslConfiguration();
    tls.addCaCertificates(m_authorities);
    trusting.setSslConfiguration(tls);
    return QNetworkAccessManager::createRequest(op, trusting, outgoingData);
}

} // namespace tallyhoop::test
