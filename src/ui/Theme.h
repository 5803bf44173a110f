#pragma once

#include "app/PreferenceTypes.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace tallyhoop {

// The named colours every view draws with, as fixed sRGB values, so the projector looks the same on every desktop.
namespace NamedColor {
QColor red();
QColor orange();
QColor yellow();
QColor green();
QColor blue();
QColor purple();
QColor pink();
QColor teal();
QColor accent();
} // namespace NamedColor

// The choice colours by position: A blue, B orange, C purple, D green.
const std::array<QColor, 4>& answerColors();

// The opaque sRGB grey whose three components are `level` (0…1).
QColor greyLevel(double level);
// The colour with its opacity multiplied by `factor`.
QColor faded(QColor color, double factor);

// The projector's theme colours: Light draws dark text on grey 0.94, the other themes white text on black.
QColor projectorBackground(AppTheme theme);
QColor projectorPrimaryText(AppTheme theme);

// The least contrast a text needs to be read from the back of a room: 4.5:1 (3:1 from 24 px at 1080p) in Dark and
// Light, 7:1 at every size in High Contrast, the theme for washed-out projectors.
inline constexpr double kReadableContrast = 4.5;
inline constexpr double kReadableLargeContrast = 3.0;
inline constexpr double kHighContrastReadable = 7.0;
double readableContrast(AppTheme theme);

// WCAG 2 contrast ratio of two opaque sRGB colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// `color`, with its opacity, drawn over the opaque `under`.
QColor composited(const QColor& color, const QColor& under);
// The colour nearest `color` in its hue that stands `ratio` against the opaque `background`: mixed towards black on
// a light background, towards white on a dark one; `color` itself when it already does. Opaque.
QColor readableOn(const QColor& color, const QColor& background, double ratio);

// A button in a colour of its own reads 4.5:1: under a label lighter than its fill the fill deepens, and a label
// darker than its fill deepens itself. A disabled one is grey with a grey label, so it no longer looks pressable.
QColor buttonFill(const QColor& fill, const QColor& label);
QColor buttonLabel(const QColor& fill, const QColor& label);
QColor disabledButtonFill();
QColor disabledButtonLabel();

// Deepens the application palette's selection colour until the selected rows' white text (a file dialog's, a menu's,
// a list's) reads 4.5:1 on it, in every colour group. Called once at start-up, before any window shows.
void applyReadablePalette();

// The smallest pixel size whose capitals stand 3 % of the view's height tall, for long texts that shrink to fit: below
// it a question or clue can no longer be read from the back of a room at 1080p.
inline constexpr double kMinimumCapHeightFraction = 0.03;
double legiblePixelSize(double viewHeight, bool bold);

// The projector's named colours as text, each the nearest to its named colour that stays readable in the theme over
// the fills that texts stand on there (the subtle fills, a leader's tinted row, a revealed tile).
QColor projectorRaisedBackground(AppTheme theme);
QColor projectorTextIn(AppTheme theme, const QColor& color);
QColor projectorAccentText(AppTheme theme);
QColor projectorHighlightText(AppTheme theme);
QColor projectorPositiveText(AppTheme theme);
QColor projectorWarningText(AppTheme theme);
// A fill that white text reads on in the theme: `color` itself where it reaches the theme's contrast, else the
// nearest darker shade.
QColor projectorFillUnderWhite(AppTheme theme, const QColor& color);
// A little over the rule, so a text that stands on a fill a shade lighter than the raised background still passes.
inline constexpr double kReadableMargin = 0.3;

// The text styles as fixed point sizes (the desktop has no system-wide scale to follow).
namespace TextStyle {
inline constexpr int kLargeTitle = 26;
inline constexpr int kTitle = 22;
inline constexpr int kTitle2 = 17;
inline constexpr int kTitle3 = 15;
inline constexpr int kHeadline = 13;
inline constexpr int kCallout = 12;
inline constexpr int kSubheadline = 11;
inline constexpr int kCaption = 10;
inline constexpr int kCaption2 = 10;
} // namespace TextStyle

// The constants above for QML, as the singleton `Theme`.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor purple READ purple CONSTANT)
    Q_PROPERTY(QColor pink READ pink CONSTANT)
    Q_PROPERTY(QColor teal READ teal CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QVariantList answerColors READ answerColorList CONSTANT)
    // The default sans face, bold where a rounded face would be asked for; its digits are of equal width.
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(int largeTitle READ largeTitle CONSTANT)
    Q_PROPERTY(int title READ title CONSTANT)
    Q_PROPERTY(int title2 READ title2 CONSTANT)
    Q_PROPERTY(int title3 READ title3 CONSTANT)
    Q_PROPERTY(int headline READ headline CONSTANT)
    Q_PROPERTY(int callout READ callout CONSTANT)
    Q_PROPERTY(int subheadline READ subheadline CONSTANT)
    Q_PROPERTY(int caption READ caption CONSTANT)
    Q_PROPERTY(int caption2 READ caption2 CONSTANT)
    Q_PROPERTY(QColor disabledButtonFill READ disabledFill CONSTANT)
    Q_PROPERTY(QColor disabledButtonLabel READ disabledLabel CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr);

    QColor red() const { return NamedColor::red(); }
    QColor orange() const { return NamedColor::orange(); }
    QColor yellow() const { return NamedColor::yellow(); }
    QColor green() const { return NamedColor::green(); }
    QColor blue() const { return NamedColor::blue(); }
    QColor purple() const { return NamedColor::purple(); }
    QColor pink() const { return NamedColor::pink(); }
    QColor teal() const { return NamedColor::teal(); }
    QColor accent() const { return NamedColor::accent(); }
    QVariantList answerColorList() const;
    QString fontFamily() const;
    QString monoFamily() const;
    int largeTitle() const { return TextStyle::kLargeTitle; }
    int title() const { return TextStyle::kTitle; }
    int title2() const { return TextStyle::kTitle2; }
    int title3() const { return TextStyle::kTitle3; }
    int headline() const { return TextStyle::kHeadline; }
    int callout() const { return TextStyle::kCallout; }
    int subheadline() const { return TextStyle::kSubheadline; }
    int caption() const { return TextStyle::kCaption; }
    int caption2() const { return TextStyle::kCaption2; }

    // A colour with its opacity multiplied, for bindings that read "X at p %".
    Q_INVOKABLE QColor alpha(const QColor& color, double factor) const { return faded(color, factor); }
    Q_INVOKABLE QColor readable(const QColor& color, const QColor& background, double ratio) const
    {
        return readableOn(color, background, ratio);
    }
    Q_INVOKABLE QColor over(const QColor& color, const QColor& under) const { return composited(color, under); }
    Q_INVOKABLE double legibleSize(double viewHeight, bool bold) const { return legiblePixelSize(viewHeight, bold); }
    Q_INVOKABLE QColor buttonFill(const QColor& fill, const QColor& label) const
    {
        return tallyhoop::buttonFill(fill, label);
    }
    Q_INVOKABLE QColor buttonLabel(const QColor& fill, const QColor& label) const
    {
        return tallyhoop::buttonLabel(fill, label);
    }
    QColor disabledFill() const { return tallyhoop::disabledButtonFill(); }
    QColor disabledLabel() const { return tallyhoop::disabledButtonLabel(); }
};

} // namespace tallyhoop
