#pragma once

#include "FakeRelay.h"
#include "TestSupport.h"
#include "app/AppMotionPreference.h"
#include "app/DisplayPreferences.h"
#include "cloud/InMemoryKeychain.h"
#include "display/DisplayServices.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/RandomSource.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// The Game Display's real services on virtual time: the engine and the student service wired to each other, the
// display preferences over a settings file in a temporary home, and admitted students joined without sockets.
class DisplayFixture : public ::testing::Test
{
protected:
    DisplayFixture();
    ~DisplayFixture() override;

    // A deck of `questions` questions "Q1", "Q2", … with choices a to d, "B" right.
    static Deck deckOf(int questions);
    // Walks the setup of a `type` game with `deck` and opens the lobby.
    void openLobby(GameType type, const Deck& deck, std::optional<int> secondsPerQuestion = 30);
    // `categories` columns of `rows` clues worth 100, 200, … named "Category 1", … with texts "Clue c.r".
    static JeopardyBoard boardOf(int categories, int rows);
    // Walks the setup of a Jeopardy game on `board` and opens the lobby; openJeopardyBoard() then shows the board.
    void openJeopardyLobby(const JeopardyBoard& board, std::optional<int> secondsPerQuestion = 30);
    // Lobby → first question.
    void startQuestions();
    // Joins and admits a student; its id.
    QString admit(const QString& name, const std::optional<QString>& team = std::nullopt);
    // A student's answer to the open question, straight into the engine.
    void answer(const QString& studentId, const QString& value);
    void settle() { scheduler.runPending(); }

    TemporaryHome home;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    VirtualMainScheduler scheduler;
    SeededRandomSource random{7};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DisplayPreferences> preferences;
    // The one reduce-motion value, read by the engine and the display alike.
    std::shared_ptr<AppMotionPreference> motion;
    GameManager game{scheduler, random};
    std::shared_ptr<NetworkManager> network = std::make_shared<NetworkManager>(scheduler);
    std::shared_ptr<FakeRelay> relay = std::make_shared<FakeRelay>();
    std::unique_ptr<DisplayServices> services;
};

} // namespace tallyhoop::test
