/*
 * Random join tokens, random UUID text and QR images of join addresses. The random functions draw
 * from a caller-supplied RandomSource. renderQRImage checks its input, encodes the Latin-1 bytes
 * with libqrencode, and paints every pixel from the module grid surrounded by a quiet zone.
 * makeQRImage runs the same function on QtConcurrent's pool.
 */
#include "student/JoinCodes.h"

#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qrencode.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tallyhoop {

namespace {

// sizeof counts the terminating null, hence the minus one; the assert holds the alphabet at 31
// characters.
constexpr int kRoomTokenAlphabetSize = int(sizeof(kRoomTokenAlphabet)) - 1;
static_assert(kRoomTokenAlphabetSize == 31);

// Lets unique_ptr release the encoded code with the library's own free function.
struct QRcodeDeleter
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};

bool isLatin1(const QString& text)
{
    for (QChar character : text) {
        // Latin-1 is exactly the code points up to 0xff; anything above cannot become a single
        // byte in toLatin1.
        if (character.unicode() > 0xff) {
            return false;
        }
    }
    return true;
}

// For each pixel along one edge, the module it shows: nearest-neighbour scaling keeps the module edges sharp.
std::vector<int> moduleIndexPerPixel(int edge, int modules)
{
    std::vector<int> index(size_t(edge), 0);
    for (int pixel = 0; pixel < edge; ++pixel) {
        // Example: edge 100 over 29 modules maps pixel 99 to 99 * 29 / 100 = 28, the last module,
        // and pixel 0 to module 0.
        index[size_t(pixel)] = int(qint64(pixel) * modules / edge);
    }
    return index;
}

} // namespace

QString randomToken(int length, RandomSource& source)
{
    if (length < 0) {
        qFatal("randomToken: negative length %d", length);
    }
    QString token;
    token.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Each character costs one independent draw from the source.
        token.append(QLatin1Char(kRoomTokenAlphabet[source.bounded(kRoomTokenAlphabetSize)]));
    }
    return token;
}

QString randomUuidText(RandomSource& source)
{
    // The two 64-bit values are laid out most significant byte first: i = 0 shifts by 56 and takes
    // the top byte, bytes 0 to 7 come from high and 8 to 15 from low.
    const quint64 high = source.next64();
    const quint64 low = source.next64();
    uchar bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = uchar(high >> (56 - 8 * i));
        bytes[8 + i] = uchar(low >> (56 - 8 * i));
    }
    bytes[6] = uchar((bytes[6] & 0x0f) | 0x40); // version 4: random
    bytes[8] = uchar((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    // fromRfc4122 reads the 16 bytes in that same big-endian order.
    const QUuid uuid = QUuid::fromRfc4122(QByteArrayView(bytes, sizeof(bytes)));
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QImage> renderQRImage(const QString& text, const QColor& dark, const QColor& light, double size)
{
    if (!isLatin1(text)) {
        return std::nullopt;
    }
    // Rejects NaN and infinities before lround, sizes below one pixel, and sizes above the cap.
    if (!std::isfinite(size) || size < 1 || size > kQRMaxEdge) {
        return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    // Version 0 lets the library pick the smallest version that fits; a null result means the
    // bytes could not be encoded.
    const std::unique_ptr<QRcode, QRcodeDeleter> code(QRcode_encodeData(
        int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M));
    if (!code) {
        return std::nullopt;
    }
    const int width = code->width;
    // Example: a 21-module code plus 4 quiet modules on each side spans 29 modules across the
    // image.
    const int modules = width + 2 * kQRQuietZoneModules;
    const int edge = int(std::lround(size));
    QImage image(edge, edge, QImage::Format_ARGB32);
    // A null QImage means the pixel buffer could not be allocated.
    if (image.isNull()) {
        return std::nullopt;
    }
    const QRgb darkPixel = dark.rgba();
    const QRgb lightPixel = light.rgba();
    const std::vector<int> moduleAt = moduleIndexPerPixel(edge, modules);
    for (int y = 0; y < edge; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Subtracting the quiet zone turns the module index into a code row; anything negative or
        // at width and beyond is quiet zone and is painted light.
        const int row = moduleAt[size_t(y)] - kQRQuietZoneModules;
        for (int x = 0; x < edge; ++x) {
            const int column = moduleAt[size_t(x)] - kQRQuietZoneModules;
            // Bit 0 of each module byte is set for a dark module.
            const bool isDark = row >= 0 && row < width && column >= 0 && column < width &&
                                (code->data[size_t(row) * size_t(width) + size_t(column)] & 1) != 0;
            line[x] = isDark ? darkPixel : lightPixel;
        }
    }
    return image;
}

QFuture<std::optional<QImage>> makeQRImage(const QString& text, const QColor& dark, const QColor& light, double size)
{
    return QtConcurrent::run(renderQRImage, text, dark, light, size);
}

} // namespace tallyhoop
