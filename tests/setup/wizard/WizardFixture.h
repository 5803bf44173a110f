#pragma once

#include "TestSupport.h"
#include "app/DisplayPreferences.h"
#include "app/UpdateManager.h"
#include "cloud/InMemoryKeychain.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "setup/SetupServices.h"
#include "student/NetworkManager.h"
#include "support/RandomSource.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// An updater that only counts the checks the teacher asked for.
class CountingUpdater : public Updater
{
public:
    bool canCheckForUpdates() const override { return true; }
    void start() override {}
    void checkInBackground() override {}
    void checkForUpdates() override { ++userChecks; }
    void find(const FoundUpdate& update) { delegate()->didFindValidUpdate(update); }

    int userChecks = 0;
};

// The wizard's real services on virtual time: the engine and the student service wired to each other, a library
// over an empty temporary folder with one built-in deck and board, an update service over a counting updater, and the
// display preferences over a settings file of their own in a temporary home.
class WizardFixture : public ::testing::Test
{
protected:
    WizardFixture();
    ~WizardFixture() override;

    // A deck of `questions` well-formed questions "Q1", "Q2", …
    static Deck deckOf(int questions, const QString& name = QStringLiteral("Cells"));
    // A board of `categories` columns of `rows` clues, with a final round.
    static JeopardyBoard boardOf(int categories, int rows, const QString& name = QStringLiteral("Rivers"));
    // Saves into the library and waits until it lists the result.
    void saveDeck(const Deck& deck);
    void saveBoard(const JeopardyBoard& board);
    void settle() { scheduler.runPending(); }
    bool settleUntil(const std::function<bool()>& done);

    struct LibraryReset
    {
        LibraryReset();
    } libraryReset;
    TemporaryHome home;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    VirtualMainScheduler scheduler;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DisplayPreferences> preferences;
    SeededRandomSource random{7};
    GameManager game{scheduler, random};
    std::shared_ptr<NetworkManager> network = std::make_shared<NetworkManager>(scheduler);
    std::unique_ptr<DeckManager> library;
    CountingUpdater* updater = nullptr;
    std::unique_ptr<UpdateManager> updates;
    std::unique_ptr<SetupServices> services;
};

} // namespace tallyhoop::test
