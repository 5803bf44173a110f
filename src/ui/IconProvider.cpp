#include "ui/IconProvider.h"

#include <QCache>
#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>

namespace tallyhoop {

namespace {

constexpr int kDefaultSide = IconProvider::kDefaultSide;

QString iconFile(const QString& name)
{
    return QStringLiteral(":/tallyhoop/icons/") + name + QStringLiteral(".svg");
}

// Every row of a long list draws one of a few icons in one of a few colours; parsing and drawing the SVG again for
// each new row showed as stalls while a class answered. Kept per name, colour and size; the provider may draw from
// an image-loading thread, hence the lock.
struct RenderedIcons
{
    QMutex lock;
    QCache<QString, QImage> images{256};
};

RenderedIcons& renderedIcons()
{
    static RenderedIcons icons;
    return icons;
}

QImage draw(const QString& name, const QColor& color, const QSize& requestedSize)
{
    QSvgRenderer svg(iconFile(name));
    if (!svg.isValid()) {
        return {};
    }
    QSize size = svg.defaultSize();
    if (requestedSize.width() > 0 || requestedSize.height() > 0) {
        const QSize bound(requestedSize.width() > 0 ? requestedSize.width() : requestedSize.height() * 4,
                          requestedSize.height() > 0 ? requestedSize.height() : requestedSize.width() * 4);
        size = size.scaled(bound, Qt::KeepAspectRatio);
    } else {
        size = size.scaled(kDefaultSide, kDefaultSide, Qt::KeepAspectRatio);
    }
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // The drawing's own colours only give its shape; the asked colour fills it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    // A copy carries no paint engine: the image may outlive this thread's painting state in Qt's caches.
    return image.copy();
}

} // namespace

IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{}

bool IconProvider::hasIcon(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(iconFile(name));
}

QImage IconProvider::render(const QString& name, const QColor& color, const QSize& requestedSize)
{
    // Only drawn icons are kept, and a kept name has passed `hasIcon`, so a hit needs no look at the files.
    const QString key = QStringLiteral("%1/%2/%3x%4")
                            .arg(color.name(QColor::HexArgb), name, QString::number(requestedSize.width()),
                                 QString::number(requestedSize.height()));
    RenderedIcons& icons = renderedIcons();
    {
        const QMutexLocker locked(&icons.lock);
        if (const QImage* image = icons.images.object(key)) {
            return *image;
        }
    }
    if (!hasIcon(name)) {
        return {};
    }
    QImage image = draw(name, color, requestedSize);
    if (!image.isNull()) {
        const QMutexLocker locked(&icons.lock);
        icons.images.insert(key, new QImage(image));
    }
    return image;
}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    QColor color(Qt::white);
    QString name = id;
    if (slash > 0) {
        color = QColor(QLatin1Char('#') + id.left(slash));
        name = id.mid(slash + 1);
    }
    QImage image = render(name, color.isValid() ? color : QColor(Qt::white), requestedSize);
    if (size) {
        *size = image.size();
    }
    return image;
}

QUrl Icons::source(const QString& name, const QColor& color)
{
    // Qt 6.4 makes QML singletons without a factory, so the provider is installed on the first call instead.
    if (QQmlEngine* engine = qmlEngine(this);
        engine && !engine->imageProvider(QLatin1String(IconProvider::kProviderName))) {
        engine->addImageProvider(QLatin1String(IconProvider::kProviderName), new IconProvider);
    }
    return sourceFor(name, color);
}

QUrl Icons::sourceFor(const QString& name, const QColor& color)
{
    const QString argb = color.name(QColor::HexArgb).mid(1);
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(QLatin1String(IconProvider::kProviderName), argb, name));
}

} // namespace tallyhoop
