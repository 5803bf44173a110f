#pragma once

#include "server/LocalWebServer.h"
#include "server/Route.h"
#include "server/ServerRuntime.h"
#include "server/WebSocketHandlers.h"
#include "support/MainScheduler.h"

#include <QString>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tallyhoop {

class ServerConnection;

// The shared state of one LocalWebServer: the listener, admission, the tables of live connections and the liveness
// sweep. Connections reach it through weak references, so they outlive it harmlessly.
class ServerCore : public std::enable_shared_from_this<ServerCore>
{
public:
    ServerCore(std::shared_ptr<ServerRuntime> runtime, LocalWebServer::Clock clock, bool restrictsToBoundHost);
    ~ServerCore();

    void addRoute(Route route) { m_routes.push_back(std::move(route)); }
    const std::vector<Route>& routes() const { return m_routes; }
    void setWebSocketHandlers(WebSocketHandlers handlers) { m_handlers = std::move(handlers); }

    void start(const QString& host, quint16 port, LocalWebServer::StartCompletion completion);
    void stop();
    void sweepLiveness(std::function<void()> done);

    std::size_t liveConnectionCount() const;
    std::map<QString, std::int64_t> connectionsPerAddress() const;

    // For connections.
    MonoTime now() const { return m_clock(); }
    const WebSocketHandlers& webSocketHandlers() const { return m_handlers; }
    std::optional<RouteMatch> match(std::string_view method, std::string_view path) const;
    const Route& route(std::size_t index) const { return m_routeTable->at(index); }
    // The routes as they stood at start; a handler in flight keeps its table alive.
    const std::shared_ptr<const std::vector<Route>>& routeTable() const { return m_routeTable; }
    void connectionClosed(const ServerConnection& connection);

private:
    void runOnListener(const std::function<void()>& fn);
    void acceptNext();
    void admit(asio::ip::tcp::socket socket, std::size_t queueIndex);
    void scheduleLivenessTimer();
    void closeListenerObjects();

    const std::shared_ptr<ServerRuntime> m_runtime;
    const LocalWebServer::Clock m_clock;
    const bool m_restrictsToBoundHost;

    std::vector<Route> m_routes;
    // The routes as they stood at start; connections and handlers read this copy without a lock.
    std::shared_ptr<const std::vector<Route>> m_routeTable = std::make_shared<const std::vector<Route>>();
    WebSocketHandlers m_handlers;

    // Listener strand only.
    std::unique_ptr<asio::ip::tcp::acceptor> m_acceptor;
    std::unique_ptr<asio::steady_timer> m_livenessTimer;
    std::unique_ptr<asio::steady_timer> m_acceptRetryTimer;
    bool m_stopped = false;

    mutable std::mutex m_lock; // guards the fields below
    std::unordered_map<const ServerConnection*, std::shared_ptr<ServerConnection>> m_connectionTable;
    std::map<QString, std::int64_t> m_connectionsPerAddress;
    std::optional<QString> m_boundHost;
    std::int64_t m_nextQueueIndex = 0;
};

} // namespace tallyhoop
