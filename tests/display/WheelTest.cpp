#include "DisplayFixture.h"
#include "display/SpinWheelModel.h"
#include "display/WheelGeometry.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

TEST(Wheel, SizesOfA1280By800Window)
{
    const double side = Wheel::side(QSizeF(1280, 800));
    EXPECT_DOUBLE_EQ(side, 576);
    const double rho = Wheel::radius(QSizeF(side, side));
    EXPECT_DOUBLE_EQ(rho, 282);
    EXPECT_DOUBLE_EQ(Wheel::labelLength(rho), 211.5);
    EXPECT_DOUBLE_EQ(Wheel::labelCentreDistance(rho), 162.15);
}

TEST(Wheel, LargestAndSmallestLabelSizes)
{
    struct Case
    {
        const char* name;
        double radius;
        qsizetype entries;
        double largest;
        double smallest;
    };
    const Case cases[] = {
        {"eight entries on 282", 282, 8, 30.6505, 11},
        {"one entry: 0.16 ρ capped at 40", 282, 1, 40, 11},
        {"two entries: 90° halves count as 89° and more", 282, 2, 40, 11},
        {"one entry on a small wheel: 0.16 ρ", 200, 1, 32, 11},
        {"three entries: tan(60°) term capped at 0.16 ρ", 200, 3, 32, 11},
        {"forty entries: below 11, and the smallest follows it", 282, 40, 5.8237, 5.8237},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Wheel::largestLabelSize(c.radius, c.entries), c.largest, 1e-3);
        EXPECT_NEAR(Wheel::smallestLabelSize(c.radius, c.entries), c.smallest, 1e-3);
    }
}

TEST(Wheel, HighlightUnderThePointerAtPinnedRotations)
{
    const QStringList four{"North", "East", "South", "West"};
    struct Case
    {
        const char* name;
        double rotation;
        std::optional<QString> winner;
        bool spinning;
        std::optional<qsizetype> lit;
    };
    const Case cases[] = {
        {"unturned: entry 0 under the pointer", 0, "North", false, 0},
        {"turned 10° clockwise brings the last slice's end up", 10, "West", false, 3},
        {"boundary 270° turned: slice 1 starts under the pointer", 270, "East", false, 1},
        {"boundary −90°: slice 1 as well", -90, "East", false, 1},
        {"boundary 90°: slice 3 starts under the pointer", 90, "West", false, 3},
        {"many whole turns plus 180°", 360 * 7 + 180, "South", false, 2},
        {"negative remainder keeps its sign first", -450, "East", false, 1},
        {"the entry under the pointer is no longer the winner", 0, "Ann", false, std::nullopt},
        {"while spinning", 0, "North", true, std::nullopt},
        {"without a winner", 0, std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wheel::highlightedSegment(four, c.winner, c.spinning, c.rotation), c.lit);
    }
    EXPECT_FALSE(Wheel::highlightedSegment({}, QStringLiteral("Ann"), false, 0).has_value());
}

TEST(Wheel, LabelsTurnedOnlyStrictlyInsideTheLeftHalf)
{
    struct Case
    {
        double theta;
        double rotation;
        bool turned;
    };
    const Case cases[] = {
        {-90, 0, false},                                                   // straight up (270)
        {90, 0, false},                                                    // straight down
        {90.5, 0, true},                                                   // just past straight down
        {269.5, 0, true},                                                  // just before straight up
        {0, 180, true},                                                    // pointing right, turned half a turn
        {-67.5, 720, false}, {-67.5, 1080 + 200, true}, {10, -100, false}, // 270 after a negative rotation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wheel::labelTurned(c.theta, c.rotation), c.turned) << c.theta << " at " << c.rotation;
    }
}

TEST(Wheel, LabelsFitWholeOrShortenWithAnEllipsis)
{
    const double rho = 282;
    const double length = Wheel::labelLength(rho);
    const double theta = Wheel::middleAngle(0, 8);

    const Wheel::Label shortName = Wheel::fitLabel("Ann", rho, 8, theta, 0);
    EXPECT_EQ(shortName.text, "Ann");
    EXPECT_NEAR(shortName.size, Wheel::largestLabelSize(rho, 8), 1e-9);

    // A name that fits only below the largest size takes the first size, in steps of 1, at which it fits.
    const QString medium = QStringLiteral("Bartholomew Jones");
    const Wheel::Label fitted = Wheel::fitLabel(medium, rho, 8, theta, 0);
    EXPECT_EQ(fitted.text, medium);
    EXPECT_LE(Wheel::labelWidth(medium, fitted.size), length);
    EXPECT_GT(Wheel::labelWidth(medium, fitted.size + 1), length);
    EXPECT_LT(fitted.size, Wheel::largestLabelSize(rho, 8));

    // Too long even at 11: the longest beginning that fits with "…".
    const QString longName = QStringLiteral("Maximiliana Alexandrina Bartholomew-Fitzgerald the Third of Somewhere");
    const Wheel::Label cut = Wheel::fitLabel(longName, rho, 8, theta, 0);
    EXPECT_EQ(cut.size, 11);
    ASSERT_TRUE(cut.text.endsWith(QStringLiteral("…")));
    const QString kept = cut.text.chopped(1);
    EXPECT_TRUE(longName.startsWith(kept));
    EXPECT_LE(Wheel::labelWidth(cut.text, 11), length);
    EXPECT_GT(Wheel::labelWidth(longName.left(kept.size() + 1) + QStringLiteral("…"), 11), length);

    // A first character too wide to fit even with "…": "…" alone. A run of Hangul leading consonants is one
    // user-perceived character, however wide it is drawn.
    const QString wide = QString(40, QChar(0x1100)) + QStringLiteral("abc");
    ASSERT_GT(Wheel::labelWidth(QString(40, QChar(0x1100)) + QStringLiteral("…"), 11), length);
    EXPECT_EQ(Wheel::fitLabel(wide, rho, 8, theta, 0).text, QStringLiteral("…"));
    EXPECT_TRUE(Wheel::fitLabel(QString(), rho, 8, theta, 0).text.isEmpty()); // an empty name fits as it is

    // A shortened name never splits a character made of several code points.
    const QString flags = QStringLiteral("\U0001F1EB\U0001F1F7").repeated(40);
    const Wheel::Label flagLabel = Wheel::fitLabel(flags, rho, 8, theta, 0);
    EXPECT_EQ(flagLabel.text.chopped(1).size() % 4, 0);
}

