#include "CapacityTestPrinters.h"
#include "StudentServiceFixture.h"
#include "server/WebSocketConnection.h"
#include "student/CapacityProbe.h"
#include "student/CapacityTestService.h"
#include "support/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

struct JoinedProbe
{
    QString name;
    bool isTest = false;
};

// The capacity test as the lobby's capacity-test screen drives it, against the real student service with a game
// engine: the game's PIN, the service's bound address and port, and a completion that removes the test students.
// The probes and the server talk over real loopback sockets; the run's pauses and the service's timers go through
// virtual time, which moves on in small steps while the sockets work.
class CapacityRunTest : public StudentServiceFixture
{
protected:
    CapacityRunTest()
    {
        // Hosting reads the district policy from the shared settings: give it a clean, private set.
        Settings::setShared(std::make_shared<Settings>(m_dir.filePath(QStringLiteral("shared.json")),
                                                       QStringList{QStringLiteral("tallyhoop")},
                                                       m_dir.filePath(QStringLiteral("absent.json"))));
        m_settings = makeSettings();
        m_service = std::make_unique<CapacityTestService>(scheduler, *m_settings);
        m_service->setOnTestComplete(
            [this, network = std::weak_ptr<NetworkManager>(network)](const QStringList& studentIds) {
                ++m_completions;
                m_cleanedIds = studentIds;
                if (const auto service = network.lock()) {
                    service->removeTestStudents(studentIds);
                }
            });
        QObject::connect(m_service.get(), &CapacityTestService::stateChanged,
                         [this] { m_states.push_back(m_service->state()); });
        network->setOnStudentJoined([this](const Student& student) {
            m_joined.push_back({student.name, student.isTestStudent});
        });
        QObject::connect(network.get(), &NetworkManager::connectedCountChanged,
                         [this] { m_peakSockets = std::max(m_peakSockets, network->connectedCount()); });
        QObject::connect(network.get(), &NetworkManager::pendingStudentsChanged, [this] {
            m_peakWaiting = std::max(m_peakWaiting, qint64(network->pendingStudents().size()));
        });
    }

    ~CapacityRunTest() override
    {
        m_service.reset();
        Settings::setShared(nullptr);
    }

    std::unique_ptr<Settings> makeSettings() const
    {
        return std::make_unique<Settings>(m_dir.filePath(QStringLiteral("user.json")), QStringList{},
                                          m_dir.filePath(QStringLiteral("absent.json")));
    }

    // Hosts on loopback and opens a game's lobby, as the teacher does before running the test.
    void openTheLobby()
    {
        ASSERT_NO_FATAL_FAILURE(host());
        ASSERT_NO_FATAL_FAILURE(openLobby());
        settle();
    }

    // The screen's run action: the game's PIN, the service's address and port.
    bool start(qint64 requested, std::optional<QString> pin = std::nullopt)
    {
        return m_service->run(pin.value_or(game.currentPIN()),
                              network->bindAddress().value_or(QStringLiteral("127.0.0.1")),
                              network->serverPort().value_or(8080), requested);
    }

    // Lets the sockets and the main-thread work they post happen, and moves virtual time on a little each turn.
    bool driveUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            if (waitUntil(done, 1ms)) {
                break;
            }
            if (scheduler.pendingTimers() > 0) {
                scheduler.advance(50ms);
            }
        }
        return true;
    }

    bool driveToTheEnd()
    {
        return driveUntil([this] { return !m_service->isRunInProgress(); });
    }

    // fn runs on the main thread's next turn once the step of `size` students has started all its probes (up to 25),
    // before any of their joins is decided: the join endpoint waits for the main thread, and fn is queued first.
    void whenStepStarts(qint64 size, std::function<void()> fn)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(m_service.get(), &CapacityTestService::stateChanged,
                                       [this, size, connection, fn = std::move(fn)] {
                                           if (m_service->state() == CapacityTestState::running(size, 0)) {
                                               QObject::disconnect(*connection);
                                               scheduler.post(fn);
                                           }
                                       });
    }

    // Ordinary students waiting in the lobby; they count towards the service's cap on waiting students.
    void fillWaitingList(qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i) {
            joinDirect(QStringLiteral("Guest %1").arg(i));
        }
        settle();
        m_joined.clear();
        m_peakWaiting = network->pendingStudents().size();
    }

    QStringList joinedNames() const
    {
        QStringList names;
        for (const auto& joined : m_joined) {
            names.append(joined.name);
        }
        return names;
    }

    bool allJoinedAsTestStudents() const
    {
        return std::all_of(m_joined.begin(), m_joined.end(), [](const JoinedProbe& joined) { return joined.isTest; });
    }

    static QStringList namesOf(const QList<Student>& students)
    {
        QStringList names;
        for (const Student& student : students) {
            names.append(student.name);
        }
        return names;
    }

    // Every probe socket the run opened has been closed and the service has seen it go.
    bool noProbeSocketLeft()
    {
        return waitUntil([this] {
            settle();
            return network->connectedCount() == 0;
        });
    }

    bool sawState(const CapacityTestState& state) const
    {
        return std::find(m_states.begin(), m_states.end(), state) != m_states.end();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<CapacityTestService> m_service;
    int m_completions = 0;
    QStringList m_cleanedIds;
    std::vector<CapacityTestState> m_states;
    std::vector<JoinedProbe> m_joined;
    qint64 m_peakSockets = 0;
    qint64 m_peakWaiting = 0;
};

