/*
 * Checks the engine's spin wheel. The tests cover which entry sits under the pointer for a given
 * rotation, how far a spin turns from its two raw random draws, and when the winner is announced.
 * They also cover how entries are removed and filled from the roster, and how the reduce-motion
 * preference is read from settings. Most tests build a second engine through scriptedWheel so both
 * draws are fixed. That engine shares the fixture's scheduler, sound player and motion preference,
 * so advancing the fixture's clock past the settle delay is what lets a winner be read.
 */
#include "EngineFixture.h"
#include "FakeMotionPreference.h"
#include "ScriptedRandomSource.h"
#include "TestSupport.h"
#include "engine/SettingsMotionPreference.h"
#include "support/Settings.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Raw draws for the wheel: the number of turns is 5 + 3 × (top 53 bits ÷ (2^53 − 1)), the extra angle
// 360 × (top 53 bits ÷ 2^53).
constexpr quint64 kFewestTurns = 0;
// With every bit set, the top 53 bits equal 2^53 − 1, so the turn formula gives exactly 8 turns
// (2880°); kFewestTurns gives 5 turns (1800°).
constexpr quint64 kMostTurns = ~quint64(0);
// Puts a 53-bit value into the top bits of a raw draw, where the extra-angle formula reads it; the
// low 11 bits stay zero.
constexpr quint64 extraDegreesRaw(quint64 top53Bits)
{
    return top53Bits << 11;
}
// 2^51 ÷ 2^53 is one quarter, and 360 × 1/4 gives the 90°.
constexpr quint64 kQuarterTurn = extraDegreesRaw(quint64(1) << 51); // exactly 90°
constexpr quint64 kLargestExtra = ~quint64(0);                      // just under 360°
// A step of the extra angle (about 1.6e-10°) that still shows once added to a few thousand degrees.
constexpr quint64 kNudge = quint64(1) << 12;

class SpinWheelTest : public EngineFixture
{
protected:
    // The fixture's engine and every scripted wheel hold the same preference object, so setting
    // motion->reduce changes all of them at once.
    SpinWheelTest() { game.setMotionPreference(motion); }

    // An engine whose draws are scripted; every other neighbour is the fixture's.
    std::unique_ptr<GameManager> scriptedWheel(RandomSource& random, const QStringList& entries)
    {
        // The wheel shares the fixture's scheduler, so advance() also fires this wheel's settle
        // timer.
        auto wheel = std::make_unique<GameManager>(scheduler, random);
        wheel->setSoundPlayer(sounds);
        wheel->setMotionPreference(motion);
        wheel->setSpinEntries(entries);
        return wheel;
    }

    std::shared_ptr<FakeMotionPreference> motion = std::make_shared<FakeMotionPreference>();
    const QStringList four{"North", "East", "South", "West"};
};

TEST_F(SpinWheelTest, TheEntryUnderThePointer)
{
    struct Case
    {
        const char* name;
        double rotation;
        qint64 entries;
        qint64 index;
    };
    // Each case expects the pointer to read 360° minus the rotation modulo 360, and the index to
    // be that angle divided by the slice width, rounded down. For example, 2000° leaves 200°, the
    // pointer reads 160°, and 160 ÷ 90 gives slice 1 of four. At 1800.0001° the pointer reads
    // 359.9999°, which lies in the last slice. With no entries the index is 0.
    const Case cases[] = {
        {"2000°: 160° lies in the second of four slices", 2000, 4, 1},
        {"a whole number of turns: entry 0", 1800, 4, 0},
        {"no turn at all: entry 0", 0, 4, 0},
        {"turned 90° on: 270° is the start of the last slice", 1890, 4, 3},
        {"turned 180° on", 1980, 4, 2},
        {"turned 270° on: 90° starts the second slice", 2070, 4, 1},
        {"just short of a whole turn: the start of entry 0", 1799.9999, 4, 0},
        {"just past a whole turn: the end of the last entry", 1800.0001, 4, 3},
        {"just short of a boundary", 1889.9999, 4, 3},
        {"just past a boundary", 1890.0001, 4, 2},
        {"one entry always wins", 2345.678, 1, 0},
        {"three slices of 120°: 120° starts the second", 2040, 3, 1},
        {"three slices of 120°: 240° starts the third", 1920, 3, 2},
        {"no entries", 2000, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameManager::wheelIndexUnderPointer(c.rotation, c.entries), c.index) << c.name;
    }
}

