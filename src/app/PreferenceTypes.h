#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tallyhoop {

namespace preference_types {
Q_NAMESPACE

// The projector's colour theme. The case order is part of the contract: projector views index tables by it.
enum class AppTheme
{
    dark,
    light,
    highContrast
};
Q_ENUM_NS(AppTheme)

// The projector's text size.
enum class FontSize
{
    normal,
    large,
    extraLarge
};
Q_ENUM_NS(FontSize)

// How students reach the hosted game: over the local network, or through the cloud relay.
enum class NetworkMode
{
    direct,
    cloud
};
Q_ENUM_NS(NetworkMode)

} // namespace preference_types

using preference_types::AppTheme;
using preference_types::FontSize;
using preference_types::NetworkMode;

// "Dark", "Light", "High Contrast".
QString rawValue(AppTheme theme);
// "Normal", "Large", "Extra Large".
QString rawValue(FontSize size);
// "direct", "cloud".
QString rawValue(NetworkMode mode);

// Exact, case-sensitive matches of the raw values; nothing for any other text.
std::optional<AppTheme> appThemeFromRawValue(const QString& raw);
std::optional<FontSize> fontSizeFromRawValue(const QString& raw);
std::optional<NetworkMode> networkModeFromRawValue(const QString& raw);

QList<AppTheme> allAppThemes();
QList<FontSize> allFontSizes();
QList<NetworkMode> allNetworkModes();

// The factor by which projector views multiply their text sizes: 1.0, 1.2, 1.45.
double fontScale(FontSize size);

} // namespace tallyhoop
