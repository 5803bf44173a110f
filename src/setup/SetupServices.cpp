/*
 * Stores the shared setup parts and lets a view model switch to another set, signalling only when
 * the rebinding reports a change.
 */
#include "setup/SetupServices.h"

namespace tallyhoop {

SetupServices::SetupServices(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts))
{}

void SetupViewModel::setServices(SetupServices* services)
{
    if (rebindServices(m_services, services, m_connections, [this] { attach(); })) {
        Q_EMIT servicesChanged();
    }
}

} // namespace tallyhoop