// The winner's name keeps 0.08 H on up to two lines; one that does not fit them shrinks, down to half its size, and
// only then is cut, on one line when the room under the wheel holds no more.
TEST(Wheel, WinnerNameShrinksToHalfBeforeItIsCut)
{
    const QString longest = QStringLiteral("Maximiliana Featherstonehaugh-Worthington");
    struct Case
    {
        const char* name;
        QString text;
        double width;
        double room;
        double height;
        int smallestSize; // the fitted size lies between this and the largest
        int largestSize;
        int lines;
    };
    const Case cases[] = {
        {"a short name at full size", QStringLiteral("Ava"), 944, 300, 768, 61, 61, 2},
        {"the 41-letter name at 1024 × 768 shrinks onto two lines", longest, 944, 300, 768, 31, 60, 2},
        {"a name too long even at half size is cut there", QString(120, u'W'), 944, 300, 768, 31, 31, 2},
        {"too little room under the wheel for two lines: half size, one line", longest, 600, 40, 768, 31, 31, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wheel::WinnerName fitted = Wheel::fitWinnerName(c.text, c.width, c.room, c.height);
        EXPECT_GE(fitted.pixelSize, c.smallestSize);
        EXPECT_LE(fitted.pixelSize, c.largestSize);
        EXPECT_EQ(fitted.lines, c.lines);
    }
}

class SpinWheelModelTest : public DisplayFixture
{
protected:
    SpinWheelModelTest()
    {
        game.setSpinEntries({"Ann", "Bob", "Cid", "Dee"});
        wheel.setServices(services.get());
    }

    SpinWheelModel wheel;
};

TEST_F(SpinWheelModelTest, StatusThroughASpin)
{
    EXPECT_EQ(wheel.statusText(), "Ready to spin!");
    EXPECT_EQ(wheel.highlightedIndex(), -1);
    EXPECT_TRUE(wheel.turnsSmoothly());

    game.spin();
    EXPECT_EQ(wheel.statusText(), "Spinning…");
    EXPECT_EQ(wheel.targetRotation(), game.wheelRotation());
    EXPECT_FALSE(wheel.winnerShowing());

    scheduler.advance(GameManager::kSpinSettleDelay);
    ASSERT_TRUE(wheel.winnerShowing());
    EXPECT_EQ(wheel.winnerName(), *game.currentSpinWinner());
    EXPECT_EQ(wheel.statusText(), "");
    EXPECT_EQ(game.spinEntries().at(wheel.highlightedIndex()), wheel.winnerName());

    // Entries edited after the spin: the winner still shows, the segment under the pointer is no longer lit.
    QStringList renamed = game.spinEntries();
    renamed[wheel.highlightedIndex()] = QStringLiteral("Zed");
    game.setSpinEntries(renamed);
    EXPECT_TRUE(wheel.winnerShowing());
    EXPECT_EQ(wheel.highlightedIndex(), -1);
}

TEST_F(SpinWheelModelTest, ReduceMotionJumpsAndTheWinnerFollowsHalfASecondLater)
{
    QSignalSpy smooth(&wheel, &SpinWheelModel::turnsSmoothlyChanged);
    motion->setReduceMotion(true);
    EXPECT_EQ(smooth.count(), 1);
    EXPECT_FALSE(wheel.turnsSmoothly());

    game.spin();
    EXPECT_TRUE(wheel.spinning());
    scheduler.advance(GameManager::kSpinSettleDelayReducedMotion - std::chrono::milliseconds(1));
    EXPECT_FALSE(wheel.winnerShowing());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(wheel.winnerShowing());
    EXPECT_GE(wheel.highlightedIndex(), 0);
}

} // namespace
} // namespace tallyhoop::test
