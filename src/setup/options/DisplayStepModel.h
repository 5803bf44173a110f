#pragma once

#include "setup/SetupServices.h"

#include <QString>
#include <QStringList>

class QScreen;

namespace tallyhoop {

// The display page: the projector's screen, theme and text size, and the sound switch and volume, all application
// preferences. The page works on its own copies, taken from the preferences when it is made: a choice equal to the
// copy writes nothing (the preferences store every assignment, so the settings file stays as it was), any other is
// written to its preference at once. The screen index is only stored here; placing the Game Display is the
// projector placement's job.
class DisplayStepModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList themeNames READ themeNames CONSTANT)
    Q_PROPERTY(QStringList fontSizeNames READ fontSizeNames CONSTANT)
    Q_PROPERTY(int selectedTheme READ selectedTheme NOTIFY selectedThemeChanged)
    Q_PROPERTY(int selectedFontSize READ selectedFontSize NOTIFY selectedFontSizeChanged)
    Q_PROPERTY(int selectedDisplayIndex READ selectedDisplayIndex NOTIFY selectedDisplayIndexChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    // The connected screens by their shown names, in the order the projector placement counts them.
    Q_PROPERTY(QStringList screenNames READ screenNames NOTIFY screenNamesChanged)
    Q_PROPERTY(bool showsScreenPicker READ showsScreenPicker NOTIFY screenNamesChanged)

public:
    using SetupViewModel::SetupViewModel;

    // Manufacturer and model when the system knows them, else the connector's name ("HDMI-1").
    static QString screenName(const QScreen& screen);

    static QStringList themeNames();
    static QStringList fontSizeNames();
    int selectedTheme() const { return static_cast<int>(m_theme); }
    int selectedFontSize() const { return static_cast<int>(m_fontSize); }
    int selectedDisplayIndex() const { return m_displayIndex; }
    bool soundEnabled() const { return m_soundEnabled; }
    double volume() const { return static_cast<double>(m_volume); }
    QStringList screenNames() const { return m_screenNames; }
    bool showsScreenPicker() const { return m_screenNames.size() >= 2; }

    // The page comes into view: the copies are taken from the preferences again, without writing anything back,
    // and the screen list is read again.
    Q_INVOKABLE void appear();

    Q_INVOKABLE void chooseTheme(int position);
    Q_INVOKABLE void chooseFontSize(int position);
    Q_INVOKABLE void chooseDisplay(int position);
    Q_INVOKABLE void setSoundEnabled(bool enabled);
    // Every value the slider passes through while dragged.
    Q_INVOKABLE void setVolume(double volume);

Q_SIGNALS:
    void changed();
    void selectedThemeChanged();
    void selectedFontSizeChanged();
    void selectedDisplayIndexChanged();
    void soundEnabledChanged();
    void volumeChanged();
    void screenNamesChanged();

protected:
    void attach() override;

private:
    DisplayPreferences* preferences() const { return services() ? services()->preferences() : nullptr; }
    void readScreens();

    AppTheme m_theme = AppTheme::dark;
    FontSize m_fontSize = FontSize::normal;
    int m_displayIndex = 0;
    bool m_soundEnabled = true;
    float m_volume = 0.8F;
    QStringList m_screenNames;
};

} // namespace tallyhoop
