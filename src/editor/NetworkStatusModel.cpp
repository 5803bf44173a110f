/*
 * Turns the student network service's state into the texts of the server indicator. Every property
 * shares the one changed signal, which is forwarded from the service's own.
 */
#include "editor/NetworkStatusModel.h"

#include <limits>

namespace tallyhoop {

void NetworkStatusModel::setNetwork(NetworkManager* network)
{
    if (m_network == network) {
        return;
    }
    // With no earlier service the connection is empty and disconnect does nothing; otherwise the
    // old service stops driving changed.
    disconnect(m_subscription);
    m_network = network;
    if (m_network) {
        m_subscription = connect(m_network, &NetworkManager::changed, this, &NetworkStatusModel::changed);
    }
    Q_EMIT changed();
}

QString NetworkStatusModel::statusText() const
{
    return m_network ? statusTextFor(m_network->serverRunning(), m_network->bindAddress())
                     : statusTextFor(false, std::nullopt);
}

int NetworkStatusModel::connectedCount() const
{
    // The count is clamped to the int maximum because the property is an int.
    return m_network ? static_cast<int>(std::min<qint64>(m_network->connectedCount(), std::numeric_limits<int>::max()))
                     : 0;
}

QString NetworkStatusModel::statusTextFor(bool running, const std::optional<QString>& bindAddress)
{
    if (!running) {
        return QStringLiteral("Not started");
    }
    if (!bindAddress) {
        return QStringLiteral("Server running");
    }
    return QStringLiteral("Server \u00B7 ") + *bindAddress;
}

QString NetworkStatusModel::countTextFor(qint64 count)
{
    return QStringLiteral("\u00B7 %1 connected").arg(count);
}

} // namespace tallyhoop
