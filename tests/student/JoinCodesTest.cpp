/*
 * Tests the join-code helpers. A room token draws only from `kRoomTokenAlphabet`, in alphabet
 * order. A numeric PIN keeps its leading zeros. A UUID text carries the version-4 and variant bits
 * in upper case. A QR image renders at the requested size and colours, with a quiet zone, and
 * decodes back to the same Latin-1 bytes. `ScriptedRandomSource` pins the draws, and the external
 * `zbarimg` tool decodes the images.
 */
#include "student/JoinCodes.h"

#include "model/StrictJson.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <limits>

using namespace tallyhoop;

namespace {

// Hands out the given words in turn, so a test can pin what is drawn.
class ScriptedRandomSource : public RandomSource
{
public:
    // Each test supplies exactly the words its calls will draw.
    explicit ScriptedRandomSource(std::deque<quint64> words) : m_words(std::move(words)) {}
    quint64 next64() override
    {
        const quint64 word = m_words.front();
        m_words.pop_front();
        return word;
    }

private:
    std::deque<quint64> m_words;
};

TEST(RoomToken, UsesOnlyTheUnambiguousAlphabet)
{
    // A fixed seed keeps the run repeatable.
    SeededRandomSource random(20240611);
    QString seen;
    for (int i = 0; i < 2000; ++i) {
        const QString token = randomToken(6, random);
        ASSERT_EQ(token.size(), 6);
        for (QChar character : token) {
            // Every character must be one of `kRoomTokenAlphabet`'s bytes.
            ASSERT_TRUE(QByteArrayView(kRoomTokenAlphabet).contains(char(character.unicode()))) << qPrintable(token);
            if (!seen.contains(character)) {
                seen.append(character);
            }
        }
    }
    // 12,000 draws leave no letter of 31 unused unless the mapping is wrong.
    EXPECT_EQ(seen.size(), 31);
}

TEST(RoomToken, MapsDrawsOntoTheAlphabetInOrder)
{
    std::deque<quint64> words;
    // Draws 0 through 30 produce the expected string, which is the alphabet in order, so draw i
    // picks character i.
    for (quint64 i = 0; i < 31; ++i) {
        words.push_back(i);
    }
    ScriptedRandomSource random(words);
    EXPECT_EQ(randomToken(31, random), QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789"));
}

TEST(RoomToken, ZeroLengthIsEmpty)
{
    // Without a source, the default random source is used.
    EXPECT_EQ(randomToken(0), QString());
    EXPECT_EQ(randomToken(6).size(), 6);
}

TEST(GamePin, IsFourDigitsAndKeepsLeadingZeros)
{
    ScriptedRandomSource random({7});
    // A draw of 7 is padded to four digits, giving "0007".
    EXPECT_EQ(randomNumericCode(4, random), QStringLiteral("0007"));
    const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(fourDigits.match(randomNumericCode(4)).hasMatch());
    }
}

TEST(UuidText, IsAVersion4UuidInUpperCase)
{
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    // With all bits set, the version nibble is forced to 4 and the variant nibble becomes B. With
    // all bits clear, they become 4 and 8.
    ScriptedRandomSource allOnes({std::numeric_limits<quint64>::max(), std::numeric_limits<quint64>::max()});
    EXPECT_EQ(randomUuidText(allOnes), QStringLiteral("FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF"));
    ScriptedRandomSource zeros({0, 0});
    EXPECT_EQ(randomUuidText(zeros), QStringLiteral("00000000-0000-4000-8000-000000000000"));

    const QString first = randomUuidText();
    EXPECT_TRUE(form.match(first).hasMatch()) << qPrintable(first);
    EXPECT_TRUE(json::parseUuid(first).has_value());
    // Two default draws are expected to differ.
    EXPECT_NE(first, randomUuidText());
}

// What zbarimg reads from the image, as raw bytes; empty when it finds no code.
QByteArray decodeWithZbar(const QImage& image)
{
    // The directory and the PNG are deleted when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(path, "PNG")) {
        ADD_FAILURE() << "could not write " << qPrintable(path);
        return {};
    }
    QProcess zbar;
    // `--raw` prints only the decoded data, and `-Sbinary` keeps the bytes as they are, so the
    // output can be compared with the Latin-1 bytes.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), path});
    // After 30 s without finishing, or on a crash, the test records a failure and returns an empty
    // array.
    if (!zbar.waitForFinished(30000) || zbar.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "zbarimg did not finish: " << qPrintable(zbar.errorString());
        return {};
    }
    QByteArray output = zbar.readAllStandardOutput();
    // The single trailing newline that `zbarimg` adds is removed.
    if (output.endsWith('\n')) {
        output.chop(1);
    }
    return output;
}

