/*
 * Tests the log ring's retention (an hour kept by time, never fewer than kMinimumEntries, never
 * more than kHardCap) and its read-back from a moment. Also tests the message handler, which keeps
 * the application's own categories with level names, both from one thread and from many threads at
 * once.
 */
#include "support/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using tallyhoop::LogEntry;
using tallyhoop::LogRing;

namespace {
// A category that is not one of the application's own, used to show that the handler leaves its
// messages out.
Q_LOGGING_CATEGORY(foreign, "org.example.other")

LogEntry entryAt(const QDateTime& time, int n)
{
    // Each entry has the same category and level, and its text is its own number, so a test reads
    // order and position from the text.
    return LogEntry{time, QStringLiteral("game"), QStringLiteral("notice"), QString::number(n)};
}
} // namespace

TEST(LogRingTest, KeepsTheLastHourEvenBeyondTheMinimumCount)
{
    LogRing ring;
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    // 5000 entries within 50 minutes: all are inside the hour, so all stay.
    for (int i = 0; i < 5000; ++i) {
        ring.append(entryAt(start.addMSecs(i * 600), i));
    }
    EXPECT_EQ(ring.size(), 5000);
    // Two hours later, old entries go, but never below the minimum count.
    const QDateTime later = start.addSecs(2 * 3600);
    // At two hours, every earlier entry is past the hour, so only the floor keeps any: the newest
    // kMinimumEntries stay, numbered from 5001 − kMinimumEntries up to 5000.
    ring.append(entryAt(later, 5000));
    EXPECT_EQ(ring.size(), LogRing::kMinimumEntries);
    // A null moment reads back every entry, oldest first.
    const auto kept = ring.entriesSince({});
    EXPECT_EQ(kept.back().text, QStringLiteral("5000"));
    EXPECT_EQ(kept.front().text, QString::number(5001 - LogRing::kMinimumEntries));
}

TEST(LogRingTest, HardCapBoundsAFlood)
{
    LogRing ring;
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    // Every entry has the same moment, so the hour keeps them all and only the cap trims: entries
    // 0 to 9 go.
    for (int i = 0; i < LogRing::kHardCap + 10; ++i) {
        ring.append(entryAt(start, i));
    }
    EXPECT_EQ(ring.size(), LogRing::kHardCap);
    EXPECT_EQ(ring.entriesSince({}).front().text, QStringLiteral("10"));
}

TEST(LogRingTest, ReadsBackEntriesSinceAMoment)
{
    LogRing ring;
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < 10; ++i) {
        ring.append(entryAt(start.addSecs(i), i));
    }
    // Entries 0 to 9 are one second apart; the moment of entry 7 counts, which gives 7, 8 and 9.
    const auto since = ring.entriesSince(start.addSecs(7));
    ASSERT_EQ(since.size(), 3u);
    EXPECT_EQ(since.front().text, QStringLiteral("7"));
}

TEST(LogHandler, KeepsOwnCategoriesWithLevelsAndSkipsOthers)
{
    tallyhoop::test::LogCapture capture;
    // The arguments are formatted printf-style. Info is stored as "notice", critical as "error"
    // and debug as "debug".
    qCInfo(Log::game, "game starting — type=%s questions=%lld", "Regular Quiz", 12LL);
    qCCritical(Log::deck, "built-in deck %s.json could not be loaded", "hs_physics");
    qCDebug(Log::server, "debug line %d", 1);
    qCInfo(foreign, "not ours");

    const auto game = capture.entries(QStringLiteral("game"));
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0].text, QStringLiteral("game starting — type=Regular Quiz questions=12"));
    EXPECT_EQ(game[0].level, QStringLiteral("notice"));
    const auto deck = capture.entries(QStringLiteral("deck"));
    ASSERT_EQ(deck.size(), 1u);
    EXPECT_EQ(deck[0].level, QStringLiteral("error"));
    const auto server = capture.entries(QStringLiteral("server"));
    ASSERT_EQ(server.size(), 1u);
    EXPECT_EQ(server[0].level, QStringLiteral("debug"));
    for (const auto& entry : tallyhoop::logRing().entriesSince({})) {
        EXPECT_NE(entry.text, QStringLiteral("not ours"));
    }
}

TEST(LogHandler, ManyThreadsLogAtOnce)
{
    tallyhoop::test::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // 8 threads × 50 lines gives the 400 entries expected, with none lost.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                qCInfo(Log::network, "thread %d line %d", t, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.entries(QStringLiteral("network")).size(), 400u);
}
