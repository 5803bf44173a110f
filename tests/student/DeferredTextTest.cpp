/*
 * Tests `DeferredText`, a text that is produced by a function on the first read. It checks that
 * the function runs once no matter how many copies or readers there are, that comparison is by
 * characters whether the text was given or produced, and that readers racing for the first read
 * all get the same single result.
 */
#include "student/DeferredText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tallyhoop {
namespace {

TEST(DeferredText, IsWrittenOnceOnTheFirstReadAndSharedByCopies)
{
    int writes = 0;
    const DeferredText text([&writes] {
        ++writes;
        return QStringLiteral("written");
    });
    // The copy is made before any read, so a count of one write after reading both shows that
    // copies share one pending result.
    const DeferredText copy = text;
    EXPECT_EQ(writes, 0) << "nothing is written until someone reads";

    EXPECT_EQ(copy.text(), QStringLiteral("written"));
    // A `DeferredText` compares directly against a `QString`.
    EXPECT_EQ(text, QStringLiteral("written"));
    EXPECT_EQ(text.toStdString(), "written");
    EXPECT_EQ(writes, 1);
}

TEST(DeferredText, AGivenTextComparesByItsCharacters)
{
    EXPECT_EQ(DeferredText(QStringLiteral("a")), DeferredText([] { return QStringLiteral("a"); }));
    EXPECT_FALSE(DeferredText(QStringLiteral("a")) == DeferredText(QStringLiteral("b")));
    // A default-constructed text reads as a null `QString`.
    EXPECT_EQ(DeferredText().text(), QString());
}

// Polling requests on several connection threads may be the first to ask at the same moment.
TEST(DeferredText, ReadersRacingForTheFirstReadAllGetTheOneText)
{
    std::atomic<int> writes{0};
    const DeferredText text([&writes] {
        writes.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // keeps the others waiting on it
        return QStringLiteral("leaderboard");
    });
    // All eight readers spin until `go` is set, so their first reads start as close together as
    // possible.
    std::atomic<bool> go{false};
    std::atomic<int> right{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([&] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            if (text.text() == QStringLiteral("leaderboard")) {
                right.fetch_add(1);
            }
        });
    }
    go.store(true);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(right.load(), 8);
    // However many readers arrive, the function ran once.
    EXPECT_EQ(writes.load(), 1);
}

} // namespace
} // namespace tallyhoop
