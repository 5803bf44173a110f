/*
 * Derives the spin wheel's sizes, label fits and painting from the window, the entries and the
 * target rotation. The size helpers (side, radius, label length and centre distance, slice and
 * middle angles) feed fitLabel. fitLabel shrinks a label's font in whole steps, then shortens the
 * text by binary search, measuring on the device the label is drawn on. fitWinnerName shrinks the
 * winner's name the same way against a word-wrapping layout. The shadow, hub and pointer are
 * painted apart from the face because they do not turn with it.
 */
#include "display/WheelGeometry.h"

#include "engine/GameManager.h"
#include "model/TextRules.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tallyhoop::Wheel {

namespace {

constexpr double kSideFraction = 0.72;
// Flat label size for wide slices: at ρ = 200 it is 32.
constexpr double kLargestFraction = 0.16;
// Half-slices of 89° and more (one or two entries) take the flat largest size: tan would run away there.
constexpr double kWideHalfSlice = 1.5533430342749535;
const QString kEllipsis = QStringLiteral("…");

double positiveRemainder(double value)
{
    // std::fmod keeps the sign of its first argument, so the inner result lies in (−360, 360), and
    // the second pass maps it into [0, 360). Example: −450 gives −90, then 270, then 270.
    return std::fmod(std::fmod(value, 360.0) + 360.0, 360.0);
}

struct Wrapped
{
    int lines = 0;
    double widest = 0;
    double height = 0;
};

// `text` wrapped at word boundaries on lines `width` wide, laid out as a view's text lays it out.
Wrapped wrapAtWords(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    // Design metrics keep fractional advances, so the widths measured here are not rounded to
    // hinted pixels.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    Wrapped wrapped;
    layout.beginLayout();
    // Each createLine takes as much of the remaining text as fits the width. A single word wider
    // than the line still gets a line of its own and overflows it, which shows up in `widest`.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++wrapped.lines;
        wrapped.widest = std::max(wrapped.widest, line.naturalTextWidth());
        wrapped.height += line.height();
    }
    layout.endLayout();
    return wrapped;
}

} // namespace

WinnerName fitWinnerName(const QString& name, double width, double room, double windowHeight)
{
    // Static, so the theme's family is read once per process.
    static const QString family = Theme().fontFamily();
    QFont font(family);
    font.setBold(true);
    // Example: a 700-pixel-high window gives largest = int(0.08 × 700) = 56 and smallest =
    // ceil(0.5 × 56) = 28. The floors of 2 and 1 keep at least one size to try in a tiny window.
    const int largest = std::max(2, int(kWinnerNameFraction * windowHeight));
    const int smallest = std::max(1, int(std::ceil(kWinnerNameSmallestShare * largest)));
    // A point to spare: the view's own layout may round a glyph's advance the other way.
    const double line = std::max(1.0, width - 1);
    for (int size = largest; size >= smallest; --size) {
        font.setPixelSize(size);
        const Wrapped wrapped = wrapAtWords(name, font, line);
        // widest ≤ line rejects a size at which one word is wider than the line and would overflow
        // instead of breaking. height ≤ room keeps the lines inside the space given.
        if (wrapped.lines <= kWinnerNameLines && wrapped.widest <= line && wrapped.height <= room) {
            return {size, kWinnerNameLines};
        }
    }
    // No size fits: take the smallest, and allow as many lines as whole line heights fit in room,
    // from 1 to 2. Example: room 50 with a line height of 34 gives int(1.47) = 1 line.
    font.setPixelSize(smallest);
    const double lineHeight = QFontMetricsF(font).height();
    return {smallest, std::clamp(int(room / lineHeight), 1, kWinnerNameLines)};
}

double side(QSizeF window)
{
    // Example: a 1280 × 800 window gives 0.72 × 800 = 576.
    return kSideFraction * std::min(window.width(), window.height());
}

double radius(QSizeF surface)
{
    // The 6-point gap leaves room for the 6-wide rim stroke drawn on this radius. A 576 square
    // gives 282.
    return std::min(surface.width(), surface.height()) / 2 - kRimGap;
}

double labelLength(double radius)
{
    // 0.75 ρ: at ρ = 282 that is 211.5.
    return (kLabelOuter - kLabelInner) * radius;
}

double labelCentreDistance(double radius)
{
    // (0.95 + 0.2) / 2 = 0.575 ρ out from the centre.
    return (kLabelOuter + kLabelInner) / 2 * radius;
}

double sliceAngle(qsizetype entryCount)
{
    // Example: 8 entries give 45°.
    return 360.0 / double(entryCount);
}

double middleAngle(qsizetype index, qsizetype entryCount)
{
    // Subtracting 90 starts segment 0 at the top. With 4 entries, segment 0 spans −90 to 0 and its
    // middle is −45.
    return (double(index) + 0.5) * sliceAngle(entryCount) - 90;
}

