/*
 * Tests the timing page model over the fixture's real GameManager. The page reads the game's
 * timing rules and selected type, and writes each change back through the game. The assertions
 * therefore look at game.timingRules(), the game's timingRulesChanged and the page's
 * enablingChanged. Some switches lock in certain states, and a write to a locked switch leaves the
 * rules as they were. The Flashcard Race test relies on the fixture's chooseFlashcardRace preset.
 */
#include "TimingStepModel.h"
#include "SetupFixture.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

// Indices into optionLabels: 0 is 10s, 2 is 30s and 4 is No limit; 1 and 3 are the 20s and 60s
// options.
constexpr int kTen = 0;
constexpr int kThirty = 2;
constexpr int kNoLimit = 4;

class TimingStepModelTest : public SetupFixture
{
protected:
    TimingStepModelTest() { page.setServices(services.get()); }

    TimingStepModel page;
};

TEST_F(TimingStepModelTest, TheInitialPage)
{
    EXPECT_EQ(TimingStepModel::optionLabels(), QStringList({"10s", "20s", "30s", "60s", "No limit"}));
    // A fresh game's rules select the 30s option.
    EXPECT_EQ(page.selectedOption(), kThirty);
    EXPECT_EQ(page.subtitle(), QStringLiteral("Optional — this computer's timer is always authoritative."));
    EXPECT_FALSE(page.autoAdvance());
    EXPECT_TRUE(page.autoAdvanceEnabled());
    EXPECT_EQ(page.autoAdvanceDescription(), QStringLiteral("Move to next question automatically when time runs out"));
    // The review pause is locked while auto-advance is off, but it still shows its 5s value.
    EXPECT_FALSE(page.reviewPauseEnabled());
    EXPECT_EQ(page.reviewPauseLabel(), QStringLiteral("5s"));
    EXPECT_EQ(page.reviewPauseDescription(), QStringLiteral("Only applies when Auto-Advance is on"));
    EXPECT_FALSE(page.randomizeOrder());
    EXPECT_TRUE(page.randomizeEnabled());

    page.setAutoAdvance(true);
    EXPECT_TRUE(page.reviewPauseEnabled());
    EXPECT_EQ(page.reviewPauseDescription(), QStringLiteral("Show correct answer for 5 seconds, then auto-advance"));
}

// The description names the pause the stepper holds, never a placeholder.
TEST_F(TimingStepModelTest, TheReviewPauseDescriptionNamesTheSeconds)
{
    struct Case
    {
        bool autoAdvance;
        int seconds;
        const char* description;
    };
    // Singular at 1 second, a separate wording at 0, and the auto-advance-off text whatever
    // seconds are held.
    const Case cases[] = {
        {true, 5, "Show correct answer for 5 seconds, then auto-advance"},
        {true, 1, "Show correct answer for 1 second, then auto-advance"},
        {true, 30, "Show correct answer for 30 seconds, then auto-advance"},
        {true, 0, "No pause: auto-advance as soon as the answer shows"},
        {false, 12, "Only applies when Auto-Advance is on"},
    };
    for (const Case& c : cases) {
        // Each case writes through the game, not the page, so the description is derived from the
        // rules alone.
        TimingRules rules = game.timingRules();
        rules.autoAdvance = c.autoAdvance;
        rules.reviewPauseDuration = c.seconds;
        game.setTimingRules(rules);
        EXPECT_EQ(page.reviewPauseDescription(), QString::fromUtf8(c.description)) << c.seconds;
    }
}

TEST_F(TimingStepModelTest, NoLimitLocksAutoAdvanceWithoutChangingIt)
{
    page.setAutoAdvance(true);
    // The spy is attached after auto-advance is turned on, so the single enablingChanged counted
    // comes from choosing No limit.
    QSignalSpy enabling(&page, &TimingStepModel::enablingChanged);
    page.chooseOption(kNoLimit);
    // No limit is stored as an empty optional.
    EXPECT_EQ(game.timingRules().secondsPerQuestion, std::nullopt);
    EXPECT_EQ(page.selectedOption(), kNoLimit);
    EXPECT_FALSE(page.autoAdvanceEnabled());
    EXPECT_EQ(enabling.count(), 1);
    EXPECT_TRUE(page.autoAdvance());
    EXPECT_TRUE(page.reviewPauseEnabled()) << "the pause follows auto-advance, which is still on";
    // The locked switch ignores this write; the game's rules keep auto-advance on.
    page.setAutoAdvance(false);
    EXPECT_TRUE(game.timingRules().autoAdvance) << "a disabled switch changes nothing";

    // Leaving No limit stores 10 seconds and unlocks the switch again.
    page.chooseOption(kTen);
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 10);
    EXPECT_TRUE(page.autoAdvanceEnabled());
}

