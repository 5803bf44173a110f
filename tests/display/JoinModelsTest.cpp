/*
 * Tests the three views that show students how to join, the bottom strip, the overlay and the
 * lobby screen, on the fixture's game, network, relay and preferences. The fixture replaces the
 * hosting address with one read from the test's lan member, and the QR renderer with
 * HeldRenderings, so the test decides when each code finishes and in what order. Each model
 * follows notices from the game, relay and preferences, plus a once-a-second look at the LAN
 * address. Tests check address text, readiness, run and refresh counts, and which rendering's
 * image each model keeps.
 */
#include "DisplayFixture.h"
#include "GameSetupSteps.h"
#include "HeldRenderings.h"
#include "display/JoinOverlayModel.h"
#include "display/JoinStripModel.h"
#include "display/LobbyScreenModel.h"
#include "support/BuildInfo.h"

#include <functional>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;
using QrBlock = LobbyScreenModel::QrBlock;
using Status = LobbyScreenModel::Status;
using QrCase = JoinOverlayModel::QrCase;

const QString kToken = QStringLiteral("k7m2p9");
const QString kLan = QStringLiteral("127.0.0.2");
constexpr quint16 kPort = 41234;

// The join views' models on the real engine and student service, a LAN address the test moves by hand, and renderings
// that finish when the test says.
class JoinModelTest : public DisplayFixture
{
protected:
    JoinModelTest()
    {
        // Reads lan on each call, so a test can move the LAN address with no notice at all and see
        // whether the polling picks it up.
        services->setHostingAddress(HostingAddress([this] { return lan; }, kPort));
        services->setQRRenderer(renderings.renderer());
    }

    // The lobby of a quiz, with its PIN, before any room token.
    void openQuizLobby() { openLobby(GameType::regularQuiz, deckOf(3)); }
    QString localURL(const QString& token) const
    {
        // The direct URL expected for kLan and kPort with the game's current PIN.
        return QStringLiteral("http://127.0.0.2:41234/r/") + token + QStringLiteral("?pin=") + game.currentPIN();
    }
    QString cloudURL(const QString& token) const
    {
        return QStringLiteral("https://") + cloudHost() + QStringLiteral("/r/") + token + QStringLiteral("?pin=") +
               game.currentPIN();
    }
    void goCloud()
    {
        // Settles after the stored mode changes so queued notices reach the models before the next
        // check.
        preferences->setStoredNetworkMode(NetworkMode::cloud);
        settle();
    }

    std::optional<QString> lan = kLan;
    HeldRenderings renderings;
};