TEST_F(CapacityRunTest, RunReachesItsGradeStoresTheResultAndRemovesItsStudents)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    joinDirect(QStringLiteral("Ada"));
    admit(QStringLiteral("Bo"));
    settle();
    m_joined.clear();
    const QList<Student> waitingBefore = network->pendingStudents();
    const QList<Student> admittedBefore = network->approvedStudentRecords();

    ASSERT_TRUE(start(30));
    ASSERT_TRUE(driveToTheEnd());

    ASSERT_EQ(m_service->state().kind(), CapacityTestState::Kind::done) << ::testing::PrintToString(m_service->state());
    const CapacityResult result = *m_service->state().result();
    EXPECT_EQ(result.testedAt, 30);
    EXPECT_EQ(result.recommended, 30);
    EXPECT_EQ(result.grade, CapacityGrade::good);
    EXPECT_EQ(result.requested, 30);
    // The latency covers the socket phase, which waits 80 ms before it sends.
    EXPECT_GE(result.avgLatencyMs, 80);
    EXPECT_GE(result.p95LatencyMs, result.avgLatencyMs);
    EXPECT_EQ(result.testedDate, scheduler.wallNow());
    EXPECT_EQ(m_service->lastResult(), result);
    EXPECT_EQ(m_completions, 1);

    // Every probe joined the lobby as a test student: the warm-up, then T0 … T(N-1) for each step.
    QStringList expected{QStringLiteral("WarmupUser")};
    for (const int step : {10, 25, 30}) {
        for (int i = 0; i < step; ++i) {
            expected.append(QStringLiteral("T%1").arg(i));
        }
    }
    QStringList names = joinedNames();
    ASSERT_EQ(names.size(), expected.size()) << names.join(QLatin1Char(',')).toStdString();
    // Within a step probes race each other to the server; only the set of names is fixed.
    for (const auto& [from, to] : {std::pair{1, 11}, std::pair{11, 36}, std::pair{36, 66}}) {
        std::sort(names.begin() + from, names.begin() + to);
        std::sort(expected.begin() + from, expected.begin() + to);
    }
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(allJoinedAsTestStudents());
    EXPECT_EQ(m_peakWaiting, waitingBefore.size() + 66);

    EXPECT_TRUE(sawState(CapacityTestState::running(10, 0)));
    EXPECT_TRUE(sawState(CapacityTestState::running(10, 10)));
    EXPECT_TRUE(sawState(CapacityTestState::running(25, 25)));
    EXPECT_TRUE(sawState(CapacityTestState::running(30, 30)));

    // The completion took the simulated students out again; the class's own students are untouched.
    EXPECT_EQ(namesOf(network->pendingStudents()), namesOf(waitingBefore));
    EXPECT_EQ(network->pendingStudents(), waitingBefore);
    EXPECT_EQ(network->approvedStudentRecords(), admittedBefore);
    EXPECT_TRUE(noProbeSocketLeft());

    // A service made later shows the stored result.
    auto reread = makeSettings();
    CapacityTestService later(scheduler, *reread);
    EXPECT_EQ(later.lastResult(), result);
    EXPECT_EQ(later.state(), CapacityTestState::idle());
}

