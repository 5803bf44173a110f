// The benchmarks' stage histogram, switched on for this binary by its environment: its figures, and where a real
// server puts the time of a request.
#include "ServerTestSupport.h"

#include "server/LocalWebServer.h"
#include "support/StageTimes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <atomic>
#include <thread>

namespace tallyhoop::test {
namespace {

using StageTimes::Clock;
using std::chrono::microseconds;

// Far longer than the test may run: no real delay reaches it.
constexpr auto kHandlerWait = std::chrono::hours(1);

struct Figures
{
    qint64 count = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// The figures of one report line, found by its kind and stage name.
std::optional<Figures> figures(const QString& kind, const QString& stage)
{
    const QRegularExpression line(
        QStringLiteral("^%1 +%2 +n +(\\d+) +p50 +([\\d.]+) ms +p99 +([\\d.]+) ms +max +([\\d.]+) ms$")
            .arg(QRegularExpression::escape(kind), QRegularExpression::escape(stage)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(StageTimes::report());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return Figures{match.captured(1).toLongLong(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                   match.captured(4).toDouble()};
}

TEST(StageTimes, AreOnForThisBinary)
{
    ASSERT_TRUE(StageTimes::enabled()) << "the test's environment names the report file";
}

// Trace i of 100 spends i steps of each stage's own size in it: every stage's p50 is then its 50th duration and its
// p99 its 99th, within the histogram's resolution (1 µs below a millisecond, 1/64 of a doubling above) and never
// below the true value.
TEST(StageTimes, PercentilesOfKnownDurations)
{
    struct Case
    {
        const char* stage;
        microseconds step;
    };
    const std::array<Case, StageTimes::Trace::kMoments - 1> cases{{
        {"arrived -> read", microseconds(3)},                 // all in the microsecond buckets
        {"read -> queued for main", microseconds(20)},        // crosses from microsecond to doubling buckets
        {"queued -> engine (main wait)", microseconds(1000)}, // milliseconds: the main thread's tail
        {"engine -> ack queued", microseconds(250'000)},      // far past any real stage
        {"ack queued -> written", microseconds(7)},
    }};
    for (int i = 1; i <= 100; ++i) {
        const Clock::time_point start = Clock::now();
        Clock::time_point at = start + cases[0].step * i;
        StageTimes::Trace trace(StageTimes::Trace::Kind::answer, start, at);
        for (std::size_t moment = 2; moment < StageTimes::Trace::kMoments; ++moment) {
            at += cases[moment - 1].step * i;
            trace.stamp(moment, at);
        }
        trace.finish();
    }
    const auto near = [](double reported, double truth) {
        return reported >= truth - 1e-9 && reported <= truth * (1.0 + 1.0 / 64) + 0.0011;
    };
    double totalStepMs = 0;
    for (const Case& c : cases) {
        const auto seen = figures(QStringLiteral("answer"), QString::fromLatin1(c.stage));
        ASSERT_TRUE(seen) << c.stage << "\n" << StageTimes::report().toStdString();
        const double stepMs = static_cast<double>(c.step.count()) / 1000.0;
        totalStepMs += stepMs;
        EXPECT_EQ(seen->count, 100) << c.stage;
        EXPECT_PRED2(near, seen->p50, 50 * stepMs) << c.stage;
        EXPECT_PRED2(near, seen->p99, 99 * stepMs) << c.stage;
        EXPECT_NEAR(seen->max, 100 * stepMs, 0.001) << c.stage;
    }
    const auto total = figures(QStringLiteral("answer"), QStringLiteral("total (arrived -> written)"));
    ASSERT_TRUE(total);
    EXPECT_PRED2(near, total->p99, 99 * totalStepMs);
}

// The stamps' clock for one test, moved only by hand: it starts at the steady clock's now and stands still until
// moved.
class HandMovedClock
{
public:
    HandMovedClock()
    {
        s_ticks.store(Clock::now().time_since_epoch().count());
        StageTimes::setClock(&HandMovedClock::now);
    }
    ~HandMovedClock() { StageTimes::setClock(nullptr); }
    HandMovedClock(const HandMovedClock&) = delete;
    HandMovedClock& operator=(const HandMovedClock&) = delete;

    static void advance(Clock::duration by) { s_ticks.fetch_add(by.count()); }

private:
    static Clock::time_point now() { return Clock::time_point(Clock::duration(s_ticks.load())); }

    static inline std::atomic<Clock::rep> s_ticks{0};
};

// A request whose handler answers from another thread after an hour on the stamps' clock: the hour shows in the
// handler's stage and in the total, and in none of the stages around it. The clock stands still otherwise, so those
// stages read nothing, except the kernel's arrival stamp before the read: that one is real time, and the test ends
// long before a real hour.
TEST(StageTimes, ServerPutsAHandlersWaitInTheHandlersStage)
{
    constexpr int kQuick = 20;
    const HandMovedClock clock;
    std::thread answering;
    LocalWebServer server;
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/quick"),
                          [](const WebRequest&) { return WebResponse::okJSON(QStringLiteral("{}")); }));
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/slow"), [&](const WebRequest&, Responder respond) {
        answering = std::thread([respond = std::move(respond)]() mutable {
            HandMovedClock::advance(kHandlerWait);
            respond(WebResponse::okJSON(QStringLiteral("{}")));
        });
    }));
    const quint16 port = startOnLoopback(server);
    const auto before = figures(QStringLiteral("http"), QStringLiteral("total (arrived -> written)"));
    const qint64 countBefore = before ? before->count : 0;

    const auto client = RawClient::connect(port);
    ASSERT_TRUE(client);
    for (int i = 0; i < kQuick; ++i) {
        ASSERT_TRUE(client->send("GET /quick HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_TRUE(client->readResponse());
    }
    // The last request closes the connection: a reply is counted when its write's completion reaches the
    // connection's queue, which can be just after the client has read it, and the server closes its side only after
    // that, so the end of the stream is the moment every reply has been counted.
    ASSERT_TRUE(client->send("GET /slow HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const auto reply = client->readResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    answering.join();
    ASSERT_TRUE(client->waitForClose());
    const auto total = figures(QStringLiteral("http"), QStringLiteral("total (arrived -> written)"));
    server.stop();

    const double waitMs = std::chrono::duration<double, std::milli>(kHandlerWait).count();
    ASSERT_TRUE(total) << StageTimes::report().toStdString();
    EXPECT_EQ(total->count - countBefore, kQuick + 1) << "one trace per answered request";
    EXPECT_GE(total->max, waitMs);
    const auto handler = figures(QStringLiteral("http"), QStringLiteral("handler -> response queued"));
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->max, waitMs);
    for (const char* stage : {"read -> head parsed", "parsed -> handler", "response queued -> written"}) {
        const auto other = figures(QStringLiteral("http"), QString::fromLatin1(stage));
        ASSERT_TRUE(other) << stage;
        EXPECT_EQ(other->max, 0) << stage << " took the handler's wait";
    }
    const auto arrival = figures(QStringLiteral("http"), QStringLiteral("arrived -> read"));
    ASSERT_TRUE(arrival);
    EXPECT_LT(arrival->max, waitMs) << "the arrival stage took the handler's wait";
}

} // namespace
} // namespace tallyhoop::test
