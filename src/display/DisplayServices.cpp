#include "display/DisplayServices.h"

#include "student/JoinCodes.h"

namespace tallyhoop {

DisplayServices::DisplayServices(GameManager& game, NetworkManager& network, DisplayPreferences& preferences,
                                 MainScheduler& scheduler, QObject* parent)
    : QObject(parent), m_game(game), m_network(network), m_preferences(preferences), m_scheduler(scheduler),
      m_theme(new ProjectorTheme(preferences, this)), m_qrRenderer(makeQRImage)
{}

void DisplayViewModel::setServices(DisplayServices* services)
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