TEST_F(SpinWheelTest, ASpinTurnsFiveToEightTimesPlusAnAngleAndStopsOnTheEntryUnderThePointer)
{
    struct Case
    {
        const char* name;
        quint64 turnsRaw;
        quint64 extraRaw;
        double low;
        double high;
    };
    // The bounds bracket the rotation straight after spin(): 5 turns and no extra angle is 1800°,
    // while 8 turns and no extra angle is 2880°.
    const Case cases[] = {
        {"fewest turns, no extra angle", kFewestTurns, 0, 1800, 1800},
        // Just under 3240° in exact arithmetic; the sum rounds to 3240° and the winner follows the rounded angle.
        {"most turns, largest extra angle", kMostTurns, kLargestExtra, 3239.999999, 3240},
        {"most turns, exactly", kMostTurns, 0, 2880, 2880},
    };
    for (const auto& c : cases) {
        // The first scripted draw sets the number of turns and the second sets the extra angle.
        ScriptedRandomSource random({c.turnsRaw, c.extraRaw});
        auto wheel = scriptedWheel(random, four);
        wheel->spin();
        EXPECT_GE(wheel->wheelRotation(), c.low) << c.name;
        EXPECT_LE(wheel->wheelRotation(), c.high) << c.name;
        // The winner is only readable once the settle delay has passed.
        advance(GameManager::kSpinSettleDelay);
        EXPECT_EQ(wheel->currentSpinWinner(),
                  four.at(GameManager::wheelIndexUnderPointer(wheel->wheelRotation(), four.size())))
            << c.name;
    }

    // Drawn from a seeded source, every spin lands in range and the rotation keeps growing.
    game.setSpinEntries(four);
    // The rotation accumulates across spins, so each turn is measured from the previous target and
    // must lie in [1800°, 3240°).
    double previous = 0;
    for (int spin = 0; spin < 200; ++spin) {
        game.spin();
        const double turned = game.wheelRotation() - previous;
        ASSERT_GE(turned, 1800.0) << spin;
        ASSERT_LT(turned, 3240.0) << spin;
        previous = game.wheelRotation();
        advance(GameManager::kSpinSettleDelay);
        ASSERT_EQ(game.currentSpinWinner(), four.at(GameManager::wheelIndexUnderPointer(previous, 4))) << spin;
    }
}

TEST_F(SpinWheelTest, PinnedAnglesAtSliceBoundariesPickTheSliceThatStartsThere)
{
    struct Case
    {
        quint64 extraRaw;
        QString winner;
    };
    // With the fewest turns, the rotation is 1800° plus the extra angle. A raw value just below
    // kQuarterTurn gives just under 1890°, so the pointer reads just over 270° and stays on West.
    // Adding the nudge moves the pointer back past the boundary into the slice before it.
    const Case cases[] = {
        {0, QStringLiteral("North")},                                          // 1800°: 0°
        {kQuarterTurn, QStringLiteral("West")},                                // 1890°: 270°
        {kQuarterTurn - extraDegreesRaw(kNudge), QStringLiteral("West")},      // just over 270°
        {kQuarterTurn + extraDegreesRaw(kNudge), QStringLiteral("South")},     // just under 270°
        {2 * kQuarterTurn, QStringLiteral("South")},                           // 1980°: 180°
        {3 * kQuarterTurn, QStringLiteral("East")},                            // 2070°: 90°
        {3 * kQuarterTurn + extraDegreesRaw(kNudge), QStringLiteral("North")}, // just under 90°
        {kLargestExtra - extraDegreesRaw(kNudge), QStringLiteral("North")},    // just over 0°
    };
    for (const auto& c : cases) {
        ScriptedRandomSource random({kFewestTurns, c.extraRaw});
        auto wheel = scriptedWheel(random, four);
        wheel->spin();
        advance(GameManager::kSpinSettleDelay);
        EXPECT_EQ(wheel->currentSpinWinner(), c.winner) << wheel->wheelRotation();
    }
}