double largestLabelSize(double radius, qsizetype entryCount)
{
    const double flat = kLargestFraction * radius;
    // The half-slice in radians. Below the wide threshold, the size grows with its tangent.
    // Example: 8 entries at ρ = 282 give tan(22.5°) × 0.4 × 282 × 0.82 / 1.25 ≈ 0.414 × 74.0 ≈
    // 30.7.
    const double halfSlice = sliceAngle(entryCount) / 2 * std::numbers::pi / 180;
    const double size = halfSlice >= kWideHalfSlice ? flat : std::tan(halfSlice) * 0.4 * radius * 0.82 / 1.25;
    // Either branch keeps the result at or below the smaller of 0.16 ρ and 40. At ρ = 282 the flat
    // size 45.1 is over the cap, so 30.7 is checked against 40 and kept.
    return flat > kLargestLabelCap ? std::min(size, kLargestLabelCap) : std::min(size, flat);
}

double smallestLabelSize(double radius, qsizetype entryCount)
{
    // Usually 11, but never above the largest. A slice whose largest size is under 11 tries that
    // one size only.
    return std::min(largestLabelSize(radius, entryCount), kSmallestLabelSize);
}

bool labelTurned(double theta, double wheelRotation)
{
    // Example: θ = −45 with rotation 180 points at 135, in the left half, so the label is turned.
    const double direction = positiveRemainder(theta + wheelRotation);
    return direction > 90 && direction < 270;
}

