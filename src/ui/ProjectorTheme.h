#pragma once

#include "app/PreferenceTypes.h"
#include "ui/Theme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

class DisplayPreferences;

// The projector's colours and text scale for QML, following the shared display preferences: every property is
// announced again when the theme or the font size is published.
class ProjectorTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's services")

    Q_PROPERTY(bool isLight READ isLight NOTIFY changed)
    Q_PROPERTY(bool isHighContrast READ isHighContrast NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor subtleFill READ subtleFill NOTIFY changed)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)
    // The contrast every text of the theme reaches, and the named colours as texts that reach it.
    Q_PROPERTY(double readableContrast READ readableContrast NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor highlightText READ highlightText NOTIFY changed)
    Q_PROPERTY(QColor positiveText READ positiveText NOTIFY changed)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY changed)

public:
    // How the theme is drawn: as the preferences say, or on black whatever they say (Light then draws as Dark), for
    // the screens that always draw on black.
    enum class Ground
    {
        themed,
        black
    };

    explicit ProjectorTheme(DisplayPreferences& preferences, QObject* parent = nullptr);
    ProjectorTheme(DisplayPreferences& preferences, Ground ground, QObject* parent = nullptr);

    AppTheme theme() const;
    bool isLight() const { return theme() == AppTheme::light; }
    bool isHighContrast() const { return theme() == AppTheme::highContrast; }
    QColor background() const;
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor subtleFill() const;
    double fontScale() const;
    double readableContrast() const { return tallyhoop::readableContrast(theme()); }
    QColor accentText() const { return projectorAccentText(theme()); }
    QColor highlightText() const { return projectorHighlightText(theme()); }
    QColor positiveText() const { return projectorPositiveText(theme()); }
    QColor warningText() const { return projectorWarningText(theme()); }
    // `color` as a text of the theme: the nearest shade of it that reads on the theme's fills. A fill under white
    // text, darkened where the theme needs it. Bindings pass the theme's `readableContrast`, which announces every
    // change of the theme, so they follow it.
    Q_INVOKABLE QColor textIn(const QColor& color, double contrast) const;
    Q_INVOKABLE QColor fillUnderWhite(const QColor& color, double contrast) const;

Q_SIGNALS:
    void changed();

private:
    bool isLightChosen() const;

    QPointer<DisplayPreferences> m_preferences;
    Ground m_ground = Ground::themed;
};

} // namespace tallyhoop
