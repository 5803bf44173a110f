/*
 * Runs the listener and admission for one server. start binds and listens synchronously, then
 * moves the acceptor onto the listener strand, reports the port and starts accepting and the
 * liveness timer. Each accepted socket is checked against the caps, turned into a ServerConnection
 * on a round-robin connection strand, and kept in the connection table and per-address counts
 * under m_lock until connectionClosed or stop removes it. stop first clears the listener objects
 * on the listener strand, then empties both tables and posts cancelForStop to each connection. The
 * liveness sweep posts its checks to each connection's own strand.
 */
#include "server/ServerCore.h"

#include "server/OpenFileLimit.h"
#include "server/ServerConnection.h"
#include "server/ServerLimits.h"
#include "support/Log.h"

#include <asio/ip/address.hpp>

#include <atomic>
#include <cerrno>
#include <future>

namespace tallyhoop {

namespace {

using asio::ip::tcp;

// The peer's address as text, with an IPv6 zone ("%eth0") cut off; nothing when the peer is already gone.
std::optional<QString> peerAddressText(const tcp::socket& socket)
{
    // The error_code overload does not throw: a peer already gone yields no address, so admit
    // counts no per-address slot for it.
    asio::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) {
        return std::nullopt;
    }
    std::string text = peer.address().to_string();
    // "fe80::1%eth0" becomes "fe80::1", so per-address counts and the bound-host comparison use
    // the bare address.
    const std::size_t zone = text.find('%');
    if (zone != std::string::npos) {
        text.erase(zone);
    }
    return QString::fromStdString(text);
}

// Only address_in_use gets its own error, carrying the requested port rather than a bound one;
// anything else carries asio's message text.
LocalWebServer::StartError mapListenerError(const asio::error_code& error, quint16 requestedPort)
{
    if (error == asio::error::address_in_use) {
        return LocalWebServer::StartError::addressInUse(requestedPort);
    }
    return LocalWebServer::StartError::listenerFailed(QString::fromStdString(error.message()));
}

} // namespace

ServerCore::ServerCore(std::shared_ptr<ServerRuntime> runtime, LocalWebServer::Clock clock, bool restrictsToBoundHost)
    : m_runtime(std::move(runtime)), m_clock(std::move(clock)), m_restrictsToBoundHost(restrictsToBoundHost)
{}

ServerCore::~ServerCore() = default;