// One QR rendering case: the case name, the text, the dark and light colours, and the side length
// in pixels.
struct QRCase
{
    const char* name;
    QString text;
    QColor dark;
    QColor light;
    double size;
};

// Reports a case by its name.
void PrintTo(const QRCase& c, std::ostream* out)
{
    *out << c.name;
}

class QRImage : public testing::TestWithParam<QRCase>
{
};

TEST_P(QRImage, DecodesBackToTheSameText)
{
    const QRCase& param = GetParam();
    const auto image = renderQRImage(param.text, param.dark, param.light, param.size);
    ASSERT_TRUE(image.has_value());
    // The image is square, with the requested size truncated to whole pixels.
    EXPECT_EQ(image->size(), QSize(int(param.size), int(param.size)));
    // The decoded bytes must equal the text's Latin-1 form.
    EXPECT_EQ(decodeWithZbar(*image), param.text.toLatin1());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QRImage,
    testing::Values(
        QRCase{"localJoinAddress", QStringLiteral("http://192.168.1.23:8080/"), Qt::black, Qt::white, 300},
        QRCase{"relayRoomAddress", QStringLiteral("https://play.tallyhoop.example/r/k7mq2x"), Qt::black, Qt::white,
               240},
        // Accented Latin-1 letters travel as their single bytes.
        QRCase{"latin1Text", QStringLiteral("http://10.0.0.5:8080/?class=Fran\u00e7ais"), Qt::black, Qt::white, 320},
        QRCase{"themedColours", QStringLiteral("http://192.168.1.23:8080/"), QColor(0x14, 0x1e, 0x3c),
               QColor(0xff, 0xf8, 0xe7), 256},
        QRCase{"longAddress", QStringLiteral("http://192.168.100.200:8080/") + QString(160, QLatin1Char('a')),
               Qt::black, Qt::white, 600}),
    [](const testing::TestParamInfo<QRCase>& info) { return std::string(info.param.name); });

TEST(QRImageColours, DarkModulesTakeTheFirstColourAndTheQuietZoneTheSecond)
{
    const QColor dark(0x20, 0x40, 0x80);
    const QColor light(0xf0, 0xe0, 0xd0);
    // Version 1 (21 modules) plus the quiet zone on both sides: 29 modules, 10 pixels each.
    const auto image = renderQRImage(QStringLiteral("HI"), dark, light, 290);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixelColor(0, 0), light);
    EXPECT_EQ(image->pixelColor(289, 289), light);
    // Adding 5 reaches the centre of the first module after the quiet zone, which avoids any edge
    // blending.
    const int finderCorner = kQRQuietZoneModules * 10 + 5; // first module of the top-left finder pattern is dark
    EXPECT_EQ(image->pixelColor(finderCorner, finderCorner), dark);
    const int finderGap = (kQRQuietZoneModules + 1) * 10 + 5; // its inner ring is light
    EXPECT_EQ(image->pixelColor(finderGap, finderGap), light);
}

TEST(QRImageRefusals, NothingForTextOutsideLatin1OrAnUnusableSize)
{
    // Characters outside Latin-1 produce no image.
    EXPECT_FALSE(renderQRImage(QStringLiteral("http://x/\u2014"), Qt::black, Qt::white, 200)) << "em dash";
    EXPECT_FALSE(renderQRImage(QStringLiteral("http://x/🦤"), Qt::black, Qt::white, 200)) << "emoji";
    EXPECT_FALSE(renderQRImage(QStringLiteral("http://x/"), Qt::black, Qt::white, 0));
    EXPECT_FALSE(renderQRImage(QStringLiteral("http://x/"), Qt::black, Qt::white, -5));
    EXPECT_FALSE(
        renderQRImage(QStringLiteral("http://x/"), Qt::black, Qt::white, std::numeric_limits<double>::quiet_NaN()));
    // A zero, negative, NaN or 1e12 size also produces no image.
    EXPECT_FALSE(renderQRImage(QStringLiteral("http://x/"), Qt::black, Qt::white, 1e12));
    // More than a version 40 code holds at level M.
    EXPECT_FALSE(renderQRImage(QString(3000, QLatin1Char('x')), Qt::black, Qt::white, 400));
}

TEST(QRImageAsync, GivesTheSameImageOffTheCallingThread)
{
    const QString text = QStringLiteral("http://192.168.1.23:8080/");
    // `makeQRImage` returns a future. `result()` blocks until the off-thread rendering is done.
    auto future = makeQRImage(text, Qt::black, Qt::white, 200);
    const auto image = future.result();
    ASSERT_TRUE(image.has_value());
    // The result must be pixel-equal to a direct `renderQRImage` call.
    EXPECT_EQ(*image, *renderQRImage(text, Qt::black, Qt::white, 200));
}

} // namespace
