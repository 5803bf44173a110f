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

// The text styles as fixed point sizes (the desktop has no system-wide scale to follow).
namespace TextStyle {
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
    Q_PROPERTY(int title READ title CONSTANT)
    Q_PROPERTY(int title2 READ title2 CONSTANT)
    Q_PROPERTY(int title3 READ title3 CONSTANT)
    Q_PROPERTY(int headline READ headline CONSTANT)
    Q_PROPERTY(int callout READ callout CONSTANT)
    Q_PROPERTY(int subheadline READ subheadline CONSTANT)
    Q_PROPERTY(int caption READ caption CONSTANT)
    Q_PROPERTY(int caption2 READ caption2 CONSTANT)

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
};

} // namespace tallyhoop
