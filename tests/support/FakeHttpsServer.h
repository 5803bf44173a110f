#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QSslServer>
#include <QUrl>

#include "support/VirtualMainScheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tallyhoop::test {

// One request as the server read it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers; // in arrival order, names as sent
    QByteArray body;

    // The value of a header, by name in any case; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// What the server answers to one request.
struct ScriptedResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Close the connection without answering, as a server that goes away mid-request.
    bool hangUp = false;
    // Answer only after this much real time, as a slow service.
    std::chrono::milliseconds delay{0};
    // Never answer: the connection stays open and silent until the client gives up.
    bool hold = false;
    // Further header lines of the answer ("Location", …).
    QList<QPair<QByteArray, QByteArray>> headers;
    // A body without a length that never ends: with a positive interval, one byte each interval (a peer that keeps
    // an idle time-out from ever firing); with `flood`, as fast as the client takes it.
    std::chrono::milliseconds trickle{0};
    bool flood = false;

    static ScriptedResponse dropped() { return {0, {}, {}, true}; }
    static ScriptedResponse held() { return {0, {}, {}, false, {}, true}; }
    static ScriptedResponse trickling(std::chrono::milliseconds interval)
    {
        ScriptedResponse response{200, {}};
        response.trickle = interval;
        return response;
    }
    static ScriptedResponse endless()
    {
        ScriptedResponse response{200, {}};
        response.flood = true;
        return response;
    }
    // A complete answer of `bytes` bytes of JSON white space: well-formed, and too large for any client limit.
    static ScriptedResponse oversize(qsizetype bytes) { return {200, QByteArray(bytes, ' ')}; }
    static ScriptedResponse after(std::chrono::milliseconds delay, int status, QByteArray body = {})
    {
        return {status, std::move(body), "application/json", false, delay};
    }
};

// An HTTPS server on 127.0.0.1 with a certificate of the test authority (tests/data/tls), answering each path from
// a script: the answers are given in order, the last one repeating. A path without a script gets 404. One request
// per connection. Main thread; it serves while the test runs the event loop. In plain mode it speaks HTTP without
// TLS, as a service on this computer does.
class FakeHttpsServer : public QObject
{
    Q_OBJECT

public:
    enum class Transport
    {
        tls,
        plain
    };

    explicit FakeHttpsServer(Transport transport = Transport::tls);

    // "https://127.0.0.1:<port>" ("http://…" in plain mode).
    QUrl origin() const;
    QUrl url(const QString& path) const;

    void script(const QByteArray& path, QList<ScriptedResponse> responses);
    const std::vector<RecordedRequest>& requests() const { return m_requests; }
    std::vector<RecordedRequest> requests(const QByteArray& path) const;
    // Connections a client still holds open (a held request's, until the client gives up).
    int openConnections() const;
    // Bytes of body written so far by trickling and endless answers, all connections together.
    qint64 streamedBytes() const { return m_streamedBytes; }

private:
    void serve(QTcpSocket* socket);
    void stream(QTcpSocket* socket, const ScriptedResponse& response);
    ScriptedResponse next(const QByteArray& path);

    Transport m_transport;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QByteArray, QList<ScriptedResponse>> m_scripts;
    std::vector<RecordedRequest> m_requests;
    qint64 m_streamedBytes = 0;
};

// The answers no client should wait out: one that trickles a byte every 20 ms (an idle time-out never fires), one
// that never stops sending, and a complete one a byte above `maxBytes`. Only the first ends at a deadline; the others
// end at the size limit.
struct RunawayAnswer
{
    const char* name;
    ScriptedResponse response;
    bool endsAtDeadline;
};
QList<RunawayAnswer> runawayAnswers(qint64 maxBytes);

// With a trickling answer on its way: moves `scheduler` to a moment before `deadline` and checks that `ended` is
// still false while bytes keep coming, then to the deadline itself. False when the request ended early.
bool passDeadlineWhileTrickling(FakeHttpsServer& server, VirtualMainScheduler& scheduler, Duration deadline,
                                const std::function<bool()>& ended);

// A network manager that also trusts the test authority, as the only one that does: the code under test keeps its
// certificate checks, and no other manager of the process accepts the test certificate.
class TestNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    TestNetworkAccessManager();

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    QList<QSslCertificate> m_authorities;
};

} // namespace tallyhoop::test
