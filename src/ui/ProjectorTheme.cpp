#include "ui/ProjectorTheme.h"

#include "app/DisplayPreferences.h"
#include "ui/Theme.h"

namespace tallyhoop {

ProjectorTheme::ProjectorTheme(DisplayPreferences& preferences, QObject* parent)
    : QObject(parent), m_preferences(&preferences)
{
    connect(&preferences, &DisplayPreferences::themeChanged, this, &ProjectorTheme::changed);
    connect(&preferences, &DisplayPreferences::fontSizeChanged, this, &ProjectorTheme::changed);
}

AppTheme ProjectorTheme::theme() const
{
    return m_preferences ? m_preferences->theme() : AppTheme::dark;
}

QColor ProjectorTheme::background() const
{
    return projectorBackground(theme());
}

QColor ProjectorTheme::primaryText() const
{
    return projectorPrimaryText(theme());
}

QColor ProjectorTheme::secondaryText() const
{
    return m_preferences ? m_preferences->secondaryTextColor() : faded(Qt::white, 0.45);
}

QColor ProjectorTheme::subtleFill() const
{
    return m_preferences ? m_preferences->subtleFillColor() : faded(Qt::white, 0.09);
}

double ProjectorTheme::fontScale() const
{
    return m_preferences ? m_preferences->fontScale() : 1.0;
}

} // namespace tallyhoop