std::optional<qsizetype> highlightedSegment(const QStringList& entries, const std::optional<QString>& winner,
                                            bool isSpinning, double wheelRotation)
{
    // The empty check also keeps the pointer lookup below from indexing an empty list.
    if (isSpinning || !winner || entries.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype index = qsizetype(GameManager::wheelIndexUnderPointer(wheelRotation, entries.size()));
    if (entries.at(index) != *winner) {
        return std::nullopt;
    }
    return index;
}

namespace {

const QPaintDevice& deviceOrImage(const QPaintDevice* device)
{
    // Without a device, metrics come from a 1 × 1 image's resolution. It is static, so one image
    // serves every call.
    static const QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device ? *device : image;
}

} // namespace

QFont labelFont(double size, const QPaintDevice* device)
{
    static const QString family = Theme().fontFamily();
    QFont font(family);
    // Points of the font turn into pixels at the device's resolution: this gives `size` pixels, fractions kept.
    font.setPointSizeF(std::max(0.01, size) * 72.0 / deviceOrImage(device).logicalDpiY());
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double labelWidth(const QString& text, double size, const QPaintDevice* device)
{
    const QPaintDevice& target = deviceOrImage(device);
    return QFontMetricsF(labelFont(size, &target), &target).horizontalAdvance(text);
}

Label fitLabel(const QString& text, double radius, qsizetype entryCount, double theta, double wheelRotation,
               const QPaintDevice* device)
{
    Label label;
    // Turning depends only on θ and the rotation. The size and text fitting below ignore it.
    label.turned = labelTurned(theta, wheelRotation);
    const double length = labelLength(radius);
    const double largest = largestLabelSize(radius, entryCount);
    const double smallest = smallestLabelSize(radius, entryCount);
    // Whole-point steps down from the largest. Example: with largest 30.65 and smallest 11, the
    // sizes tried are 30.65, 29.65 and so on down to 11.65.
    for (double size = largest; size >= smallest; size -= 1) {
        if (labelWidth(text, size, device) <= length) {
            label.text = text;
            label.size = size;
            return label;
        }
    }
    label.size = smallest;
    // Counted in user-perceived characters, so a shortened name never splits one. Keeping k characters is
    // candidate k + 1, so lo = 1 stands for "…" alone.
    qsizetype lo = 1;
    qsizetype hi = graphemeCount(text);
    const auto candidate = [&](qsizetype kept) { return leftGraphemes(text, kept) + kEllipsis; };
    while (lo < hi) {
        // Rounding mid up lets lo = mid always shrink the range: with lo 3 and hi 4, mid is 4. lo
        // ends on the largest candidate found to fit, counting candidate 1 ("…") as given.
        // Example: for a 14-character name, the first probe keeps 7 characters (mid 8).
        const qsizetype mid = (lo + hi + 1) / 2;
        if (labelWidth(candidate(mid - 1), smallest, device) <= length) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // lo of 1 means not even one character with "…" fitted, so "…" is shown alone.
    label.text = lo >= 2 ? candidate(lo - 1) : kEllipsis;
    return label;
}

void paintFace(QPainter& painter, QSizeF surface, const QStringList& entries, std::optional<qsizetype> highlighted,
               double wheelRotation, const QList<QColor>& colors)
{
    const qsizetype count = entries.size();
    // The colour check also keeps i % colors.size() below from dividing by zero.
    if (count == 0 || colors.isEmpty()) {
        return;
    }
    // save and restore bracket the whole paint, so the hints, brush and pen set here do not stay
    // on the caller's painter.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QPointF centre(surface.width() / 2, surface.height() / 2);
    const double rho = radius(surface);
    const double slice = sliceAngle(count);
    const QRectF disc(centre.x() - rho, centre.y() - rho, 2 * rho, 2 * rho);
    const double length = labelLength(rho);
    const double out = labelCentreDistance(rho);

    for (qsizetype i = 0; i < count; ++i) {
        // An empty optional equals no index, so with nothing highlighted no segment is lit.
        const bool lit = highlighted == i;
        // Segment i starts i slices clockwise from the top.
        const double start = slice * double(i) - 90;
        QPainterPath segment(centre);
        // The painter's angles run counter-clockwise: ours, clockwise on screen, are negated.
        segment.arcTo(disc, -start, -slice);
        segment.closeSubpath();
        // Colours repeat by position: with 5 colours, segment 5 takes colour 0. Unlit segments are
        // faded to 0.82.
        painter.fillPath(segment, faded(colors.at(i % colors.size()), lit ? 1.0 : 0.82));
        QPen outline(lit ? NamedColor::yellow() : faded(Qt::white, 0.3), lit ? 5 : 2);
        painter.strokePath(segment, outline);

        const double theta = middleAngle(i, count);
        // Measured on painter.device(), the same device the text is drawn on below.
        const Label label = fitLabel(entries.at(i), rho, count, theta, wheelRotation, painter.device());
        painter.save();
        painter.translate(centre);
        // Rotating by θ lays the x axis along the segment's middle. A turned label rotates a
        // further 180° and then moves −out along the flipped axis. That lands on the same centre
        // point, with the text reading upright on screen.
        painter.rotate(label.turned ? theta + 180 : theta);
        painter.translate(label.turned ? -out : out, 0);
        painter.setFont(labelFont(label.size, painter.device()));
        painter.setPen(Qt::white);
        // The box is L long and 60 high, centred on the label's centre, so centred single-line
        // text spreads out from the middle of the usable stretch.
        const QRectF box(-length / 2, -kLabelBoxHeight / 2, length, kLabelBoxHeight);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label.text);
        painter.restore();
    }

    // The rim is stroked after all the segments so that it covers their outer edges.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(Qt::white, 0.85), 6));
    painter.drawEllipse(centre, rho, rho);
    painter.restore();
}

namespace {

// A soft shadow of a disc: black fading out over `blur` points beyond its edge.
void paintDiscShadow(QPainter& painter, QPointF centre, double discRadius, double blur, double opacity)
{
    const double outer = discRadius + blur;
    QRadialGradient shade(centre, outer);
    // The gradient is solid out to discRadius − blur and fades out at discRadius + blur, so the
    // soft edge straddles the disc's rim. Example: radius 100 and blur 24 give edge 76 / 124 ≈
    // 0.61. When blur exceeds the radius, edge clamps to 0 and the shade fades from the very
    // centre.
    const double edge = std::max(0.0, (discRadius - blur) / outer);
    shade.setColorAt(0, faded(Qt::black, opacity));
    shade.setColorAt(edge, faded(Qt::black, opacity));
    shade.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(centre, outer, outer);
}

// The pointer's outline for its rectangle: from the middle of the bottom edge to the top-left corner, on to the
// top-right corner and back, a triangle pointing down.
QPainterPath pointerPath(QRectF rect)
{
    QPainterPath path(QPointF(rect.center().x(), rect.bottom()));
    path.lineTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.closeSubpath();
    return path;
}

} // namespace

void paintFaceShadow(QPainter& painter, QRectF box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double rho = radius(box.size());
    // The face's shadow sits 10 points below the centre, with a 24-point blur at 0.55 opacity.
    paintDiscShadow(painter, box.center() + QPointF(0, 10), rho, 24, 0.55);
    painter.restore();
}

void paintHubAndPointer(QPainter& painter, QRectF box)
{
    // All hub and pointer sizes are fractions of the box width d. With d = 576, the white hub has
    // radius 40.32, the dark disc 28.8 and the yellow dot 10.08.
    const double d = box.width();
    const QPointF centre = box.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintDiscShadow(painter, centre, 0.07 * d, 5, 0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 0.07 * d, 0.07 * d);
    painter.setBrush(QColor::fromRgbF(0.12F, 0.12F, 0.16F));
    painter.drawEllipse(centre, 0.05 * d, 0.05 * d);
    painter.setBrush(NamedColor::yellow());
    painter.drawEllipse(centre, 0.0175 * d, 0.0175 * d);

    const QSizeF pointerSize(0.075 * d, 0.065 * d);
    // The pointer's top sits 0.02 d above the box, and its tip, 0.065 d lower, reaches 0.045 d
    // into the box.
    const QRectF pointer(QPointF(centre.x() - pointerSize.width() / 2, box.top() - 0.02 * d), pointerSize);
    const QPainterPath path = pointerPath(pointer);
    // Two offset dark copies under the fill give the pointer a stepped shadow.
    painter.fillPath(path.translated(0, 2), faded(Qt::black, 0.25));
    painter.fillPath(path.translated(0, 3), faded(Qt::black, 0.15));
    painter.fillPath(path, NamedColor::yellow());
    QPen outline(faded(Qt::black, 0.35), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A miter limit of 10 keeps the triangle's pointed corners mitred instead of falling back to
    // bevels.
    outline.setMiterLimit(10);
    painter.strokePath(path, outline);
    painter.restore();
}

} // namespace tallyhoop::Wheel
