/*
 * Builds the application's long-lived services that have no window, then hands them to the engine
 * and the student service. makeAppServices creates the sound effects before the display
 * preferences, because the preferences take them. It chooses the updater from the feed address and
 * returns the whole bundle by move. installAppServices gives the shared pieces to the game and
 * rebuilds the mute link, so it can run more than once on the same bundle.
 */
#include "app/AppServices.h"

#include "app/AppMotionPreference.h"
#include "app/DisplayPreferences.h"
#include "app/RatingService.h"
#include "app/UpdateManager.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/BuildInfo.h"

namespace tallyhoop {

AppServices::AppServices() = default;
AppServices::~AppServices() = default;
AppServices::AppServices(AppServices&&) noexcept = default;
AppServices& AppServices::operator=(AppServices&&) noexcept = default;

AppServices makeAppServices(Settings& settings, MainScheduler& scheduler, QNetworkAccessManager& network,
                            const AppServiceSources& sources)
{
    // Fills in the build's own cloud origin, host and feed address, so both overloads share one
    // construction path.
    return makeAppServices(settings, scheduler, network, CloudAddress{cloudOrigin(), cloudHost()}, updateFeedAddress(),
                           sources);
}

AppServices makeAppServices(Settings& settings, MainScheduler& scheduler, QNetworkAccessManager& network,
                            const CloudAddress& cloud, const QUrl& updateFeed, const AppServiceSources& sources)
{
    AppServices services;
    // The sound effects come first: the display preferences below take this pointer.
    services.sounds = std::make_shared<SoundManager>(sources.sounds);
    services.motion = std::make_shared<AppMotionPreference>(settings);
    if (sources.followDesktopMotion) {
        services.motion->followDesktop();
    }
    services.ratings =
        std::make_shared<RatingService>(settings, network, scheduler, cloud, appVersion(), systemMajorVersion());
    services.preferences = std::make_unique<DisplayPreferences>(settings, scheduler, services.sounds);
    std::unique_ptr<Updater> updater;
    // An empty feed address selects NullUpdater; otherwise FeedUpdater is built with the network,
    // the scheduler, the feed, this version and the URL opener.
    if (updateFeed.isEmpty()) {
        updater = std::make_unique<NullUpdater>();
    } else {
        updater = std::make_unique<FeedUpdater>(network, scheduler, updateFeed, appVersion(), sources.opener);
    }
    services.updates = std::make_unique<UpdateManager>(std::move(updater));
    return services;
}

void installAppServices(GameManager& game, NetworkManager& students, AppServices& services)
{
    game.setSoundPlayer(services.sounds);
    game.setRatingRecorder(services.ratings);
    game.setMotionPreference(services.motion);
    // The earlier link is dropped before a new one is made, so a second installation leaves
    // exactly one mute follower instead of two.
    QObject::disconnect(services.muteFollower);
    services.muteFollower = followMuteToggle(services.sounds, students);
    services.updates->setGameManager(&game);
}

} // namespace tallyhoop
