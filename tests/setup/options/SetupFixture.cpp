/*
 * Builds the real setup services for the step-model tests on a virtual scheduler and takes them
 * apart afterwards. It wires an in-memory keychain backend, settings and display preferences in a
 * temporary home, and the game and network service linked both ways. It also loads a library at
 * start-up and builds the SetupServices bundle over all of these. It then puts the game into setup
 * and runs the queued work. The pointer-held parts are released by hand in dependency order.
 */
#include "SetupFixture.h"

#include "LibraryTestSupport.h"

#include "cloud/Keychain.h"
#include "import/CSVImporter.h"

namespace tallyhoop::test {

SetupFixture::LibraryReset::LibraryReset()
{
    // libraryReset is the first member declared, so the library folder is reset before any other
    // member is constructed.
    resetLibraryFolder();
}

SetupFixture::SetupFixture()
{
    setKeychainBackend(keychain);
    settings = std::make_unique<Settings>(settingsFile(), QStringList(), home.path() + QStringLiteral("/managed.json"));
    preferences = std::make_unique<DisplayPreferences>(*settings, scheduler, std::weak_ptr<SoundManager>());
    game.setStudentService(network);
    network->setGameManager(&game);
    library =
        std::make_unique<DeckManager>(scheduler, &CSVImporter::importJeopardyBoard, DeckManager::BuiltInContent{});
    // The test fails here if the library's start-up load is not reported as done.
    EXPECT_TRUE(waitForStartUpLoad(*library));
    services = std::make_unique<SetupServices>(SetupServices::Parts{.game = game,
                                                                    .network = *network,
                                                                    .library = *library,
                                                                    .scheduler = scheduler,
                                                                    .preferences = preferences.get()});
    game.enterSetup();
    // Runs whatever entering setup queued on the scheduler, so each test starts from a settled
    // state.
    settle();
}

SetupFixture::~SetupFixture()
{
    // Services go first because they hold references to the game, network and library; the
    // keychain backend is cleared last.
    services.reset();
    network.reset();
    library.reset();
    setKeychainBackend(nullptr);
}

std::optional<QVariant> SetupFixture::storedValue(const QString& key) const
{
    // Builds a new Settings over the same file and managed path, so the value comes from the file
    // rather than through the fixture's settings object.
    return Settings(settingsFile(), QStringList(), home.path() + QStringLiteral("/managed.json")).userValue(key);
}

void SetupFixture::chooseFlashcardRace()
{
    // Selects the type first, then writes a 15-second limit, auto-advance and a 3-second pause in
    // one setTimingRules call.
    game.setSelectedGameType(GameType::flashcardRace);
    TimingRules timing = game.timingRules();
    timing.secondsPerQuestion = 15;
    timing.autoAdvance = true;
    timing.reviewPauseDuration = 3;
    game.setTimingRules(timing);
}

} // namespace tallyhoop::test