TEST_F(SpinWheelTest, TheWinnerIsAnnouncedOnceTheWheelHasComeToRest)
{
    // The test runs once with normal motion and once with reduced motion, and each run waits out
    // its own settle delay.
    for (const bool reduce : {false, true}) {
        motion->reduce = reduce;
        // Five turns plus 90° gives 1890°.
        ScriptedRandomSource random({kFewestTurns, kQuarterTurn});
        auto wheel = scriptedWheel(random, {"Ann", "Bob", "Cid"});
        // Clears the sound left by the previous iteration, so only this spin's sound is compared.
        sounds->played.clear();
        LogCapture log;
        const Duration settle = reduce ? GameManager::kSpinSettleDelayReducedMotion : GameManager::kSpinSettleDelay;

        wheel->spin();
        EXPECT_TRUE(wheel->isSpinning());
        EXPECT_FALSE(wheel->currentSpinWinner());
        // One millisecond before the settle, the wheel still turns and no winner exists.
        advance(settle - 1ms);
        EXPECT_TRUE(wheel->isSpinning());
        EXPECT_FALSE(wheel->currentSpinWinner());
        advance(1ms);
        EXPECT_FALSE(wheel->isSpinning());
        // 1890° brings 270° of the wheel under the pointer: the third of three slices.
        EXPECT_EQ(wheel->currentSpinWinner(), QStringLiteral("Cid"));
        // The schedule line prints the reduce-motion flag as 0 or 1, and the timer line reports
        // live=1 for the spin still in progress.
        EXPECT_THAT(sounds->played, ElementsAre("correct"));
        EXPECT_THAT(
            log.texts(QStringLiteral("game")),
            ElementsAre(QStringLiteral("spin 1 scheduled — entries=3 target=1890 reduceMotion=%1").arg(int(reduce)),
                        "spin 1 timer fired — live=1"));
    }
}

TEST_F(SpinWheelTest, ASecondSpinWaitsForTheFirstAndAResetVoidsItsSettle)
{
    game.setSpinEntries(four);
    game.spin();
    const double firstTarget = game.wheelRotation();
    // This call must leave the target unchanged because the first spin is still turning.
    game.spin();
    EXPECT_EQ(game.wheelRotation(), firstTarget) << "ignored while the wheel turns";

    advance(1s);
    // The reset comes one second into the first spin, well before that spin's settle.
    game.resetForNewGame();
    EXPECT_FALSE(game.isSpinning()) << "a reset stops the wheel at once";
    EXPECT_EQ(game.wheelRotation(), 0);

    game.setSpinEntries({"Ann", "Bob"});
    LogCapture log;
    game.spin();
    // The first spin's timer fires here with live=0, and it must not end the new spin.
    advance(3100ms); // the first spin's settle falls due now
    EXPECT_TRUE(game.isSpinning());
    EXPECT_FALSE(game.currentSpinWinner());
    advance(1s);
    EXPECT_FALSE(game.isSpinning());
    ASSERT_TRUE(game.currentSpinWinner());
    EXPECT_TRUE(QStringList({"Ann", "Bob"}).contains(*game.currentSpinWinner()));
    const QStringList lines = log.texts(QStringLiteral("game"));
    // Three lines are expected: the new spin's schedule, the stale timer of spin 1, and the new
    // spin's own timer.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("spin 3 scheduled — entries=2 target=")))
        << qPrintable(lines.at(0));
    EXPECT_EQ(lines.at(1), QStringLiteral("spin 1 timer fired — live=0"));
    EXPECT_EQ(lines.at(2), QStringLiteral("spin 3 timer fired — live=1"));

    const double secondTarget = game.wheelRotation();
    game.spin();
    EXPECT_GE(game.wheelRotation() - secondTarget, 1800) << "the rotation keeps growing from spin to spin";
}

