/*
 * Tests DisplayPreferences, which reads display, sound, network and relay choices from a Settings
 * store and writes every assignment back to it. Each test prepares the user file through seed,
 * then calls load to build preferences over a freshly opened store. Results are read back through
 * the accessors, through stored (a new store) or through the raw user file. Sound choices reach
 * the SoundManager only after the VirtualMainScheduler runs its pending work, so tests call
 * runPending before checking mute and volume. The relay secret is checked against the in-memory
 * keychain installed for each test.
 */
#include "app/DisplayPreferences.h"
#include "FakeEffectPlayer.h"
#include "TestSupport.h"
#include "app/SoundManager.h"
#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "student/NetworkManager.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tallyhoop::test {
namespace {

// Preferences over a real settings file in a temporary XDG_CONFIG_HOME, with the in-memory keychain.
class DisplayPreferencesTest : public ::testing::Test
{
protected:
    // The in-memory keychain is installed before each test and cleared after it, so the backend
    // does not outlive the fixture that owns it.
    void SetUp() override { setKeychainBackend(keychain); }
    void TearDown() override { setKeychainBackend(nullptr); }

    // The administrator file sits directly in the temporary home, while user values land under
    // config/Tallyhoop in it, as the userFile path shows.
    QString adminFile() const { return home.path() + QStringLiteral("/managed.json"); }
    QString userFile() const { return home.path() + QStringLiteral("/config/Tallyhoop/Tallyhoop.json"); }

    // A store as a later launch sees it.
    std::unique_ptr<Settings> openStore() const
    {
        // Each call opens a new store over the same files, so whatever it reads comes from what
        // earlier stores synced to disk rather than from another store's memory.
        return std::make_unique<Settings>(QString(), QStringList(), adminFile());
    }

    // Writes values into the user's file the way an earlier run (or a hand edit) left them.
    void seed(const QVariantMap& values) const
    {
        // The store is opened, filled and synced inside this call, so the next openStore or load
        // sees exactly these values as if an earlier run had saved them.
        auto store = openStore();
        for (auto it = values.begin(); it != values.end(); ++it) {
            store->setValue(it.key(), it.value());
        }
        store->sync();
    }

    // userValue yields nullopt when the user file holds no such key, which lets a test tell a
    // written default from an absent entry.
    std::optional<QVariant> stored(const QString& key) const { return openStore()->userValue(key); }

    std::unique_ptr<DisplayPreferences> load()
    {
        // The store is kept in the fixture so a test can inspect or sync it after loading; every
        // load replaces the previous store.
        settings = openStore();
        return std::make_unique<DisplayPreferences>(*settings, scheduler, sounds);
    }

