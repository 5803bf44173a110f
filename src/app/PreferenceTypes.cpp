/*
 * Maps the preference enums to and from their stored text and gives each font size its scale
 * factor. Each parse walks the enum's list of all cases and compares that case's raw value
 * exactly, so rawValue and the all-cases lists together keep the two directions in step.
 */
#include "app/PreferenceTypes.h"

namespace tallyhoop {

namespace {

// Linear search for an exact match: "High Contrast" gives highContrast, "high contrast" gives
// nothing. A case left out of `cases` can never be read back.
template <typename Enum> std::optional<Enum> fromRawValue(const QList<Enum>& cases, const QString& raw)
{
    for (const Enum value : cases) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

QString rawValue(AppTheme theme)
{
    switch (theme) {
    case AppTheme::dark:
        return QStringLiteral("Dark");
    case AppTheme::light:
        return QStringLiteral("Light");
    case AppTheme::highContrast:
        return QStringLiteral("High Contrast");
    }
    // A value outside the cases gives empty text, which no parse matches.
    return {};
}

QString rawValue(FontSize size)
{
    switch (size) {
    case FontSize::normal:
        return QStringLiteral("Normal");
    case FontSize::large:
        return QStringLiteral("Large");
    case FontSize::extraLarge:
        return QStringLiteral("Extra Large");
    }
    return {};
}

QString rawValue(NetworkMode mode)
{
    switch (mode) {
    case NetworkMode::direct:
        // Lowercase, unlike the theme and size values.
        return QStringLiteral("direct");
    case NetworkMode::cloud:
        return QStringLiteral("cloud");
    }
    return {};
}

std::optional<AppTheme> appThemeFromRawValue(const QString& raw)
{
    return fromRawValue(allAppThemes(), raw);
}

std::optional<FontSize> fontSizeFromRawValue(const QString& raw)
{
    return fromRawValue(allFontSizes(), raw);
}

std::optional<NetworkMode> networkModeFromRawValue(const QString& raw)
{
    return fromRawValue(allNetworkModes(), raw);
}

// The lists follow the enums' declaration order.
QList<AppTheme> allAppThemes()
{
    return {AppTheme::dark, AppTheme::light, AppTheme::highContrast};
}

QList<FontSize> allFontSizes()
{
    return {FontSize::normal, FontSize::large, FontSize::extraLarge};
}

QList<NetworkMode> allNetworkModes()
{
    return {NetworkMode::direct, NetworkMode::cloud};
}

// Twenty-point text shows at 24 in large and at 29 in extraLarge.
double fontScale(FontSize size)
{
    switch (size) {
    case FontSize::normal:
        return 1.0;
    case FontSize::large:
        return 1.2;
    case FontSize::extraLarge:
        return 1.45;
    }
    return 1.0;
}

} // namespace tallyhoop
