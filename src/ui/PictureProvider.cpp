/*
 * Stored picture paths travel to QML as image URLs and come back to be read and scaled. sourceFor
 * packs a stored path into an image URL under kProviderName, and requestImage, run on the loader's
 * thread because loading is forced asynchronous, unpacks the id and hands it to load. load refuses
 * paths through acceptedPath, reads through DeckImageStore, and only ever shrinks.
 * Pictures::source installs one provider on its engine before returning a URL.
 */
#include "ui/PictureProvider.h"

#include "library/DeckImageStore.h"

#include <QQmlEngine>

namespace tallyhoop {

namespace {

// sourceFor encodes and requestImage decodes with these same flags; if they differed, no id would
// decode and every picture would come back null.
constexpr auto kIdEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

PictureProvider::PictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
{}

std::optional<QString> PictureProvider::acceptedPath(const QString& storedPath)
{
    if (storedPath.isEmpty() || storedPath.contains(QChar(u'\0'))) {
        return std::nullopt;
    }
    // Whole components are checked, so "a..b/c.png" passes while "a/../c.png" and "../c.png" are
    // refused.
    const auto parts = storedPath.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) {
            return std::nullopt;
        }
    }
    return storedPath;
}

QImage PictureProvider::load(const QString& storedPath, const QSize& requestedSize)
{
    const auto path = acceptedPath(storedPath);
    if (!path) {
        return {};
    }
    const auto image = DeckImageStore::loadImage(*path);
    if (!image) {
        return {};
    }
    const int width = requestedSize.width();
    const int height = requestedSize.height();
    // With both sides 0 or less the picture is returned at its own size.
    if (width <= 0 && height <= 0) {
        return *image;
    }
    // A side not asked for takes the picture's own. For example, 200x0 asked of an 800x600 picture
    // gives a bound of 200x600, and the picture scales to 200x150; a 100x80 picture fits that
    // bound and is returned unscaled, never enlarged.
    const QSize bound(width > 0 ? width : image->width(), height > 0 ? height : image->height());
    if (image->width() <= bound.width() && image->height() <= bound.height()) {
        return *image;
    }
    return image->scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QUrl PictureProvider::sourceFor(const QString& storedPath)
{
    if (storedPath.isEmpty()) {
        return {};
    }
    const QByteArray id = storedPath.toUtf8().toBase64(kIdEncoding);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(kProviderName), QString::fromLatin1(id)));
}

QImage PictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // An id that isn't valid base64 leaves the image null, so its reported size is 0x0.
    const auto decoded = QByteArray::fromBase64Encoding(id.toLatin1(), kIdEncoding);
    QImage image;
    if (decoded) {
        image = load(QString::fromUtf8(*decoded), requestedSize);
    }
    if (size) {
        *size = image.size();
    }
    return image;
}

QUrl Pictures::source(const QString& storedPath)
{
    // Qt 6.4 makes QML singletons without a factory, so the provider is installed on the first call instead.
    QQmlEngine* engine = qmlEngine(this);
    // The check keeps later calls from adding a second provider under the same name; with no
    // engine, nothing is installed but the URL is still returned.
    if (engine && !engine->imageProvider(QLatin1String(PictureProvider::kProviderName))) {
        engine->addImageProvider(QLatin1String(PictureProvider::kProviderName), new PictureProvider);
    }
    return PictureProvider::sourceFor(storedPath);
}

} // namespace tallyhoop