// 150 probes at once: a client that queued them behind a per-host connection limit would fail this step, and so would
// a server that held the machine's own address to the per-address limit.
TEST_F(CapacityRunTest, LargeRequestTakesEveryStepUpTo150AtOnce)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    ASSERT_TRUE(start(2000));
    ASSERT_TRUE(driveToTheEnd());

    ASSERT_EQ(m_service->state().kind(), CapacityTestState::Kind::done) << ::testing::PrintToString(m_service->state());
    EXPECT_EQ(m_service->state().result()->testedAt, 150);
    EXPECT_EQ(m_service->state().result()->grade, CapacityGrade::excellent);
    EXPECT_EQ(m_service->state().result()->requested, 2000);
    EXPECT_EQ(m_joined.size(), 1u + 10 + 25 + 50 + 100 + 150);
    EXPECT_TRUE(allJoinedAsTestStudents());
    EXPECT_GE(m_peakSockets, 150);
    EXPECT_EQ(m_peakWaiting, 336);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_TRUE(noProbeSocketLeft());
}

// The service's cap of 500 waiting students refuses joins once reached, and the run's own students count towards it:
// with the lobby already this full, only some probes of the judged step get in.
TEST_F(CapacityRunTest, ALaterStepBelowTheThresholdKeepsTheLastPassedStep)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    // Warm-up and the steps of 10, 25 and 50 take 86 places; 96 are left for the step of 100.
    fillWaitingList(NetworkManager::kMaxWaitingStudents - 86 - 96);
    const QList<Student> waitingBefore = network->pendingStudents();

    ASSERT_TRUE(start(100));
    ASSERT_TRUE(driveToTheEnd());

    ASSERT_EQ(m_service->state().kind(), CapacityTestState::Kind::done) << ::testing::PrintToString(m_service->state());
    const CapacityResult result = *m_service->state().result();
    EXPECT_EQ(result.testedAt, 50);
    EXPECT_EQ(result.recommended, 50);
    EXPECT_EQ(result.grade, CapacityGrade::limited);
    EXPECT_EQ(result.requested, 100);
    EXPECT_TRUE(sawState(CapacityTestState::running(100, 96)));
    EXPECT_EQ(m_peakWaiting, NetworkManager::kMaxWaitingStudents);
    EXPECT_EQ(CapacityResult::loadStored(*makeSettings()), result);
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(network->pendingStudents(), waitingBefore);
    EXPECT_TRUE(noProbeSocketLeft());
}

TEST_F(CapacityRunTest, AFirstStepBelowTheThresholdFailsAndStillCleansUp)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    // Room for the warm-up and 9 of the first step's 10.
    fillWaitingList(NetworkManager::kMaxWaitingStudents - 1 - 9);
    const QList<Student> waitingBefore = network->pendingStudents();

    ASSERT_TRUE(start(10));
    ASSERT_TRUE(driveToTheEnd());

    EXPECT_EQ(m_service->state(),
              CapacityTestState::failed(QString::fromUtf8(CapacityTestService::kCouldNotReachMessage)));
    EXPECT_TRUE(sawState(CapacityTestState::running(10, 9)));
    EXPECT_EQ(m_completions, 1);
    EXPECT_FALSE(m_service->lastResult());
    EXPECT_FALSE(m_settings->value(QString::fromLatin1(setting::capacityTestLastResult.key)));
    EXPECT_EQ(network->pendingStudents(), waitingBefore);
    EXPECT_TRUE(noProbeSocketLeft());
}

// Lobbies the test cannot get into: every join is refused, so the run reaches the server but never a step.
TEST_F(CapacityRunTest, ALobbyThatRefusesEveryJoinFailsAndLeavesTheLobbyAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    const QString pin = game.currentPIN();
    const QString otherPIN = pin == QStringLiteral("0000") ? QStringLiteral("0001") : QStringLiteral("0000");
    struct Case
    {
        const char* name;
        bool rosterLocked;
        QString pin;
    };
    const Case cases[] = {
        {"locked roster (403)", true, pin},
        // Five wrong PINs from one address also bring the rate limit (429); refused either way.
        {"another game's PIN (401)", false, otherPIN},
    };
    joinDirect(QStringLiteral("Ada"));
    settle();
    const QList<Student> waitingBefore = network->pendingStudents();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lobby's roster toggle.
        if (game.rosterLocked() != c.rosterLocked) {
            game.toggleRosterLock();
        }
        ASSERT_EQ(network->rosterLocked(), c.rosterLocked);
        m_joined.clear();
        m_states.clear();
        m_completions = 0;
        m_peakSockets = 0;
        ASSERT_TRUE(start(30, c.pin));
        ASSERT_TRUE(driveToTheEnd());

        EXPECT_EQ(m_service->state(),
                  CapacityTestState::failed(QString::fromUtf8(CapacityTestService::kCouldNotReachMessage)));
        EXPECT_TRUE(sawState(CapacityTestState::running(10, 0)));
        EXPECT_FALSE(sawState(CapacityTestState::running(25, 0)));
        EXPECT_TRUE(m_joined.empty()) << joinedNames().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m_completions, 1);
        EXPECT_FALSE(m_service->lastResult());
        EXPECT_FALSE(m_settings->value(QString::fromLatin1(setting::capacityTestLastResult.key)));
        EXPECT_EQ(network->pendingStudents(), waitingBefore);
        EXPECT_EQ(m_peakSockets, 0);
    }
}

