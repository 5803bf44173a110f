/*
 * Tests ZipArchiveReader on archives made by test::zipArchive, many of them deliberately
 * malformed. readCentralDirectory parses the whole central directory first and throws ZipError for
 * input that is not ZIP, for damage, or for unsupported features such as ZIP64 or encryption.
 * entryData and entryText then read one entry by name, checking its local header, the size limit
 * and DEFLATE output. Each failure is checked through its exact user-facing message.
 * inflateBufferSize is tested separately because it sets how far an entry may expand.
 */
#include "TestSupport.h"
#include "TestZipWriter.h"

#include "import/ZipArchiveReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace tallyhoop {
namespace {

using test::zipArchive;
using test::ZipEntrySpec;
using test::ZipSpec;
using ZipError = ZipArchiveReader::ZipError;

// The reader's per-entry size limit. The size tests build their boundary values from it.
constexpr qint64 k64MiB = ZipArchiveReader::kMaxEntrySize;

// The error text of a step, empty when it succeeds.
QString failureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const ZipError& error) {
        return error.message();
    }
    return {};
}

// Parses the directory and reads one entry in a single step, so a case can fail at either stage.
QByteArray readEntry(const QByteArray& archive, const QString& name)
{
    return ZipArchiveReader::readCentralDirectory(archive).entryData(name);
}

// Takes the bytes by value, so a fixture can be corrupted without changing the shared archive.
QByteArray withByte(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

// Templates whose %1 is filled with the specific reason each case expects.
const QString kDamaged = QStringLiteral("The file appears damaged (%1).");
const QString kUnsupported =
    QStringLiteral("This file uses %1, which Tallyhoop can't read. Re-saving it from Excel or Google Sheets usually "
                   "fixes it.");

// Cases whose failure is empty must open without throwing. That includes an empty archive and a
// 1,000-byte comment.
TEST(ZipArchiveReaderTest, OpensArchivesAndRefusesOthers)
{
    const QByteArray one = zipArchive({{{"a.xml", "hello"}}, {}});
    // The comment contains an end-record signature followed by filler. The reader takes the record
    // nearest the end, so it parses this fake one and finds its directory offset outside the file.
    const QByteArray falseRecord =
        zipArchive({{{"a.xml", "hello"}}, QByteArray("xxPK\x05\x06", 6) + QByteArray(30, 'y')});
    const struct
    {
        const char* why;
        QByteArray bytes;
        QString failure;
    } cases[] = {
        {"21 bytes is not a ZIP file", QByteArray(21, '\0'), QStringLiteral("This isn't a readable .xlsx file.")},
        {"text given the xlsx extension", QByteArray("Question,A,B,C,D,Correct\n"),
         QStringLiteral("This isn't a readable .xlsx file.")},
        {"an empty archive opens", zipArchive({}), {}},
        {"1,000-byte comment", zipArchive({{{"a.xml", "x"}}, QByteArray(1000, 'c')}), {}},
        {"comment past 65,535 bytes hides the end record", one + QByteArray(65536, 'c'),
         QStringLiteral("This isn't a readable .xlsx file.")},
        {"entry count 0xFFFF is ZIP64 even when small", zipArchive({{}, {}, 0xFFFF}),
         kUnsupported.arg(QStringLiteral("the ZIP64 format"))},
        {"a false end record in the comment is read (nearest the end)", falseRecord,
         kDamaged.arg(QStringLiteral("central directory out of range"))},
        {"directory beyond the end", withByte(one, one.size() - 3, char(0x7F)),
         kDamaged.arg(QStringLiteral("central directory out of range"))},
        {"an entry count larger than the directory", zipArchive({{{"a.xml", "x"}}, {}, 2}),
         kDamaged.arg(QStringLiteral("bad central directory entry"))},
        {"encrypted entry, even one never read", zipArchive({{{"a.xml", "x"}, {"b.xml", "y", 8, 1}}, {}}),
         kUnsupported.arg(QStringLiteral("password protection"))},
    };
    // Twenty-one bytes is one short of the 22-byte end record ZIP requires. A comment is at most
    // 65,535 bytes long, so the 65,536 appended bytes push the real record outside the searched
    // range. In the "directory beyond the end" case, with an empty comment, the byte three from
    // the end is the top byte of the directory offset.
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { ZipArchiveReader::readCentralDirectory(c.bytes); }), c.failure) << c.why;
    }
}

