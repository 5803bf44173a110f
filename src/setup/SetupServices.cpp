#include "setup/SetupServices.h"

namespace tallyhoop {

SetupServices::SetupServices(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts))
{}

void SetupViewModel::setServices(SetupServices* services)
{
    if (m_services == services) {
        return;
    }
    for (const auto& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_services = services;
    if (m_services) {
        attach();
    }
    Q_EMIT servicesChanged();
}

} // namespace tallyhoop
