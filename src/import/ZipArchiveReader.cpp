/*
 * Reads ZIP entries from an archive held in memory. readCentralDirectory finds the end record near
 * the tail of the bytes, walks the central directory into a name-to-Entry hash, and then keeps the
 * bytes. entryData looks an entry up, checks its local header, and finds where its data starts. It
 * then copies stored data or expands DEFLATE data through inflate, whose buffer size
 * inflateBufferSize picks. Every failure is thrown as a ZipError built by one of four factories,
 * each pairing a Kind, a detail and the message shown to the user.
 */
#include "import/ZipArchiveReader.h"

#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tallyhoop {

namespace {

// The end record has 22 fixed bytes followed by a comment of at most 65535 bytes, so its signature
// must lie within the last 22 + 65535 bytes.
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kMaxCommentSize = 65535;
constexpr qint64 kDirectoryHeaderSize = 46;
// A local header has 30 fixed bytes, followed by a name and an extra field whose lengths sit at
// offsets 26 and 28.
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kMinInflateBuffer = 1024;
constexpr quint32 kEndSignature = 0x06054B50;
constexpr quint32 kDirectorySignature = 0x02014B50;
constexpr quint32 kLocalSignature = 0x04034B50;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflate = 8;

// Callers have checked that the bytes lie inside the archive.
quint16 read16(const QByteArray& bytes, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    // Little-endian: the bytes 0x50, 0x4B read as 0x4B50.
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 read32(const QByteArray& bytes, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) | (static_cast<quint32>(p[2]) << 16) |
           (static_cast<quint32>(p[3]) << 24);
}

// A fresh decoder on each call means no partial sequence carries over between calls; invalid bytes
// come out as replacement characters.
QString decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

} // namespace

// Private, so a ZipError can only come from the four factories below.
ZipArchiveReader::ZipError::ZipError(Kind kind, QString detail, QString message)
    : UserFacingError(std::move(message)), m_kind(kind), m_detail(std::move(detail))
{}

ZipArchiveReader::ZipError ZipArchiveReader::ZipError::unsupportedFeature(const QString& feature)
{
    return ZipError(Kind::unsupportedFeature, feature,
                    QStringLiteral("This file uses ") + feature +
                        QStringLiteral(", which Tallyhoop can't read. Re-saving it from Excel or Google Sheets "
                                       "usually fixes it."));
}

ZipArchiveReader::ZipError ZipArchiveReader::ZipError::entryNotFound(const QString& name)
{
    return ZipError(Kind::entryNotFound, name,
                    QStringLiteral("The file is missing “") + name +
                        QStringLiteral("” — it may not be a spreadsheet."));
}

ZipArchiveReader::ZipError ZipArchiveReader::ZipError::corrupt(const QString& reason)
{
    return ZipError(Kind::corrupt, reason,
                    QStringLiteral("The file appears damaged (") + reason + QStringLiteral(")."));
}

ZipArchiveReader::ZipError ZipArchiveReader::ZipError::notAZipFile()
{
    return ZipError(Kind::notAZipFile, {}, QStringLiteral("This isn't a readable .xlsx file."));
}

ZipArchiveReader ZipArchiveReader::readCentralDirectory(QByteArray bytes)
{
    const qint64 n = bytes.size();
    if (n < kEndRecordSize) {
        throw ZipError::notAZipFile();
    }
    qint64 end = -1;
    // Scans backward from the last position where a full end record fits, so the match nearest the
    // end wins. With a 100-byte file the scan starts at 78 and stops at 0, because max(0, 100 − 22
    // − 65535) is 0.
    for (qint64 at = n - kEndRecordSize; at >= std::max<qint64>(0, n - kEndRecordSize - kMaxCommentSize); --at) {
        if (read32(bytes, at) == kEndSignature) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        throw ZipError::notAZipFile();
    }
    // These are the end record's total entry count, central directory size and central directory
    // offset, at offsets 10, 12 and 16.
    const quint16 count = read16(bytes, end + 10);
    const quint32 directorySize = read32(bytes, end + 12);
    const quint32 directoryOffset = read32(bytes, end + 16);
    // All-ones values in these fields mark an archive whose real values live in ZIP64 records,
    // which are not read.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        throw ZipError::unsupportedFeature(QStringLiteral("the ZIP64 format"));
    }
    // The sum is taken in 64 bits so that two large 32-bit values cannot wrap around.
    if (qint64(directoryOffset) + qint64(directorySize) > n) {
        throw ZipError::corrupt(QStringLiteral("central directory out of range"));
    }

    ZipArchiveReader reader;
    qint64 position = directoryOffset;
    for (int i = 0; i < count; ++i) {
        // The 46 fixed header bytes are checked before any field is read from them.
        if (n - position < kDirectoryHeaderSize || read32(bytes, position) != kDirectorySignature) {
            throw ZipError::corrupt(QStringLiteral("bad central directory entry"));
        }
        // Bit 0 of the general-purpose flag at offset 8 marks an encrypted entry.
        if (bytes.at(position + 8) & 0x01) {
            throw ZipError::unsupportedFeature(QStringLiteral("password protection"));
        }
        const qint64 nameLength = read16(bytes, position + 28);
        const qint64 extraLength = read16(bytes, position + 30);
        const qint64 commentLength = read16(bytes, position + 32);
        // Only the name is range-checked here. The extra and comment lengths just move position
        // forward, and the next pass's size check catches a position that runs past the end.
        if (position + kDirectoryHeaderSize + nameLength > n) {
            throw ZipError::corrupt(QStringLiteral("entry name out of range"));
        }
        Entry entry;
        entry.name = decodeUtf8(QByteArrayView(bytes).sliced(position + kDirectoryHeaderSize, nameLength));
        entry.compressionMethod = read16(bytes, position + 10);
        entry.compressedSize = read32(bytes, position + 20);
        entry.uncompressedSize = read32(bytes, position + 24);
        entry.localHeaderOffset = read32(bytes, position + 42);
        // QHash::insert replaces an existing key, so when two entries share a name the later one
        // is kept.
        reader.m_entries.insert(entry.name, entry);
        position += kDirectoryHeaderSize + nameLength + extraLength + commentLength;
    }
    // The bytes are moved in only after parsing, so a throw above leaves no reader behind.
    reader.m_bytes = std::move(bytes);
    return reader;
}

