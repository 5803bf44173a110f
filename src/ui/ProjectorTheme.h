#pragma once

#include "app/PreferenceTypes.h"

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

public:
    explicit ProjectorTheme(DisplayPreferences& preferences, QObject* parent = nullptr);

    AppTheme theme() const;
    bool isLight() const { return theme() == AppTheme::light; }
    bool isHighContrast() const { return theme() == AppTheme::highContrast; }
    QColor background() const;
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor subtleFill() const;
    double fontScale() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<DisplayPreferences> m_preferences;
};

} // namespace tallyhoop
