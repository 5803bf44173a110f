/*
 * Keeps the page's copies of the display preferences and the screen names, publishing each through
 * publishField with its own signal. attach rereads the screens on every game change, then calls
 * appear, which refreshes the copies from the preferences when there are any and rereads the
 * screens. Each choose or set method returns early when there are no preferences, when the input
 * is out of range, or when it equals the copy; otherwise it updates the copy first and then writes
 * that copy to its preference. Theme and font positions index the same lists that themeNames and
 * fontSizeNames turn into names.
 */
#include "DisplayStepModel.h"

#include "support/Publish.h"

#include <QScreen>

#include <algorithm>

namespace tallyhoop {

QString DisplayStepModel::screenName(const QScreen& screen)
{
    // A blank manufacturer or model is dropped; a model "X" with no manufacturer gives "X", and
    // when both are blank the screen's own name is used.
    QStringList product{screen.manufacturer().trimmed(), screen.model().trimmed()};
    product.removeAll(QString());
    return product.isEmpty() ? screen.name() : product.join(QLatin1Char(' '));
}

QStringList DisplayStepModel::themeNames()
{
    QStringList names;
    for (const AppTheme theme : allAppThemes()) {
        names.append(rawValue(theme));
    }
    return names;
}

QStringList DisplayStepModel::fontSizeNames()
{
    QStringList names;
    for (const FontSize size : allFontSizes()) {
        names.append(rawValue(size));
    }
    return names;
}

void DisplayStepModel::attach()
{
    // The page redraws when the game publishes a change, and only then reads the screens again.
    track(connect(&services()->game(), &GameManager::changed, this, &DisplayStepModel::readScreens));
    // Takes the first copies as soon as the connection is in place.
    appear();
}

void DisplayStepModel::appear()
{
    // Without preferences the copies keep their defaults.
    if (const DisplayPreferences* prefs = preferences()) {
        publishField(*this, m_theme, prefs->theme(), &DisplayStepModel::selectedThemeChanged);
        publishField(*this, m_fontSize, prefs->fontSize(), &DisplayStepModel::selectedFontSizeChanged);
        publishField(*this, m_displayIndex, prefs->preferredDisplayIndex(),
                     &DisplayStepModel::selectedDisplayIndexChanged);
        publishField(*this, m_soundEnabled, prefs->soundEnabled(), &DisplayStepModel::soundEnabledChanged);
        publishField(*this, m_volume, prefs->volume(), &DisplayStepModel::volumeChanged);
    }
    readScreens();
}

void DisplayStepModel::readScreens()
{
    QStringList names;
    // Keeps the order of SecondScreenManager::screenList, so the index chooseDisplay stores counts
    // screens the same way.
    for (const QScreen* screen : SecondScreenManager::screenList()) {
        names.append(screenName(*screen));
    }
    publishField(*this, m_screenNames, names, &DisplayStepModel::screenNamesChanged);
}

void DisplayStepModel::chooseTheme(int position)
{
    const QList<AppTheme> themes = allAppThemes();
    DisplayPreferences* prefs = preferences();
    // Out-of-range positions are ignored, and choosing the current theme writes nothing.
    if (!prefs || position < 0 || position >= themes.size() || themes.at(position) == m_theme) {
        return;
    }
    // The copy is published first, and that copy is then what the preferences receive.
    publishField(*this, m_theme, themes.at(position), &DisplayStepModel::selectedThemeChanged);
    prefs->setTheme(m_theme);
}

void DisplayStepModel::chooseFontSize(int position)
{
    const QList<FontSize> sizes = allFontSizes();
    DisplayPreferences* prefs = preferences();
    if (!prefs || position < 0 || position >= sizes.size() || sizes.at(position) == m_fontSize) {
        return;
    }
    publishField(*this, m_fontSize, sizes.at(position), &DisplayStepModel::selectedFontSizeChanged);
    prefs->setFontSize(m_fontSize);
}

void DisplayStepModel::chooseDisplay(int position)
{
    DisplayPreferences* prefs = preferences();
    // With one screen there is no picker, and the stored index is left as it is.
    if (!prefs || !showsScreenPicker() || position < 0 || position >= m_screenNames.size() ||
        position == m_displayIndex) {
        return;
    }
    publishField(*this, m_displayIndex, position, &DisplayStepModel::selectedDisplayIndexChanged);
    prefs->setPreferredDisplayIndex(m_displayIndex);
}

void DisplayStepModel::setSoundEnabled(bool enabled)
{
    DisplayPreferences* prefs = preferences();
    if (!prefs || enabled == m_soundEnabled) {
        return;
    }
    publishField(*this, m_soundEnabled, enabled, &DisplayStepModel::soundEnabledChanged);
    prefs->setSoundEnabled(m_soundEnabled);
}

void DisplayStepModel::setVolume(double volume)
{
    DisplayPreferences* prefs = preferences();
    // Clamped before the comparison; for example 1.3 becomes 1.0 and writes nothing when the
    // volume is already 1.0.
    const auto value = static_cast<float>(std::clamp(volume, 0.0, 1.0));
    if (!prefs || value == m_volume) {
        return;
    }
    publishField(*this, m_volume, value, &DisplayStepModel::volumeChanged);
    prefs->setVolume(m_volume);
}

} // namespace tallyhoop
