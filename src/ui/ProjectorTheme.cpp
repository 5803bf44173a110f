/*
 * Projector colours and text scale are worked out from the shared display preferences, with
 * Ground::black forcing a Light choice to draw as Dark. Without preferences, everything falls back
 * to Dark and faded white.
 */
#include "ui/ProjectorTheme.h"

#include "app/DisplayPreferences.h"
#include "ui/Theme.h"

namespace tallyhoop {

ProjectorTheme::ProjectorTheme(DisplayPreferences& preferences, QObject* parent)
    : QObject(parent), m_preferences(&preferences)
{
    // Both publications feed the single `changed` signal that every property notifies on, so any
    // binding re-reads all of them.
    connect(&preferences, &DisplayPreferences::themeChanged, this, &ProjectorTheme::changed);
    connect(&preferences, &DisplayPreferences::fontSizeChanged, this, &ProjectorTheme::changed);
}

ProjectorTheme::ProjectorTheme(DisplayPreferences& preferences, Ground ground, QObject* parent)
    : ProjectorTheme(preferences, parent)
{
    m_ground = ground;
}

AppTheme ProjectorTheme::theme() const
{
    // The QPointer empties if the preferences are destroyed; Dark is used then.
    const AppTheme chosen = m_preferences ? m_preferences->theme() : AppTheme::dark;
    // Only Light is swapped on black; Dark and high contrast pass through unchanged.
    return m_ground == Ground::black && chosen == AppTheme::light ? AppTheme::dark : chosen;
}

QColor ProjectorTheme::textIn(const QColor& color, double contrast) const
{
    // The margin is added so the returned text clears the asked contrast with room to spare, not
    // just at the limit.
    return readableOn(color, projectorRaisedBackground(theme()), contrast + kReadableMargin);
}

QColor ProjectorTheme::fillUnderWhite(const QColor& color, double contrast) const
{
    return readableOn(color, Qt::white, contrast + kReadableMargin);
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
    // theme() draws this case as Dark, so the preference's own colour is passed over for the fixed
    // faded white used when there are no preferences.
    if (m_ground == Ground::black && isLightChosen()) {
        return faded(Qt::white, 0.62);
    }
    return m_preferences ? m_preferences->secondaryTextColor() : faded(Qt::white, 0.62);
}

QColor ProjectorTheme::subtleFill() const
{
    if (m_ground == Ground::black && isLightChosen()) {
        return faded(Qt::white, 0.09);
    }
    return m_preferences ? m_preferences->subtleFillColor() : faded(Qt::white, 0.09);
}

bool ProjectorTheme::isLightChosen() const
{
    return m_preferences && m_preferences->theme() == AppTheme::light;
}

double ProjectorTheme::fontScale() const
{
    return m_preferences ? m_preferences->fontScale() : 1.0;
}

} // namespace tallyhoop
