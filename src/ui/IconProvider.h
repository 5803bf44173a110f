#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// Our own icons, drawn from their SVGs in one colour: "image://tallyhoopicon/<aarrggbb>/<name>".
class IconProvider : public QQuickImageProvider
{
public:
    static constexpr const char* kProviderName = "tallyhoopicon";
    static constexpr int kDefaultSide = 64;

    IconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The icon of that name (e.g. "bell.fill") tinted in `color`; a null image for a name not in the set.
    static QImage render(const QString& name, const QColor& color, const QSize& requestedSize);
    static bool hasIcon(const QString& name);
};

// The singleton `Icons`: the source of an icon for an Image. Installs the provider on its engine when first asked.
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QUrl sourceFor(const QString& name, const QColor& color);
    Q_INVOKABLE QUrl source(const QString& name, const QColor& color);
};

} // namespace tallyhoop
