/*
 * Takes picture files into the library's images folder and hands them back to the editors and the
 * web server. importImage reads a source under a byte limit, and prepareImage inspects the bytes:
 * HEIF goes through HeifDecoder, anything else through QImageReader. It then either keeps the
 * bytes as they are or decodes a scaled-down picture and re-encodes it as PNG or JPEG, which
 * importImage writes under a fresh UUID name. resolvedPath, loadImage and imageFileSize turn
 * stored paths back into files, and the servedImageURL functions screen names that come from the
 * network. The shared state is the process-wide decode allocation limit, which is raised once
 * before the first decode, and the tables built on first use.
 */
#include "library/DeckImageStore.h"

#include "library/FileError.h"
#include "library/FileOps.h"
#include "library/HeifDecoder.h"
#include "library/StorageRoot.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStringDecoder>
#include <QUuid>

#include <mutex>

namespace tallyhoop::DeckImageStore {

namespace {

// Qt refuses to decode images above 128 MB by default, which stops a 48-megapixel phone photo (192 MB as 32-bit
// pixels). The raised limit still stops a small file that claims absurd dimensions.
constexpr int kDecodeAllocationLimitMB = 1024;
// The HEIF decoder gets the pixel count that fits the same 1024 MB at four bytes a pixel: 1024 ×
// 1024 × 1024 / 4 = 268,435,456 pixels.
constexpr qint64 kMaxDecodedPixels = qint64(kDecodeAllocationLimitMB) * 1024 * 1024 / 4;

// setAllocationLimit changes a global QImageReader setting. call_once makes sure it is set exactly
// once, even when the first decodes start on several threads. decodeThumbnail and loadImage call
// this before they create a reader.
void raiseDecodeLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kDecodeAllocationLimitMB); });
}

// The suffix counts only when the last dot comes after the last slash. "a/b.JPG" gives "jpg",
// while "dir.v2/photo", "photo" and "photo." give an empty string, which matches no extension set.
QString lowerSuffix(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (dot < 0 || dot < slash) {
        return {};
    }
    return name.mid(dot + 1).toLower();
}

// Trailing slashes are dropped first, so "a/b/" gives "b". A name with no slash comes back whole.
// "/" gives an empty string, because the single slash is kept and the text after it is empty.
QString fileNameOf(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// The cleaned folder must be followed by "/", so neither the folder itself nor a sibling such as
// "images2/x.png" counts. Callers pass a path that is already cleaned, so ".." segments are
// resolved before this text comparison.
bool isInsideImagesFolder(const QString& cleanedPath)
{
    return cleanedPath.startsWith(QDir::cleanPath(imagesFolder()) + QLatin1Char('/'));
}

// What inspect learns from a source's header. prepareImage uses it to decide whether to keep the
// bytes, and decodeThumbnail uses it to choose the decoder and the scaled size.
struct SourceInfo
{
    int imageCount = 0;
    QSize size; // invalid when the file's header does not say
    bool heif = false;
};

// Qt reports a GIF's first frame, which may be a small patch; the picture is the logical screen the frames are
// drawn on, whose size follows the six-byte signature.
QSize gifScreenSize(const QByteArray& data)
{
    // The logical screen's width and height are little-endian 16-bit values at bytes 6–7 and 8–9,
    // so fewer than 10 bytes gives an invalid size. For example, bytes 0x40 0x01 0xF0 0x00 give
    // 320×240.
    if (data.size() < 10) {
        return {};
    }
    const auto le16 = [&](int at) { return int(quint8(data[at])) | (int(quint8(data[at + 1])) << 8); };
    return QSize(le16(6), le16(8));
}

// Returns nothing when neither HeifDecoder::probe nor a QImageReader over an in-memory buffer can
// read the data, or when the reader reports fewer than one image. A size the header does not give
// stays invalid instead of failing.
std::optional<SourceInfo> inspect(const QByteArray& data)
{
    if (HeifDecoder::isHeif(data)) {
        const auto probe = HeifDecoder::probe(data);
        if (!probe) {
            return std::nullopt;
        }
        return SourceInfo{probe->imageCount, probe->size, true};
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) {
        return std::nullopt;
    }
    SourceInfo info;
    // Only GIFs take their size from the header bytes. Every other format takes the size the
    // reader reports.
    info.size = reader.format() == "gif" ? gifScreenSize(data) : reader.size();
    info.imageCount = reader.imageCount();
    if (info.imageCount < 1) {
        return std::nullopt;
    }
    return info;
}

// The first image decoded upright, scaled down so its longest side is at most kMaxPixelSize.
QImage decodeThumbnail(const QByteArray& data, const SourceInfo& info)
{
    // The limit has to be in place before reader.read() below, or Qt refuses large photos.
    raiseDecodeLimit();
    QImage image;
    if (info.heif) {
        // HEIF data is decoded whole under the pixel cap. A failure becomes a null image, which
        // prepareImage turns into notAnImage.
        image = HeifDecoder::decode(data, kMaxDecodedPixels).value_or(QImage());
    } else {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QSize stored = info.size;
        const int longest = stored.isValid() ? qMax(stored.width(), stored.height()) : 0;
        // Example: a 4032×3024 photo has longest side 4032 > 2048, so the reader is asked for
        // 2048×1536 and decodes straight to that size. An unknown size gives longest 0 and no
        // scaled size.
        if (longest > kMaxPixelSize) {
            // Scaling happens before the orientation is applied; the longest side is the same either way.
            reader.setScaledSize(stored.scaled(kMaxPixelSize, kMaxPixelSize, Qt::KeepAspectRatio));
        }
        image = reader.read();
    }
    if (image.isNull()) {
        return {};
    }
    // This second pass covers HEIF output and sources whose size was not known in advance, so
    // every result is at most 2048 on its longest side.
    if (qMax(image.width(), image.height()) > kMaxPixelSize) {
        image = image.scaled(kMaxPixelSize, kMaxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

// The keys are the same eight extensions as imageExtensions, so every picture the server may serve
// gets a real content type.
const QHash<QString, QString>& mimeTypes()
{
    static const QHash<QString, QString> types{
        {QStringLiteral("png"), QStringLiteral("image/png")},   {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}, {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")}, {QStringLiteral("heic"), QStringLiteral("image/heic")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")}, {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
    };
    return types;
}

// Other_Control is the Unicode Cc category: NUL, tab, newline, the other C0 and C1 controls, and
// DEL.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            return true;
        }
    }
    return false;
}

} // namespace

