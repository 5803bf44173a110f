#pragma once

#include "support/RandomSource.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

class QPainter;

namespace tallyhoop {

// One piece of paper in a confetti burst. Positions and speeds are fractions of the canvas, so a burst keeps its
// look when the window is resized; the fall under gravity is in points.
struct ConfettiParticle
{
    double x = 0;    // start, in canvas widths
    double y = 0;    // start, in canvas heights
    double vx = 0;   // canvas widths per second
    double vy = 0;   // canvas heights per second
    double size = 0; // points: a disc's diameter, a strip's length
    QColor color;
    double rotation = 0;      // start angle, degrees
    double rotationSpeed = 0; // degrees per second
    double lifetime = 0;      // seconds drawn after birth
    double birth = 0;         // seconds, on the clock of the frame times
    bool isRect = false;      // a strip, else a disc
};

// Where a piece is drawn in one frame.
struct ConfettiPiece
{
    QPointF position;
    double angle = 0; // degrees
    double opacity = 1;
};

namespace Confetti {
inline constexpr int kParticleCount = 80;
// Points per second squared (as 450·t²): the same pull on every window size.
inline constexpr double kFallPerSecondSquared = 450;

// The nine paper colours: the seven named colours, then a cyan and an orange of their own.
const std::array<QColor, 9>& colors();

// A fresh burst, every field drawn independently from `random`; each piece is born at `now` seconds.
QList<ConfettiParticle> spawn(RandomSource& random, double now);

// The piece as the frame at `now` draws it on a canvas of `canvas` points; nothing once its lifetime is over.
std::optional<ConfettiPiece> pieceAt(const ConfettiParticle& particle, double now, QSizeF canvas);

// The piece's shape in its own frame, centred near its position: a strip `size` × `size`/2 whose top edge is
// `size`/3 above the position, or a disc of diameter `size`.
QRectF shape(const ConfettiParticle& particle);

// One animated frame: each live piece turned about its own centre where it falls, faded by its age.
void paintFrame(QPainter& painter, const QList<ConfettiParticle>& particles, double now, QSizeF canvas);
// The still picture shown with reduce motion: every piece as an opaque disc at its start position.
void paintStill(QPainter& painter, const QList<ConfettiParticle>& particles, QSizeF canvas);
} // namespace Confetti

} // namespace tallyhoop
