#pragma once

#include "FakeRelay.h"
#include "ServerTestSupport.h"
#include "TestSupport.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace tallyhoop::test {

using namespace std::chrono_literals;

struct JoinedStudent
{
    QString id;
    QString token;
};

// A NetworkManager wired to a GameManager on virtual time, hosting on a real loopback server. Route handlers run on
// the server's threads; while a test waits for a reply the Qt event loop turns, so their hops to the main thread
// land.
class StudentServiceFixture : public ::testing::Test
{
protected:
    StudentServiceFixture();
    ~StudentServiceFixture() override;

    // Starts hosting on 127.0.0.1 and waits until the server listens.
    void host();
    // Walks the setup and starts a game of `type`: the lobby is open and the PIN is set. Each question has choices
    // a to d, "B" right, 100 points; no time limit leaves the questions open until revealed.
    void openLobby(GameType type = GameType::regularQuiz, int questions = 3,
                   std::optional<int> secondsPerQuestion = 30);
    // The lobby's Start: question 1 is open.
    void startQuestions();

    // A join decided on the main thread without HTTP.
    JoinedStudent joinDirect(const QString& name, const std::optional<QString>& team = std::nullopt,
                             const QString& address = QStringLiteral("127.0.0.9"));
    JoinedStudent admit(const QString& name, const std::optional<QString>& team = std::nullopt);
    // Lets queued main-thread work (snapshot rebuilds) run.
    void settle() { scheduler.runPending(); }

    // One request over a fresh loopback connection; the main loop keeps turning meanwhile. `source` binds the
    // client's address (127.0.0.2 …) to stand for another device.
    HttpReply request(const std::string& method, const std::string& target, const std::string& body = {},
                      const char* source = nullptr);
    // The same while the main thread is blocked and cannot run anything.
    HttpReply requestWhileMainThreadBlocked(const std::string& method, const std::string& target,
                                            const std::string& body = {});
    HttpReply postJoin(const std::string& body, const char* source = nullptr)
    {
        return request("POST", "/api/join", body, source);
    }
    std::string joinBody(const QString& name, const QString& pin) const;

    VirtualMainScheduler scheduler;
    SeededRandomSource random{42};
    GameManager game{scheduler, random};
    std::shared_ptr<NetworkManager> network = std::make_shared<NetworkManager>(scheduler);
    quint16 port = 0;
};

// A JSON text with its keys in any order, as a comparable value.
JsonValue parsedJson(const std::string& text);

} // namespace tallyhoop::test