// The function-local static is initialised once, on the first call, even when threads call
// concurrently.
const QSet<QString>& imageExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                          QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("heic"),
                                          QStringLiteral("tiff"), QStringLiteral("bmp")};
    return extensions;
}

// heic, tiff and bmp are not in this set, and prepareImage keeps only sources in it (or animated
// GIFs), so those three formats are always re-encoded.
const QSet<QString>& passthroughExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("gif"), QStringLiteral("webp")};
    return extensions;
}

namespace {

// Builds the text that UserFacingError carries. For tooLarge, the byte count is shown in whole
// MiB: 30,000,000 bytes is 28.6, which %.0f prints as "29".
QString describeStoreError(StoreError::Kind kind, const QString& detail, qint64 bytes)
{
    switch (kind) {
    case StoreError::Kind::unreadableSource:
        return QStringLiteral("Couldn't read “%1”. It may have been moved, or be in a location Tallyhoop doesn't have "
                              "permission to open.")
            .arg(detail);
    case StoreError::Kind::copyFailed:
        return QStringLiteral("Couldn't save the image: %1").arg(detail);
    case StoreError::Kind::tooLarge:
        return QStringLiteral("“%1” is %2 MB, which is too large to send to student devices. Export it smaller and "
                              "try again.")
            .arg(detail, QString::asprintf("%.0f", double(bytes) / 1048576.0));
    case StoreError::Kind::notAnImage:
        return QStringLiteral("“%1” isn't an image Tallyhoop can read.").arg(detail);
    }
    return {};
}

} // namespace

// The base is constructed first, so describeStoreError reads `detail` before m_detail moves it.
StoreError::StoreError(Kind kind, QString detail, qint64 bytes)
    : UserFacingError(describeStoreError(kind, detail, bytes)), m_kind(kind), m_detail(std::move(detail)),
      m_bytes(bytes)
{}

StoreError StoreError::unreadableSource(const QString& name)
{
    return StoreError(Kind::unreadableSource, name, 0);
}

StoreError StoreError::copyFailed(const QString& reason)
{
    return StoreError(Kind::copyFailed, reason, 0);
}

// tooLarge is the only kind that records a byte count. The other factories pass 0.
StoreError StoreError::tooLarge(const QString& name, qint64 bytes)
{
    return StoreError(Kind::tooLarge, name, bytes);
}

StoreError StoreError::notAnImage(const QString& name)
{
    return StoreError(Kind::notAnImage, name, 0);
}

