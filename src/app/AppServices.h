#pragma once

#include "app/FeedUpdater.h"
#include "app/SoundManager.h"

#include <QMetaObject>

#include <memory>

class QNetworkAccessManager;

namespace tallyhoop {

class AppMotionPreference;
class DisplayPreferences;
class GameManager;
class MainScheduler;
class NetworkManager;
class RatingService;
class Settings;
class UpdateManager;
struct CloudAddress;

// The application's long-lived services that have no window of their own. The engine holds the sound effects, the
// motion preference and the ratings weakly, so they are shared here; the preferences push to the sound effects
// weakly too. Main thread only.
struct AppServices
{
    AppServices();
    ~AppServices();
    AppServices(AppServices&&) noexcept;
    AppServices& operator=(AppServices&&) noexcept;

    std::shared_ptr<SoundManager> sounds;
    std::shared_ptr<AppMotionPreference> motion;
    std::shared_ptr<RatingService> ratings;
    std::unique_ptr<DisplayPreferences> preferences;
    std::unique_ptr<UpdateManager> updates;
    // The student service's mute switch followed by the sound effects; renewed by every installation.
    QMetaObject::Connection muteFollower;
};

// What makeAppServices needs from outside; the defaults are the application's own.
struct AppServiceSources
{
    EffectPlayerLoader sounds = resourceEffectLoader();
    UrlOpener opener = desktopUrlOpener();
    // Ask the desktop portal for its animation setting (off in tests that have no session bus to offer).
    bool followDesktopMotion = true;
};

// Makes the services over the settings and the network manager: the ratings and the update feed reach the cloud
// service and feed addresses of the build (no feed address: an updater that never checks).
AppServices makeAppServices(Settings& settings, MainScheduler& scheduler, QNetworkAccessManager& network,
                            const AppServiceSources& sources = {});
// The same with the cloud address and the feed given, for tests against a local server.
AppServices makeAppServices(Settings& settings, MainScheduler& scheduler, QNetworkAccessManager& network,
                            const CloudAddress& cloud, const QUrl& updateFeed, const AppServiceSources& sources);

// Hands the services to the managers: the engine's sound player, rating recorder and motion preference, the mute
// switch of the student service copied to the sound effects, and the game that gates update checks. Installing
// again replaces the same links.
void installAppServices(GameManager& game, NetworkManager& students, AppServices& services);

} // namespace tallyhoop
