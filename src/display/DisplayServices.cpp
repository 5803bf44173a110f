/*
 * Constructs the display's service bundle, whose two projector themes and projector scores are Qt
 * children of it, and implements how a view model switches to a new bundle.
 */
#include "display/DisplayServices.h"

#include "student/JoinCodes.h"

namespace tallyhoop {

DisplayServices::DisplayServices(GameManager& game, NetworkManager& network, DisplayPreferences& preferences,
                                 MainScheduler& scheduler, AppMotionPreference& motion, RandomSource& random,
                                 QObject* parent)
    : QObject(parent), m_game(game), m_network(network), m_preferences(preferences), m_scheduler(scheduler),
      m_motion(motion), m_random(random), m_theme(new ProjectorTheme(preferences, this)),
      m_blackTheme(new ProjectorTheme(preferences, ProjectorTheme::Ground::black, this)),
      m_scores(new ProjectorScores(game, this)), m_qrRenderer(makeQRImage)
{}

void DisplayViewModel::setServices(DisplayServices* services)
{
    // The signal is emitted only when rebindServices reports a change; attach is handed over as a
    // callback rather than called directly here.
    if (rebindServices(m_services, services, m_connections, [this] { attach(); })) {
        Q_EMIT servicesChanged();
    }
}

} // namespace tallyhoop