TEST_F(SpinWheelTest, TheWinnerIsFixedWhenTheSpinStarts)
{
    // The rotation is 1800°, so the pointer reads 0° and entry 0, Ann, wins.
    ScriptedRandomSource random({kFewestTurns, 0});
    auto wheel = scriptedWheel(random, {"Ann", "Bob"});
    wheel->spin();
    wheel->removeSpinEntry(QStringLiteral("Ann"));
    EXPECT_EQ(wheel->spinEntries(), (QStringList{"Ann", "Bob"})) << "no removal while the wheel turns";
    // Replacing the entries mid-spin must not change a winner chosen when the spin started.
    wheel->setSpinEntries({"Zed"});
    advance(GameManager::kSpinSettleDelay);
    EXPECT_EQ(wheel->currentSpinWinner(), QStringLiteral("Ann"));
}

TEST_F(SpinWheelTest, RemovingAnEntryRemovesEveryCopy)
{
    const QString composed = QStringLiteral("Zoë");
    const QString decomposed = QStringLiteral("Zoe\u0308");
    game.setSpinEntries({composed, "Ann", decomposed, "Bob", "Ann"});
    // The expected list shows that removing the decomposed form also drops the composed "Zoë".
    // Entries are matched as canonically equivalent text, not by their code units.
    game.removeSpinEntry(decomposed);
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Bob", "Ann"}));
    game.removeSpinEntry(QStringLiteral("Ann"));
    EXPECT_EQ(game.spinEntries(), QStringList{"Bob"});
    // Removing a name that is not on the wheel leaves the list unchanged.
    game.removeSpinEntry(QStringLiteral("Nobody"));
    EXPECT_EQ(game.spinEntries(), QStringList{"Bob"});
}

TEST_F(SpinWheelTest, TheRosterFillsTheWheel)
{
    students->admit(QStringLiteral("Ann"));
    students->admit(QStringLiteral("Bob"));
    // A duplicate admission stays on the wheel as a second entry, in admission order.
    students->admit(QStringLiteral("Ann"));
    game.loadSpinEntriesFromRoster();
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Bob", "Ann"}));

    // With no student service, loading the roster empties the wheel.
    game.setStudentService({});
    game.loadSpinEntriesFromRoster();
    EXPECT_THAT(game.spinEntries(), IsEmpty());
    game.spin();
    EXPECT_FALSE(game.isSpinning()) << "an empty wheel does not spin";
}

TEST_F(SpinWheelTest, WithNobodyAdmittedTheWheelTakesTheKeptClass)
{
    students->keptRosterNames = {QStringLiteral("Ann"), QStringLiteral("Bob")};
    game.loadSpinEntriesFromRoster();
    EXPECT_EQ(game.spinEntries(), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(game.spinRosterNames(), (QStringList{"Ann", "Bob"}));

    // Once anyone is admitted, the kept class is no longer used.
    students->admit(QStringLiteral("Cy"));
    game.loadSpinEntriesFromRoster();
    EXPECT_EQ(game.spinEntries(), QStringList{"Cy"}) << "admitted students come first";
}

TEST_F(SpinWheelTest, TheMotionPreferenceIsReadFromTheSettings)
{
    struct Case
    {
        const char* name;
        std::optional<QVariant> stored;
        QStringList arguments;
        bool reduce;
    };
    // A stored string "yes" counts as off, while the launch argument "YES" turns reduced motion
    // on.
    const Case cases[] = {
        {"not set", std::nullopt, {}, false},
        {"on", QVariant(true), {}, true},
        {"off", QVariant(false), {}, false},
        {"not a Boolean", QVariant(QStringLiteral("yes")), {}, false},
        {"a launch argument", std::nullopt, {"-display.reduceMotion", "YES"}, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // The third argument names a file that is never created in the fresh folder.
        Settings settings(dir.filePath(QStringLiteral("settings.json")), c.arguments,
                          dir.filePath(QStringLiteral("no-administrator-file.json")));
        if (c.stored) {
            settings.setValue(QStringLiteral("display.reduceMotion"), *c.stored);
        }
        EXPECT_EQ(SettingsMotionPreference(settings).reduceMotion(), c.reduce) << c.name;
    }
}

} // namespace
} // namespace tallyhoop::test
