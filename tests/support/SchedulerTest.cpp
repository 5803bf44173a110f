#include "TestSupport.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace std::chrono_literals;
using tallyhoop::MonoTime;
using tallyhoop::QtMainScheduler;
using tallyhoop::TaskHandle;
using tallyhoop::VirtualMainScheduler;

TEST(VirtualScheduler, RunsTimersInDueOrderWithTheirOwnNow)
{
    VirtualMainScheduler scheduler;
    const MonoTime start = scheduler.now();
    std::vector<std::pair<int, std::chrono::milliseconds>> ran;
    auto record = [&](int tag) {
        return [&, tag] {
            ran.emplace_back(tag, std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - start));
        };
    };
    scheduler.after(300ms, record(3));
    scheduler.after(100ms, record(1));
    scheduler.after(200ms, record(2));
    scheduler.after(100ms, record(11)); // same due time: submission order

    scheduler.advance(150ms);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], std::make_pair(1, 100ms));
    EXPECT_EQ(ran[1], std::make_pair(11, 100ms));
    EXPECT_EQ(scheduler.now() - start, 150ms);

    scheduler.advance(150ms);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[2], std::make_pair(2, 200ms));
    EXPECT_EQ(ran[3], std::make_pair(3, 300ms));
}

TEST(VirtualScheduler, RunsWorkScheduledByWorkWithinTheSameAdvance)
{
    VirtualMainScheduler scheduler;
    const MonoTime start = scheduler.now();
    std::vector<std::chrono::milliseconds> ticks;
    std::function<void()> tick = [&] {
        ticks.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - start));
        if (ticks.size() < 5) {
            scheduler.after(100ms, tick);
        }
    };
    scheduler.after(100ms, tick);
    scheduler.advance(1s);
    EXPECT_EQ(ticks, (std::vector<std::chrono::milliseconds>{100ms, 200ms, 300ms, 400ms, 500ms}));
    // Zero-delay work scheduled from a task runs in the same advance, at the same instant.
    bool chained = false;
    scheduler.after(10ms, [&] { scheduler.after(0ms, [&] { chained = true; }); });
    scheduler.advance(10ms);
    EXPECT_TRUE(chained);
}

TEST(VirtualScheduler, CancelledWorkNeverRuns)
{
    VirtualMainScheduler scheduler;
    int runs = 0;
    TaskHandle plain = scheduler.after(50ms, [&] { ++runs; });
    EXPECT_TRUE(plain.isPending());
    plain.cancel();
    EXPECT_FALSE(plain.isPending());

    // Work cancelled by earlier work due at the same instant.
    TaskHandle victim;
    scheduler.after(100ms, [&] { victim.cancel(); });
    victim = scheduler.after(100ms, [&] { ++runs; });

    // A task cancelling itself while running, then being cancelled again: harmless.
    TaskHandle self;
    self = scheduler.after(120ms, [&] {
        self.cancel();
        ++runs;
    });
    scheduler.advance(1s);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scheduler.pendingTimers(), 0);
    self.cancel();
    TaskHandle empty;
    empty.cancel();
    EXPECT_FALSE(empty.isPending());
}

