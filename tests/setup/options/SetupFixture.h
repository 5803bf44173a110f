#pragma once

#include "TestSupport.h"
#include "app/DisplayPreferences.h"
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

// The setup pages' real services on virtual time: the engine and the student service wired to each other, an empty
// library, and the display preferences over a settings file of their own in a temporary home.
class SetupFixture : public ::testing::Test
{
protected:
    SetupFixture();
    ~SetupFixture() override;

    // The user's settings file, as the preferences write it.
    QString settingsFile() const { return home.path() + QStringLiteral("/settings.json"); }
    // What a fresh store reads from the settings file under `key`; nothing when it holds none.
    std::optional<QVariant> storedValue(const QString& key) const;
    // The game type step's choice of Flashcard Race, with the timing it presets.
    void chooseFlashcardRace();
    void settle() { scheduler.runPending(); }

    struct LibraryReset
    {
        LibraryReset();
    } libraryReset;
    TemporaryHome home;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    VirtualMainScheduler scheduler;
    SeededRandomSource random{5};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DisplayPreferences> preferences;
    GameManager game{scheduler, random};
    std::shared_ptr<NetworkManager> network = std::make_shared<NetworkManager>(scheduler);
    std::unique_ptr<DeckManager> library;
    std::unique_ptr<SetupServices> services;
};

} // namespace tallyhoop::test
