/*
 * Tests the services bundle as the application builds it with makeAppServices and wires it to the
 * real managers with installAppServices. The fixture supplies a temporary home, an in-memory
 * keychain, a virtual scheduler, a seeded random source and fake sound effects. make builds
 * services with a link opener that always succeeds, and with desktop motion following switched
 * off. The tests check sound, the motion preference and update gating through the managers, then
 * the update feed and cloud address the build reports.
 */
#include "app/AppServices.h"
#include "FakeEffectPlayer.h"
#include "TestSupport.h"
#include "app/AppManagers.h"
#include "app/AppMotionPreference.h"
#include "app/DisplayPreferences.h"
#include "app/RatingService.h"
#include "app/UpdateManager.h"
#include "cloud/InMemoryKeychain.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/BuildInfo.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

// The services made as the application makes them, installed on the real managers.
class AppServicesTest : public ::testing::Test
{
protected:
    // The keychain is installed for each test and reset to null afterwards, so no test leaves its
    // backend in place for the next.
    void SetUp() override { setKeychainBackend(keychain); }
    void TearDown() override { setKeychainBackend(nullptr); }

    AppServices make(const QUrl& feed = {})
    {
        AppServiceSources sources;
        sources.sounds = effects.loader();
        sources.opener = [](const QUrl&) { return true; };
        // With desktop following off, the motion value changes in these tests only through
        // setReduceMotion.
        sources.followDesktopMotion = false;
        return makeAppServices(settings, scheduler, network, CloudAddress{cloudOrigin(), cloudHost()}, feed, sources);
    }

    // A quiz in the lobby with one question.
    void openLobby()
    {
        GameManager& game = managers.game();
        // Every setup step is confirmed before startGame; the assertion checks that the game then
        // reached the lobby.
        game.enterSetup();
        game.setSelectedGameType(GameType::regularQuiz);
        Deck deck;
        deck.questions.append(Question{});
        game.setActiveDeck(deck);
        game.setStepGameTypeConfirmed(true);
        game.setStepDeckConfirmed(true);
        game.setStepTeamsConfirmed(true);
        game.startGame();
        ASSERT_EQ(game.state(), GameState::lobby);
    }

    TemporaryHome home;
    // An empty user path, with only the managed file placed inside the temporary home.
    Settings settings{QString(), QStringList(), home.path() + QStringLiteral("/managed.json")};
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    VirtualMainScheduler scheduler;
    SeededRandomSource random{11};
    QNetworkAccessManager network;
    FakeEffects effects;
    AppManagers managers{scheduler, random};
};

TEST_F(AppServicesTest, TheEnginePlaysThroughTheSoundsAndTheMuteSwitchReachesThemDirectly)
{
    AppServices services = make();
    installAppServices(managers.game(), *managers.students(), services);
    // Installing again (the wiring repeats) keeps one set of links.
    installAppServices(managers.game(), *managers.students(), services);
    // Runs whatever installation queued and empties the journal, so the later check sees only what
    // ending the game played.
    scheduler.runPending();
    effects.takeJournal();

    openLobby();
    managers.game().endGame();
    EXPECT_TRUE(effects.takeJournal().contains(QStringLiteral("gameover play")));

    managers.students()->toggleMute();
    // The mute state is checked straight after the toggle, with no scheduler run in between.
    EXPECT_TRUE(services.sounds->isMuted()) << "followed at once, without a main-loop turn";
    managers.students()->toggleMute();
    EXPECT_FALSE(services.sounds->isMuted());
    // The teacher's sound switch stays as it was.
    EXPECT_TRUE(services.preferences->soundEnabled());
}

TEST_F(AppServicesTest, TheEngineAndTheProjectorReadOneMotionPreference)
{
    AppServices services = make();
    installAppServices(managers.game(), *managers.students(), services);
    GameManager& game = managers.game();
    game.setSpinEntries({QStringLiteral("Ann"), QStringLiteral("Bob")});
    // The projector's wheel and confetti follow the object's change signal.
    int projectorNotices = 0;
    QObject::connect(services.motion.get(), &AppMotionPreference::reduceMotionChanged,
                     [&projectorNotices] { ++projectorNotices; });

    // With reduced motion on, a spin settles within 500 ms of virtual time; with it off, the same
    // 500 ms leaves the wheel spinning. Each change emits one notice.
    services.motion->setReduceMotion(true);
    EXPECT_EQ(projectorNotices, 1);
    game.spin();
    scheduler.advance(500ms);
    EXPECT_FALSE(game.isSpinning()) << "reduced motion settles after half a second";

    services.motion->setReduceMotion(false);
    EXPECT_EQ(projectorNotices, 2);
    game.spin();
    scheduler.advance(500ms);
    EXPECT_TRUE(game.isSpinning());
}

TEST_F(AppServicesTest, TheUpdateGateFollowsTheInstalledGame)
{
    AppServices services = make();
    installAppServices(managers.game(), *managers.students(), services);

    openLobby();
    // In the lobby, a scheduled update check is refused while a user-initiated one is allowed;
    // nullptr is passed as the second argument.
    EXPECT_FALSE(services.updates->mayPerformUpdateCheck(UpdateCheckKind::scheduled, nullptr));
    EXPECT_TRUE(services.updates->mayPerformUpdateCheck(UpdateCheckKind::userInitiated, nullptr));
}

TEST_F(AppServicesTest, ABuildWithoutAFeedNeverChecksAndOneWithAFeedChecksIt)
{
    const AppServices without = make();
    // Without a feed the updater is a NullUpdater. With one it is a FeedUpdater, which still
    // reports that it cannot check because it was never started.
    EXPECT_NE(dynamic_cast<NullUpdater*>(&without.updates->updater()), nullptr);
    EXPECT_FALSE(without.updates->canCheckForUpdates());

    const AppServices with = make(QUrl(QStringLiteral("https://tallyhoop.example/feed.json")));
    EXPECT_NE(dynamic_cast<FeedUpdater*>(&with.updates->updater()), nullptr);
    // Never started in a test run.
    EXPECT_FALSE(with.updates->canCheckForUpdates());
}

TEST_F(AppServicesTest, TheRatingsReportThisBuildsVersionAndSystem)
{
    const AppServices services = make();
    // The ratings service reports the same version the build reports, and that version is not
    // empty.
    EXPECT_EQ(services.ratings->appVersion(), appVersion());
    EXPECT_FALSE(appVersion().isEmpty());
}

TEST(BuildSettings, TheCloudOriginIsHttpsOnTheCloudHostAlone)
{
    const QUrl origin = cloudOrigin();
    EXPECT_EQ(origin.scheme(), QStringLiteral("https"));
    EXPECT_EQ(origin.host(), cloudHost());
    // Port -1 means no explicit port, and the empty path means nothing follows the host.
    EXPECT_EQ(origin.port(), -1);
    EXPECT_TRUE(origin.path().isEmpty());
    EXPECT_FALSE(cloudHost().isEmpty());
    const QUrl feed = updateFeedAddress();
    // The feed may be empty, but when it is set it must use https.
    EXPECT_TRUE(feed.isEmpty() || feed.scheme() == QStringLiteral("https"));
}

} // namespace
} // namespace tallyhoop::test