TEST(VirtualScheduler, PostedWorkFromOtherThreadsRunsInOrderOnTheMainThread)
{
    VirtualMainScheduler scheduler;
    std::vector<int> order;
    std::thread worker([&] {
        EXPECT_FALSE(scheduler.isMainThread());
        for (int i = 0; i < 100; ++i) {
            scheduler.post([&order, i] { order.push_back(i); });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    scheduler.runPending();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST(VirtualScheduler, WallClockFollowsVirtualTime)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
    VirtualMainScheduler scheduler(start);
    scheduler.advance(90s);
    EXPECT_EQ(scheduler.wallNow(), start.addSecs(90));
}

TEST(VirtualScheduler, CallAndWaitFromAWorkerGetsTheMainThreadsResult)
{
    VirtualMainScheduler scheduler;
    std::optional<int> result;
    std::thread worker([&] { result = scheduler.callAndWait([&] { return scheduler.isMainThread() ? 42 : -1; }); });
    ASSERT_TRUE(tallyhoop::test::waitUntil([&] { return result.has_value(); }));
    worker.join();
    EXPECT_EQ(result, 42);
    // On the main thread itself it runs at once instead of deadlocking.
    EXPECT_EQ(scheduler.callAndWait([] { return 7; }), 7);
}

TEST(VirtualScheduler, CallAndWaitEndsWithNothingWhenTheSchedulerGoesAway)
{
    auto scheduler = std::make_unique<VirtualMainScheduler>();
    std::optional<int> result = 1;
    std::atomic_bool finished = false;
    std::thread worker([&] {
        result = scheduler->callAndWait([] { return 5; });
        finished = true;
    });
    // Wait (without turning the event loop, which would run the work) until the hop is queued, then drop the
    // scheduler with it unrun.
    while (scheduler->postedCount() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(finished);
    scheduler.reset();
    worker.join();
    EXPECT_FALSE(result.has_value());
}

TEST(QtScheduler, PostKeepsOrderAndTimersFireOnTheLoop)
{
    QtMainScheduler scheduler;
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            scheduler.post([&order, i] { order.push_back(i); });
        }
    });
    worker.join();
    bool fired = false;
    TaskHandle cancelled = scheduler.after(5ms, [&] { order.push_back(-1); });
    cancelled.cancel();
    scheduler.after(20ms, [&] { fired = true; });
    ASSERT_TRUE(tallyhoop::test::waitUntil([&] { return fired; }));
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_GE(scheduler.now().time_since_epoch().count(), 0);
}

// At quit no loop runs: runPosted runs what was posted so far, from any thread, in order; what that work posts waits
// for the next call, so a round of the quit always ends. Each call tells how many tasks it ran, so the quit knows a
// round that ran nothing.
TEST(QtScheduler, RunPostedRunsWhatWasPostedWithoutTheLoop)
{
    QtMainScheduler scheduler;
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            scheduler.post([&order, i] { order.push_back(i); });
        }
        scheduler.post([&] { scheduler.post([&order] { order.push_back(-1); }); });
    });
    worker.join();
    EXPECT_EQ(scheduler.runPosted(), 4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(scheduler.runPosted(), 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(scheduler.runPosted(), 0);
}

// Cancelling lets go of the work at once — its timer and everything its closure holds — in both schedulers, instead
// of keeping it queued until it would have been due. `held` is the scheduler's own count of the timers it keeps.
void expectCancellingReleasesTheWork(tallyhoop::MainScheduler& scheduler, const std::function<int()>& held)
{
    const auto payload = std::make_shared<int>(0);
    std::vector<TaskHandle> handles;
    for (int i = 0; i < 1000; ++i) {
        handles.push_back(scheduler.after(std::chrono::minutes(10 + i % 7), [payload] { ++*payload; }));
    }
    ASSERT_EQ(held(), 1000);
    ASSERT_EQ(payload.use_count(), 1001);
    for (TaskHandle& handle : handles) {
        handle.cancel();
    }
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(payload.use_count(), 1); // no closure survives

    // A closure that is the only owner of its own handle: cancelling destroys the handle mid-call.
    auto owned = std::make_shared<TaskHandle>();
    TaskHandle* const handle = owned.get();
    *owned = scheduler.after(std::chrono::minutes(1), [owned] {});
    owned.reset();
    handle->cancel();
    EXPECT_EQ(held(), 0);
}

TEST(VirtualScheduler, CancellingReleasesTheWorkAtOnce)
{
    VirtualMainScheduler scheduler;
    expectCancellingReleasesTheWork(scheduler, [&] { return scheduler.pendingTimers(); });
    // Work cancelled by other work due at the same instant is let go too, and time still runs on.
    TaskHandle second;
    bool secondRan = false;
    scheduler.after(1s, [&] { second.cancel(); });
    second = scheduler.after(1s, [&] { secondRan = true; });
    scheduler.advance(1s);
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST(QtScheduler, CancellingReleasesTheWorkAtOnce)
{
    QtMainScheduler scheduler;
    expectCancellingReleasesTheWork(scheduler, [&] { return scheduler.heldTimers(); });
}

// Handles may outlive their scheduler (a manager torn down after the loop); cancelling them then is harmless.
TEST(Schedulers, CancellingAfterTheSchedulerIsGoneIsHarmless)
{
    auto virtualScheduler = std::make_unique<VirtualMainScheduler>();
    auto qtScheduler = std::make_unique<QtMainScheduler>();
    TaskHandle fromVirtual = virtualScheduler->after(1s, [] {});
    TaskHandle fromQt = qtScheduler->after(1s, [] {});
    virtualScheduler.reset();
    qtScheduler.reset();
    fromVirtual.cancel();
    fromQt.cancel();
    EXPECT_FALSE(fromVirtual.isPending());
    EXPECT_FALSE(fromQt.isPending());
}

TEST(RandomSourceTest, BoundsAndRangesStayInside)
{
    tallyhoop::SeededRandomSource random(7);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(random.bounded(6), 6u);
        const auto value = random.inRange(-3, 3);
        EXPECT_GE(value, -3);
        EXPECT_LE(value, 3);
        const double unit = random.unit();
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
    }
    EXPECT_EQ(random.bounded(0), 0u);
    EXPECT_EQ(random.inRange(5, 5), 5);
    const auto full = tallyhoop::RandomSource::system().inRange(std::numeric_limits<qint64>::min(),
                                                                std::numeric_limits<qint64>::max());
    (void)full;
}
