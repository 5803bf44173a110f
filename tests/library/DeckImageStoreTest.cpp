/*
 * Tests how DeckImageStore prepares, imports, serves, removes and loads deck pictures in the
 * library's images folder. Local helpers build fixtures with Qt's image classes, a hand-assembled
 * GIF writer and a libheif HEIC encoder. Other helpers read back a picture's decoded size and
 * detected format, so the tests judge output by its content. SetUp resets the library folder
 * before each test, and the fixture's temporary source folder holds the files to import.
 * Table-driven tests pair each input with the expected re-encoding, extension, format and size, or
 * with whether a name may be served.
 */
#include "LibraryTestSupport.h"
#include "TestSupport.h"

#include "library/DeckImageStore.h"
#include "library/StorageRoot.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libheif/heif.h>

// The HEVC encoder that makes the HEIC fixtures keeps a few buffers until exit; that is not the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this hook at start-up. Each line is one suppression, matching leaks
    // whose allocation stack passes through that library.
    return "leak:libx265.so\n";
}

namespace tallyhoop {
namespace {

using test::encode;
using test::libraryPath;
using test::testImage;
using test::writeBytes;
namespace Store = DeckImageStore;

QSize sizeOf(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies any EXIF orientation, so the size is the one shown: a 3000 × 2000 picture tagged as
    // rotated reads as 2000 × 3000. An undecodable buffer yields a null image of size 0 × 0.
    reader.setAutoTransform(true);
    return reader.read().size();
}

QByteArray formatOf(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format is detected from the bytes, not from a file name, and is empty when no plugin
    // recognises them.
    return QImageReader(&buffer).format();
}

// A GIF whose logical screen is width × height, holding `frames` one-pixel frames (Qt writes no GIFs).
QByteArray gif(int width, int height, int frames)
{
    QByteArray data("GIF89a");
    // Appends a 16-bit value low byte first, the order GIF uses for numbers.
    const auto le16 = [&](int v) {
        data.append(char(v & 0xFF));
        data.append(char((v >> 8) & 0xFF));
    };
    le16(width);
    le16(height);
    data.append("\x80\x00\x00", 3);             // a two-colour global table
    data.append("\x00\x00\x00\xff\xff\xff", 6); // black, white
    for (int i = 0; i < frames; ++i) {
        data.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // 0.1 s per frame
        data.append(char(0x2c));
        // Frame i sits at column i modulo width, so its one pixel stays inside the logical screen.
        le16(i % width);
        le16(0);
        le16(1);
        le16(1);
        data.append(char(0x00));
        data.append("\x02\x02\x44\x01\x00", 5); // LZW: clear, index 0, end
    }
    data.append(char(0x3b));
    return data;
}

heif_error writeToByteArray(heif_context*, const void* data, size_t size, void* userdata)
{
    // Each chunk libheif writes is appended to the QByteArray handed over as userdata, and success
    // is always reported.
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// The image as a HEIC file; empty when this libheif has no HEVC encoder.
QByteArray heic(const QImage& source, bool alpha)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC)) {
        return {};
    }
    // Eight bits per channel, interleaved, to match the chroma chosen below and the plane's bit
    // depth.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_image* picture = nullptr;
    heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                      alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &picture);
    heif_image_add_plane(picture, heif_channel_interleaved, image.width(), image.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    // Copied row by row because libheif's stride and Qt's bytes per line need not agree.
    for (int y = 0; y < image.height(); ++y) {
        memcpy(plane + qsizetype(y) * stride, image.constScanLine(y), size_t(image.bytesPerLine()));
    }
    heif_context_encode_image(context, picture, encoder, nullptr, nullptr);
    QByteArray data;
    // Version 1 of libheif's writer interface; the output buffer travels as userdata.
    heif_writer writer{1, &writeToByteArray};
    heif_context_write(context, &writer, &data);
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return data;
}

