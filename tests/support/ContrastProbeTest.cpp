/*
 * Checks the contrast probe against known values and against a rendered scene. The first test
 * holds the ratio and blending helpers to the WCAG figures. The second loads a QML scene through
 * the harness, measures it, and compares each text's ratio, background, size and verdict. It then
 * checks that the window still renders as it did. The third checks that a fitted text is judged at
 * the size it was shrunk to, and each scene test builds its own harness.
 */
#include "ContrastProbe.h"
#include "QmlHarness.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

constexpr ContrastRule kRule{4.5, 3.0, 24.0};

struct RatioCase
{
    const char* name;
    QColor a;
    QColor b;
    double expected;
};

TEST(ContrastProbeTest, RatiosFollowTheWcagFormula)
{
    // Expected ratios are given to two places, hence the 0.01 tolerance below; grey 0x77 on white
    // lands just on the failing side of the normal rule.
    const RatioCase cases[] = {
        {"black on white is the maximum", Qt::black, Qt::white, 21.0},
        {"a colour on itself is the minimum", QColor(0x30, 0xC0, 0x5A), QColor(0x30, 0xC0, 0x5A), 1.0},
        {"grey 0x77 on white just misses 4.5", QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {"the order of the pair does not matter", Qt::white, QColor(0x77, 0x77, 0x77), 4.48},
        {"white on the named green", Qt::white, QColor(0x30, 0xC0, 0x5A), 2.38},
    };
    for (const RatioCase& c : cases) {
        EXPECT_NEAR(ContrastProbe::ratio(c.a, c.b), c.expected, 0.01) << c.name;
    }
    // Alpha 0 leaves the colour underneath and alpha 255 gives the drawn colour: the two ends of
    // the blend.
    EXPECT_EQ(ContrastProbe::over(QColor(255, 255, 255, 0), Qt::black), QColor(Qt::black));
    EXPECT_EQ(ContrastProbe::over(QColor(255, 255, 255, 255), Qt::black), QColor(Qt::white));
}

// Each text stands on its own backdrop; the probe must find the colour behind its ink, not the window's.
const QByteArray kScene = R"(
import QtQuick
Rectangle {
    color: "black"
    Text { objectName: "solid"; x: 10; y: 10; text: "Solid white"; color: "white"; font.pixelSize: 20 }
    Text { objectName: "faded"; x: 10; y: 50; text: "Faded white"; color: "white"; opacity: 0.3; font.pixelSize: 20 }
    Item {
        opacity: 0.5
        Text { objectName: "parentFaded"; x: 10; y: 90; text: "Half by parent"; color: "white"; font.pixelSize: 20 }
    }
    Rectangle {
        x: 300; y: 0; width: 300; height: 60
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "black" }
            GradientStop { position: 1; color: "#e0e0e0" }
        }
        Text { objectName: "overGradient"; x: 10; y: 10; width: 280; text: "Across the gradient all the way";
               color: "white"; font.pixelSize: 20 }
    }
    Rectangle {
        x: 300; y: 80; width: 300; height: 60; color: "#30c05a"
        Text { objectName: "onGreen"; x: 10; y: 10; text: "Big on green"; color: "white"; font.pixelSize: 30 }
    }
    Text { objectName: "invisible"; x: 10; y: 130; text: "gone"; color: "white"; opacity: 0 }
    Text { objectName: "empty"; x: 10; y: 160; text: ""; color: "white" }
    Text { objectName: "underScrim"; x: 300; y: 160; text: "Behind the card"; color: "white"; font.pixelSize: 20 }
    Rectangle { x: 290; y: 150; width: 200; height: 40; color: "#e0000000" }
}
)";