void ServerCore::start(const QString& host, quint16 port, LocalWebServer::StartCompletion completion)
{
    raiseOpenFileLimit();

    asio::error_code error;
    const std::string hostBytes = host.toStdString();
    asio::ip::address address = asio::ip::make_address(hostBytes, error);
    if (error) {
        // Only address literals and this machine's own name: a name that needs a resolver has no place in a
        // classroom server's bind, and looking one up could stall the caller.
        if (host != QLatin1String("localhost")) {
            completion(LocalWebServer::StartError::invalidAddress(host));
            return;
        }
        // "localhost" binds the IPv4 loopback only.
        address = asio::ip::address_v4::loopback();
        error.clear();
    }
    const tcp::endpoint endpoint(address, port);

    {
        std::lock_guard lock(m_lock);
        // Kept as the caller's text; admit compares it with each peer's address text to tell self
        // connections apart.
        m_boundHost = host;
    }
    // Routes added after this point never reach the snapshot that connections match against.
    m_routeTable = std::make_shared<const std::vector<Route>>(m_routes);

    // Built on the listener strand's executor, so its asynchronous operations complete on the
    // listener strand.
    auto acceptor = std::make_shared<tcp::acceptor>(m_runtime->listenerStrand());
    acceptor->open(endpoint.protocol(), error);
    if (error) {
        completion(LocalWebServer::StartError::listenerFailed(QString::fromStdString(error.message())));
        return;
    }
    // From here on a failure is not reported at once: it travels in `error` into the posted task,
    // which closes the acceptor, stops the server and maps the error there.
    acceptor->set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) {
        acceptor->bind(endpoint, error);
    }
    if (!error) {
        acceptor->listen(asio::socket_base::max_listen_connections, error);
    }
    // Port 0 asks the kernel for a free port; local_endpoint supplies it, so a request for 0
    // reports the real port, for example 54321.
    quint16 boundPort = port;
    if (!error) {
        const tcp::endpoint local = acceptor->local_endpoint(error);
        if (!error && local.port() != 0) {
            boundPort = local.port();
        }
    }

    const std::weak_ptr<ServerCore> weakSelf = weak_from_this();
    m_runtime->whileOpen([&] {
        asio::post(m_runtime->listenerStrand(),
                   [weakSelf, acceptor, error, port, boundPort, completion = std::move(completion)] {
                       const auto self = weakSelf.lock();
                       if (!self) {
                           return;
                       }
                       if (error) {
                           asio::error_code ignored;
                           acceptor->close(ignored);
                           self->stop();
                           completion(mapListenerError(error, port));
                           return;
                       }
                       // Set by closeListenerObjects when stop ran on the listener strand before
                       // this task.
                       if (self->m_stopped) {
                           // Stopped before it was ready: the listener is gone without ever serving.
                           asio::error_code ignored;
                           acceptor->close(ignored);
                           completion(LocalWebServer::StartError::listenerFailed(
                               QString::fromStdString(asio::error_code(asio::error::operation_aborted).message())));
                           return;
                       }
                       // From here acceptNext, the liveness timer and closeListenerObjects see the
                       // acceptor, all on the listener strand.
                       self->m_acceptor = std::make_unique<tcp::acceptor>(std::move(*acceptor));
                       completion(boundPort);
                       self->acceptNext();
                       self->scheduleLivenessTimer();
                   });
    });
}

void ServerCore::runOnListener(const std::function<void()>& fn)
{
    // Running inline on the listener strand is needed: posting and then waiting there would wait
    // on itself forever.
    if (m_runtime->listenerStrand().running_in_this_thread()) {
        fn();
        return;
    }
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    const bool posted = m_runtime->whileOpen([&] {
        asio::post(m_runtime->listenerStrand(), [&fn, &ran] {
            fn();
            ran.set_value();
        });
    });
    if (!posted) {
        fn(); // the runtime's threads are stopping; nothing else touches the listener now
        return;
    }
    done.wait();
}

void ServerCore::closeListenerObjects()
{
    // Seen by a start task still queued, so it closes its acceptor instead of serving.
    m_stopped = true;
    asio::error_code ignored;
    if (m_acceptor) {
        m_acceptor->close(ignored);
        // With m_acceptor null, a pending accept handler and acceptNext both return without
        // accepting.
        m_acceptor.reset();
    }
    if (m_livenessTimer) {
        m_livenessTimer->cancel();
        m_livenessTimer.reset();
    }
    if (m_acceptRetryTimer) {
        m_acceptRetryTimer->cancel();
        m_acceptRetryTimer.reset();
    }
}

void ServerCore::stop()
{
    runOnListener([this] { closeListenerObjects(); });

    // Connections are copied out under the lock and posted to outside it; with the tables cleared,
    // their later connectionClosed calls find nothing and return.
    std::vector<std::shared_ptr<ServerConnection>> connections;
    {
        std::lock_guard lock(m_lock);
        connections.reserve(m_connectionTable.size());
        for (auto& [identity, connection] : m_connectionTable) {
            connections.push_back(connection);
        }
        m_connectionTable.clear();
        m_connectionsPerAddress.clear();
    }
    for (const auto& connection : connections) {
        m_runtime->whileOpen([&] { asio::post(connection->strand(), [connection] { connection->cancelForStop(); }); });
    }
}

