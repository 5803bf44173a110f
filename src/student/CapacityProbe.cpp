/*
 * Runs capacity-test probes against this machine's own server on an Asio io_context served by
 * kThreads pool threads. fetchStatus and probeJoin first pass the host through ownAddress, which
 * accepts only loopback, "localhost" or an address found on a local interface. A refusal is posted
 * to the context, so the callback still runs on a pool thread. A join probe is a JoinProbe that
 * keeps itself alive through the handlers it queues. It POSTs the join, reads the reply, then
 * opens a second connection, upgrades it to a WebSocket, sends the opening message and waits for
 * one reply. Successful sockets go into HeldSockets and stay open until CapacityProbe is
 * destroyed.
 */
#include "student/CapacityProbe.h"

#include "student/CapacityProbeConnection.h"
#include "student/CapacityProbeWire.h"
#include "support/RandomSource.h"

#include <asio/post.hpp>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace tallyhoop {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
// WebSocket status code for a normal closure, sent when a probe gives up on a socket that was
// already upgraded.
constexpr std::uint16_t kNormalClosure = 1000;

// Walks the interface list until an entry of the same family equals address. If getifaddrs fails,
// the address counts as not held, so ownAddress refuses the host.
bool interfaceHolds(const asio::ip::address& address)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        if (entry->ifa_addr->sa_family == AF_INET && address.is_v4()) {
            sockaddr_in inet{};
            // The sockaddr is copied into a typed local rather than read through a cast pointer.
            // sin_addr is in network order, hence ntohl before building the address_v4.
            std::memcpy(&inet, entry->ifa_addr, sizeof inet);
            found = asio::ip::address_v4(ntohl(inet.sin_addr.s_addr)) == address.to_v4();
        } else if (entry->ifa_addr->sa_family == AF_INET6 && address.is_v6()) {
            sockaddr_in6 inet6{};
            std::memcpy(&inet6, entry->ifa_addr, sizeof inet6);
            asio::ip::address_v6::bytes_type bytes;
            // The 16 address bytes are copied as they are, since address_v6 takes them in network
            // order.
            std::memcpy(bytes.data(), &inet6.sin6_addr, bytes.size());
            const asio::ip::address_v6 candidate(bytes, inet6.sin6_scope_id);
            const asio::ip::address_v6 wanted = address.to_v6();
            // An address written without a zone matches the interface's address in any zone.
            found = candidate.to_bytes() == wanted.to_bytes() &&
                    (wanted.scope_id() == 0 || wanted.scope_id() == candidate.scope_id());
        }
    }
    ::freeifaddrs(list);
    return found;
}

QString describe(const asio::error_code& error)
{
    return QString::fromStdString(error.message());
}

// One probe's way through the join request and the WebSocket phase. Each step runs on the strand of the connection
// it uses; the probe reports exactly once.
class JoinProbe : public std::enable_shared_from_this<JoinProbe>
{
public:
    // m_context and m_held are references into the CapacityProbe that created this probe.
    JoinProbe(asio::io_context& context, HeldSockets& held, tcp::endpoint target, std::string authority,
              QByteArray joinBody, std::chrono::milliseconds timeout, std::function<void(CapacityProbe::Outcome)> done)
        : m_context(context), m_held(held), m_target(std::move(target)), m_authority(std::move(authority)),
          m_joinBody(std::move(joinBody)), m_timeout(timeout), m_done(std::move(done))
    {}

    void start()
    {
        // The HTTP connection has its own strand. run() enters it so the deadline and the connect
        // start there, and the deadline bounds the whole join exchange by m_timeout.
        m_http = std::make_shared<CapacityProbeConnection>(m_context);
        m_http->run([self = shared_from_this()] {
            self->m_http->armDeadline(self->m_timeout);
            self->m_http->connect(self->m_target,
                                  [self](const asio::error_code& error) { self->joinConnected(error); });
        });
    }

private:
    void joinConnected(const asio::error_code& error)
    {
        if (error) {
            return joinFailed();
        }
        m_http->write(CapacityProbeWire::postJsonRequest(m_authority, "/api/join", m_joinBody),
                      [self = shared_from_this()](const asio::error_code& error) { self->joinSent(error); });
    }

    void joinSent(const asio::error_code& error)
    {
        if (error) {
            return joinFailed();
        }
        m_http->readHead([self = shared_from_this()](const asio::error_code& error) { self->joinHeadRead(error); });
    }

