#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPaintDevice;
class QPainter;

namespace tallyhoop {

// The spin wheel's sizes and labels, as plain functions of the window, the entries and the engine's rotation.
// Angles are degrees, clockwise on screen from the direction to the right, so −90 is straight up.
namespace Wheel {

// Labels run from 0.2 ρ to 0.95 ρ out from the centre, one line at most 60 points high.
inline constexpr double kLabelInner = 0.2;
inline constexpr double kLabelOuter = 0.95;
inline constexpr double kLabelBoxHeight = 60;
inline constexpr double kSmallestLabelSize = 11;
inline constexpr double kLargestLabelCap = 40;
inline constexpr double kRimGap = 6;

// The side D of the square holding the wheel: 0.72 × the window's shorter side.
double side(QSizeF window);
// The face's radius ρ in a surface of `surface`.
double radius(QSizeF surface);
// The usable label length L = 0.75 ρ.
double labelLength(double radius);
// How far out a label's centre lies: the middle of the usable stretch.
double labelCentreDistance(double radius);
double sliceAngle(qsizetype entryCount);
// The middle angle θ of segment i.
double middleAngle(qsizetype index, qsizetype entryCount);

// The largest label size f for `entryCount` segments; slices of 89° or more take 0.16 ρ, capped at 40 when that
// is larger.
double largestLabelSize(double radius, qsizetype entryCount);
double smallestLabelSize(double radius, qsizetype entryCount);

// Whether a label at middle angle θ reads upside down once the wheel stands at `wheelRotation`: pointing into the
// left half (strictly between 90 and 270), it is turned by 180° to read upright.
bool labelTurned(double theta, double wheelRotation);

// The segment under the pointer that shows the winner: none while spinning, without a winner, or when the entry
// now under the pointer is no longer the winner's name (entries edited after the spin).
std::optional<qsizetype> highlightedSegment(const QStringList& entries, const std::optional<QString>& winner,
                                            bool isSpinning, double wheelRotation);

// The bold face labels are drawn in, `size` points on `device` (nothing: a plain image, as the face is painted
// into), unhinted so that fractional sizes keep their width. Labels are measured in exactly the font they are drawn
// in, on the device they are drawn on, so the measured width is the drawn width.
QFont labelFont(double size, const QPaintDevice* device = nullptr);
// The width of `text` on one line in labelFont(size, device).
double labelWidth(const QString& text, double size, const QPaintDevice* device = nullptr);

struct Label
{
    QString text; // the entry, or its shortened form ending in "…"
    double size = 0;
    bool turned = false;
};

// The label of one segment: the whole text at the largest size from f down in steps of 1 (not below the smallest)
// at which it fits in L; otherwise, at the smallest size, the longest beginning that fits with "…" added, or "…"
// alone.
Label fitLabel(const QString& text, double radius, qsizetype entryCount, double theta, double wheelRotation,
               const QPaintDevice* device = nullptr);

// The winner's name under the wheel: bold, 0.08 × the window's height, on at most two lines.
inline constexpr double kWinnerNameFraction = 0.08;
inline constexpr double kWinnerNameSmallestShare = 0.5;
inline constexpr int kWinnerNameLines = 2;

struct WinnerName
{
    int pixelSize = 0;
    // The lines it may take; past the last one it is cut at its end.
    int lines = kWinnerNameLines;
};

// The winner's name on lines `width` wide with `room` of height for it: the largest whole pixel size from its full
// size down to half of it at which it takes at most two lines without breaking a word; when none does, half the
// size, cut at the end of its second line, or of its first when the room holds only one.
WinnerName fitWinnerName(const QString& name, double width, double room, double windowHeight);

// Paints the whole face for a surface of `surface`: the segments in `colors` by position, the highlighted one
// opaque and outlined in yellow, the labels as they will read at `wheelRotation`, and the rim.
void paintFace(QPainter& painter, QSizeF surface, const QStringList& entries, std::optional<qsizetype> highlighted,
               double wheelRotation, const QList<QColor>& colors);

// The parts that stay put while the face turns, for a wheel in `box` (D × D): the face's soft shadow below it, and
// above it the hub in the middle and the pointer at the top, each with its own shadow.
void paintFaceShadow(QPainter& painter, QRectF box);
void paintHubAndPointer(QPainter& painter, QRectF box);

} // namespace Wheel
} // namespace tallyhoop