class DeckImageStoreTest : public ::testing::Test
{
protected:
    // Each test starts from a reset library folder, so files written by one test cannot affect the
    // next.
    void SetUp() override { test::resetLibraryFolder(); }

    // Writes the bytes under that name in the temporary source folder and returns the path, ready
    // to import.
    QString source(const QString& name, const QByteArray& data)
    {
        const QString path = m_sources.filePath(name);
        writeBytes(path, data);
        return path;
    }

    QTemporaryDir m_sources;
};

TEST_F(DeckImageStoreTest, PrepareKeepsSmallPicturesAndShrinksBigOnes)
{
    // Each case gives the input bytes and the extension they are presented under. It then gives
    // the expected re-encoding flag, the stored extension and detected format (not checked when
    // the extension is null), and the decoded size.
    const struct
    {
        const char* why;
        QByteArray data;
        const char* extension;
        bool reencoded;
        const char* storedExtension;
        QByteArray storedFormat;
        QSize storedSize;
    } cases[] = {
        {"small JPEG kept, jpeg written as jpg",
         encode(testImage(1000, 800), "jpeg"),
         "jpeg",
         false,
         "jpg",
         "jpeg",
         {1000, 800}},
        {"big JPEG shrunk to 2048 as JPEG",
         encode(testImage(4000, 3000), "jpeg"),
         "jpg",
         true,
         "jpg",
         "jpeg",
         {2048, 1536}},
        {"big PNG with alpha stays PNG",
         encode(testImage(3000, 1500, true), "png"),
         "png",
         true,
         "png",
         "png",
         {2048, 1024}},
        {"big PNG without alpha stays PNG",
         encode(testImage(3000, 1500), "png"),
         "png",
         true,
         "png",
         "png",
         {2048, 1024}},
        {"extension alone decides: JPEG bytes named png",
         encode(testImage(500, 500), "jpeg"),
         "png",
         false,
         "png",
         "jpeg",
         {500, 500}},
        {"exactly 2048 is small enough", encode(testImage(2048, 100), "png"), "png", false, "png", "png", {2048, 100}},
        {"animated GIF kept at any size", gif(3000, 3000, 2), "gif", false, "gif", "gif", {3000, 3000}},
        {"single-frame GIF re-encoded", gif(3000, 3000, 1), "gif", true, nullptr, nullptr, {2048, 2048}},
        {"small WebP kept", encode(testImage(300, 200), "webp"), "webp", false, "webp", "webp", {300, 200}},
        {"BMP always re-encoded", encode(testImage(300, 200), "bmp"), "bmp", true, "jpg", "jpeg", {300, 200}},
        {"TIFF always re-encoded", encode(testImage(300, 200), "tiff"), "tiff", true, "jpg", "jpeg", {300, 200}},
        {"TIFF with alpha re-encoded as PNG",
         encode(testImage(300, 200, true), "tiff"),
         "tiff",
         true,
         "png",
         "png",
         {300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto prepared = Store::prepareImage(c.data, QStringLiteral("x"), QString::fromLatin1(c.extension));
        EXPECT_EQ(prepared.wasReencoded, c.reencoded);
        if (c.storedExtension) {
            EXPECT_EQ(prepared.fileExtension, QString::fromLatin1(c.storedExtension));
            EXPECT_EQ(formatOf(prepared.data), c.storedFormat);
        }
        // Anything kept must come back byte for byte, with no re-save.
        if (!c.reencoded) {
            EXPECT_EQ(prepared.data, c.data);
        }
        // Shrinking keeps the aspect ratio with the long side at 2048: 4000 × 3000 becomes 2048 ×
        // 1536, 3000 × 1500 becomes 2048 × 1024, and a side of exactly 2048 is left alone.
        EXPECT_EQ(sizeOf(prepared.data), c.storedSize);
    }
}

// The quantisation tables of a JPEG (its DQT segments), which the encoder derives from the quality setting.
QByteArray quantisationTables(const QByteArray& jpeg)
{
    QByteArray tables;
    // Each DQT segment has a big-endian length after its two marker bytes, and that length counts
    // its own two bytes. The bound keeps both length bytes inside the data, and the next search
    // starts past this marker.
    for (qsizetype at = jpeg.indexOf("\xff\xdb"); at >= 0 && at + 4 <= jpeg.size();
         at = jpeg.indexOf("\xff\xdb", at + 2)) {
        const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
        // The table bytes are the length minus 2, starting four bytes after the marker.
        tables += jpeg.mid(at + 4, length - 2);
    }
    return tables;
}

TEST_F(DeckImageStoreTest, ReencodedJpegUsesQuality85)
{
    // A quality-95 source that is too big gets re-encoded. Comparing its tables with fresh
    // quality-85 and quality-95 encodes of a 16 × 16 picture shows which setting was used.
    const auto prepared =
        Store::prepareImage(encode(testImage(4000, 3000), "jpeg", 95), QStringLiteral("big.jpg"), "jpg");
    const QImage small = testImage(16, 16);
    const QByteArray tables = quantisationTables(prepared.data);
    ASSERT_FALSE(tables.isEmpty());
    EXPECT_EQ(tables, quantisationTables(encode(small, "jpeg", 85)));
    EXPECT_NE(tables, quantisationTables(encode(small, "jpeg", 95)));
}

TEST_F(DeckImageStoreTest, ReencodingTurnsThePictureUpright)
{
    QByteArray data;
    QBuffer buffer(&data);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation)) {
        GTEST_SKIP() << "this Qt writes no EXIF orientation";
    }
    // The pixels are 3000 × 2000, with a tag asking for a 90° turn.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(testImage(3000, 2000)));
    const auto prepared = Store::prepareImage(data, QStringLiteral("phone.jpg"), "jpg");
    EXPECT_TRUE(prepared.wasReencoded);
    const QImage stored = QImage::fromData(prepared.data); // no orientation tag any more
    // Upright, the picture is 2000 × 3000. Shrinking the long side to 2048 gives 2000 × 2048 /
    // 3000 = 1365.33, so the result is 1365 × 2048.
    EXPECT_EQ(stored.size(), QSize(1365, 2048));
}