    void joinHeadRead(const asio::error_code& error)
    {
        // A failed read, an unparseable head or any status other than 200 ends the probe without a
        // student id.
        const auto head = error ? std::nullopt : CapacityProbeWire::parseResponseHead(m_http->head());
        if (!head || head->status != 200) {
            return joinFailed();
        }
        bool validLength = true;
        const auto length = head->contentLength(&validLength);
        auto next = [self = shared_from_this()](const asio::error_code& error) { self->joinReplied(error); };
        // The body is read by Content-Length when one is given. With no length and no
        // Transfer-Encoding header, it runs until the server closes. A malformed length or any
        // Transfer-Encoding is refused, because the body readers take raw bytes only.
        if (length) {
            m_http->readBody(*length, std::move(next));
        } else if (validLength && head->header("transfer-encoding") == nullptr) {
            m_http->readToEnd(std::move(next));
        } else {
            joinFailed();
        }
    }

    void joinReplied(const asio::error_code& error)
    {
        // The HTTP connection is done with here whatever the result. body() is still read after
        // close because close leaves the stored body in place.
        m_http->close();
        const auto ids =
            error ? std::nullopt : CapacityProbeWire::readJoinReply(QByteArray::fromStdString(m_http->body()));
        if (!ids) {
            return report({});
        }
        m_studentId = ids->first;
        m_opening = CapacityProbeWire::wsJoinText(ids->first, ids->second);
        // The latency covers the WebSocket phase only: it starts once the join has been answered.
        m_socketStart = Clock::now();
        // The WebSocket uses a fresh connection to the same endpoint. Its deadline is
        // kRequestTimeout, not the join timeout.
        m_socket = std::make_shared<CapacityProbeConnection>(m_context);
        m_socket->run([self = shared_from_this()] {
            self->m_socket->armDeadline(CapacityProbe::kRequestTimeout);
            self->m_socket->connect(self->m_target,
                                    [self](const asio::error_code& error) { self->socketConnected(error); });
        });
    }

    void socketConnected(const asio::error_code& error)
    {
        if (error) {
            return socketFailed(false);
        }
        // The 16-byte handshake key is filled by two 8-byte draws from the system random source.
        std::array<std::uint8_t, 16> keyBytes;
        for (std::size_t i = 0; i < keyBytes.size(); i += 8) {
            const quint64 bits = RandomSource::system().next64();
            std::memcpy(keyBytes.data() + i, &bits, 8);
        }
        m_key = CapacityProbeWire::webSocketKey(keyBytes);
        m_socket->write(CapacityProbeWire::upgradeRequest(m_authority, "/ws", m_key),
                        [self = shared_from_this()](const asio::error_code& error) {
                            if (error) {
                                return self->socketFailed(false);
                            }
                            self->m_socket->readHead(
                                [self](const asio::error_code& error) { self->handshakeRead(error); });
                        });
    }

    void handshakeRead(const asio::error_code& error)
    {
        const auto head = error ? std::nullopt : CapacityProbeWire::parseResponseHead(m_socket->head());
        // Before an accepted upgrade there is no WebSocket to close politely, so failures drop the
        // TCP connection.
        if (!head || !CapacityProbeWire::acceptsUpgrade(*head, m_key)) {
            return socketFailed(false);
        }
        // From here the socket is upgraded, so failures send a close frame through
        // socketFailed(true) instead of simply closing.
        m_socket->pause(CapacityProbe::kSocketSettle, [self = shared_from_this()](const asio::error_code& error) {
            if (error) {
                return self->socketFailed(true);
            }
            self->m_socket->sendFrame(CapacityProbeWire::kTextFrame, self->m_opening.toStdString(),
                                      [self](const asio::error_code& error) { self->openingSent(error); });
        });
    }

    void openingSent(const asio::error_code& error)
    {
        if (error) {
            return socketFailed(true);
        }
        // Whatever the service answers first ("waiting" for a new student) shows the socket was taken in.
        m_socket->readMessage([self = shared_from_this()](const asio::error_code& error) {
            if (error) {
                return self->socketFailed(true);
            }
            // Disarming first keeps the deadline from closing a socket that will now stay open for
            // the rest of the test.
            self->m_socket->disarmDeadline();
            const double latency =
                std::chrono::duration<double, std::milli>(Clock::now() - self->m_socketStart).count();
            self->m_held.append(self->m_socket);
            self->report({true, latency, {}});
        });
    }

    void joinFailed()
    {
        m_http->close();
        report({});
    }

    void socketFailed(bool upgraded)
    {
        if (upgraded) {
            m_socket->closeWebSocket(kNormalClosure);
        } else {
            m_socket->close();
        }
        report({});
    }