    TemporaryHome home;
    VirtualMainScheduler scheduler;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    FakeEffects effects;
    std::shared_ptr<SoundManager> sounds = std::make_shared<SoundManager>(effects.loader());
    std::unique_ptr<Settings> settings;
};

// Muting the manager and setting a low volume first shows that loading with no stored values
// pushes the default unmuted 0.8 volume, but only once the scheduler takes its next turn.
TEST_F(DisplayPreferencesTest, EmptyStoreGivesTheDefaultsWritesNothingAndUnmutesOneTurnLater)
{
    sounds->setMuted(true);
    sounds->setVolume(0.1F);

    const auto prefs = load();

    EXPECT_EQ(prefs->theme(), AppTheme::dark);
    EXPECT_EQ(prefs->fontSize(), FontSize::normal);
    EXPECT_DOUBLE_EQ(prefs->fontScale(), 1.0);
    EXPECT_TRUE(prefs->soundEnabled());
    EXPECT_FLOAT_EQ(prefs->volume(), 0.8F);
    EXPECT_EQ(prefs->preferredDisplayIndex(), 0);
    EXPECT_EQ(prefs->storedNetworkMode(), NetworkMode::direct);
    EXPECT_EQ(prefs->networkMode(), NetworkMode::direct);
    EXPECT_EQ(prefs->relayHost(), QString());
    EXPECT_EQ(prefs->relayControllerPort(), 3001);
    EXPECT_EQ(prefs->relaySecret(), QString());
    // Defaults are reported but not stored: neither the live store nor a fresh one after sync has
    // display.theme, and the file text holds no display key at all.
    EXPECT_TRUE(settings->userValue(QStringLiteral("display.theme")) == std::nullopt);
    settings->sync();
    EXPECT_TRUE(openStore()->userValue(QStringLiteral("display.theme")) == std::nullopt);
    EXPECT_FALSE(readFile(userFile()).contains("display")) << readFile(userFile()).toStdString();

    EXPECT_TRUE(sounds->isMuted()) << "the push waits for the next turn";
    scheduler.runPending();
    EXPECT_FALSE(sounds->isMuted());
    EXPECT_FLOAT_EQ(sounds->volume(), 0.8F);
}

// Each value has the right key but the wrong type or spelling: strings where a bool or port is
// expected, a number for the host, names in the wrong case. The integer volume 1 still loads, as
// 1.0.
TEST_F(DisplayPreferencesTest, StoredValuesOfTheWrongKindOrNameReadAsTheDefaults)
{
    seed({{QStringLiteral("display.theme"), QStringLiteral("Purple")},
          {QStringLiteral("display.fontSize"), QStringLiteral("large")},
          {QStringLiteral("network.mode"), QStringLiteral("Cloud")},
          {QStringLiteral("display.soundEnabled"), QStringLiteral("false")},
          {QStringLiteral("relay.controllerPort"), QStringLiteral("4000")},
          {QStringLiteral("display.volume"), 1},
          {QStringLiteral("relay.host"), 7}});

    const auto prefs = load();

    EXPECT_EQ(prefs->theme(), AppTheme::dark);
    EXPECT_EQ(prefs->fontSize(), FontSize::normal);
    EXPECT_EQ(prefs->storedNetworkMode(), NetworkMode::direct);
    EXPECT_TRUE(prefs->soundEnabled());
    EXPECT_EQ(prefs->relayControllerPort(), 3001);
    EXPECT_FLOAT_EQ(prefs->volume(), 1.0F);
    EXPECT_EQ(prefs->relayHost(), QString());
    // Loading neither rewrites nor clears an unreadable value; the capitalised mode stays in the
    // file.
    EXPECT_EQ(stored(QStringLiteral("network.mode")), QVariant(QStringLiteral("Cloud"))) << "left as it was";
}

// The raw values here are the exact case-sensitive spellings; extraLarge scales fonts by 1.45, and
// disabled sound leaves the manager muted after the pending push, at the stored 0.25 volume.
TEST_F(DisplayPreferencesTest, StoredValuesOfTheRightKindLoad)
{
    seed({{QStringLiteral("display.theme"), QStringLiteral("High Contrast")},
          {QStringLiteral("display.fontSize"), QStringLiteral("Extra Large")},
          {QStringLiteral("network.mode"), QStringLiteral("cloud")},
          {QStringLiteral("display.soundEnabled"), false},
          {QStringLiteral("relay.controllerPort"), 4000},
          {QStringLiteral("display.volume"), 0.25},
          {QStringLiteral("relay.host"), QStringLiteral("relay.example.org")}});

    const auto prefs = load();

    EXPECT_EQ(prefs->theme(), AppTheme::highContrast);
    EXPECT_EQ(prefs->fontSize(), FontSize::extraLarge);
    EXPECT_DOUBLE_EQ(prefs->fontScale(), 1.45);
    EXPECT_EQ(prefs->storedNetworkMode(), NetworkMode::cloud);
    EXPECT_FALSE(prefs->soundEnabled());
    EXPECT_EQ(prefs->relayControllerPort(), 4000);
    EXPECT_FLOAT_EQ(prefs->volume(), 0.25F);
    EXPECT_EQ(prefs->relayHost(), QStringLiteral("relay.example.org"));
    scheduler.runPending();
    EXPECT_TRUE(sounds->isMuted());
    EXPECT_FLOAT_EQ(sounds->volume(), 0.25F);
}

// Cases show which stored types become an int: whole numbers, true as 1, and digit strings even
// with surrounding spaces. A fractional double, a word and a byte array fall back to 0.
TEST_F(DisplayPreferencesTest, PreferredDisplayIndexReadsAsTheStoreConvertsIt)
{
    const struct
    {
        QVariant stored;
        int expected;
    } cases[] = {
        {2, 2},
        {3.0, 3},
        {2.5, 0},
        {true, 1},
        {QStringLiteral("4"), 4},
        {QStringLiteral(" 5 "), 5},
        {QStringLiteral("second"), 0},
        {QByteArray("1"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Each iteration overwrites the same key and loads a fresh preferences object, so cases
        // don't leak into one another.
        seed({{QStringLiteral("display.preferredDisplayIndex"), c.stored}});
        EXPECT_EQ(load()->preferredDisplayIndex(), c.expected);
    }
}

// Setting dark while it is already the default still writes "Dark" to the file but emits no
// themeChanged; the later real change to light emits exactly one.
TEST_F(DisplayPreferencesTest, EveryAssignmentIsWrittenAlsoARepeatedOne)
{
    const auto prefs = load();
    int themeSignals = 0;
    QObject::connect(prefs.get(), &DisplayPreferences::themeChanged, [&] { ++themeSignals; });

    prefs->setTheme(AppTheme::dark);
    EXPECT_EQ(stored(QStringLiteral("display.theme")), QVariant(QStringLiteral("Dark")));
    EXPECT_EQ(themeSignals, 0) << "views hear only of a real change";

    prefs->setTheme(AppTheme::light);
    prefs->setFontSize(FontSize::large);
    prefs->setSoundEnabled(false);
    prefs->setVolume(0.5F);
    prefs->setPreferredDisplayIndex(2);
    prefs->setStoredNetworkMode(NetworkMode::cloud);
    prefs->setRelayHost(QStringLiteral("relay.example.org"));
    prefs->setRelayControllerPort(4443);
    // Only the switch to light counts; the other setters don't emit themeChanged.
    EXPECT_EQ(themeSignals, 1);

    // Reloading through a new store shows each setter's value was persisted, with no sync call
    // made in this test.
    const auto reloaded = load();
    EXPECT_EQ(reloaded->theme(), AppTheme::light);
    EXPECT_EQ(reloaded->fontSize(), FontSize::large);
    EXPECT_FALSE(reloaded->soundEnabled());
    EXPECT_FLOAT_EQ(reloaded->volume(), 0.5F);
    EXPECT_EQ(reloaded->preferredDisplayIndex(), 2);
    EXPECT_EQ(reloaded->storedNetworkMode(), NetworkMode::cloud);
    EXPECT_EQ(reloaded->relayHost(), QStringLiteral("relay.example.org"));
    EXPECT_EQ(reloaded->relayControllerPort(), 4443);
    // The mode is stored as its lowercase raw value.
    EXPECT_EQ(stored(QStringLiteral("network.mode")), QVariant(QStringLiteral("cloud")));
}

// One preferences object is reused, so each theme's secondary text and subtle fill colours must
// follow a theme change made after loading, not only the theme read at load.
TEST_F(DisplayPreferencesTest, DerivedColoursFollowTheTheme)
{
    const auto prefs = load();
    const struct
    {
        AppTheme theme;
        QColor secondary;
        QColor fill;
    } cases[] = {
        {AppTheme::dark, QColor::fromRgbF(1, 1, 1, 0.62F), QColor::fromRgbF(1, 1, 1, 0.09F)},
        {AppTheme::light, QColor::fromRgbF(0.08F, 0.08F, 0.08F, 0.72F), QColor::fromRgbF(0, 0, 0, 0.07F)},
        {AppTheme::highContrast, QColor::fromRgbF(1, 1, 1, 1), QColor::fromRgbF(1, 1, 1, 0.06F)},
    };
    for (const auto& c : cases) {
        prefs->setTheme(c.theme);
        EXPECT_EQ(prefs->secondaryTextColor(), c.secondary) << rawValue(c.theme).toStdString();
        EXPECT_EQ(prefs->subtleFillColor(), c.fill) << rawValue(c.theme).toStdString();
    }
}

TEST_F(DisplayPreferencesTest, SoundPushesArriveOneTurnAfterTheAssignment)
{
    // Running the pending work first flushes the push queued by load, so the checks below see only
    // the effect of the new assignments.
    const auto prefs = load();
    scheduler.runPending();

    prefs->setSoundEnabled(false);
    prefs->setVolume(0.3F);
    // Both setters have already returned, yet the manager still shows the defaults until the next
    // turn.
    EXPECT_FALSE(sounds->isMuted());
    EXPECT_FLOAT_EQ(sounds->volume(), 0.8F);
    scheduler.runPending();
    EXPECT_TRUE(sounds->isMuted());
    EXPECT_FLOAT_EQ(sounds->volume(), 0.3F);
}

TEST_F(DisplayPreferencesTest, TheMuteToggleCanUnmuteWhileSoundStaysOff)
{
    // followMuteToggle links the student network's mute toggle to the sound manager.
    NetworkManager students(scheduler);
    followMuteToggle(sounds, students);
    const auto prefs = load();
    prefs->setSoundEnabled(false);
    scheduler.runPending();
    ASSERT_TRUE(sounds->isMuted());

    // Two toggles followed by a scheduler turn leave the manager unmuted, while soundEnabled stays
    // false both in memory and in the file: the toggle changes only the manager.
    students.toggleMute();
    students.toggleMute();
    scheduler.runPending();

    EXPECT_FALSE(sounds->isMuted());
    EXPECT_FALSE(prefs->soundEnabled());
    EXPECT_EQ(stored(QStringLiteral("display.soundEnabled")), QVariant(false));
}

// The administrator file is written after loading, so networkMode must consult the policy on each
// call rather than once at load, while storedNetworkMode keeps reporting the user's choice.
TEST_F(DisplayPreferencesTest, DistrictPolicyForcesCloudWhileTheStoredModeStays)
{
    // The administrator file has to be root-owned, so the test runs only as root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "writing a root-owned administrator file needs root";
    }
    seed({{QStringLiteral("network.mode"), QStringLiteral("direct")}});
    const auto prefs = load();
    EXPECT_EQ(prefs->networkMode(), NetworkMode::direct);

    QFile file(adminFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"district.requireCloudMode": true})");
    file.close();
    // Owner-only write access, with the owner being root here.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    EXPECT_EQ(prefs->networkMode(), NetworkMode::cloud);
    EXPECT_EQ(prefs->storedNetworkMode(), NetworkMode::direct);

    // Removing the policy file restores the stored direct mode, which was never overwritten.
    ASSERT_TRUE(QFile::remove(adminFile()));
    EXPECT_EQ(prefs->networkMode(), NetworkMode::direct);
    EXPECT_EQ(stored(QStringLiteral("network.mode")), QVariant(QStringLiteral("direct")));
}

// A secret found in the user file is copied into the keychain and removed from both the settings
// and the file, and no account log line is written.
TEST_F(DisplayPreferencesTest, RelaySecretMovesFromTheSettingsToTheKeychain)
{
    seed({{QStringLiteral("relay.secret"), QStringLiteral("s3cret")}});
    LogCapture log;

    const auto prefs = load();

    EXPECT_EQ(prefs->relaySecret(), QStringLiteral("s3cret"));
    EXPECT_EQ(keychain->item(QStringLiteral("relay.secret")), QByteArray("s3cret"));
    EXPECT_EQ(stored(QStringLiteral("relay.secret")), std::nullopt);
    EXPECT_FALSE(readFile(userFile()).contains("s3cret"));
    EXPECT_TRUE(log.texts(QStringLiteral("account")).isEmpty());
}

// When the keychain write fails, the secret stays in the settings and is still returned, and
// exactly one account log line names the key and the error.
TEST_F(DisplayPreferencesTest, RelaySecretStaysInTheSettingsWhenTheKeychainRefusesIt)
{
    seed({{QStringLiteral("relay.secret"), QStringLiteral("s3cret")}});
    keychain->setWritesFail(true);
    LogCapture log;

    const auto prefs = load();
    // Syncing first means stored() would see the secret's removal had one been made.
    settings->sync();

    EXPECT_EQ(prefs->relaySecret(), QStringLiteral("s3cret"));
    EXPECT_EQ(stored(QStringLiteral("relay.secret")), QVariant(QStringLiteral("s3cret")));
    EXPECT_EQ(log.texts(QStringLiteral("account")),
              QStringList{QStringLiteral("keychain write failed for relay.secret — error 7 (the keyring is locked)")});
}

// A keychain entry takes precedence: no keychain write happens and the stale settings copy is left
// in place.
TEST_F(DisplayPreferencesTest, RelaySecretInTheKeychainWinsAndTheSettingsAreLeftAlone)
{
    keychain->put(QStringLiteral("relay.secret"), "from-keychain");
    seed({{QStringLiteral("relay.secret"), QStringLiteral("stale")}});

    EXPECT_EQ(load()->relaySecret(), QStringLiteral("from-keychain"));
    EXPECT_EQ(keychain->writeCount(), 0);
    EXPECT_EQ(stored(QStringLiteral("relay.secret")), QVariant(QStringLiteral("stale")));
}

// Raw values are case-sensitive, so "dark" and "Cloud" are rejected; allAppThemes lists dark,
// light and high contrast in that order, and cloud has underlying value 1.
TEST(PreferenceTypes, RawValuesRoundTripExactlyInCaseOrder)
{
    EXPECT_EQ(allAppThemes(), (QList<AppTheme>{AppTheme::dark, AppTheme::light, AppTheme::highContrast}));
    EXPECT_EQ(appThemeFromRawValue(QStringLiteral("High Contrast")), AppTheme::highContrast);
    EXPECT_EQ(appThemeFromRawValue(QStringLiteral("dark")), std::nullopt);
    EXPECT_EQ(fontSizeFromRawValue(QStringLiteral("Extra Large")), FontSize::extraLarge);
    EXPECT_EQ(fontSizeFromRawValue(QStringLiteral("Huge")), std::nullopt);
    EXPECT_EQ(networkModeFromRawValue(QStringLiteral("cloud")), NetworkMode::cloud);
    EXPECT_EQ(networkModeFromRawValue(QStringLiteral("Cloud")), std::nullopt);
    EXPECT_DOUBLE_EQ(fontScale(FontSize::large), 1.2);
    EXPECT_EQ(static_cast<int>(NetworkMode::cloud), 1);
}

} // namespace
} // namespace tallyhoop::test