void ServerCore::acceptNext()
{
    if (!m_acceptor) {
        return;
    }
    // Round robin over the connection queues: with 4 queues and a counter of 6 the socket goes to
    // queue 2. Only admit advances the counter, so a refused socket leaves the next one on the
    // same queue.
    std::size_t queueIndex = 0;
    {
        std::lock_guard lock(m_lock);
        queueIndex = static_cast<std::size_t>(m_nextQueueIndex) % m_runtime->connectionQueues();
    }
    // The new socket is bound to the chosen connection strand; the handler runs on the acceptor's
    // listener strand.
    m_acceptor->async_accept(
        m_runtime->connectionStrand(queueIndex),
        [weakSelf = weak_from_this(), queueIndex](const asio::error_code& error, tcp::socket socket) {
            const auto self = weakSelf.lock();
            // operation_aborted is what closing the acceptor in closeListenerObjects produces.
            if (!self || !self->m_acceptor || error == asio::error::operation_aborted) {
                return;
            }
            if (error) {
                // Out of descriptors or a similar local failure: the pending connection stays
                // queued in the kernel, so try again shortly instead of spinning.
                self->m_acceptRetryTimer = std::make_unique<asio::steady_timer>(self->m_runtime->listenerStrand());
                self->m_acceptRetryTimer->expires_after(ServerLimits::kAcceptRetryDelay);
                self->m_acceptRetryTimer->async_wait([weakSelf](const asio::error_code& waited) {
                    const auto again = weakSelf.lock();
                    if (again && !waited) {
                        again->acceptNext();
                    }
                });
                return;
            }
            // Accepting again only after admit keeps exactly one accept in flight.
            self->admit(std::move(socket), queueIndex);
            self->acceptNext();
        });
}

void ServerCore::admit(tcp::socket socket, std::size_t queueIndex)
{
    asio::error_code ignored;
    // Turns off Nagle's algorithm, so small frames and replies go out without waiting to be
    // batched.
    socket.set_option(tcp::no_delay(true), ignored);
    const std::optional<QString> address = peerAddressText(socket);

    std::int64_t total = 0;
    std::int64_t perAddress = 0;
    bool isSelf = false;
    {
        std::lock_guard lock(m_lock);
        total = static_cast<std::int64_t>(m_connectionTable.size());
        if (address) {
            const auto it = m_connectionsPerAddress.find(*address);
            perAddress = it == m_connectionsPerAddress.end() ? 0 : it->second;
        }
        isSelf = address && m_boundHost && *address == *m_boundHost;
    }
    const bool overTotal = total >= ServerLimits::kMaxConnections;
    // A peer whose address equals the bound host escapes the per-address cap but not the total
    // cap; in restricting mode every other peer is refused.
    const bool overPerAddress = address && !isSelf && perAddress >= ServerLimits::kMaxConnectionsPerAddress;
    if (overTotal || overPerAddress || (m_restrictsToBoundHost && !isSelf)) {
        // The first cap that applies names the reason: a peer over both caps logs "total cap".
        const char* reason = overTotal ? "total cap" : overPerAddress ? "per-address cap" : "district policy";
        qCInfo(Log::server, "refusing a connection (%s; total %lld, this address %lld)", reason,
               static_cast<long long>(total), static_cast<long long>(perAddress));
        // Refused sockets never get a ServerConnection and leave the queue counter unchanged.
        socket.close(ignored);
        return;
    }

    {
        std::lock_guard lock(m_lock);
        ++m_nextQueueIndex;
    }
    auto connection = std::make_shared<ServerConnection>(std::move(socket), m_runtime->connectionStrand(queueIndex),
                                                         queueIndex, weak_from_this(), m_runtime, now(), address);
    {
        std::lock_guard lock(m_lock);
        // The table owns the connection through its shared_ptr, keyed by its address, and keeps it
        // alive until connectionClosed or stop drops it.
        m_connectionTable.emplace(connection.get(), connection);
        if (address) {
            ++m_connectionsPerAddress[*address];
        }
    }
    // Started only after registration, so even an immediate close finds its entry.
    connection->start();
}