    void report(const CapacityProbe::Outcome& outcome)
    {
        // std::exchange empties m_done, so any report after the first does nothing. The student id
        // is added here so every path carries it.
        if (auto done = std::exchange(m_done, {})) {
            CapacityProbe::Outcome withId = outcome;
            withId.studentId = m_studentId;
            done(withId);
        }
    }

    asio::io_context& m_context;
    HeldSockets& m_held;
    const tcp::endpoint m_target;
    const std::string m_authority;
    const QByteArray m_joinBody;
    const std::chrono::milliseconds m_timeout;
    std::function<void(CapacityProbe::Outcome)> m_done;
    std::shared_ptr<CapacityProbeConnection> m_http;
    std::shared_ptr<CapacityProbeConnection> m_socket;
    // Set once the join reply yields an id; it stays empty when the join itself failed.
    QString m_studentId;
    QByteArray m_opening;
    std::string m_key;
    Clock::time_point m_socketStart;
};

} // namespace

// The work guard keeps run() from returning while no probe is pending, so the pool threads live
// until the destructor.
CapacityProbe::CapacityProbe() : m_context(std::make_unique<asio::io_context>())
{
    m_work.emplace(m_context->get_executor());
    for (int i = 0; i < kThreads; ++i) {
        m_threads.emplace_back([context = m_context.get()] { context->run(); });
    }
}

// The order matters: drop the work guard, stop the context so run() returns, and join the threads
// so no handler is still running. Only then are the held sockets released, before the context
// itself.
CapacityProbe::~CapacityProbe()
{
    m_work.reset();
    m_context->stop();
    for (auto& thread : m_threads) {
        thread.join();
    }
    // Sockets must go before the context they belong to; handlers that never ran go with the context.
    m_heldSockets.forget();
    m_context.reset();
}

void CapacityProbe::fetchStatus(const QString& host, quint16 port, const std::string& path,
                                std::function<void(Status)> done)
{
    // A refused host never gets a socket. The error is posted rather than called here, so done
    // runs on a pool thread as on every other path.
    const auto address = ownAddress(host);
    if (!address) {
        asio::post(*m_context, [done = std::move(done)] {
            done({-1, QStringLiteral("not an address of this computer")});
        });
        return;
    }
    auto connection = std::make_shared<CapacityProbeConnection>(*m_context);
    const tcp::endpoint target(*address, port);
    std::string request = CapacityProbeWire::getRequest(CapacityProbeWire::authority(host, port), path);
    // Each continuation captures connection, keeping it alive until its last handler has run. done
    // is moved along the chain and is called once on whichever path ends it.
    connection->run([connection, target, request = std::move(request), done = std::move(done)]() mutable {
        connection->armDeadline(kRequestTimeout);
        connection->connect(target, [connection, request = std::move(request),
                                     done = std::move(done)](const asio::error_code& error) mutable {
            if (error) {
                connection->close();
                return done({-1, describe(error)});
            }
            connection->write(std::move(request), [connection, done = std::move(done)](const asio::error_code& error) {
                if (error) {
                    connection->close();
                    return done({-1, describe(error)});
                }
                connection->readHead([connection, done](const asio::error_code& error) {
                    // Only the status is wanted, so the connection closes before the head is
                    // parsed. A head that does not parse reports -1 without an error text.
                    connection->close();
                    if (error) {
                        return done({-1, describe(error)});
                    }
                    const auto head = CapacityProbeWire::parseResponseHead(connection->head());
                    done({head ? head->status : -1, std::nullopt});
                });
            });
        });
    });
}

void CapacityProbe::probeJoin(const QString& name, const QString& pin, const QString& host, quint16 port,
                              std::chrono::milliseconds timeout, std::function<void(Outcome)> done)
{
    const auto address = ownAddress(host);
    if (!address) {
        asio::post(*m_context, [done = std::move(done)] { done({}); });
        return;
    }
    // Nothing here keeps the pointer after start(); the handlers queued by start() own the probe.
    auto probe = std::make_shared<JoinProbe>(*m_context, m_heldSockets, tcp::endpoint(*address, port),
                                             CapacityProbeWire::authority(host, port),
                                             CapacityProbeWire::joinBody(name, pin), timeout, std::move(done));
    probe->start();
}

std::optional<asio::ip::address> CapacityProbe::ownAddress(const QString& host)
{
    if (host == QLatin1String("localhost")) {
        return asio::ip::address(asio::ip::address_v4::loopback());
    }
    asio::error_code error;
    const asio::ip::address address = asio::ip::make_address(host.toStdString(), error);
    if (error || address.is_unspecified() || address.is_multicast()) {
        return std::nullopt;
    }
    if (address.is_loopback() || interfaceHolds(address)) {
        return address;
    }
    return std::nullopt;
}

} // namespace tallyhoop
