#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

namespace tallyhoop {

// The connections a view model makes to its managers: dropped together when the view model is handed other services.
class ManagerConnections
{
public:
    void track(QMetaObject::Connection connection) { m_connections.append(connection); }

    void dropAll()
    {
        for (const auto& connection : std::as_const(m_connections)) {
            QObject::disconnect(connection);
        }
        m_connections.clear();
    }

private:
    QList<QMetaObject::Connection> m_connections;
};

// Hands a view model new services: the connections made for the old ones go, and `attach` connects to the new ones
// (none when cleared). False when they are the services it already has, so the caller announces only a change.
template <typename Services, typename Attach>
bool rebindServices(Services*& current, Services* next, ManagerConnections& connections, Attach attach)
{
    if (current == next) {
        return false;
    }
    connections.dropAll();
    current = next;
    if (current) {
        attach();
    }
    return true;
}

} // namespace tallyhoop
