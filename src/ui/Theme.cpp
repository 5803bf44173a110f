/*
 * Computes the colours and sizes the views draw with: fixed named colours, WCAG contrast
 * arithmetic, and helpers that pull a colour towards black or white until it reaches a given
 * ratio. readableOn is the core. Button colours, the application palette's highlight and every
 * projector text colour call it with a background and a ratio taken from the theme. The Theme
 * object hands the same values and functions to QML.
 */
#include "ui/Theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace tallyhoop {

namespace NamedColor {
QColor red()
{
    return QColor(0xF2, 0x40, 0x3A);
}
QColor orange()
{
    return QColor(0xFF, 0x95, 0x00);
}
QColor yellow()
{
    return QColor(0xFF, 0xCC, 0x00);
}
QColor green()
{
    return QColor(0x30, 0xC0, 0x5A);
}
QColor blue()
{
    return QColor(0x0A, 0x7A, 0xFF);
}
QColor purple()
{
    return QColor(0xAF, 0x52, 0xDE);
}
QColor pink()
{
    return QColor(0xFF, 0x2D, 0x6B);
}
QColor teal()
{
    return QColor(0x30, 0xB0, 0xC7);
}
QColor accent()
{
    return blue();
}
} // namespace NamedColor

const std::array<QColor, 4>& answerColors()
{
    // Built on the first call and returned by reference, so every caller sees the same array.
    static const std::array<QColor, 4> colors{NamedColor::blue(), NamedColor::orange(), NamedColor::purple(),
                                              NamedColor::green()};
    return colors;
}