TEST(ZipArchiveReaderTest, NameRunningPastTheEndIsRefusedBeforeItIsRead)
{
    QByteArray archive = zipArchive({{{"a.xml", "x"}}, {}});
    // Finds the first central directory header by its standard signature. The bytes changed below
    // are counted from this point.
    const qsizetype directory = archive.indexOf(QByteArray("PK\x01\x02", 4));
    archive[directory + 28] = char(0xFF); // name length 0x..FF
    archive[directory + 29] = char(0xFF);
    // The directory's declared size stays truthful, so only the name check can catch it.
    EXPECT_EQ(failureOf([&] { ZipArchiveReader::readCentralDirectory(archive); }),
              kDamaged.arg(QStringLiteral("entry name out of range")));
}

// Reads back stored and DEFLATE entries, including repeated names and a local header whose name
// differs from the directory's. Entries are looked up by their central directory names.
TEST(ZipArchiveReaderTest, ReadsEntries)
{
    const QByteArray xml = QByteArray("<row>").repeated(500);
    const QByteArray archive = zipArchive({{
                                               {"stored.xml", "plain", 0},
                                               {"deflated.xml", xml},
                                               {"twice.xml", "first"},
                                               {"twice.xml", "second"},
                                               {"other-local.xml", "by directory", 8, 0, {}, {}, "elsewhere.bin"},
                                               {"bad\xff.xml", "replaced"},
                                           },
                                           {}});
    const ZipArchiveReader zip = ZipArchiveReader::readCentralDirectory(archive);
    EXPECT_EQ(zip.entryData(QStringLiteral("stored.xml")), QByteArray("plain"));
    EXPECT_EQ(zip.entryData(QStringLiteral("deflated.xml")), xml);
    EXPECT_EQ(zip.entryData(QStringLiteral("twice.xml")), QByteArray("second")) << "the later entry wins";
    EXPECT_EQ(zip.entryData(QStringLiteral("other-local.xml")), QByteArray("by directory"));
    // The 0xFF byte is not valid UTF-8, so the name decodes with U+FFFD in its place, and it is
    // looked up that way.
    EXPECT_EQ(zip.entryText(QStringLiteral("bad\uFFFD.xml")), QStringLiteral("replaced"));
    EXPECT_EQ(failureOf([&] { zip.entryData(QStringLiteral("STORED.xml")); }),
              QStringLiteral("The file is missing “STORED.xml” — it may not be a spreadsheet."))
        << "names are case-sensitive";
    // An empty archive opens, but any lookup then reports the entry missing.
    EXPECT_EQ(failureOf([&] { ZipArchiveReader::readCentralDirectory(zipArchive({})).entryData("a"); }),
              QStringLiteral("The file is missing “a” — it may not be a spreadsheet."));
}

// The local header is checked only when an entry is read, so "wrong local signature" passes
// readCentralDirectory and fails in entryData. The same holds for compression method 12.
TEST(ZipArchiveReaderTest, RefusesDamagedOrUnsupportedEntries)
{
    const QByteArray small = zipArchive({{{"a.xml", "hello"}}, {}});
    const QByteArray text = QByteArray("<sheetData>").repeated(200);
    // A real DEFLATE stream of the text, cut in half by one case to produce a truncated stream.
    const QByteArray deflated = test::rawDeflate(text);
    const struct
    {
        const char* why;
        QByteArray archive;
        QString failure;
    } cases[] = {
        {"wrong local signature", withByte(small, 0, 'X'), kDamaged.arg(QStringLiteral("bad local header"))},
        {"method 12 opens but is not read", zipArchive({{{"a.xml", "x", 12}}, {}}),
         kUnsupported.arg(QStringLiteral("an unsupported compression method"))},
        {"stored entry of exactly 64 MiB declared is allowed",
         zipArchive({{{"a.xml", "x", 0, 0, quint32(k64MiB)}}, {}}),
         {}},
        {"stored entry declaring 64 MiB + 1 is refused", zipArchive({{{"a.xml", "x", 0, 0, quint32(k64MiB + 1)}}, {}}),
         kUnsupported.arg(QStringLiteral("a file larger than Tallyhoop will open"))},
        {"DEFLATE stream cut short", zipArchive({{{"a.xml", text, 8, 0, {}, deflated.first(deflated.size() / 2)}}, {}}),
         kDamaged.arg(QStringLiteral("could not decompress an entry"))},
        {"declared size smaller than the data (past the 4× buffer)", zipArchive({{{"a.xml", text, 8, 0, 10, {}}}, {}}),
         kDamaged.arg(QStringLiteral("could not decompress an entry"))},
        {"DEFLATE data that is not DEFLATE",
         zipArchive({{{"a.xml", "x", 8, 0, {}, QByteArray("\xff\xff\xff", 3)}}, {}}),
         kDamaged.arg(QStringLiteral("could not decompress an entry"))},
    };
    // A stored entry declaring exactly the limit opens even though its data is one byte, because
    // only the declared size is compared with the limit. In "declared size smaller than the data",
    // declaring 10 gives a 1,024-byte buffer, and the 2,200 bytes of text cannot fit in it.
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { readEntry(c.archive, QStringLiteral("a.xml")); }), c.failure) << c.why;
    }
}

