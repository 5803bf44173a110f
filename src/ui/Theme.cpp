#include "ui/Theme.h"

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
