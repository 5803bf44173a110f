#include "CapacityStandInService.h"
#include "CapacityTestPrinters.h"
#include "TestSupport.h"
#include "student/CapacityTestService.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

// The capacity test against the real local web server, its probes on real loopback sockets. The run's pauses go
// through virtual time: whenever the run waits on a pause the clock moves on, otherwise the test lets the sockets work.
class CapacityRunTest : public ::testing::Test
{
protected:
    CapacityRunTest()
    {
        // The server reads the district policy from the shared settings: give it a clean, private set.
        Settings::setShared(std::make_shared<Settings>(m_dir.filePath(QStringLiteral("shared.json")),
                                                       QStringList{QStringLiteral("tallyhoop")},
                                                       m_dir.filePath(QStringLiteral("absent.json"))));
        m_settings = makeSettings();
        m_service = std::make_unique<CapacityTestService>(m_scheduler, *m_settings);
        m_service->setOnTestComplete([this] { ++m_completions; });
        QObject::connect(m_service.get(), &CapacityTestService::stateChanged,
                         [this] { m_states.push_back(m_service->state()); });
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

    // Moves virtual time on while the run waits on a pause, and lets real I/O happen otherwise.
    bool driveUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            if (m_scheduler.pendingTimers() > 0) {
                m_scheduler.advance(10ms);
            } else {
                waitUntil([&] { return done() || m_scheduler.pendingTimers() > 0; }, 100ms);
            }
        }
        return true;
    }

    bool driveToTheEnd()
    {
        return driveUntil([this] { return !m_service->isRunInProgress(); });
    }

    bool start(qint64 requested)
    {
        return m_service->run(QString::fromLatin1(CapacityStandInService::kPin), QStringLiteral("127.0.0.1"), m_port,
                              requested);
    }

    bool sawState(const CapacityTestState& state) const
    {
        return std::find(m_states.begin(), m_states.end(), state) != m_states.end();
    }

    QTemporaryDir m_dir;
    VirtualMainScheduler m_scheduler;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<CapacityTestService> m_service;
    int m_completions = 0;
    std::vector<CapacityTestState> m_states;
    quint16 m_port = 0;
};

// A stand-in for the student service on the real server; the stand-in itself is not what is under test.
class CapacityRunAgainstServerTest : public CapacityRunTest
{
protected:
    void SetUp() override
    {
        m_port = m_standIn.start();
        ASSERT_NE(m_port, 0);
    }

    QStringList joinedNames() const
    {
        QStringList names;
        for (const auto& join : m_standIn.joins()) {
            names.append(join.name);
        }
        return names;
    }

    bool allSocketsClosed() const
    {
        return waitUntil([this] { return m_standIn.openSockets() == 0; });
    }

    CapacityStandInService m_standIn;
};

TEST_F(CapacityRunAgainstServerTest, RunReachesItsGradeAndStoresTheResult)
{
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
    EXPECT_EQ(result.testedDate, m_scheduler.wallNow());
    EXPECT_EQ(m_service->lastResult(), result);
    EXPECT_EQ(m_completions, 1);

    // Every probe joined as a test student with the game's PIN: the warm-up, then T0 … T(N-1) for each step.
    QStringList expected{QStringLiteral("WarmupUser")};
    for (const int step : {10, 25, 30}) {
        for (int i = 0; i < step; ++i) {
            expected.append(QStringLiteral("T%1").arg(i));
        }
    }
    QStringList names = joinedNames();
    // Within a step probes race each other to the server; only the set of names is fixed.
    std::sort(names.begin() + 1, names.begin() + 11);
    std::sort(names.begin() + 11, names.begin() + 36);
    std::sort(names.begin() + 36, names.end());
    std::sort(expected.begin() + 1, expected.begin() + 11);
    std::sort(expected.begin() + 11, expected.begin() + 36);
    std::sort(expected.begin() + 36, expected.end());
    EXPECT_EQ(names, expected);
    for (const auto& join : m_standIn.joins()) {
        EXPECT_TRUE(join.isTest) << join.name.toStdString();
        EXPECT_EQ(join.pin, QString::fromLatin1(CapacityStandInService::kPin));
    }

    EXPECT_TRUE(sawState(CapacityTestState::running(10, 0)));
    EXPECT_TRUE(sawState(CapacityTestState::running(10, 10)));
    EXPECT_TRUE(sawState(CapacityTestState::running(25, 25)));
    EXPECT_TRUE(sawState(CapacityTestState::running(30, 30)));
    EXPECT_TRUE(allSocketsClosed());
    EXPECT_EQ(m_standIn.closedSockets(), 66);

    // A service made later shows the stored result.
    auto reread = makeSettings();
    CapacityTestService later(m_scheduler, *reread);
    EXPECT_EQ(later.lastResult(), result);
    EXPECT_EQ(later.state(), CapacityTestState::idle());
}

// 150 probes at once: a client that queued them behind a per-host connection limit would fail this step.
TEST_F(CapacityRunAgainstServerTest, LargeRequestTakesEveryStepUpTo150AtOnce)
{
    ASSERT_TRUE(start(2000));
    ASSERT_TRUE(driveToTheEnd());

    ASSERT_EQ(m_service->state().kind(), CapacityTestState::Kind::done) << ::testing::PrintToString(m_service->state());
    EXPECT_EQ(m_service->state().result()->testedAt, 150);
    EXPECT_EQ(m_service->state().result()->grade, CapacityGrade::excellent);
    EXPECT_EQ(m_service->state().result()->requested, 2000);
    EXPECT_EQ(m_standIn.joins().size(), 1u + 10 + 25 + 50 + 100 + 150);
    EXPECT_GE(m_standIn.peakOpenSockets(), 150);
    EXPECT_TRUE(allSocketsClosed());
}