TEST(ZipArchiveReaderTest, DataRunningPastTheEndOfTheArchive)
{
    QByteArray archive = zipArchive({{{"a.xml", "hello", 0}}, {}});
    const qsizetype directory = archive.indexOf(QByteArray("PK\x01\x02", 4));
    // Bytes 20–23 of the directory entry hold the compressed size. With the stored 5-byte entry,
    // these two writes make it 0x00010040, which is 65,600 bytes.
    archive[directory + 20] = char(0x40); // compressed size far beyond the archive
    archive[directory + 22] = char(0x01);
    EXPECT_EQ(failureOf([&] { readEntry(archive, QStringLiteral("a.xml")); }),
              kDamaged.arg(QStringLiteral("entry runs past end of file")));
}

TEST(ZipArchiveReaderTest, LocalHeaderOffsetNearTheTopOfTheRangeDoesNotWrap)
{
    // Stored entry, so the data is read as-is and only the header offset check can fail.
    QByteArray archive = zipArchive({{{"a.xml", "hello", 0}}, {}});
    const qsizetype directory = archive.indexOf(QByteArray("PK\x01\x02", 4));
    for (int i = 0; i < 4; ++i) {
        archive[directory + 42 + i] = char(0xFF); // offset 0xFFFFFFFF: p + 30 must not wrap round
    }
    // The offset is checked as a whole number, so the test expects a header error rather than a
    // read at a wrapped position.
    EXPECT_EQ(failureOf([&] { readEntry(archive, QStringLiteral("a.xml")); }),
              kDamaged.arg(QStringLiteral("bad local header")));
}

// The values fit this rule: take the largest of 1,024, four times the first argument and the
// second argument, then cap the result at the limit. For example, (1000, 100) gives 4000, and (10,
// 5000) gives 5000.
TEST(ZipArchiveReaderTest, InflateBufferSize)
{
    EXPECT_EQ(ZipArchiveReader::inflateBufferSize(10, 100), 1024);
    EXPECT_EQ(ZipArchiveReader::inflateBufferSize(1000, 100), 4000);
    EXPECT_EQ(ZipArchiveReader::inflateBufferSize(10, 5000), 5000);
    EXPECT_EQ(ZipArchiveReader::inflateBufferSize(k64MiB, 0), k64MiB);
    EXPECT_EQ(ZipArchiveReader::inflateBufferSize(0xFFFFFFFF, 0xFFFFFFFF), k64MiB);
}

TEST(ZipArchiveReaderTest, ExpansionStaysInsideItsBuffer)
{
    // 64 MiB of zeros compresses to about 64 KiB; declaring it truthfully reads it whole.
    const QByteArray zeros(k64MiB, '\0');
    // Declared truthfully, the 64 MiB entry gets a buffer exactly the limit's size and is read
    // back whole.
    const QByteArray archive = zipArchive({{{"a.xml", zeros}}, {}});
    EXPECT_EQ(readEntry(archive, QStringLiteral("a.xml")).size(), k64MiB);
    // One byte more than the limit can hold never ends inside the buffer.
    const QByteArray bomb = zipArchive({{{"a.xml", zeros + QByteArray(1, '\0'), 8, 0, quint32(k64MiB)}}, {}});
    EXPECT_EQ(failureOf([&] { readEntry(bomb, QStringLiteral("a.xml")); }),
              kDamaged.arg(QStringLiteral("could not decompress an entry")));
}

} // namespace
} // namespace tallyhoop
