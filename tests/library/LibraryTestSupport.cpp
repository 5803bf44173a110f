/*
 * Helpers that put library tests on a known disk state and make test inputs. The first reset of
 * the library folder creates a shared temporary home, and each later reset only empties the
 * storage root inside it. Fixture copies and raw writes land under that root through libraryPath.
 * The image helpers make a gradient and encode it in memory with a chosen format and quality.
 */
#include "LibraryTestSupport.h"

#include "TestSupport.h"
#include "library/DeckManager.h"
#include "library/StorageRoot.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {

void resetLibraryFolder()
{
    // Because it is static, only the first call creates the home, so every later reset empties the
    // same folder.
    static TemporaryHome home; // lives until exit; set before anything asks for storageRoot()
    QDir(storageRoot()).removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(storageRoot()));
    // Confirms the storage root lies inside the temporary home.
    ASSERT_TRUE(storageRoot().startsWith(home.path()));
}

bool waitForStartUpLoad(DeckManager& library)
{
    // The spy must exist before the wait, because a QSignalSpy counts only signals emitted after
    // it was made.
    QSignalSpy boardsLoaded(&library, &DeckManager::jeopardyBoardsChanged);
    return waitUntil([&] { return boardsLoaded.count() > 0; });
}

void copyFixtureFolder(const QString& name)
{
    const QString source = dataPath(QStringLiteral("library/") + name);
    const QString target = libraryPath(name);
    QDir().mkpath(target);
    // Without a subdirectory flag this visits only the top level, so nested folders in a fixture
    // are not copied; QFile::copy also fails if the target file already exists.
    QDirIterator it(source, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        ASSERT_TRUE(QFile::copy(it.filePath(), target + QLatin1Char('/') + it.fileName()))
            << it.filePath().toStdString();
    }
}

QString libraryPath(const QString& relative)
{
    return storageRoot() + QLatin1Char('/') + relative;
}

void writeBytes(const QString& path, const QByteArray& data)
{
    // Creating the parent folders first lets a path in a new subfolder open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

QImage testImage(int width, int height, bool withAlpha)
{
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // qMax avoids dividing by zero when the width is 1; for a width of 3, x = 0, 1, 2
            // gives alpha 55, 155, 255.
            const int alpha = withAlpha ? 55 + (200 * x) / qMax(1, width - 1) : 255;
            line[x] = qRgba((x * 255) / qMax(1, width - 1), (y * 255) / qMax(1, height - 1), 128, alpha);
        }
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default.
    if (quality >= 0) {
        writer.setQuality(quality);
    }
    // EXPECT rather than ASSERT because the function returns a value; on failure the data may be
    // empty or partial.
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return data;
}

} // namespace tallyhoop::test