TEST_F(CapacityRunAgainstServerTest, ALaterStepBelowTheThresholdKeepsTheLastPassedStep)
{
    // T96 … T99 exist only in the step of 100: 96 of 100 get through there.
    m_standIn.refuseJoins({QStringLiteral("T96"), QStringLiteral("T97"), QStringLiteral("T98"), QStringLiteral("T99")});
    ASSERT_TRUE(start(100));
    ASSERT_TRUE(driveToTheEnd());

    ASSERT_EQ(m_service->state().kind(), CapacityTestState::Kind::done) << ::testing::PrintToString(m_service->state());
    const CapacityResult result = *m_service->state().result();
    EXPECT_EQ(result.testedAt, 50);
    EXPECT_EQ(result.recommended, 50);
    EXPECT_EQ(result.grade, CapacityGrade::limited);
    EXPECT_EQ(result.requested, 100);
    EXPECT_TRUE(sawState(CapacityTestState::running(100, 96)));
    EXPECT_EQ(CapacityResult::loadStored(*makeSettings()), result);
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(allSocketsClosed());
}

TEST_F(CapacityRunAgainstServerTest, AFirstStepBelowTheThresholdFailsAndStillCleansUp)
{
    // T9 joins but its socket is closed on it: 9 of 10.
    m_standIn.dropSocketsOf({QStringLiteral("T9")});
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(driveToTheEnd());

    EXPECT_EQ(m_service->state(),
              CapacityTestState::failed(QString::fromUtf8(CapacityTestService::kCouldNotReachMessage)));
    EXPECT_TRUE(sawState(CapacityTestState::running(10, 9)));
    EXPECT_EQ(m_completions, 1);
    EXPECT_FALSE(m_service->lastResult());
    EXPECT_FALSE(m_settings->value(QString::fromLatin1(kCapacityResultKey)));
    EXPECT_TRUE(allSocketsClosed());
}

TEST_F(CapacityRunAgainstServerTest, AStopDuringAStepIsHonouredAtTheNextCheckPoint)
{
    QSet<QString> firstStep;
    for (int i = 0; i < 10; ++i) {
        firstStep.insert(QStringLiteral("T%1").arg(i));
    }
    m_standIn.holdJoins(firstStep);
    ASSERT_TRUE(start(30));
    ASSERT_TRUE(driveUntil([this] { return m_standIn.heldJoinCount() == 10; }));
    EXPECT_EQ(m_service->state(), CapacityTestState::running(10, 0));

    m_states.clear();
    m_service->requestStop();
    EXPECT_EQ(m_service->state(), CapacityTestState::idle());
    // The step's probes now come back: their progress must not bring the run back to life.
    m_standIn.releaseHeldJoins();
    ASSERT_TRUE(driveToTheEnd());

    ASSERT_EQ(m_states.size(), 2u) << ::testing::PrintToString(m_states);
    EXPECT_EQ(m_states[0], CapacityTestState::idle());
    ASSERT_EQ(m_states[1].kind(), CapacityTestState::Kind::done) << ::testing::PrintToString(m_states[1]);
    EXPECT_EQ(m_states[1].result()->testedAt, 10);
    EXPECT_EQ(m_states[1].result()->requested, 30);
    EXPECT_EQ(m_standIn.joins().size(), 11u); // no probe of the step of 25 started
    EXPECT_EQ(m_completions, 1);
    EXPECT_TRUE(allSocketsClosed());
}

TEST_F(CapacityRunAgainstServerTest, AStopBeforeTheFirstStepFailsAndClosesTheWarmUpSocket)
{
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
    EXPECT_TRUE(allSocketsClosed());
    EXPECT_EQ(m_standIn.closedSockets(), 1);
}

TEST_F(CapacityRunAgainstServerTest, DestroyingTheServiceMidRunEndsTheRunQuietly)
{
    m_standIn.holdJoins({QStringLiteral("T0"), QStringLiteral("T1")});
    ASSERT_TRUE(start(10));
    ASSERT_TRUE(driveUntil([this] { return m_standIn.heldJoinCount() == 2; }));

    m_service.reset();
    m_standIn.releaseHeldJoins();
    // Whatever the probes still had under way must come to nothing: no callback, no stored result, no open socket.
    m_scheduler.advance(1s);
    waitUntil([] { return false; }, 200ms);
    m_scheduler.advance(1s);
    EXPECT_EQ(m_completions, 0);
    EXPECT_FALSE(CapacityResult::loadStored(*makeSettings()));
    EXPECT_TRUE(allSocketsClosed());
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
    m_port = closedLoopbackPort();
    const MonoTime began = m_scheduler.now();
    ASSERT_TRUE(start(30));

    // Each refused attempt is followed by one pause of 250 ms.
    int pauses = 0;
    while (m_service->isRunInProgress() && pauses < 20) {
        ASSERT_TRUE(waitUntil([this] { return m_scheduler.pendingTimers() > 0; }));
        m_scheduler.advance(CapacityTestService::kReadinessRetryDelay);
        ++pauses;
    }
    EXPECT_EQ(pauses, 12);
    EXPECT_EQ(m_scheduler.now() - began, 12 * CapacityTestService::kReadinessRetryDelay);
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
                    .contains(QStringLiteral("capacity test starting — 127.0.0.1:%1").arg(m_port)));
}

} // namespace
} // namespace tallyhoop::test