QString importImage(const QString& sourcePath)
{
    // The name is used only in error messages. The stored file gets a new name.
    const QString name = fileNameOf(sourcePath);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        throw StoreError::unreadableSource(name);
    }
    // The size is checked before anything is read, so a huge file is refused without loading it.
    if (source.size() > kMaxSourceBytes) {
        throw StoreError::tooLarge(name, source.size());
    }
    // Reading at most one byte past the limit is enough to detect a file that grew after the size
    // check, without loading all of it.
    const QByteArray data = source.read(kMaxSourceBytes + 1);
    if (source.error() != QFileDevice::NoError) {
        throw StoreError::unreadableSource(name);
    }
    if (data.size() > kMaxSourceBytes) { // the file grew after its size was read
        // The larger of the two sizes is reported, because the file may have grown beyond what was
        // read.
        throw StoreError::tooLarge(name, qMax<qint64>(source.size(), data.size()));
    }
    source.close();

    // The extension comes from the source's name, not its bytes. A name without a suffix gives an
    // empty extension, so the picture is never kept as it is and is always re-encoded.
    const PreparedImage prepared = prepareImage(data, name, lowerSuffix(name));
    // Each import gets a fresh UUID, so importing the same file twice gives two separate stored
    // files. The UUID is written upper case and without braces.
    const QString fileName =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + prepared.fileExtension;
    // Folder and file errors from FileOps are reported as copyFailed with their message. Nothing
    // is returned until the atomic write has succeeded.
    try {
        FileOps::createFolder(imagesFolder());
        FileOps::writeAtomically(imagesFolder() + QLatin1Char('/') + fileName, prepared.data);
    } catch (const FileError& error) {
        throw StoreError::copyFailed(error.message());
    }
    // The "images/" prefix matches what relativePath produces for absolute paths inside the
    // folder.
    return QStringLiteral("images/") + fileName;
}