TEST_F(CapacityRunTest, AStopDuringAStepIsHonouredAtTheNextCheckPoint)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    bool stoppedBeforeAnyAnswer = false;
    whenStepStarts(10, [this, &stoppedBeforeAnyAnswer] {
        stoppedBeforeAnyAnswer = joinedNames() == QStringList{QStringLiteral("WarmupUser")};
        m_states.clear();
        m_service->requestStop();
        EXPECT_EQ(m_service->state(), CapacityTestState::idle());
    });
    ASSERT_TRUE(start(30));
    // The step's probes now come back: their progress must not bring the run back to life.
    ASSERT_TRUE(driveToTheEnd());

    EXPECT_TRUE(stoppedBeforeAnyAnswer);
    ASSERT_EQ(m_states.size(), 2u) << ::testing::PrintToString(m_states);
    EXPECT_EQ(m_states[0], CapacityTestState::idle());
    ASSERT_EQ(m_states[1].kind(), CapacityTestState::Kind::done) << ::testing::PrintToString(m_states[1]);
    EXPECT_EQ(m_states[1].result()->testedAt, 10);
    EXPECT_EQ(m_states[1].result()->requested, 30);
    EXPECT_EQ(m_joined.size(), 11u); // no probe of the step of 25 started
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_TRUE(noProbeSocketLeft());
}

// The clean-up names the run's own students: a real student who sent the test flag stays, and the end of the run is
// announced so that the screen's buttons come back.
TEST_F(CapacityRunTest, TheCleanUpRemovesOnlyTheRunsOwnStudentsAndTheEndIsAnnounced)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    const auto flagged = network->decideJoin(QStringLiteral("Mallory"), game.currentPIN(), std::nullopt, true,
                                             QStringLiteral("127.0.0.9"));
    ASSERT_EQ(flagged.kind, NetworkManager::JoinOutcome::Kind::ok);
    settle();
    std::vector<bool> progress;
    QObject::connect(m_service.get(), &CapacityTestService::runInProgressChanged,
                     [this, &progress] { progress.push_back(m_service->isRunInProgress()); });

    ASSERT_TRUE(start(10));
    EXPECT_EQ(progress, std::vector<bool>{true});
    m_service->requestStop();
    EXPECT_TRUE(m_service->isRunInProgress()) << "a stopped run still winds down";
    ASSERT_TRUE(driveToTheEnd());

    EXPECT_EQ(progress, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(m_cleanedIds.size(), 1) << "the warm-up's student";
    EXPECT_FALSE(m_cleanedIds.contains(flagged.studentId));
    ASSERT_EQ(network->pendingStudents().size(), 1);
    EXPECT_EQ(network->pendingStudents().constFirst().id, flagged.studentId);
}

TEST_F(CapacityRunTest, AStopBeforeTheFirstStepFailsAndClosesTheWarmUpSocket)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    ASSERT_TRUE(start(30));
    EXPECT_FALSE(start(30)) << "a second run while one is under way";
    m_service->requestStop();
    ASSERT_TRUE(driveToTheEnd());

    EXPECT_EQ(m_service->state(),
              CapacityTestState::failed(QString::fromUtf8(CapacityTestService::kCouldNotReachMessage)));
    EXPECT_EQ(joinedNames(), QStringList{QStringLiteral("WarmupUser")});
    EXPECT_EQ(m_completions, 1);
    EXPECT_FALSE(std::any_of(m_states.begin(), m_states.end(),
                             [](const auto& s) { return s.kind() == CapacityTestState::Kind::running; }));
    EXPECT_EQ(m_peakSockets, 1);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
    EXPECT_TRUE(noProbeSocketLeft());
}

