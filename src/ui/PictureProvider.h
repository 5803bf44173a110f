#pragma once

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

// Question and clue pictures from the library, decoded on the image loader's thread and scaled to the size shown.
// The stored path travels inside the URL as opaque base64 so no part of it is ever read as a scheme or a host: only
// local files are read. An absolute path is read where it points; any other is taken inside the library folder.
class PictureProvider : public QQuickImageProvider
{
public:
    static constexpr const char* kProviderName = "tallyhooppicture";

    PictureProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The stored path a picture may be read from; nothing for an empty path or one with a ".." component, which
    // could climb out of the library folder.
    static std::optional<QString> acceptedPath(const QString& storedPath);
    // The picture scaled down to fit `requestedSize` (a side of 0 follows the other); a null image when refused or
    // unreadable.
    static QImage load(const QString& storedPath, const QSize& requestedSize);
    static QUrl sourceFor(const QString& storedPath);
};

// The singleton `Pictures`: the source of a stored picture for an Image (an empty URL for no path). Installs the
// provider on its engine when first asked.
class Pictures : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QUrl source(const QString& storedPath);
};

} // namespace tallyhoop