PreparedImage prepareImage(const QByteArray& data, const QString& name, const QString& extension)
{
    const auto info = inspect(data);
    if (!info) {
        throw StoreError::notAnImage(name);
    }
    // Only the extension and a frame count above one make an animated GIF. A single-frame GIF is
    // treated like any other passthrough picture.
    const bool animatedGif = extension == QLatin1String("gif") && info->imageCount > 1;
    // An unknown size gives 0 here, and then only an animated GIF is kept.
    const int longest = info->size.isValid() ? qMax(info->size.width(), info->size.height()) : 0;
    // Example: a 1200×800 JPEG (longest 1200 ≤ 2048) is kept; a 3000×2000 PNG is re-encoded; a
    // 1000×1000 BMP is re-encoded because bmp is not passthrough; an animated GIF is kept at any
    // size.
    const bool keep = longest > 0
                          ? (passthroughExtensions().contains(extension) && longest <= kMaxPixelSize) || animatedGif
                          : animatedGif;
    if (keep) {
        // The extension alone decides the stored type; the bytes are not compared with it.
        const QString stored = extension == QLatin1String("jpeg") ? QStringLiteral("jpg") : extension;
        return PreparedImage{data, stored, false};
    }

    const QImage thumbnail = decodeThumbnail(data, *info);
    if (thumbnail.isNull()) {
        throw StoreError::notAnImage(name);
    }
    // A picture with an alpha channel, from any source, becomes PNG, and so does any PNG source.
    // Everything else becomes a JPEG at quality 85, so a large opaque TIFF ends up as .jpg.
    const bool png = thumbnail.hasAlphaChannel() || extension == QLatin1String("png");
    QByteArray encoded;
    QBuffer output(&encoded);
    QImageWriter writer(&output, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    // canWrite fails when no Qt image plugin can encode the chosen format.
    if (!writer.canWrite()) {
        throw StoreError::copyFailed(QStringLiteral("couldn't create an encoder for ") + name);
    }
    if (!png) {
        writer.setQuality(kJpegQuality);
    }
    if (!writer.write(thumbnail)) {
        throw StoreError::copyFailed(QStringLiteral("couldn't re-encode ") + name);
    }
    // wasReencoded is true on this path only. The kept path above returns false.
    return PreparedImage{encoded, png ? QStringLiteral("png") : QStringLiteral("jpg"), true};
}

// Only a leading "/" marks a path as absolute. "images/AB.jpg" becomes "<storage
// root>/images/AB.jpg".
QString resolvedPath(const QString& storedPath)
{
    if (storedPath.startsWith(QLatin1Char('/'))) {
        return storedPath;
    }
    return storageRoot() + QLatin1Char('/') + storedPath;
}

void removeImage(const QString& storedPath)
{
    // cleanPath resolves "." and ".." in the text first, so "images/../deck.json" ends up outside
    // the folder and is left alone.
    const QString path = QDir::cleanPath(resolvedPath(storedPath));
    if (!isInsideImagesFolder(path)) {
        return;
    }
    // A failed removal is ignored. The function has no result to report it with.
    QFile::remove(path);
}

std::optional<QImage> loadImage(const std::optional<QString>& storedPath)
{
    if (!storedPath) {
        return std::nullopt;
    }
    // The limit must be raised before the reader below decodes.
    raiseDecodeLimit();
    const QString path = resolvedPath(*storedPath);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // When Qt cannot read the file, HEIF is tried next. Before readAll loads the file into memory,
    // it must be a regular file no larger than kMaxSourceBytes.
    if (image.isNull()) {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > kMaxSourceBytes) {
            return std::nullopt;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        image = HeifDecoder::decode(file.readAll(), kMaxDecodedPixels).value_or(QImage());
    }
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

std::optional<qint64> imageFileSize(const QString& storedPath)
{
    // A missing path and a directory both give nothing.
    const QFileInfo info(resolvedPath(storedPath));
    if (!info.exists() || !info.isFile()) {
        return std::nullopt;
    }
    return info.size();
}

// The comparison is on the raw text, without cleaning, so only a path that begins exactly with the
// images folder and "/" is shortened.
QString relativePath(const QString& path)
{
    const QString prefix = imagesFolder() + QLatin1Char('/');
    if (path.startsWith(QLatin1Char('/')) && path.startsWith(prefix)) {
        return QStringLiteral("images/") + path.mid(prefix.size());
    }
    return path;
}

// Only the file name is used. The server looks it up again in the images folder through
// servedImageURL. Example: "images/AB12.jpg" becomes "/deckimage/AB12.jpg", and an empty stored
// path gives nothing.
std::optional<QString> imageURLPath(const std::optional<QString>& storedPath)
{
    if (!storedPath) {
        return std::nullopt;
    }
    const QString name = fileNameOf(*storedPath);
    if (name.isEmpty() || name == QLatin1String("/")) {
        return std::nullopt;
    }
    return QStringLiteral("/deckimage/") + name;
}

// The text checks run first and the file-system checks last, so a malformed name never touches the
// disk.
std::optional<QString> servedImageURL(const QString& name)
{
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // Both kinds of separator are refused, so a request can name neither a subfolder nor a
    // Windows-style path.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        return std::nullopt;
    }
    // A leading dot excludes "." and "..", as well as hidden files.
    if (name.startsWith(QLatin1Char('.'))) {
        return std::nullopt;
    }
    // The name comes from the network: a NUL would cut the path short in system calls, other controls have no
    // business in a file name.
    if (hasControlCharacter(name)) {
        return std::nullopt;
    }
    if (!imageExtensions().contains(lowerSuffix(name))) {
        return std::nullopt;
    }
    const QString location = imagesFolder() + QLatin1Char('/') + name;
    // The cleaned location has to stay under the images folder, the same rule removeImage uses.
    if (!isInsideImagesFolder(QDir::cleanPath(location))) {
        return std::nullopt;
    }
    const QFileInfo info(location);
    if (!info.exists()) {
        return std::nullopt;
    }
    // A symbolic link inside the folder must not lead the server to a file outside it.
    const QString canonicalFolder = QFileInfo(imagesFolder()).canonicalFilePath();
    // The canonical paths resolve symbolic links and are empty for a file that does not exist.
    const QString canonicalFile = info.canonicalFilePath();
    // An empty canonical folder, for example when the images folder does not exist, refuses every
    // name.
    if (canonicalFolder.isEmpty() || !canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'))) {
        return std::nullopt;
    }
    return location;
}

std::optional<QString> servedImageURLForEncodedName(QByteArrayView encodedName)
{
    // Decoding happens once, so "%252F" becomes the text "%2F", not a slash. "caf%C3%A9.jpg"
    // becomes "café.jpg".
    const QByteArray decoded = QByteArray::fromPercentEncoding(encodedName.toByteArray());
    // ConvertInitialBom keeps a leading byte-order mark as a character instead of dropping it, so
    // the name is matched exactly as it was sent.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString name = utf8.decode(decoded);
    // Bytes that are not valid UTF-8, such as a lone "%FF", refuse the request instead of being
    // replaced.
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return servedImageURL(name);
}

QString mimeType(const QString& path)
{
    // Only the suffix decides the type; the file's content is not looked at. "a.PNG" gives
    // "image/png", and "a.svg" gives "application/octet-stream".
    return mimeTypes().value(lowerSuffix(path), QStringLiteral("application/octet-stream"));
}

} // namespace tallyhoop::DeckImageStore