TEST_F(TimingStepModelTest, TheReviewPauseReadsOffAtZeroAndIsLockedWhileAutoAdvanceIsOff)
{
    // Written while auto-advance is off, the pause is dropped and stays at the default 5.
    page.setReviewPause(0);
    EXPECT_EQ(game.timingRules().reviewPauseDuration, 5) << "locked while auto-advance is off";
    page.setAutoAdvance(true);
    page.setReviewPause(0);
    // A zero pause reads "Off" rather than "0s".
    EXPECT_EQ(page.reviewPauseLabel(), QStringLiteral("Off"));
    page.setReviewPause(30);
    EXPECT_EQ(page.reviewPauseLabel(), QStringLiteral("30s"));
}

TEST_F(TimingStepModelTest, EachWriteChangesOneFieldInOnePublication)
{
    // Starts from non-default rules, so each write can be checked as changing only its own field.
    game.setTimingRules({.secondsPerQuestion = 20, .autoAdvance = true, .reviewPauseDuration = 7});
    QSignalSpy published(&game, &GameManager::timingRulesChanged);
    // Option 3 is the 60s limit.
    page.chooseOption(3);
    page.setReviewPause(8);
    page.setRandomizeOrder(true);
    // Three writes give three publications, and auto-advance keeps its start value.
    EXPECT_EQ(published.count(), 3);
    const TimingRules rules = game.timingRules();
    EXPECT_EQ(rules.secondsPerQuestion, 60);
    EXPECT_TRUE(rules.autoAdvance);
    EXPECT_EQ(rules.reviewPauseDuration, 8);
    EXPECT_TRUE(rules.randomizeOrder);
}

TEST_F(TimingStepModelTest, FlashcardRace)
{
    // Randomize is turned on before Flashcard Race is chosen, to show that it stays on once
    // locked.
    page.setRandomizeOrder(true);
    chooseFlashcardRace();
    // The preset's 15 seconds matches no option, so no row is selected.
    EXPECT_EQ(page.selectedOption(), -1) << "15 seconds is not an option";
    EXPECT_EQ(page.subtitle(), QStringLiteral("Flashcard Race uses auto-advance with a short timer."));
    EXPECT_TRUE(page.autoAdvance());
    EXPECT_FALSE(page.autoAdvanceEnabled());
    EXPECT_EQ(page.autoAdvanceDescription(), QStringLiteral("Always on for Flashcard Race"));
    EXPECT_TRUE(page.reviewPauseEnabled());
    EXPECT_EQ(page.reviewPauseLabel(), QStringLiteral("3s"));
    // Randomize and auto-advance are both locked for Flashcard Race, so the two writes below
    // change nothing.
    EXPECT_FALSE(page.randomizeEnabled());
    page.setRandomizeOrder(false);
    page.setAutoAdvance(false);
    EXPECT_TRUE(game.timingRules().randomizeOrder);
    EXPECT_TRUE(game.timingRules().autoAdvance);

    // The options still write their limit.
    page.chooseOption(kTen);
    EXPECT_EQ(page.selectedOption(), kTen);
    EXPECT_EQ(game.timingRules().secondsPerQuestion, 10);
    EXPECT_FALSE(page.autoAdvanceEnabled());

    // A regular quiz unlocks both switches, and their values stay as Flashcard Race left them.
    game.setSelectedGameType(GameType::regularQuiz);
    EXPECT_TRUE(page.autoAdvanceEnabled());
    EXPECT_TRUE(page.randomizeEnabled());
    EXPECT_TRUE(page.autoAdvance());
    EXPECT_TRUE(page.randomizeOrder());
}

} // namespace
} // namespace tallyhoop::test