TEST_F(DeckImageStoreTest, HeicPhotosAreReencoded)
{
    const QByteArray opaque = heic(testImage(640, 480), false);
    if (opaque.isEmpty()) {
        GTEST_SKIP() << "no HEVC encoder to make a HEIC fixture";
    }
    // An opaque HEIC becomes a JPEG at its own 640 × 480, which needs no shrinking.
    const auto jpeg = Store::prepareImage(opaque, QStringLiteral("IMG_0001.HEIC"), "heic");
    EXPECT_TRUE(jpeg.wasReencoded);
    EXPECT_EQ(jpeg.fileExtension, QStringLiteral("jpg"));
    EXPECT_EQ(sizeOf(jpeg.data), QSize(640, 480));

    // With alpha, the result is PNG instead.
    const auto png = Store::prepareImage(heic(testImage(640, 480, true), true), QStringLiteral("a.heic"), "heic");
    EXPECT_EQ(png.fileExtension, QStringLiteral("png"));

    // loadImage must also decode HEIC straight from the library, by relative path.
    writeBytes(libraryPath(QStringLiteral("images/photo.heic")), opaque);
    const auto loaded = Store::loadImage(QStringLiteral("images/photo.heic"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), QSize(640, 480));
}

TEST_F(DeckImageStoreTest, ImportStoresACopyUnderANewName)
{
    const QByteArray original = encode(testImage(400, 300), "png");
    const QString path = source(QStringLiteral("diagram.png"), original);
    const QString stored = Store::importImage(path);

    // The stored name is an upper-case UUID with the source's extension, inside the images folder.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^images/[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$"))
                    .match(stored)
                    .hasMatch())
        << stored.toStdString();
    // A 400 × 300 PNG is small enough to be copied unchanged, and the source file is left as it
    // was.
    EXPECT_EQ(test::readFile(libraryPath(stored)), original);
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_EQ(Store::imageFileSize(stored), original.size());
    // Importing the same file again makes a second copy under another name rather than reusing the
    // first.
    EXPECT_NE(Store::importImage(path), stored);
}