TEST(ContrastProbeTest, MeasuresEachTextAgainstWhatIsDrawnBehindIt)
{
    QmlHarness harness;
    // The 640×200 window holds every text of kScene; the gradient and green rectangles span x 300
    // to 600.
    QQuickItem* root = harness.loadText(kScene, {}, QSize(640, 200));
    ASSERT_NE(root, nullptr);
    const QList<TextContrast> measured = ContrastProbe::measure(harness.window(), root, kRule);
    QMap<QString, TextContrast> byName;
    for (const TextContrast& text : measured) {
        byName.insert(text.name, text);
    }
    // QMap keys come sorted, so this list is alphabetical; "invisible" and "empty" leave no ink,
    // and "underScrim" sits under the near-opaque dark rectangle drawn after it.
    EXPECT_EQ(byName.keys(), (QStringList{"faded", "onGreen", "overGradient", "parentFaded", "solid"}))
        << "texts without ink, and texts under a covering layer, are left out";

    EXPECT_NEAR(byName["solid"].ratio, 21.0, 0.01);
    EXPECT_EQ(byName["solid"].background, QColor(Qt::black));
    // White at 30 % over black is grey 0x4d: what the projector shows, not the colour that was asked for.
    EXPECT_NEAR(byName["faded"].ratio, ContrastProbe::ratio(QColor(0x4d, 0x4d, 0x4d), Qt::black), 0.05);
    EXPECT_FALSE(byName["faded"].passes());
    // Half opacity from the parent gives 255 × 0.5 = 127.5, about grey 0x80; the wider tolerance
    // allows for that rounding.
    EXPECT_NEAR(byName["parentFaded"].ratio, ContrastProbe::ratio(QColor(0x80, 0x80, 0x80), Qt::black), 0.1);
    // The gradient's light end is what the text is judged on.
    EXPECT_LT(byName["overGradient"].ratio, 1.4);
    // The text reaches x 290 of a gradient 300 wide running toward #e0e0e0, so its worst pixel is
    // near lightness 224; white on #e0e0e0 is about 1.32:1.
    EXPECT_GT(byName["overGradient"].background.lightness(), 200);
    // 30 px is large text: white on green (2.4:1) fails even the 3:1 rule.
    EXPECT_EQ(byName["onGreen"].pixelSize, 30);
    EXPECT_EQ(byName["onGreen"].required, 3.0);
    EXPECT_NEAR(byName["onGreen"].ratio, 2.38, 0.02);

    // overGradient (about 1.3) is below onGreen (2.38) and faded (about 2.5), so it must come
    // first.
    EXPECT_EQ(measured.first().ratio, byName["overGradient"].ratio) << "lowest first";
    const QList<TextContrast> failing = ContrastProbe::failures(measured);
    QStringList failingNames;
    for (const TextContrast& text : failing) {
        failingNames.append(text.name);
    }
    // Sorting makes the comparison independent of the ratio order that failures keeps.
    failingNames.sort();
    EXPECT_EQ(failingNames, (QStringList{"faded", "onGreen", "overGradient"}));

    // Measuring leaves the scene as it was: every text is drawn again.
    const QImage after = harness.window()->grabWindow();
    // Pixel (0, 0) lies outside every text, so it shows the black backdrop if the window renders
    // as before.
    EXPECT_EQ(after.pixelColor(0, 0), QColor(Qt::black));
    // A second measurement that finds the same lowest ratio shows the texts were drawn again after
    // the first one hid them.
    EXPECT_NEAR(ContrastProbe::measure(harness.window(), root, kRule).first().ratio, measured.first().ratio, 0.01);
}

TEST(ContrastProbeTest, AFittedTextCountsAtTheSizeItWasShrunkTo)
{
    QmlHarness harness;
    QQuickItem* root = harness.loadText(R"(
import QtQuick
Rectangle {
    color: "black"
    Text { objectName: "fitted"; width: 200; height: 20; text: "Shrunk to fit its box"; color: "white";
           fontSizeMode: Text.Fit; minimumPixelSize: 8; font.pixelSize: 60 }
}
)",
                                        {}, QSize(300, 100));
    ASSERT_NE(root, nullptr);
    // 60 px is asked for, but Text.Fit shrinks the text into a box 20 px high; the size reported
    // must be the fitted one, below the 24 px large threshold and not under minimumPixelSize 8.
    const double size = ContrastProbe::drawnPixelSize(harness.find(QStringLiteral("fitted")));
    EXPECT_LT(size, 24.0);
    EXPECT_GE(size, 8.0);
}

} // namespace
} // namespace tallyhoop::test
