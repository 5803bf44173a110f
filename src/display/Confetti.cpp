/*
 * Generates and draws a confetti burst: spawn draws each particle's start state once from a
 * RandomSource, pieceAt turns a particle and a frame time into a position, angle and opacity,
 * paintFrame draws each live piece at that pose, and paintStill draws every piece unmoved as a
 * disc. Each particle carries its own birth time, so a frame needs only the current clock value
 * and the canvas size, and nothing is stored between frames.
 */
#include "display/Confetti.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tallyhoop::Confetti {

namespace {

// Uniform over the closed range [low, high].
double uniform(RandomSource& random, double low, double high)
{
    // 53 random bits over 2^53 − 1 reach both ends.
    constexpr quint64 kSteps = (quint64(1) << 53) - 1;
    // Shifting right by 11 keeps the top 53 bits, an integer from 0 to 2^53 − 1 that a double
    // holds exactly; dividing by that maximum gives exactly 0 for all zero bits and exactly 1 for
    // all one bits.
    const double unit = double(random.next64() >> 11) / double(kSteps);
    return low + (high - low) * unit;
}

} // namespace

const std::array<QColor, 9>& colors()
{
    // A function-local static, built on the first call and shared by every later one.
    static const std::array<QColor, 9> palette{
        NamedColor::red(),   NamedColor::orange(),         NamedColor::yellow(),
        NamedColor::green(), NamedColor::blue(),           NamedColor::purple(),
        NamedColor::pink(),  QColor::fromRgbF(0, 0.8F, 1), QColor::fromRgbF(1, 0.5F, 0),
    };
    return palette;
}

QList<ConfettiParticle> spawn(RandomSource& random, double now)
{
    QList<ConfettiParticle> particles;
    particles.reserve(kParticleCount);
    for (int i = 0; i < kParticleCount; ++i) {
        ConfettiParticle particle;
        particle.x = uniform(random, 0.05, 0.95);
        // Starting between 0.15 canvas heights above the top edge and the top edge itself, pieces
        // enter from out of view.
        particle.y = uniform(random, -0.15, 0);
        particle.vx = uniform(random, -0.08, 0.08);
        particle.vy = uniform(random, 0.05, 0.25);
        particle.size = uniform(random, 8, 18);
        particle.color = colors()[size_t(random.bounded(colors().size()))];
        particle.rotation = uniform(random, 0, 360);
        particle.rotationSpeed = uniform(random, -180, 180);
        particle.lifetime = uniform(random, 2.5, 5);
        particle.birth = now;
        particle.isRect = random.bounded(2) == 1;
        particles.append(particle);
    }
    return particles;
}

std::optional<ConfettiPiece> pieceAt(const ConfettiParticle& particle, double now, QSizeF canvas)
{
    const double t = now - particle.birth;
    // Written as a negation so that a NaN age or lifetime also counts as over; a piece whose age
    // equals its lifetime is already gone.
    if (!(particle.lifetime > t)) {
        return std::nullopt;
    }
    ConfettiPiece piece;
    // Drift scales with the canvas, but gravity does not. On a 1000×800 canvas, a piece with x
    // 0.5, vx 0.08, y 0 and vy 0.1 sits at t = 2 s at (0.66·1000, 0.2·800 + 450·4) = (660, 1960).
    piece.position = QPointF((particle.x + particle.vx * t) * canvas.width(),
                             (particle.y + particle.vy * t) * canvas.height() + kFallPerSecondSquared * t * t);
    piece.angle = particle.rotation + particle.rotationSpeed * t;
    // Fades linearly and reaches zero at 1/1.2 of the lifetime, about 83%; the clamp holds it at 0
    // for the rest. For a 5 s lifetime, at 2.5 s the opacity is 1 − 0.6 = 0.4.
    piece.opacity = std::max(0.0, 1.0 - 1.2 * t / particle.lifetime);
    return piece;
}

QRectF shape(const ConfettiParticle& particle)
{
    const double size = particle.size;
    if (particle.isRect) {
        // The strip spans from −size/3 to size/6 vertically, so its centre lies size/12 above the
        // origin it turns about; for size 12 it spans −4 to 2.
        return {-size / 2, -size / 3, size, size / 2};
    }
    return {-size / 2, -size / 2, size, size};
}

void paintFrame(QPainter& painter, const QList<ConfettiParticle>& particles, double now, QSizeF canvas)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QTransform base = painter.transform();
    for (const ConfettiParticle& particle : particles) {
        const auto piece = pieceAt(particle, now, canvas);
        if (!piece) {
            continue;
        }
        painter.setOpacity(piece->opacity);
        // In the painter's order: move to where the piece falls, then turn it there about its own centre.
        painter.translate(piece->position);
        painter.rotate(piece->angle);
        painter.setBrush(particle.color);
        if (particle.isRect) {
            painter.drawRect(shape(particle));
        } else {
            painter.drawEllipse(shape(particle));
        }
        // Each piece's translate and rotate are composed onto the saved transform, so it is put
        // back after drawing; otherwise the pieces would pile up each other's moves.
        painter.setTransform(base);
    }
    // Undoes the opacity, brush, pen and render hint changed above.
    painter.restore();
}

void paintStill(QPainter& painter, const QList<ConfettiParticle>& particles, QSizeF canvas)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const ConfettiParticle& particle : particles) {
        painter.setBrush(particle.color);
        // The rectangle's corner, not its centre, sits at the start position, and pieces that
        // start above the top (y < 0) lie partly or wholly off the canvas.
        painter.drawEllipse(
            QRectF(particle.x * canvas.width(), particle.y * canvas.height(), particle.size, particle.size));
    }
    painter.restore();
}

} // namespace tallyhoop::Confetti
