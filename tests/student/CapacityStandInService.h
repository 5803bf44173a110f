#pragma once

#include "server/LocalWebServer.h"

#include <QSet>
#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tallyhoop::test {

// Stands in for the student service while the capacity test is tried against the real local web server: it answers
// "/api/gamestate", takes joins on "/api/join" (a fresh id and token each) and greets a socket on "/ws" whose
// "wsJoin" carries a known id and token with a "waiting" message. It records what the probes did, and can refuse or
// hold chosen joins and drop chosen sockets.
class CapacityStandInService
{
public:
    static constexpr char kPin[] = "482913";

    struct Join
    {
        QString name;
        QString pin;
        bool isTest = false;
    };

    CapacityStandInService();
    ~CapacityStandInService();

    // Listens on 127.0.0.1 at a free port and gives it.
    quint16 start();

    // Joins under these names are answered 503.
    void refuseJoins(const QSet<QString>& names);
    // Sockets whose "wsJoin" names one of these students are closed with 1008 instead of being answered.
    void dropSocketsOf(const QSet<QString>& names);
    // Joins under these names wait (on the server's handler threads) until released.
    void holdJoins(const QSet<QString>& names);
    void releaseHeldJoins();

    int heldJoinCount() const;
    std::vector<Join> joins() const;
    int openSockets() const;
    int peakOpenSockets() const;
    int closedSockets() const;

private:
    WebResponse join(const WebRequest& request);
    void socketText(const WebSocketHandlers::Socket& socket, const QString& text);

    std::unique_ptr<LocalWebServer> m_server;
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    QSet<QString> m_refused;
    QSet<QString> m_dropped;
    QSet<QString> m_held;
    bool m_holding = false;
    int m_heldCount = 0;
    std::vector<Join> m_joins;
    std::map<QString, std::pair<QString, QString>> m_students; // id → token, name
    int m_open = 0;
    int m_peak = 0;
    int m_closed = 0;
};

} // namespace tallyhoop::test