// A 48-megapixel phone photo is more than Qt decodes by default (128 MB).
TEST_F(DeckImageStoreTest, ImportShrinksA48MegapixelPhoto)
{
    // Decoded as 32-bit pixels this is 8000 × 6000 × 4 = 192 000 000 bytes; once imported, it
    // comes out as a 2048 × 1536 JPEG.
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    const QString stored = Store::importImage(source(QStringLiteral("IMG_48MP.jpg"), encode(photo, "jpeg")));
    EXPECT_TRUE(stored.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(sizeOf(test::readFile(libraryPath(stored))), QSize(2048, 1536));
}

TEST_F(DeckImageStoreTest, ImportRefusesWhatItCannotStore)
{
    // Returns the StoreError an attempt throws, or nothing when the attempt succeeds; other
    // exceptions pass through.
    const auto failure = [](const std::function<void()>& attempt) -> std::optional<Store::StoreError> {
        try {
            attempt();
        } catch (const Store::StoreError& error) {
            return error;
        }
        return std::nullopt;
    };

    const auto missing = failure([&] { Store::importImage(m_sources.filePath(QStringLiteral("gone.png"))); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message(), QStringLiteral("Couldn't read “gone.png”. It may have been moved, or be in a "
                                                 "location Tallyhoop doesn't have permission to open."));

    const auto text = failure([&] { Store::importImage(source(QStringLiteral("notes.png"), "just some text")); });
    ASSERT_TRUE(text);
    EXPECT_EQ(text->message(), QStringLiteral("“notes.png” isn't an image Tallyhoop can read."));

    // Exactly 25 MiB is accepted (a small JPEG padded with bytes decoders ignore); one byte more is refused
    // before anything is decoded.
    QByteArray padded = encode(testImage(10, 10), "jpeg");
    // Pads the small JPEG out to kMaxSourceBytes in total, so the first import sits exactly at the
    // limit.
    padded.append(QByteArray(Store::kMaxSourceBytes - padded.size(), '\0'));
    EXPECT_FALSE(failure([&] { Store::importImage(source(QStringLiteral("limit.jpg"), padded)); }));
    padded.append('\0');
    const auto tooLarge = failure([&] { Store::importImage(source(QStringLiteral("huge.jpg"), padded)); });
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->bytes(), 26214401);
    // The size is shown in whole MB: 26 214 401 bytes is just over 25 × 1 048 576, so the text
    // says 25.
    EXPECT_EQ(tooLarge->message(), QStringLiteral("“huge.jpg” is 25 MB, which is too large to send to student "
                                                  "devices. Export it smaller and try again."));

    // The images folder cannot be made: a file stands in its place.
    QDir(imagesFolder()).removeRecursively();
    // With a file where the folder should be, the copy fails and the error kind is copyFailed.
    writeBytes(imagesFolder(), "x");
    const auto copyFailed =
        failure([&] { Store::importImage(source(QStringLiteral("ok.png"), encode(testImage(8, 8), "png"))); });
    ASSERT_TRUE(copyFailed);
    EXPECT_EQ(copyFailed->kind(), Store::StoreError::Kind::copyFailed);
    EXPECT_TRUE(copyFailed->message().startsWith(QStringLiteral("Couldn't save the image: ")));
}

TEST_F(DeckImageStoreTest, StoreErrorTexts)
{
    EXPECT_EQ(Store::StoreError::copyFailed(QStringLiteral("couldn't re-encode a.png")).message(),
              QStringLiteral("Couldn't save the image: couldn't re-encode a.png"));
    // 40 × 1 048 576 + 600 000 bytes is about 40.57 MB and is shown as 41, so the figure is
    // rounded to the nearest whole MB rather than cut down.
    EXPECT_EQ(Store::StoreError::tooLarge(QStringLiteral("a.png"), 40 * 1048576 + 600000).message(),
              QStringLiteral("“a.png” is 41 MB, which is too large to send to student devices. Export it smaller "
                             "and try again."));
}

TEST_F(DeckImageStoreTest, ServedNamesAreCheckedBeforeTheyReachTheDisk)
{
    // AB12.PNG tests case handling. The second file is literally named with percent escapes, for
    // the encoded-name checks at the end.
    writeBytes(libraryPath(QStringLiteral("images/AB12.PNG")), "png");
    writeBytes(libraryPath(QStringLiteral("images/%2e%2e%2fx.png")), "png");
    QTemporaryDir outside;
    writeBytes(outside.filePath(QStringLiteral("secret.png")), "secret");
    // One link points at a file outside the images folder, and the other at a file inside it.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.png")), imagesFolder() + "/escape.png"));
    ASSERT_TRUE(QFile::link(imagesFolder() + "/AB12.PNG", imagesFolder() + "/alias.png"));

    const struct
    {
        const char* why;
        QString name;
        bool served;
    } cases[] = {
        {"empty", QString(), false},
        {"climbs out", QStringLiteral("../x.png"), false},
        {"hidden", QStringLiteral(".hidden.png"), false},
        {"slash", QStringLiteral("a/b.png"), false},
        {"backslash", QStringLiteral("a\\b.png"), false},
        {"not a picture type", QStringLiteral("x.svg"), false},
        {"no extension", QStringLiteral("x"), false},
        {"no such file", QStringLiteral("missing.png"), false},
        {"NUL cuts the path short", QStringLiteral("AB12.PNG") + QChar(0) + QStringLiteral(".png"), false},
        {"control character", QStringLiteral("AB\n12.PNG"), false},
        {"symlink leaving the folder", QStringLiteral("escape.png"), false},
        {"symlink inside the folder", QStringLiteral("alias.png"), true},
        {"extension test ignores case", QStringLiteral("AB12.PNG"), true},
        {"names are not case-folded", QStringLiteral("ab12.png"), false},
    };
    // A served name maps to the images folder joined with the name as given, so the inside symlink
    // is served under its own name.
    for (const auto& c : cases) {
        const auto served = Store::servedImageURL(c.name);
        EXPECT_EQ(served.has_value(), c.served) << c.why;
        if (served) {
            EXPECT_EQ(*served, imagesFolder() + QLatin1Char('/') + c.name) << c.why;
        }
    }

    // Raw path segments are percent-decoded exactly once.
    EXPECT_TRUE(Store::servedImageURLForEncodedName("AB12%2EPNG"));
    // This decodes once to ../x.png, which is refused.
    EXPECT_FALSE(Store::servedImageURLForEncodedName("%2e%2e%2fx.png"));
    // The double encoding decodes once to the literal file name written above, which exists inside
    // the folder and is served.
    EXPECT_EQ(Store::servedImageURLForEncodedName("%252e%252e%252fx.png"),
              imagesFolder() + QStringLiteral("/%2e%2e%2fx.png"));
    // This decodes to a NUL character and is refused, like the NUL case in the table.
    EXPECT_FALSE(Store::servedImageURLForEncodedName("AB12%00.PNG"));
    EXPECT_FALSE(Store::servedImageURLForEncodedName("%FF%FE.png")); // not UTF-8
}

TEST_F(DeckImageStoreTest, PathHelpers)
{
    // Only the last path component is kept, under /deckimage/. A trailing slash is dropped, and a
    // null or empty path gives no URL.
    EXPECT_EQ(Store::imageURLPath(QStringLiteral("images/AB12.png")), QStringLiteral("/deckimage/AB12.png"));
    EXPECT_EQ(Store::imageURLPath(QStringLiteral("/Users/x/Pictures/cat photo.jpg")),
              QStringLiteral("/deckimage/cat photo.jpg"));
    EXPECT_EQ(Store::imageURLPath(QStringLiteral("images/dir/")), QStringLiteral("/deckimage/dir"));
    EXPECT_EQ(Store::imageURLPath(std::nullopt), std::nullopt);
    EXPECT_EQ(Store::imageURLPath(QString()), std::nullopt);

    // Paths inside the images folder become images/-relative, while paths outside it and paths
    // already relative come back unchanged.
    EXPECT_EQ(Store::relativePath(imagesFolder() + QStringLiteral("/a/b.png")), QStringLiteral("images/a/b.png"));
    EXPECT_EQ(Store::relativePath(QStringLiteral("/tmp/b.png")), QStringLiteral("/tmp/b.png"));
    EXPECT_EQ(Store::relativePath(QStringLiteral("images/b.png")), QStringLiteral("images/b.png"));

    const struct
    {
        const char* path;
        const char* type;
    } types[] = {{"x.png", "image/png"},           {"x.JPG", "image/jpeg"},  {"/a/x.jpeg", "image/jpeg"},
                 {"x.gif", "image/gif"},           {"x.webp", "image/webp"}, {"x.heic", "image/heic"},
                 {"x.tiff", "image/tiff"},         {"x.bmp", "image/bmp"},   {"x.svg", "application/octet-stream"},
                 {"x", "application/octet-stream"}};
    // The type follows the extension regardless of case, and anything unlisted is
    // application/octet-stream.
    for (const auto& t : types) {
        EXPECT_EQ(Store::mimeType(QString::fromLatin1(t.path)), QString::fromLatin1(t.type)) << t.path;
    }
}

TEST_F(DeckImageStoreTest, RemoveDeletesOnlyInsideTheImagesFolder)
{
    writeBytes(libraryPath(QStringLiteral("images/a.png")), "a");
    writeBytes(libraryPath(QStringLiteral("decks/keep.json")), "{}");
    QTemporaryDir outside;
    const QString stray = outside.filePath(QStringLiteral("stray.png"));
    writeBytes(stray, "s");

    // Neither a path that climbs out through images/.. nor a file outside the library is removed,
    // and a missing file raises nothing.
    Store::removeImage(QStringLiteral("images/../decks/keep.json"));
    Store::removeImage(stray);
    Store::removeImage(QStringLiteral("images/never-there.png"));
    EXPECT_TRUE(QFileInfo::exists(libraryPath(QStringLiteral("decks/keep.json"))));
    EXPECT_TRUE(QFileInfo::exists(stray));

    // An absolute path inside the images folder is removed.
    Store::removeImage(imagesFolder() + QStringLiteral("/a.png"));
    EXPECT_FALSE(QFileInfo::exists(libraryPath(QStringLiteral("images/a.png"))));
}

TEST_F(DeckImageStoreTest, LoadAndSize)
{
    writeBytes(libraryPath(QStringLiteral("images/p.png")), encode(testImage(40, 30), "png"));
    // loadImage accepts relative and absolute library paths alike.
    EXPECT_EQ(Store::loadImage(QStringLiteral("images/p.png"))->size(), QSize(40, 30));
    EXPECT_EQ(Store::loadImage(libraryPath(QStringLiteral("images/p.png")))->size(), QSize(40, 30));
    // Null, missing and undecodable files all give no image.
    EXPECT_FALSE(Store::loadImage(std::nullopt));
    EXPECT_FALSE(Store::loadImage(QStringLiteral("images/none.png")));
    writeBytes(libraryPath(QStringLiteral("images/text.png")), "text");
    EXPECT_FALSE(Store::loadImage(QStringLiteral("images/text.png")));
    // imageFileSize counts bytes without decoding: four for "text", and none for a missing file.
    EXPECT_EQ(Store::imageFileSize(QStringLiteral("images/text.png")), 4);
    EXPECT_EQ(Store::imageFileSize(QStringLiteral("images/none.png")), std::nullopt);
}

} // namespace
} // namespace tallyhoop
