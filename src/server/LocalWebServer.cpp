/*
 * Gives callers a fixed front for the server by forwarding every call to a ServerCore running on a
 * ServerRuntime. The constructor sizes the runtime's connection queues from the processor count
 * and hands the runtime and a clock to the core. The destructor stops the core before it shuts the
 * runtime down.
 */
#include "server/LocalWebServer.h"

#include "server/ServerCore.h"
#include "server/ServerLimits.h"
#include "server/ServerRuntime.h"

#include <thread>

namespace tallyhoop {

namespace {

MonoTime steadyNow()
{
    // Reads the steady clock and converts it to Duration ticks; this is the clock used when
    // Options leaves its clock empty.
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

} // namespace

QString LocalWebServer::StartError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidAddress:
        return QStringLiteral("Not a usable local address: ") + m_detail;
    case Kind::listenerFailed:
        return m_detail;
    case Kind::addressInUse:
        return QStringLiteral("Port ") + QString::number(m_port) +
               QStringLiteral(" on this computer is already in use by another app. ") +
               QStringLiteral("Quit whatever is using it (for example a local web or dev ") +
               QStringLiteral("server) and click Retry.");
    }
    // Reached only for a kind outside the three enumerators; it then shows the raw detail.
    return m_detail;
}

LocalWebServer::LocalWebServer() : LocalWebServer(Options{})
{}

LocalWebServer::LocalWebServer(Options options)
{
    // Options.processors of 0 falls back to what the machine reports; the queue count itself comes
    // from ServerRuntime.
    const unsigned processors = options.processors != 0 ? options.processors : std::thread::hardware_concurrency();
    m_runtime =
        std::make_shared<ServerRuntime>(connectionQueueCount(processors), ServerLimits::kBlockingHandlerThreads);
    m_core = std::make_shared<ServerCore>(m_runtime, options.clock ? std::move(options.clock) : Clock(steadyNow),
                                          options.onlyBoundHost);
}

LocalWebServer::~LocalWebServer()
{
    // The core is stopped first, and only then is the runtime it was built on shut down.
    m_core->stop();
    m_runtime->shutdown();
}

void LocalWebServer::addRoute(Route route)
{
    m_core->addRoute(std::move(route));
}

const std::vector<Route>& LocalWebServer::routes() const
{
    return m_core->routes();
}

void LocalWebServer::setWebSocketHandlers(WebSocketHandlers handlers)
{
    m_core->setWebSocketHandlers(std::move(handlers));
}

void LocalWebServer::start(const QString& host, quint16 port, StartCompletion completion)
{
    m_core->start(host, port, std::move(completion));
}

void LocalWebServer::stop()
{
    m_core->stop();
}

void LocalWebServer::sweepLiveness(std::function<void()> done)
{
    m_core->sweepLiveness(std::move(done));
}

std::size_t LocalWebServer::liveConnectionCount() const
{
    return m_core->liveConnectionCount();
}

std::map<QString, std::int64_t> LocalWebServer::connectionsPerAddress() const
{
    return m_core->connectionsPerAddress();
}

int LocalWebServer::connectionQueueCount() const
{
    // The runtime's count is narrowed to int for callers.
    return static_cast<int>(m_runtime->connectionQueues());
}

int LocalWebServer::connectionQueueCount(unsigned processors)
{
    return ServerRuntime::connectionQueueCount(processors);
}

} // namespace tallyhoop
