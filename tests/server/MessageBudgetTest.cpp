/*
 * Checks MessageBudget against a clock driven by hand. Before markJoined, the budget passes 20
 * messages and answers close on the 21st. After markJoined, a bucket of 10 tokens, refilling at
 * five a second, passes or drops each message and counts the drops. The budget is created at the
 * clock's start time, so every advance in a test is measured from acceptance.
 */
#include "ServerTestSupport.h"

#include "server/MessageBudget.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

using Verdict = MessageBudget::Verdict;

class MessageBudgetTest : public ::testing::Test
{
protected:
    // Reads the current time of the manual clock; the time moves only when advance is called.
    MonoTime now() const { return m_clock.clock()(); }

    ManualClock m_clock;
    // Initialised after m_clock because it is declared after it, so now() already has a clock to
    // read.
    MessageBudget m_budget{now()};
};

TEST_F(MessageBudgetTest, TwentyMessagesPassBeforeJoiningAndTheTwentyFirstCloses)
{
    for (int i = 1; i <= 20; ++i) {
        ASSERT_EQ(m_budget.take(now()), Verdict::pass) << i;
    }
    // A close is not a drop: the drop count stays 0.
    EXPECT_EQ(m_budget.take(now()), Verdict::close);
    EXPECT_EQ(m_budget.droppedCount(), 0);
}

TEST_F(MessageBudgetTest, JoinedSocketsGetABurstOfTenThenFiveASecond)
{
    m_budget.markJoined();
    struct Step
    {
        const char* name;
        Duration wait;
        int messages;
        int passed;
    };
    const Step steps[] = {
        {"a burst at acceptance takes the full bucket", 0ms, 15, 10},
        {"an empty bucket drops at once", 0ms, 1, 0},
        {"one token back after 200 ms", 200ms, 2, 1},
        {"a message every 200 ms is never dropped", 200ms, 1, 1},
        {"a long pause refills at most ten", 60s, 12, 10},
    };
    // Running total of the drops each step expects. For example, the first step sends 15 and
    // passes 10, so it adds 5.
    int dropped = 0;
    for (const Step& step : steps) {
        // Each step first moves the clock by its wait. At five tokens a second, 200 ms brings back
        // exactly one token.
        m_clock.advance(step.wait);
        int passed = 0;
        for (int i = 0; i < step.messages; ++i) {
            passed += m_budget.take(now()) == Verdict::pass ? 1 : 0;
        }
        dropped += step.messages - step.passed;
        EXPECT_EQ(passed, step.passed) << step.name;
        EXPECT_EQ(m_budget.droppedCount(), dropped) << step.name;
    }
}

TEST_F(MessageBudgetTest, TheBucketHasRefilledSinceAcceptanceAndJoiningDoesNotResetTheCount)
{
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(m_budget.take(now()), Verdict::pass);
    }
    // Joined after its last pre-join message: the bucket is full, not empty, and nothing closes any more.
    m_clock.advance(1s);
    m_budget.markJoined();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m_budget.take(now()), Verdict::pass) << i;
    }
    // The eleventh message finds the bucket empty; it is dropped, not closed, because the socket
    // has joined.
    EXPECT_EQ(m_budget.take(now()), Verdict::drop);
}

} // namespace
} // namespace tallyhoop::test