// Services whose settings carry the district's launch argument that forces cloud mode.
struct DistrictForcedServices
{
    // The launch arguments carry the district key that forces cloud while the stored mode stays
    // direct; the fixture's game and network are shared.
    DistrictForcedServices(GameManager& game, NetworkManager& network, MainScheduler& scheduler, const QString& folder)
        : settings(folder + QStringLiteral("/user.json"),
                   {QStringLiteral("app"), QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES")},
                   folder + QStringLiteral("/no-managed.json")),
          preferences(settings, scheduler, std::weak_ptr<SoundManager>()),
          services(game, network, preferences, scheduler)
    {}

    // Declared in this order because each member is built from the one before it, and members are
    // built in declaration order.
    Settings settings;
    DisplayPreferences preferences;
    DisplayServices services;
};

template <typename Model> std::unique_ptr<Model> attached(DisplayServices& services)
{
    auto model = std::make_unique<Model>();
    model->setServices(&services);
    return model;
}

TEST_F(JoinModelTest, StripShowsTheReadyAddressAndItsPin)
{
    auto strip = attached<JoinStripModel>(*services);
    game.enterSetup();
    game.setCurrentRoomToken(kToken); // a token before the game has a PIN
    EXPECT_TRUE(strip->shown());
    EXPECT_EQ(strip->addressText(), "127.0.0.2:41234/r/k7m2p9");
    // Without a PIN the strip hides its PIN, while the spoken label still ends with an empty "PIN
    // ".
    EXPECT_FALSE(strip->showsPin());
    EXPECT_EQ(strip->accessibleLabel(), "Join at 127.0.0.2:41234/r/k7m2p9, PIN ");

    game.setCurrentRoomToken(QString());
    openQuizLobby();
    // Clearing the token hides the strip, so it shows only once a token exists.
    EXPECT_FALSE(strip->shown());
    game.setCurrentRoomToken(kToken);
    EXPECT_TRUE(strip->showsPin());
    EXPECT_EQ(strip->pinText(), QStringLiteral("PIN ") + game.currentPIN());
    EXPECT_EQ(strip->accessibleLabel(), QStringLiteral("Join at 127.0.0.2:41234/r/k7m2p9, PIN ") + game.currentPIN());

    goCloud(); // the relay has announced nothing
    EXPECT_FALSE(strip->shown());
    relay->announceReady(QStringLiteral("other1"));
    // A room announced for another token does not make the address ready.
    EXPECT_FALSE(strip->shown());
    relay->announceReady(kToken);
    // The relay stores its room after announcing its state, and the room has no notice of its own: the strip looks
    // again once the announcement has been handled.
    EXPECT_FALSE(strip->shown());
    settle();
    EXPECT_TRUE(strip->shown());
    EXPECT_EQ(strip->addressText(), cloudHost() + QStringLiteral("/r/k7m2p9"));
    relay->moveTo(RelayConnectionState::disconnected); // forgets the room
    EXPECT_FALSE(strip->shown());
}

TEST_F(JoinModelTest, StripTakesUpANewLanAddressWithinASecond)
{
    openQuizLobby();
    game.setCurrentRoomToken(kToken);
    auto strip = attached<JoinStripModel>(*services);
    lan = QStringLiteral("127.0.0.3"); // no notice: the address just changes
    // 999 ms after attaching, the old address still shows; the last millisecond brings the new
    // one, so the strip looks again once a second.
    scheduler.advance(999ms);
    EXPECT_EQ(strip->addressText(), "127.0.0.2:41234/r/k7m2p9");
    scheduler.advance(1ms);
    EXPECT_EQ(strip->addressText(), "127.0.0.3:41234/r/k7m2p9");
    lan.reset();
    scheduler.advance(1s);
    // With no LAN address the host falls back to 0.0.0.0.
    EXPECT_EQ(strip->addressText(), "0.0.0.0:41234/r/k7m2p9");
}

TEST_F(JoinModelTest, OverlayOpenedWithoutAnAddressSaysSoAtOnceThenShowsTheCode)
{
    openQuizLobby();
    auto overlay = attached<JoinOverlayModel>(*services);
    EXPECT_EQ(overlay->qrCase(), QrCase::failed);
    EXPECT_EQ(overlay->failureText(), "No join address yet");
    EXPECT_EQ(overlay->footText(), "Waiting for Tallyhoop Cloud — no join address yet");
    EXPECT_EQ(overlay->accessibleLabel(), "Waiting for Tallyhoop Cloud. No join address yet.");
    EXPECT_FALSE(overlay->showsPin());
    // The run key joins token, PIN, mode and readiness with dashes, so an empty token leaves it
    // starting with a dash, and no rendering is requested.
    EXPECT_EQ(overlay->runKey(), QStringLiteral("-") + game.currentPIN() + QStringLiteral("-direct-false"));
    EXPECT_EQ(renderings.count(), 0);

    game.setCurrentRoomToken(kToken);
    EXPECT_EQ(overlay->runKey(), kToken + u'-' + game.currentPIN() + QStringLiteral("-direct-true"));
    // A ready address starts a rendering and shows the spinner until it finishes.
    EXPECT_EQ(overlay->qrCase(), QrCase::spinner);
    ASSERT_EQ(renderings.count(), 1);
    EXPECT_EQ(renderings.text(0), localURL(kToken));
    EXPECT_EQ(renderings.size(0), 400);
    EXPECT_EQ(renderings.dark(0), QColor::fromRgbF(0.05F, 0.05F, 0.10F));
    // finish() lets the queued delivery run, so the image is in place when the next line checks
    // it.
    renderings.finish(0);
    EXPECT_EQ(overlay->qrCase(), QrCase::image);
    EXPECT_EQ(overlay->qrImage(), *renderings.imageOf(0));
    EXPECT_EQ(overlay->addressText(), "127.0.0.2:41234/r/k7m2p9");
    EXPECT_EQ(overlay->pinText(), QStringLiteral("PIN ") + game.currentPIN());
    EXPECT_EQ(overlay->footText(), "Scores are kept — rejoin with the same name");
    EXPECT_EQ(overlay->accessibleLabel(),
              QStringLiteral("Rejoin the game. Visit 127.0.0.2:41234/r/k7m2p9, PIN ") + game.currentPIN());
}

TEST_F(JoinModelTest, OverlayRunsAgainOnEachChangeOfItsKeyAndOnlyThen)
{
    openQuizLobby();
    game.setCurrentRoomToken(kToken);
    // The relay's room is set directly, with no announcement, so the cloud case later has a room
    // to compare tokens with.
    relay->roomToken = QStringLiteral("cloud1");
    auto overlay = attached<JoinOverlayModel>(*services);
    ASSERT_EQ(overlay->runs(), 1);
    renderings.finish(0);

    // A theme or a LAN address is not part of the key.
    preferences->setTheme(AppTheme::light);
    lan = QStringLiteral("127.0.0.5");
    scheduler.advance(1s);
    // Neither the theme nor a LAN change seen one poll later starts another run.
    EXPECT_EQ(overlay->runs(), 1);

    game.setCurrentRoomToken(QStringLiteral("n3w4ab"));
    EXPECT_EQ(overlay->runs(), 2);
    EXPECT_EQ(overlay->qrCase(), QrCase::spinner);
    renderings.finish(1);
    EXPECT_EQ(overlay->qrImage(), *renderings.imageOf(1));

    // Cloud mode with a token the relay did not announce: the key changes, the run finds no address and keeps the
    // code it had.
    goCloud();
    // Cloud mode changes the key, but n3w4ab is not the relay's room cloud1, so the address is not
    // ready and no rendering is requested. The last image stays while qrFailed reports the missing
    // address.
    EXPECT_EQ(overlay->runs(), 3);
    EXPECT_TRUE(overlay->runKey().endsWith("-cloud-false"));
    EXPECT_TRUE(overlay->qrFailed());
    EXPECT_EQ(overlay->qrCase(), QrCase::image);
    EXPECT_EQ(overlay->failureText(), "No join address yet");
    EXPECT_EQ(renderings.count(), 2);

    game.setCurrentRoomToken(QStringLiteral("cloud1"));
    // Matching the relay's room makes the address ready and starts a fourth run with the cloud
    // URL.
    EXPECT_EQ(overlay->runs(), 4);
    EXPECT_EQ(overlay->qrCase(), QrCase::spinner);
    ASSERT_EQ(renderings.count(), 3);
    EXPECT_EQ(renderings.text(2), cloudURL(QStringLiteral("cloud1")));
    renderings.finish(2, false); // the renderer gave no image
    EXPECT_EQ(overlay->qrCase(), QrCase::failed);
    // A rendering that gives no image falls back to the address text, which is still shown.
    EXPECT_EQ(overlay->failureText(), "Use the address below");
    EXPECT_EQ(overlay->addressText(), cloudHost() + QStringLiteral("/r/cloud1"));
}

TEST_F(JoinModelTest, DistrictPolicyPutsTheJoinViewsInCloudMode)
{
    // Built from the same game and network as the fixture, but with settings whose launch argument
    // forces cloud mode.
    DistrictForcedServices forced(game, *network, scheduler, home.path());
    forced.services.setHostingAddress(HostingAddress::fixed(kLan, kPort));
    forced.services.setQRRenderer(renderings.renderer());
    // The stored mode is still direct; only the mode in force changes.
    ASSERT_EQ(forced.preferences.storedNetworkMode(), NetworkMode::direct);
    openQuizLobby();
    game.setCurrentRoomToken(kToken);
    relay->announceReady(kToken, 3);

    EXPECT_EQ(joinURL(joinAddressInputs(forced.services), kToken),
              QStringLiteral("https://") + cloudHost() + "/r/k7m2p9");
    auto overlay = attached<JoinOverlayModel>(forced.services);
    EXPECT_TRUE(overlay->runKey().endsWith("-cloud-true"));
    auto lobby = attached<LobbyScreenModel>(forced.services);
    EXPECT_EQ(lobby->connectStepText(), "Join from any Wi-Fi or cellular");
    EXPECT_EQ(lobby->addressStepText(), QStringLiteral("Scan QR or visit https://") + cloudHost() + "/r/k7m2p9");
    // A failed relay changes the lobby's waiting text but keeps its room, unlike the disconnect in
    // the strip test, which forgets it.
    relay->moveTo(RelayConnectionState::failed, QStringLiteral("lost"));
    EXPECT_EQ(lobby->waitingText(), "Can't reach Tallyhoop Cloud");
    auto strip = attached<JoinStripModel>(forced.services); // a lost relay keeps its room
    EXPECT_EQ(strip->addressText(), cloudHost() + QStringLiteral("/r/k7m2p9"));
}

// One row of the lobby table: the setup to reach, then the QR block, waiting text and status
// capsule expected.
struct LobbyLook
{
    const char* name;
    NetworkMode mode;
    std::optional<RelayConnectionState> relayState; // announced with kToken when connected
    QString roomToken;
    QrBlock block;
    QString waitingText;
    Status status;
    QString statusText;
};

// Each case of the QR block in each mode and relay state, before the code is rendered.
TEST_F(JoinModelTest, LobbyShowsWhatHoldsTheAddressUpInEachModeAndRelayState)
{
    const QString local = QStringLiteral("Starting the game server…");
    const QString connecting = QStringLiteral("Connecting to Tallyhoop Cloud…");
    const QString unreachable = QStringLiteral("Can't reach Tallyhoop Cloud");
    const QString lost = QStringLiteral("Cloud connection lost — answers aren't reaching this computer");
    // In direct mode the block depends only on the token. In cloud mode it is generating only when
    // the relay is connected and announced this very token, and a token isSafeRoomToken refuses
    // stays waiting even when announced.
    const LobbyLook looks[] = {
        {"local, no token", NetworkMode::direct, std::nullopt, "", QrBlock::waiting, local, Status::none, ""},
        {"local, token", NetworkMode::direct, std::nullopt, kToken, QrBlock::generating, local, Status::none, ""},
        // The capsule follows the relay whatever the mode.
        {"local, relay failed", NetworkMode::direct, RelayConnectionState::failed, kToken, QrBlock::generating, local,
         Status::failed, lost},
        {"cloud, disconnected", NetworkMode::cloud, RelayConnectionState::disconnected, kToken, QrBlock::waiting,
         connecting, Status::none, ""},
        {"cloud, connecting", NetworkMode::cloud, RelayConnectionState::connecting, kToken, QrBlock::waiting,
         connecting, Status::connecting, "Reconnecting to Tallyhoop Cloud…"},
        {"cloud, failed", NetworkMode::cloud, RelayConnectionState::failed, kToken, QrBlock::waiting, unreachable,
         Status::failed, lost},
        {"cloud, connected", NetworkMode::cloud, RelayConnectionState::connected, kToken, QrBlock::generating,
         connecting, Status::connected, "Cloud Mode · 12 connected"},
        {"cloud, connected to another room", NetworkMode::cloud, RelayConnectionState::connected,
         QStringLiteral("other1"), QrBlock::waiting, connecting, Status::connected, "Cloud Mode · 12 connected"},
        {"cloud, connected, token refused", NetworkMode::cloud, RelayConnectionState::connected, "a?pin=1",
         QrBlock::waiting, connecting, Status::connected, "Cloud Mode · 12 connected"},
    };
    for (const LobbyLook& look : looks) {
        SCOPED_TRACE(look.name);
        // Each row starts from a reset game, a disconnected relay and its own mode, so no row
        // inherits the previous one's state.
        game.resetForNewGame();
        relay->moveTo(RelayConnectionState::disconnected);
        preferences->setStoredNetworkMode(look.mode);
        openQuizLobby();
        // Connected rows reach that state through an announcement with 12 students, which the
        // status text reports.
        if (look.relayState == RelayConnectionState::connected) {
            // The room the relay announced; a refused token is announced as it came.
            relay->announceReady(look.roomToken == QStringLiteral("other1") ? kToken : look.roomToken, 12);
        } else if (look.relayState) {
            relay->moveTo(*look.relayState);
        }
        game.setCurrentRoomToken(look.roomToken);
        // Attached after the state is set, so these checks read what the model sees on appearing,
        // before any code finishes.
        auto lobby = attached<LobbyScreenModel>(*services);

        EXPECT_EQ(lobby->qrBlock(), look.block);
        EXPECT_EQ(lobby->waitingText(), look.waitingText);
        EXPECT_EQ(lobby->waitingLabel(), look.waitingText + QStringLiteral(" No join code yet."));
        EXPECT_EQ(lobby->status(), look.status);
        EXPECT_EQ(lobby->statusText(), look.statusText);
        EXPECT_EQ(lobby->connectStepText(),
                  look.mode == NetworkMode::cloud
                      ? QStringLiteral("Join from any Wi-Fi or cellular")
                      : QStringLiteral("Connect to Wi-Fi: the same network as this computer"));
        const bool ready = look.block != QrBlock::waiting;
        EXPECT_EQ(lobby->ready(), ready);
        // The step text drops the query from the URL, so the PIN never appears in it.
        EXPECT_EQ(lobby->addressStepText(),
                  ready
                      ? QStringLiteral("Scan QR or visit ") +
                            (look.mode == NetworkMode::cloud ? cloudURL(kToken) : localURL(kToken)).section(u'?', 0, 0)
                      : QStringLiteral("Waiting for a join address…"));
        EXPECT_EQ(lobby->pin(), game.currentPIN());
    }
}

TEST_F(JoinModelTest, LobbyCodeIsRenderedThenRetriedAfterAFailure)
{
    openQuizLobby();
    game.setCurrentRoomToken(kToken);
    auto lobby = attached<LobbyScreenModel>(*services);
    ASSERT_EQ(renderings.count(), 1);
    EXPECT_EQ(renderings.text(0), localURL(kToken));
    // A rendering with no image leaves the lobby's block failed until the retry.
    renderings.finish(0, false);
    EXPECT_EQ(lobby->qrBlock(), QrBlock::failed);

    lobby->refreshQR(); // Retry
    EXPECT_EQ(lobby->qrBlock(), QrBlock::generating);
    ASSERT_EQ(renderings.count(), 2);
    renderings.finish(1);
    EXPECT_EQ(lobby->qrBlock(), QrBlock::card);
    EXPECT_EQ(lobby->qrImage(), *renderings.imageOf(1));

    lobby->setDevicePixelRatio(2); // a sharper screen asks for a code at its own resolution
    ASSERT_EQ(renderings.count(), 3);
    EXPECT_EQ(renderings.size(2), 800);
}

struct TriggerCase
{
    const char* name;
    std::function<void()> change;
    // How many refreshes the change should add after the one on appearing.
    int refreshes;
};

// Each trigger value that differs at a change notice starts one refresh; other notices start none.
TEST_F(JoinModelTest, LobbyRefreshesOncePerChangedTrigger)
{
    const TriggerCase cases[] = {
        {"a student joins", [this] { admit(QStringLiteral("Ann")); }, 0},
        {"the theme", [this] { preferences->setTheme(AppTheme::highContrast); }, 0},
        {"the room token", [this] { game.setCurrentRoomToken(QStringLiteral("n3w4ab")); }, 1},
        {"the LAN address, at the next notice",
         [this] {
             lan = QStringLiteral("127.0.0.7");
             // The LAN address has no notice of its own, so it is read again at the next notice,
             // here Bob's arrival, which alone would start no refresh.
             admit(QStringLiteral("Bob"));
         },
         1},
        {"the mode", [this] { goCloud(); }, 1},
        {"the relay host in cloud mode",
         [this] {
             goCloud();
             preferences->setRelayHost(QStringLiteral("relay.school.lan"));
         },
         2},
        {"the relay connecting", [this] { relay->moveTo(RelayConnectionState::connecting); }, 1},
        // Into connected: the state and whether it is connected.
        {"the relay connected",
         [this] {
             relay->moveTo(RelayConnectionState::connecting);
             relay->announceReady(kToken);
         },
         3},
        {"the relay lost after connecting",
         [this] {
             relay->announceReady(kToken);
             // Four in all: announcing from disconnected changes both the state and whether it is
             // connected, and failing changes both back.
             relay->moveTo(RelayConnectionState::failed, QStringLiteral("lost"));
         },
         4},
        {"the relay's count alone", [this] { relay->reportStudents(9); }, 0},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every trigger returns to the same values before each case, so only c.change() differs.
        game.resetForNewGame();
        relay->moveTo(RelayConnectionState::disconnected);
        preferences->setStoredNetworkMode(NetworkMode::direct);
        preferences->setTheme(AppTheme::dark);
        preferences->setRelayHost(QString());
        lan = kLan;
        openQuizLobby();
        game.setCurrentRoomToken(kToken);
        auto lobby = attached<LobbyScreenModel>(*services);
        ASSERT_EQ(lobby->refreshes(), 1); // on appearing
        c.change();
        EXPECT_EQ(lobby->refreshes(), 1 + c.refreshes);
    }
}

TEST_F(JoinModelTest, LobbyRefreshesWhenThePinArrives)
{
    game.enterSetup();
    auto lobby = attached<LobbyScreenModel>(*services);
    walkSetupAndStart(game, GameType::regularQuiz, deckOf(3), TimingRules{});
    ASSERT_FALSE(game.currentPIN().isEmpty());
    // Two refreshes: one on appearing during setup, one when the PIN arrives as the lobby opens.
    EXPECT_EQ(lobby->refreshes(), 2);
    EXPECT_EQ(lobby->pin(), game.currentPIN());
}

TEST_F(JoinModelTest, LobbyCountsArrivalsAndLabelsTheCounts)
{
    openQuizLobby();
    auto lobby = attached<LobbyScreenModel>(*services);
    EXPECT_EQ(lobby->admittedText(), "0");
    EXPECT_EQ(lobby->admittedLabel(), "students joined");
    EXPECT_FALSE(lobby->showsWaitingCount());

    // Three join requests with the current PIN from different addresses wait for approval and are
    // not admitted yet.
    const auto ann = network->decideJoin("Ann", network->currentPIN(), std::nullopt, false, "127.0.0.9");
    network->decideJoin("Bob", network->currentPIN(), std::nullopt, false, "127.0.0.10");
    network->decideJoin("Cid", network->currentPIN(), std::nullopt, false, "127.0.0.11");
    EXPECT_TRUE(lobby->showsWaitingCount());
    EXPECT_EQ(lobby->waitingCountText(), "3 waiting for approval…");
    EXPECT_EQ(lobby->pulseCount(), 0);

    network->approveAllStudents(); // three in one update
    // The pulse counts updates that add students, not the students added.
    EXPECT_EQ(lobby->pulseCount(), 1);
    EXPECT_EQ(lobby->admittedText(), "3");
    EXPECT_FALSE(lobby->showsWaitingCount());

    network->kickStudent(network->approvedStudentRecords().at(1), QStringLiteral("Removed by teacher."));
    // Removing index 1 twice takes Bob, then Cid, who moved up to index 1; these removals add no
    // pulse.
    network->kickStudent(network->approvedStudentRecords().at(1), QStringLiteral("Removed by teacher."));
    EXPECT_EQ(lobby->pulseCount(), 1);
    EXPECT_EQ(lobby->admittedText(), "1");
    EXPECT_EQ(lobby->admittedLabel(), "student joined");
    EXPECT_EQ(network->approvedStudentRecords().at(0).id, ann.studentId);

    admit(QStringLiteral("Dee"));
    // Dee's single admission is a second update with an arrival.
    EXPECT_EQ(lobby->pulseCount(), 2);
    EXPECT_EQ(lobby->admittedLabel(), "students joined");
}

// Renderings cannot be stopped, and the pool finishes them in any order: a code for an old address that finishes
// last must not replace the current one.
TEST_F(JoinModelTest, LateRenderingOfAnOldAddressNeverReplacesTheNewestCode)
{
    openQuizLobby();
    game.setCurrentRoomToken(kToken);
    auto lobby = attached<LobbyScreenModel>(*services);
    auto overlay = attached<JoinOverlayModel>(*services);
    ASSERT_EQ(renderings.count(), 2); // the lobby's, then the overlay's, for kToken
    game.setCurrentRoomToken(QStringLiteral("n3w4ab"));
    // The new token makes each model request again: index 2 is the lobby's rendering and index 3
    // the overlay's.
    ASSERT_EQ(renderings.count(), 4);
    EXPECT_EQ(renderings.text(2), localURL(QStringLiteral("n3w4ab")));

    renderings.finish(2);
    renderings.finish(3);
    renderings.finish(0);
    renderings.finish(1);
    // The newest renderings finished first and the older ones last, yet each model keeps the image
    // for its newest request.
    EXPECT_EQ(lobby->qrImage(), *renderings.imageOf(2));
    EXPECT_EQ(overlay->qrImage(), *renderings.imageOf(3));

    // An address that stops being ready makes the code in flight stale too.
    game.setCurrentRoomToken(QStringLiteral("ghjk23"));
    ASSERT_EQ(renderings.count(), 6);
    // Cloud mode with nothing announced makes the address not ready while renderings 4 and 5 are
    // still in flight.
    goCloud();
    renderings.finish(4);
    renderings.finish(5);
    EXPECT_EQ(lobby->qrBlock(), QrBlock::waiting);
    EXPECT_EQ(overlay->qrCase(), QrCase::failed);
    // Their late results are dropped: the lobby waits, and the overlay shows no image at all.
    EXPECT_TRUE(overlay->qrImage().isNull());
}

} // namespace
} // namespace tallyhoop::test
