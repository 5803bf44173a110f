// A LocalWebServer with the shapes of the student service's routes, for load tests on loopback:
//   GET  /api/gamestate    a polling answer read from a locked, shared snapshot as the student service's are (what
//                          wrk measures)
//   GET  /ws               a WebSocket endpoint; every socket is kept for broadcasts
//   POST /bench/broadcast  encodes the body once as a text frame and hands it to every socket; answers the count
//   GET  /bench/stats      {"sockets":n,"connections":n}
// Usage: server_bench_host [port [processors]] (port 0 = any free port; prints "listening <port>"; processors as the
// server counts them for its connection queues, 0 = the machine's), or --print-gamestate to write the polling answer's
// body to stdout (the benchmark serves the same bytes from nginx).
#include "server/LocalWebServer.h"
#include "server/WebSocketConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <future>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <set>

using namespace tallyhoop;

namespace {

// A game state of the size a 30-student game answers with mid-question.
QString gamestateText()
{
    QJsonArray choices{QStringLiteral("Mercury"), QStringLiteral("Venus"), QStringLiteral("Earth"),
                       QStringLiteral("Mars")};
    QJsonObject question{{QStringLiteral("text"), QStringLiteral("Which planet is closest to the Sun?")},
                         {QStringLiteral("choices"), choices},
                         {QStringLiteral("timeLimit"), 30},
                         {QStringLiteral("pointValue"), 100},
                         {QStringLiteral("serial"), 7}};
    QJsonObject state{{QStringLiteral("state"), QStringLiteral("inQuestion")},
                      {QStringLiteral("question"), question},
                      {QStringLiteral("questionNumber"), 7},
                      {QStringLiteral("totalQuestions"), 20},
                      {QStringLiteral("remaining"), 18},
                      {QStringLiteral("gameType"), QStringLiteral("regularQuiz")}};
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--print-gamestate") {
        std::cout << gamestateText().toStdString();
        return 0;
    }
    const auto port = static_cast<quint16>(argc > 1 ? std::atoi(argv[1]) : 0);
    // Blocked before any thread starts, so every thread inherits the mask and main alone takes the signal.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The student service's polling snapshot in miniature: an immutable body behind a short lock.
    std::mutex snapshotLock;
    const auto snapshot = std::make_shared<const QByteArray>(gamestateText().toUtf8());

    std::mutex lock;
    std::set<std::shared_ptr<WebSocketConnection>> sockets;

    LocalWebServer::Options options;
    options.processors = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
    LocalWebServer server(options);
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/api/gamestate"), [&](const WebRequest&) {
        std::shared_ptr<const QByteArray> body;
        {
            std::lock_guard guard(snapshotLock);
            body = snapshot;
        }
        return WebResponse::okJSON(*body);
    }));
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
    server.addRoute(Route(QStringLiteral("POST"), QStringLiteral("/bench/broadcast"), [&](const WebRequest& request) {
        const auto frame = WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, request.body);
        std::vector<std::shared_ptr<WebSocketConnection>> targets;
        {
            std::lock_guard guard(lock);
            targets.assign(sockets.begin(), sockets.end());
        }
        WebSocketConnection::broadcast(frame, targets);
        return WebResponse::okJSON(QStringLiteral("{\"sent\":%1}").arg(targets.size()));
    }));
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/bench/stats"), [&](const WebRequest&) {
        std::size_t count = 0;
        {
            std::lock_guard guard(lock);
            count = sockets.size();
        }
        return WebResponse::okJSON(
            QStringLiteral("{\"sockets\":%1,\"connections\":%2}").arg(count).arg(server.liveConnectionCount()));
    }));
    WebSocketHandlers handlers;
    handlers.connected = [&](const WebSocketHandlers::Socket& socket) {
        std::lock_guard guard(lock);
        sockets.insert(socket);
    };
    handlers.text = [](const WebSocketHandlers::Socket& socket, const QString& text) {
        if (text == QLatin1String("join")) {
            socket->markJoined();
        }
    };
    handlers.disconnected = [&](const WebSocketHandlers::Socket& socket) {
        std::lock_guard guard(lock);
        sockets.erase(socket);
    };
    server.setWebSocketHandlers(handlers);

    std::promise<LocalWebServer::StartResult> started;
    server.start(QStringLiteral("127.0.0.1"), port,
                 [&](const LocalWebServer::StartResult& result) { started.set_value(result); });
    const LocalWebServer::StartResult result = started.get_future().get();
    if (const auto* error = std::get_if<LocalWebServer::StartError>(&result)) {
        std::cerr << "failed to start: " << error->errorDescription().toStdString() << std::endl;
        return 1;
    }
    std::cout << "listening " << std::get<quint16>(result) << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    {
        std::lock_guard guard(lock);
        sockets.clear();
    }
    return 0;
}