QColor greyLevel(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QColor faded(QColor color, double factor)
{
    // Only the alpha changes: an alpha of 1.0 with factor 0.14 becomes 0.14.
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

QColor projectorBackground(AppTheme theme)
{
    return theme == AppTheme::light ? greyLevel(0.94) : QColor(Qt::black);
}

QColor projectorPrimaryText(AppTheme theme)
{
    return theme == AppTheme::light ? greyLevel(0.08) : QColor(Qt::white);
}

double readableContrast(AppTheme theme)
{
    return theme == AppTheme::highContrast ? kHighContrastReadable : kReadableContrast;
}

namespace {

double linearChannel(double channel)
{
    // Undoes the sRGB transfer curve: channels at or below 0.04045 scale linearly, the rest follow
    // the 2.4 power curve.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& color)
{
    // WCAG relative-luminance weights on the linearised channels: black gives 0 and white gives 1.
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF()) +
           0.0722 * linearChannel(color.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double amount)
{
    // Linear in the gamma-encoded components: amount 0 gives `from` and 1 gives `to`. The result
    // is opaque, because fromRgbF is given no alpha.
    const auto mix = [amount](double a, double b) { return float(a + (b - a) * amount); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

// The lightness that divides the two directions: on a background lighter than this, black reaches a higher ratio
// than white does.
constexpr double kMidLuminance = 0.179;
constexpr int kMixSteps = 200;

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 offsets keep the ratio finite: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composited(const QColor& color, const QColor& under)
{
    QColor top = color;
    // The opaque top is mixed over `under` by the original alpha. For example, white at 0.14 over
    // black gives a grey of about 0.14 in each channel.
    top.setAlpha(255);
    return mixed(under, top, color.alphaF());
}

QColor readableOn(const QColor& color, const QColor& background, double ratio)
{
    QColor start = color;
    start.setAlpha(255);
    // The direction is chosen once, from the background alone.
    const QColor target = relativeLuminance(background) > kMidLuminance ? QColor(Qt::black) : QColor(Qt::white);
    // Tries mixes in steps of 1/200, from the colour itself at step 0 (returned unchanged if it
    // already passes) to the full target at step 200. The first candidate that passes is returned.
    // If even full black or white falls short, the target is returned anyway.
    for (int step = 0; step <= kMixSteps; ++step) {
        const QColor candidate = mixed(start, target, double(step) / kMixSteps);
        if (contrastRatio(candidate, background) >= ratio) {
            return candidate.toRgb();
        }
    }
    return target;
}

namespace {

// 4.7:1, which puts buttons 0.2 above the plain readable rule.
constexpr double kButtonContrast = kReadableContrast + 0.2;

} // namespace

QColor buttonFill(const QColor& fill, const QColor& label)
{
    // In both functions, whichever of fill and label is darker is passed to readableOn, with the
    // lighter one as background. The lighter one comes back unchanged.
    const bool lightLabel = relativeLuminance(label) > relativeLuminance(fill);
    return lightLabel ? readableOn(fill, label, kButtonContrast) : fill;
}

QColor buttonLabel(const QColor& fill, const QColor& label)
{
    const bool lightLabel = relativeLuminance(label) > relativeLuminance(fill);
    return lightLabel ? label : readableOn(label, fill, kButtonContrast);
}

QColor disabledButtonFill()
{
    return greyLevel(0.88);
}

QColor disabledButtonLabel()
{
    return greyLevel(0.45);
}

void applyReadablePalette()
{
    QPalette palette = QGuiApplication::palette();
    // Only the Active and Inactive highlights are adjusted, each against its own group's
    // highlighted-text colour; the Disabled group is left as it is.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        palette.setColor(group, QPalette::Highlight,
                         readableOn(palette.color(group, QPalette::Highlight), text, kButtonContrast));
    }
    QGuiApplication::setPalette(palette);
}

double legiblePixelSize(double viewHeight, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Measuring at 100 px gives cap height per pixel. For example, if the capitals measured 73 px,
    // a 1080 px view would need ceil(0.03 × 1080 / 0.73) = ceil(44.38) = 45 px.
    font.setPixelSize(100);
    font.setBold(bold);
    const double capPerPixel = QFontMetricsF(font).capHeight() / 100.0;
    return std::ceil(kMinimumCapHeightFraction * viewHeight / capPerPixel);
}

QColor projectorRaisedBackground(AppTheme theme)
{
    // High Contrast, and any value the switch does not list, falls through to grey 0.16.
    switch (theme) {
    case AppTheme::dark:
        return composited(faded(Qt::white, 0.14), Qt::black);
    case AppTheme::light:
        // Light composites 12 % black over its own grey background, not over black.
        return composited(faded(Qt::black, 0.12), projectorBackground(theme));
    case AppTheme::highContrast:
        break;
    }
    return greyLevel(0.16);
}

QColor projectorTextIn(AppTheme theme, const QColor& color)
{
    // The target ratio includes the margin: 4.8 in Dark and Light, 7.3 in High Contrast.
    return readableOn(color, projectorRaisedBackground(theme), readableContrast(theme) + kReadableMargin);
}

QColor projectorAccentText(AppTheme theme)
{
    return projectorTextIn(theme, NamedColor::accent());
}

QColor projectorHighlightText(AppTheme theme)
{
    return projectorTextIn(theme, NamedColor::yellow());
}

QColor projectorPositiveText(AppTheme theme)
{
    return projectorTextIn(theme, NamedColor::green());
}

QColor projectorWarningText(AppTheme theme)
{
    return projectorTextIn(theme, NamedColor::orange());
}

QColor projectorFillUnderWhite(AppTheme theme, const QColor& color)
{
    // White's luminance is above kMidLuminance, so readableOn can only move the colour towards
    // black here.
    return readableOn(color, Qt::white, readableContrast(theme) + kReadableMargin);
}

Theme::Theme(QObject* parent) : QObject(parent)
{}

QVariantList Theme::answerColorList() const
{
    QVariantList list;
    for (const QColor& color : answerColors()) {
        list.append(color);
    }
    return list;
}

QString Theme::fontFamily() const
{
    return QStringLiteral("DejaVu Sans");
}

QString Theme::monoFamily() const
{
    return QStringLiteral("DejaVu Sans Mono");
}

} // namespace tallyhoop