void ServerCore::connectionClosed(const ServerConnection& connection)
{
    std::shared_ptr<ServerConnection> removed;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_connectionTable.find(&connection);
        if (it == m_connectionTable.end()) {
            // A repeated call, or one after stop emptied the table, does nothing.
            return;
        }
        removed = std::move(it->second);
        m_connectionTable.erase(it);
        if (const auto& address = connection.remoteAddressAtAccept()) {
            const auto count = m_connectionsPerAddress.find(*address);
            // A count that would reach zero is erased, so the map only lists addresses with live
            // connections: 1 is removed, 3 becomes 2.
            if (count == m_connectionsPerAddress.end() || count->second <= 1) {
                if (count != m_connectionsPerAddress.end()) {
                    m_connectionsPerAddress.erase(count);
                }
            } else {
                --count->second;
            }
        }
    }
    // `removed` may hold the last reference; it goes outside the lock.
}

void ServerCore::scheduleLivenessTimer()
{
    if (!m_livenessTimer) {
        m_livenessTimer = std::make_unique<asio::steady_timer>(m_runtime->listenerStrand());
    }
    // The next wait is armed right after posting the checks, without waiting for them to finish.
    m_livenessTimer->expires_after(ServerLimits::kLivenessInterval);
    m_livenessTimer->async_wait([weakSelf = weak_from_this()](const asio::error_code& error) {
        const auto self = weakSelf.lock();
        // closeListenerObjects resets m_livenessTimer, which stops the rescheduling.
        if (!self || error || !self->m_livenessTimer) {
            return;
        }
        self->sweepLiveness({});
        self->scheduleLivenessTimer();
    });
}

void ServerCore::sweepLiveness(std::function<void()> done)
{
    std::vector<std::weak_ptr<ServerConnection>> connections;
    {
        std::lock_guard lock(m_lock);
        connections.reserve(m_connectionTable.size());
        for (const auto& [identity, connection] : m_connectionTable) {
            connections.push_back(connection);
        }
    }
    // Each connection's posted check, dead weak reference or failed post takes one from remaining,
    // and the function takes its own share last. Two connections start it at 3, and done runs on
    // whichever thread takes the final one, never while the loop is still posting.
    struct Countdown
    {
        std::atomic<std::size_t> remaining;
        std::function<void()> done;
    };
    auto countdown = std::make_shared<Countdown>();
    countdown->remaining = connections.size() + 1; // one for this function's own share
    countdown->done = std::move(done);
    const auto finishOne = [countdown] {
        if (countdown->remaining.fetch_sub(1) == 1 && countdown->done) {
            countdown->done();
        }
    };
    for (const auto& weakConnection : connections) {
        const auto connection = weakConnection.lock();
        if (!connection) {
            finishOne();
            continue;
        }
        const bool posted = m_runtime->whileOpen([&] {
            // The posted check holds only a weak reference, so the sweep does not keep a closed
            // connection alive.
            asio::post(connection->strand(), [weakConnection, finishOne] {
                if (const auto alive = weakConnection.lock()) {
                    alive->dropIfSilent(ServerLimits::kSilentSocketLimit);
                    alive->dropIfNoHead(ServerLimits::kHeadlessLimit);
                }
                finishOne();
            });
        });
        if (!posted) {
            finishOne();
        }
    }
    finishOne();
}

std::optional<RouteMatch> ServerCore::match(std::string_view method, std::string_view path) const
{
    // Read without a lock: the snapshot pointer is only replaced in start.
    return matchRoute(*m_routeTable, method, path);
}

std::size_t ServerCore::liveConnectionCount() const
{
    std::lock_guard lock(m_lock);
    return m_connectionTable.size();
}

std::map<QString, std::int64_t> ServerCore::connectionsPerAddress() const
{
    std::lock_guard lock(m_lock);
    // Returns a copy taken under the lock, so callers can read it without locking.
    return m_connectionsPerAddress;
}

} // namespace tallyhoop
