#pragma once

#include "student/HeldSockets.h"

#include <QString>
#include <QtGlobal>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tallyhoop {

// The capacity test's own HTTP and WebSocket client, on a small pool of Asio threads. Every probe opens its own
// connections, so a step's probes all run at once (a general-purpose client would queue most of them behind its
// per-host connection limit and the test would measure that queue instead of the server). Nothing is kept between
// requests: no cookies, no cache, no credentials.
//
// Probes only ever go to this machine's own server: a host that is neither a loopback address nor an address of one
// of this machine's interfaces is refused before any connection is made.
class CapacityProbe
{
public:
    struct Status
    {
        int status = -1;              // -1 when the reply is not HTTP
        std::optional<QString> error; // a transport failure (no status then)
    };

    struct Outcome
    {
        bool gotThrough = false;
        double latencyMs = 0; // from the join reply to the socket's first message
        QString studentId;    // the student the join made, also when the socket then failed; empty without one

        bool operator==(const Outcome&) const = default;
    };

    static constexpr std::chrono::milliseconds kRequestTimeout{10000};
    // A new socket waits this long after its handshake before it sends its opening message.
    static constexpr std::chrono::milliseconds kSocketSettle{80};
    static constexpr int kThreads = 2;

    CapacityProbe();
    ~CapacityProbe();

    CapacityProbe(const CapacityProbe&) = delete;
    CapacityProbe& operator=(const CapacityProbe&) = delete;

    // GET `path` within kRequestTimeout; the body is not read. done runs once, on a pool thread.
    void fetchStatus(const QString& host, quint16 port, const std::string& path, std::function<void(Status)> done);

    // One simulated student: joins through "/api/join" as a test student within `timeout`, then opens "/ws", sends
    // the opening "wsJoin" and waits for one message, within kRequestTimeout. A probe that got through leaves its
    // socket open in heldSockets(); any other has closed its socket. done runs once, on a pool thread.
    void probeJoin(const QString& name, const QString& pin, const QString& host, quint16 port,
                   std::chrono::milliseconds timeout, std::function<void(Outcome)> done);

    HeldSockets& heldSockets() { return m_heldSockets; }

    // The address to connect to when `host` is this machine's own: a loopback address, "localhost", or an address
    // one of its interfaces holds. Nothing for anything else, names included.
    static std::optional<asio::ip::address> ownAddress(const QString& host);

private:
    std::unique_ptr<asio::io_context> m_context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::vector<std::thread> m_threads;
    HeldSockets m_heldSockets;
};

} // namespace tallyhoop