TEST_F(CapacityRunTest, DestroyingTheServiceMidRunEndsTheRunQuietly)
{
    ASSERT_NO_FATAL_FAILURE(openTheLobby());
    whenStepStarts(10, [this] { m_service.reset(); });
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(driveUntil([this] { return !m_service; }));

    // Whatever the probes still had under way must come to nothing: no callback, no stored result, no open socket.
    scheduler.advance(1s);
    waitUntil([] { return false; }, 200ms);
    scheduler.advance(1s);
    EXPECT_EQ(m_completions, 0);
    EXPECT_FALSE(CapacityResult::loadStored(*makeSettings()));
    EXPECT_EQ(m_peakSockets, 1); // the warm-up's
    EXPECT_TRUE(noProbeSocketLeft());
}

quint16 closedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(CapacityRunTest, AServerThatNeverAnswersFailsAfterTwelveAttemptsWithoutCleanup)
{
    LogCapture log;
    const quint16 port = closedLoopbackPort();
    const MonoTime began = scheduler.now();
    ASSERT_TRUE(m_service->run(QStringLiteral("1234"), QStringLiteral("127.0.0.1"), port, 30));

    // Each refused attempt is followed by one pause of 250 ms.
    int pauses = 0;
    while (m_service->isRunInProgress() && pauses < 20) {
        ASSERT_TRUE(waitUntil([this] { return scheduler.pendingTimers() > 0; }));
        scheduler.advance(CapacityTestService::kReadinessRetryDelay);
        ++pauses;
    }
    EXPECT_EQ(pauses, 12);
    EXPECT_EQ(scheduler.now() - began, 12 * CapacityTestService::kReadinessRetryDelay);
    EXPECT_EQ(m_service->state(),
              CapacityTestState::failed(QString::fromUtf8(CapacityTestService::kServerNotReadyMessage)));
    EXPECT_EQ(m_completions, 0);
    EXPECT_FALSE(m_service->lastResult());

    QStringList attempts;
    for (const QString& text : log.texts(QStringLiteral("network"))) {
        if (text.startsWith(QLatin1String("gamestate attempt"))) {
            attempts.append(text.section(QLatin1Char(' '), 2, 2));
        }
    }
    QStringList numbered;
    for (int i = 0; i < 12; ++i) {
        numbered.append(QString::number(i));
    }
    EXPECT_EQ(attempts, numbered) << attempts.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(log.texts(QStringLiteral("network"))
                    .contains(QStringLiteral("capacity test starting — 127.0.0.1:%1").arg(port)));
}

// The student service always answers a socket's opening message, so a server that hangs up instead is staged here:
// it admits every join and closes every socket on its opening message. A close is no message: the probe must not
// count it as getting through, nor keep the socket.
TEST(CapacityProbe, ASocketClosedInsteadOfAnsweredDoesNotGetThrough)
{
    LocalWebServer server;
    server.addRoute(Route(QStringLiteral("POST"), QStringLiteral("/api/join"), [](const WebRequest&) {
        return WebResponse::okJSON(QStringLiteral("{\"studentId\":\"S1\",\"sessionToken\":\"K1\",\"approved\":false}"));
    }));
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
    std::atomic_int opened = 0;
    std::atomic_int closed = 0;
    WebSocketHandlers handlers;
    handlers.connected = [&](const WebSocketHandlers::Socket&) { ++opened; };
    handlers.text = [](const WebSocketHandlers::Socket& socket, const QString&) { socket->close(1008); };
    handlers.disconnected = [&](const WebSocketHandlers::Socket&) { ++closed; };
    server.setWebSocketHandlers(std::move(handlers));
    const quint16 port = startOnLoopback(server);
    ASSERT_NE(port, 0);

    CapacityProbe probe;
    std::promise<CapacityProbe::Outcome> reported;
    auto outcome = reported.get_future();
    probe.probeJoin(QStringLiteral("T0"), QStringLiteral("1234"), QStringLiteral("127.0.0.1"), port,
                    CapacityTestService::kProbeTimeout,
                    [&reported](CapacityProbe::Outcome result) { reported.set_value(result); });
    ASSERT_TRUE(waitUntil([&] { return outcome.wait_for(0s) == std::future_status::ready; }));

    // The join itself went through, so the student it made is named for the clean-up.
    EXPECT_EQ(outcome.get(), (CapacityProbe::Outcome{false, 0, QStringLiteral("S1")}));
    EXPECT_EQ(probe.heldSockets().count(), 0u);
    EXPECT_EQ(opened.load(), 1);
    EXPECT_TRUE(waitUntil([&] { return closed.load() == 1; }));
    server.stop();
}

} // namespace
} // namespace tallyhoop::test
