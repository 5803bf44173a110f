/*
 * Tests the confetti effect. spawn draws a burst of particles from an injected random source, and
 * pieceAt places one particle at a given time within a window. shape gives a particle's outline in
 * its own frame, while paintFrame and paintStill render a burst with a QPainter. Positions are
 * fractions of the window and falls are in points, and painting tests draw into a transparent
 * image and read pixels back.
 */
#include "display/Confetti.h"

#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace tallyhoop::test {
namespace {

// A test piece with no sideways drift, size 12 and red, starting at 30° and turning 90° per
// second, born at time 100.
ConfettiParticle piece(double x, double y, double vy, double lifetime, bool isRect = false)
{
    ConfettiParticle particle;
    particle.x = x;
    particle.y = y;
    particle.vx = 0;
    particle.vy = vy;
    particle.size = 12;
    particle.color = Qt::red;
    particle.rotation = 30;
    particle.rotationSpeed = 90;
    particle.lifetime = lifetime;
    particle.birth = 100;
    particle.isRect = isRect;
    return particle;
}

// True only when every pixel has zero alpha, meaning nothing was painted.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

QImage canvas(QSize size)
{
    // Premultiplied ARGB filled transparent, so any painted pixel shows a nonzero alpha.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(Confetti, EachPieceAlongItsFall)
{
    const QSizeF window(1000, 800);
    struct Case
    {
        const char* name;
        ConfettiParticle particle;
        double age;
        std::optional<QPointF> position; // nothing: not drawn
        double angle;
        double opacity;
    };
    // For an 800-high window, y is y·800 + vy·800·age + 450·age², so age 1 gives 40 + 450 = 490.
    // The angle is rotation + rotationSpeed·age, 30 + 90 = 120. Opacity is 1 - 1.2·age/lifetime,
    // which reaches 0 at 2.5 for a lifetime of 3 and stays at 0 until the piece vanishes at its
    // lifetime.
    const Case cases[] = {
        {"at birth: start position, opaque, start angle", piece(0.5, -0.1, 0.05, 3), 0, QPointF(500, -80), 30, 1},
        {"vy 0.05 on 800 points falls 40 + 450 in a second", piece(0.5, 0, 0.05, 3), 1, QPointF(500, 490), 120,
         1 - 1.2 / 3},
        {"lifetime 3 is transparent from 2.5", piece(0.5, 0, 0.05, 3), 2.5, QPointF(500, 0.05 * 800 * 2.5 + 450 * 6.25),
         255, 0},
        {"and still drawn just before 3", piece(0.5, 0, 0.05, 3), 2.99,
         QPointF(500, 0.05 * 800 * 2.99 + 450 * 2.99 * 2.99), 30 + 90 * 2.99, 0},
        {"gone at 3", piece(0.5, 0, 0.05, 3), 3, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // pieceAt takes an absolute time, so the age is added to the particle's birth.
        const auto drawn = Confetti::pieceAt(c.particle, c.particle.birth + c.age, window);
        ASSERT_EQ(drawn.has_value(), c.position.has_value());
        if (!drawn) {
            continue;
        }
        EXPECT_NEAR(drawn->position.x(), c.position->x(), 1e-9);
        EXPECT_NEAR(drawn->position.y(), c.position->y(), 1e-9);
        EXPECT_NEAR(drawn->angle, c.angle, 1e-9);
        EXPECT_NEAR(drawn->opacity, c.opacity, 1e-9);
    }
}

TEST(Confetti, FallInPointsDoesNotScaleWithTheCanvas)
{
    // With vy 0 only the 450·age² term acts, so at age 1 the piece has fallen 450 whatever the
    // height.
    const ConfettiParticle particle = piece(0.5, 0, 0, 5);
    for (const double height : {400.0, 800.0, 1600.0}) {
        EXPECT_NEAR(Confetti::pieceAt(particle, particle.birth + 1, QSizeF(1000, height))->position.y(), 450, 1e-9);
    }
}

TEST(Confetti, ShapesInTheirOwnFrame)
{
    // For size 12 a strip is 12 by 6 and a disc 12 by 12, both centred horizontally on the
    // position.
    EXPECT_EQ(Confetti::shape(piece(0, 0, 0, 3, true)), QRectF(-6, -4, 12, 6)); // top edge 4 above the position
    EXPECT_EQ(Confetti::shape(piece(0, 0, 0, 3, false)), QRectF(-6, -6, 12, 12));
}

TEST(Confetti, ABurstDrawsEveryFieldFromItsRange)
{
    // A seeded source makes the burst repeatable; the second argument becomes every particle's
    // birth.
    SeededRandomSource random(3);
    const QList<ConfettiParticle> burst = Confetti::spawn(random, 42.5);
    ASSERT_EQ(burst.size(), Confetti::kParticleCount);
    int strips = 0;
    QSet<QRgb> colours;
    for (const ConfettiParticle& p : burst) {
        EXPECT_TRUE(p.x >= 0.05 && p.x <= 0.95);
        EXPECT_TRUE(p.y >= -0.15 && p.y <= 0);
        EXPECT_TRUE(p.vx >= -0.08 && p.vx <= 0.08);
        EXPECT_TRUE(p.vy >= 0.05 && p.vy <= 0.25);
        EXPECT_TRUE(p.size >= 8 && p.size <= 18);
        EXPECT_TRUE(p.rotation >= 0 && p.rotation <= 360);
        EXPECT_TRUE(p.rotationSpeed >= -180 && p.rotationSpeed <= 180);
        EXPECT_TRUE(p.lifetime >= 2.5 && p.lifetime <= 5);
        EXPECT_EQ(p.birth, 42.5);
        EXPECT_NE(std::find(Confetti::colors().begin(), Confetti::colors().end(), p.color), Confetti::colors().end());
        strips += p.isRect ? 1 : 0;
        colours.insert(p.color.rgba());
    }
    EXPECT_GT(strips, 20); // both shapes, roughly half each
    EXPECT_LT(strips, 60);
    // At least seven distinct colours appear in one burst.
    EXPECT_GE(colours.size(), 7);

    SeededRandomSource same(3);
    const QList<ConfettiParticle> again = Confetti::spawn(same, 42.5);
    // A second source with the same seed must reproduce the first particle.
    EXPECT_EQ(again.first().x, burst.first().x); // the injected source decides everything
}

// The painter turns each piece about its own centre where it falls: a thin strip turned by 90° stands upright at
// its position. Turning its position about the canvas origin instead would throw it far off.
TEST(Confetti, APieceTurnsAboutItsOwnCentre)
{
    // A size-40 strip at the canvas centre, turned 90° and not spinning, drawn at its birth time.
    ConfettiParticle strip = piece(0.5, 0.5, 0, 5, true);
    strip.size = 40;
    strip.rotation = 90;
    strip.rotationSpeed = 0;
    QImage image = canvas(QSize(200, 200));
    QPainter painter(&image);
    Confetti::paintFrame(painter, {strip}, strip.birth, QSizeF(200, 200));
    painter.end();
    // Upright at (100, 100): x from 93.3 to 113.3, y from 80 to 120.
    EXPECT_NE(qAlpha(image.pixel(100, 85)), 0);
    EXPECT_NE(qAlpha(image.pixel(100, 115)), 0);
    EXPECT_EQ(qAlpha(image.pixel(85, 100)), 0); // left of the turned strip
    EXPECT_EQ(qAlpha(image.pixel(125, 100)), 0);
}

TEST(Confetti, FramesAfterFiveSecondsDrawNothingAndKeepThePieces)
{
    // Every lifetime is at most 5, so by time 15 each piece of a burst born at 10 has reached its
    // end.
    SeededRandomSource random(9);
    const QList<ConfettiParticle> burst = Confetti::spawn(random, 10);
    const QSize size(640, 400);

    QImage early = canvas(size);
    QPainter earlyPainter(&early);
    // Half a second in, pieces are still being drawn.
    Confetti::paintFrame(earlyPainter, burst, 10.5, QSizeF(size));
    earlyPainter.end();
    EXPECT_FALSE(isBlank(early));

    QImage late = canvas(size);
    QPainter latePainter(&late);
    Confetti::paintFrame(latePainter, burst, 15, QSizeF(size));
    latePainter.end();
    EXPECT_TRUE(isBlank(late));
    // After the spent frame, the burst still holds all 80 pieces.
    EXPECT_EQ(burst.size(), 80);
}

TEST(Confetti, TheStillPictureIsOpaqueDiscsAtTheStartPositions)
{
    // This strip is drawn as a disc, with its square's corner at 0.25 × 200 = 50 and 0.5 × 100 =
    // 50.
    ConfettiParticle visible = piece(0.25, 0.5, 0.2, 3, true);
    visible.size = 10;
    QImage image = canvas(QSize(200, 100));
    QPainter painter(&image);
    Confetti::paintStill(painter, {visible}, QSizeF(200, 100));
    painter.end();
    // A disc whose bounding square starts at (50, 50): opaque at its centre, nothing at the square's corner.
    EXPECT_EQ(image.pixel(55, 55), QColor(Qt::red).rgba());
    EXPECT_EQ(qAlpha(image.pixel(50, 50)), 0);
    // (45, 55) lies left of the square, and nothing is drawn there either.
    EXPECT_EQ(qAlpha(image.pixel(45, 55)), 0);
}

} // namespace
} // namespace tallyhoop::test
