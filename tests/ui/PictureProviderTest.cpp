/*
 * Checks the picture and icon providers through their static helpers and one provider instance.
 * acceptedPath decides which stored paths may be read, and load reads a picture by a
 * library-relative or absolute path, scaled to a requested size. sourceFor wraps any stored string
 * in an image: URL, and that URL's path, less its leading slash, is handed back to requestImage.
 * Before each test the fixture writes a 400×200 red picture under the storage root.
 * IconProvider::render is checked for colour, size, reuse of earlier drawings and refused names.
 */
#include "ui/PictureProvider.h"
#include "TestSupport.h"
#include "library/StorageRoot.h"
#include "ui/IconProvider.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

TEST(PictureProvider, RefusesPathsThatClimbOutOfTheLibrary)
{
    // Each case pairs a stored path with whether acceptedPath yields a value. A ".." segment is
    // refused even inside an absolute path, and so is the empty path.
    const std::pair<const char*, bool> cases[] = {
        {"images/cat.png", true},
        {"/home/teacher/Pictures/cat.png", true},
        {"images/../../secret.png", false},
        {"../cat.png", false},
        {"/tmp/a/../b.png", false},
        {"images/..cat.png", true}, // a name that starts with dots is no parent folder
        {"", false},
    };
    for (const auto& [path, accepted] : cases) {
        EXPECT_EQ(PictureProvider::acceptedPath(QString::fromUtf8(path)).has_value(), accepted) << path;
    }
}

class PictureProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(storageRoot() + QStringLiteral("/images")));
        QImage wide(400, 200, QImage::Format_RGB32);
        wide.fill(Qt::red);
        ASSERT_TRUE(wide.save(storageRoot() + QStringLiteral("/images/wide.png")));
    }

    TemporaryHome home;
};

TEST_F(PictureProviderTest, ReadsLibraryAndAbsolutePathsScaledToTheShownSize)
{
    // A zero width leaves only the height to bound the picture, so 400×200 keeps its shape at
    // height 50 and becomes 100×50.
    const QImage relative = PictureProvider::load(QStringLiteral("images/wide.png"), QSize(0, 50));
    EXPECT_EQ(relative.size(), QSize(100, 50));
    // Fitting 400×200 into a 200×200 box keeps the aspect ratio, giving 200×100. An invalid QSize
    // leaves the picture at 400×200.
    const QImage absolute = PictureProvider::load(storageRoot() + QStringLiteral("/images/wide.png"), QSize(200, 200));
    EXPECT_EQ(absolute.size(), QSize(200, 100));
    EXPECT_EQ(PictureProvider::load(QStringLiteral("images/wide.png"), QSize()).size(), QSize(400, 200));
    EXPECT_TRUE(PictureProvider::load(QStringLiteral("images/gone.png"), QSize()).isNull());
}

// A stored address is only ever a file name: nothing is fetched from elsewhere.
TEST_F(PictureProviderTest, AddressesInStoredPathsStayLocalFileNames)
{
    PictureProvider provider;
    // Each address, whether http, qrc or file, must come back as an image: source whose request
    // yields a null image.
    for (const char* path : {"http://127.0.0.1:9/cat.png", "qrc:/tallyhoop/icons/bell.fill.svg", "file:///etc/hosts"}) {
        const QUrl source = PictureProvider::sourceFor(QString::fromUtf8(path));
        EXPECT_EQ(source.scheme(), "image") << path;
        QSize size;
        EXPECT_TRUE(provider.requestImage(source.path().mid(1), &size, QSize()).isNull()) << path;
    }
    const QUrl good = PictureProvider::sourceFor(QStringLiteral("images/wide.png"));
    QSize size;
    // A width of 40 with a height of 0 scales 400×200 to 40×20, and the size out-parameter reports
    // the same.
    EXPECT_EQ(provider.requestImage(good.path().mid(1), &size, QSize(40, 0)).size(), QSize(40, 20));
    EXPECT_EQ(size, QSize(40, 20));
}

TEST(IconProvider, DrawsOurIconsInTheAskedColour)
{
    const QImage bell = IconProvider::render(QStringLiteral("bell.fill"), QColor(Qt::yellow), QSize(48, 48));
    ASSERT_EQ(bell.size(), QSize(48, 48));
    // The centre is filled in the asked colour, while the corner stays fully transparent.
    EXPECT_EQ(bell.pixelColor(24, 24), QColor(Qt::yellow));
    EXPECT_EQ(bell.pixelColor(0, 0).alpha(), 0);
    // Drawn icons are kept for reuse: asking again in another colour or size must not hand back the first drawing.
    const QImage blue = IconProvider::render(QStringLiteral("bell.fill"), QColor(Qt::blue), QSize(48, 48));
    EXPECT_EQ(blue.pixelColor(24, 24), QColor(Qt::blue));
    EXPECT_EQ(IconProvider::render(QStringLiteral("bell.fill"), QColor(Qt::yellow), QSize(20, 20)).size(),
              QSize(20, 20));
    EXPECT_EQ(IconProvider::render(QStringLiteral("bell.fill"), QColor(Qt::yellow), QSize(48, 48)), bell);
    for (const char* name : {"desktopcomputer", "checkmark.circle.fill", "checkmark", "crown.fill", "cloud.rain",
                             "exclamationmark.triangle.fill"}) {
        EXPECT_TRUE(IconProvider::hasIcon(QString::fromUtf8(name))) << name;
    }
    // A name climbing out with ".." is refused just as an unknown name is, and both give a null
    // image.
    EXPECT_TRUE(IconProvider::render(QStringLiteral("../icons/bell.fill"), Qt::red, QSize(8, 8)).isNull());
    EXPECT_TRUE(IconProvider::render(QStringLiteral("no.such.icon"), Qt::red, QSize(8, 8)).isNull());
}

} // namespace
} // namespace tallyhoop::test
