/*
 * Holds the Control Panel's shared managers and builds two helpers from them: the opened-file
 * intake and the setup wizard's services. Both are parented to this object, so they live as long
 * as it does. A view model's setServices hands rebindServices a callback that runs attach for the
 * new services.
 */
#include "control/ControlServices.h"

#include "control/FolderReveal.h"

namespace tallyhoop {

ControlServices::ControlServices(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_intake(new OpenedFileIntakeModel(m_parts.inbox, m_parts.library, m_parts.scheduler, this)),
      m_setup(new SetupServices({.game = m_parts.game,
                                 .network = m_parts.network,
                                 .library = m_parts.library,
                                 .scheduler = m_parts.scheduler,
                                 .updates = m_parts.updates,
                                 .preferences = m_parts.preferences,
                                 .screens = m_parts.screens,
                                 .settings = m_parts.settings,
                                 .generator = m_parts.generator},
                                this))
{
    if (!m_parts.reveal) {
        // A default revealer, so reveal never calls an empty std::function, which would throw
        // std::bad_function_call.
        m_parts.reveal = &revealInFileManager;
    }
}

void ControlServices::reveal(const QString& path) const
{
    m_parts.reveal(path);
}

void ControlViewModel::setServices(ControlServices* services)
{
    // servicesChanged fires only when rebindServices reports a change.
    if (rebindServices(m_services, services, m_connections, [this] { attach(); })) {
        Q_EMIT servicesChanged();
    }
}

} // namespace tallyhoop
