#pragma once

#include "server/Route.h"
#include "server/WebSocketHandlers.h"
#include "support/MainScheduler.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace tallyhoop {

class ServerCore;
class ServerRuntime;

// The application's own HTTP/1.1 and WebSocket server for the students' devices. One instance serves one period of
// hosting: the owner registers routes and socket handlers, starts it, and stops it when hosting ends.
//
// Admission: at most 1200 live connections, at most 20 from one peer address (the bound host's own address is exempt
// from that cap), and under the district policy only the bound host itself. Connections that never send a request
// head are dropped after 15 to 30 seconds, sockets silent for more than 90 seconds are closed with 1001.
//
// Threads: connections are spread round-robin over 2 to 8 serial queues. A route handler runs on its connection's
// queue and answers through its responder, at once or later from any thread; only handlers marked as blocking run
// on a small pool of their own. Nothing needs a Qt event loop. Destroy the server from a thread of your own, never
// from a handler.
class LocalWebServer
{
public:
    class StartError
    {
    public:
        enum class Kind
        {
            invalidAddress,
            listenerFailed,
            addressInUse
        };

        static StartError invalidAddress(const QString& detail) { return {Kind::invalidAddress, detail, 0}; }
        static StartError listenerFailed(const QString& description) { return {Kind::listenerFailed, description, 0}; }
        static StartError addressInUse(quint16 port) { return {Kind::addressInUse, {}, port}; }

        Kind kind() const { return m_kind; }
        const QString& detail() const { return m_detail; }
        quint16 port() const { return m_port; }
        // The text the teacher sees (after the student service's own prefix).
        QString errorDescription() const;

        bool operator==(const StartError&) const = default;

    private:
        StartError(Kind kind, QString detail, quint16 port) : m_kind(kind), m_detail(std::move(detail)), m_port(port) {}

        Kind m_kind;
        QString m_detail;
        quint16 m_port;
    };

    // The bound port, or why the server could not listen.
    using StartResult = std::variant<quint16, StartError>;
    using StartCompletion = std::function<void(const StartResult&)>;
    using WebSocketHandlers = tallyhoop::WebSocketHandlers;
    // Monotonic time for the liveness sweep and the socket message budgets; tests drive it by hand.
    using Clock = std::function<MonoTime()>;

    struct Options
    {
        Clock clock;             // empty: the steady clock
        unsigned processors = 0; // 0: the machine's; decides the number of connection queues
        // The district policy in force for this period of hosting: admit only connections from the bound host.
        bool onlyBoundHost = false;
    };

    LocalWebServer();
    explicit LocalWebServer(Options options);
    ~LocalWebServer();

    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    // Registration, before start and from one thread. Registration order decides ties between routes.
    void addRoute(Route route);
    const std::vector<Route>& routes() const;
    void setWebSocketHandlers(WebSocketHandlers handlers);

    // Starts listening on host:port (port 0: any free port). The completion runs exactly once: on the calling thread
    // when the host cannot be used or no listener can be made, otherwise on the server's listener queue. Callers
    // hop to their own thread themselves.
    void start(const QString& host, quint16 port, StartCompletion completion);

    // Stops listening and closes every connection, without the sockets' disconnected callbacks. Safe on a server
    // that never started or already stopped. The instance is not started again.
    void stop();

    // One liveness sweep now (the server runs one every 15 seconds by itself); done runs once every connection has
    // been checked on its own queue.
    void sweepLiveness(std::function<void()> done = {});

    std::size_t liveConnectionCount() const;
    std::map<QString, std::int64_t> connectionsPerAddress() const;
    int connectionQueueCount() const;
    static int connectionQueueCount(unsigned processors);

private:
    std::shared_ptr<ServerRuntime> m_runtime;
    std::shared_ptr<ServerCore> m_core;
};

} // namespace tallyhoop
