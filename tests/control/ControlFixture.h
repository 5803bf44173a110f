#pragma once

#include "FakeRelay.h"
#include "TestSupport.h"
#include "app/DisplayPreferences.h"
#include "app/FileOpenInbox.h"
#include "app/OnboardingManager.h"
#include "app/RatingService.h"
#include "app/WindowController.h"
#include "cloud/InMemoryKeychain.h"
#include "control/ControlServices.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "student/NetworkManager.h"
#include "support/RandomSource.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// The Control Panel's real services on virtual time over an empty library folder: the engine and the student
// service wired to each other, the settings in a temporary home, a window controller that can open the Game
// Display and the rating window (as plain windows), and admitted students joined without sockets. What the file
// manager was asked to show is recorded.
class ControlFixture : public ::testing::Test
{
protected:
    ControlFixture();
    ~ControlFixture() override;

    // A deck of `questions` questions "Q1", "Q2", … with choices a to d, "B" right.
    static Deck deckOf(int questions, const QString& name = QStringLiteral("Fixture"));
    // Walks the setup of a `type` game with `deck` and opens the lobby (Spin the Wheel: its first spin screen).
    void openLobby(GameType type, const Deck& deck, TeamMode mode = TeamMode::individual,
                   const QStringList& teams = {});
    // Lobby → first question.
    void startQuestions();
    // Joins and admits a student; its id.
    QString admit(const QString& name, const std::optional<QString>& team = std::nullopt);
    // A student's answer to the open question, straight into the engine.
    void answer(const QString& studentId, const QString& value);
    void settle() { scheduler.runPending(); }
    // Runs the main loop and the virtual scheduler until `done` holds (the library writes on a worker thread).
    bool settleUntil(const std::function<bool()>& done);
    // Runs the main loop while virtual time moves on in 50 ms steps until `done` holds, for work that mixes real
    // sockets with the scheduler's timers (the capacity test's probes and pauses); false after a minute.
    bool driveUntil(const std::function<bool()>& done);
    // (Re)makes `services` from the parts above; `keys` is the shortcut registry the live screens take keys from.
    void makeServices(KeyActionRegistry* keys = nullptr);

    struct LibraryReset
    {
        LibraryReset();
    } libraryReset;
    TemporaryHome home;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    VirtualMainScheduler scheduler;
    SeededRandomSource random{11};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DisplayPreferences> preferences;
    QNetworkAccessManager http;
    std::unique_ptr<RatingService> ratings;
    GameManager game{scheduler, random};
    std::shared_ptr<NetworkManager> network = std::make_shared<NetworkManager>(scheduler);
    std::shared_ptr<FakeRelay> relay = std::make_shared<FakeRelay>();
    std::unique_ptr<DeckManager> library;
    std::unique_ptr<OnboardingManager> onboarding;
    FileOpenInbox inbox;
    QQmlEngine windowEngine;
    std::unique_ptr<WindowController> windows;
    QStringList revealed;
    // Hosting serves on loopback, on a port the system picks.
    HostingAddress hosting = HostingAddress::fixed(QStringLiteral("127.0.0.1"), 0);
    // The teacher's cloud account, for a test that makes one before `makeServices`; none by default.
    AccountManager* account = nullptr;
    std::unique_ptr<ControlServices> services;
};

} // namespace tallyhoop::test