QByteArray ZipArchiveReader::entryData(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend()) {
        throw ZipError::entryNotFound(name);
    }
    const Entry& entry = *found;
    const qint64 n = m_bytes.size();
    const qint64 p = entry.localHeaderOffset;
    // The directory's offset is checked against the archive size and the local signature before
    // the local header is trusted.
    if (p + kLocalHeaderSize > n || read32(m_bytes, p) != kLocalSignature) {
        throw ZipError::corrupt(QStringLiteral("bad local header"));
    }
    // The data starts after the local header's own name and extra field, whose lengths can differ
    // from the central directory's.
    const qint64 start = p + kLocalHeaderSize + read16(m_bytes, p + 26) + read16(m_bytes, p + 28);
    // Both terms are non-negative 64-bit values taken from 32-bit fields, so this sum cannot
    // overflow, and the slice below stays in range.
    if (start + entry.compressedSize > n) {
        throw ZipError::corrupt(QStringLiteral("entry runs past end of file"));
    }
    // A stored entry is its data as it stands, so its data length is held to the same limit as a declared size.
    if (entry.uncompressedSize > kMaxEntrySize ||
        (entry.compressionMethod == kStored && entry.compressedSize > kMaxEntrySize)) {
        throw ZipError::unsupportedFeature(QStringLiteral("a file larger than Tallyhoop will open"));
    }
    const QByteArrayView data = QByteArrayView(m_bytes).sliced(start, entry.compressedSize);
    switch (entry.compressionMethod) {
    case kDeflate:
        return inflate(data, entry.uncompressedSize);
    case kStored:
        // Stored data is copied out, so the result does not depend on m_bytes.
        return data.toByteArray();
    default:
        throw ZipError::unsupportedFeature(QStringLiteral("an unsupported compression method"));
    }
}

QString ZipArchiveReader::entryText(const QString& name) const
{
    return decodeUtf8(entryData(name));
}

qint64 ZipArchiveReader::inflateBufferSize(qint64 compressedSize, qint64 declaredSize)
{
    // Compares before multiplying so that 4 × compressedSize cannot overflow. For example, 1000
    // bytes with no declared size gives 4000; 100 bytes gives the 1024 floor; 20 MiB exceeds 16
    // MiB and goes straight to the 64 MiB cap.
    const qint64 fourTimes = compressedSize > kMaxEntrySize / 4 ? kMaxEntrySize : 4 * compressedSize;
    return std::min(std::max({fourTimes, declaredSize, kMinInflateBuffer}), kMaxEntrySize);
}

QByteArray ZipArchiveReader::inflate(QByteArrayView compressed, qint64 declaredSize)
{
    // Empty input gives empty output, whatever size was declared.
    if (compressed.isEmpty()) {
        return {};
    }
    QByteArray output(inflateBufferSize(compressed.size(), declaredSize), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits select raw DEFLATE with no zlib header or checksum, which is how ZIP
    // stores entries.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw ZipError::corrupt(QStringLiteral("could not decompress an entry"));
    }
    // zlib counts in 32-bit units; both sizes are far below 4 GiB here (the archive's own fields are 32-bit and the
    // buffer is at most kMaxEntrySize).
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(std::min<qint64>(compressed.size(), std::numeric_limits<uInt>::max()));
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    // A single Z_FINISH call must consume the whole stream into the fixed buffer. If the buffer is
    // too small, the result is not Z_STREAM_END.
    const int result = ::inflate(&stream, Z_FINISH);
    const qint64 written = static_cast<qint64>(stream.total_out);
    // zlib's state is freed before any throw below, so no path leaks it.
    inflateEnd(&stream);
    // Only a stream that ends inside the buffer is whole: a cut-short stream or one longer than its declared size
    // would otherwise come back as a partial worksheet whose lost rows nobody notices.
    if (result != Z_STREAM_END || written == 0) {
        throw ZipError::corrupt(QStringLiteral("could not decompress an entry"));
    }
    // The buffer shrinks to the bytes actually written and gives back its spare capacity.
    output.truncate(written);
    output.squeeze();
    return output;
}

} // namespace tallyhoop
