/*
 * Assembles zip archives byte by byte for the import tests. Fields a ZipSpec can override let
 * tests build both normal and deliberately inconsistent archives. zipArchive writes each entry's
 * local header and data while collecting a matching central directory record, then appends the
 * directory and the end record. xlsxWorkbook and worksheetXml lay a minimal workbook on top, and
 * every multi-byte field is written little-endian.
 */
#include "TestZipWriter.h"

#include <zlib.h>

namespace tallyhoop::test {

namespace {

void put16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Converts a zero-based column to letters in base 26 with no zero digit. For column 27, n is 28:
// (28 − 1) % 26 gives B, then n becomes 1 and gives A, so the result is "AB".
QString columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        name.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return name;
}

// & is replaced first so the ampersands added by the next two replacements are not escaped again.
QByteArray escaped(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
    out.replace(QStringLiteral("<"), QStringLiteral("&lt;"));
    out.replace(QStringLiteral(">"), QStringLiteral("&gt;"));
    return out.toUtf8();
}

} // namespace

// Negative window bits make zlib write a raw deflate stream with no header or checksum, the form
// zip method 8 stores. deflateBound sizes the buffer so one Z_FINISH call completes, and the
// output is cut to total_out.
QByteArray rawDeflate(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray zipArchive(const ZipSpec& spec)
{
    QByteArray archive;
    QByteArray directory;
    for (const ZipEntrySpec& entry : spec.entries) {
        // storedBytes overrides the bytes written after the header, and method 8 otherwise
        // deflates the data. declaredSize sets the uncompressed size in both headers. localName
        // changes only the local header, so the central directory keeps entry.name.
        const QByteArray stored =
            entry.storedBytes ? *entry.storedBytes : (entry.method == 8 ? rawDeflate(entry.data) : entry.data);
        const quint32 declared = entry.declaredSize.value_or(quint32(entry.data.size()));
        const QByteArray localName = entry.localName.value_or(entry.name);
        // Offset of this local header, recorded in the central directory so a reader can seek to
        // the entry.
        const quint32 offset = quint32(archive.size());

        // Local header: signature, version 2.0 needed, flags and method, then the compressed size
        // (bytes stored) before the uncompressed size (declared).
        put32(archive, 0x04034B50);
        put16(archive, 20);
        put16(archive, entry.flags);
        put16(archive, entry.method);
        put32(archive, 0); // time and date
        put32(archive, 0); // CRC-32, never checked
        put32(archive, quint32(stored.size()));
        put32(archive, declared);
        put16(archive, quint32(localName.size()));
        put16(archive, 0);
        archive.append(localName);
        archive.append(stored);

        // The central directory record mirrors the local header and adds version made by, zeroed
        // extra, comment, disk and attribute fields, and the local header's offset.
        put32(directory, 0x02014B50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, entry.flags);
        put16(directory, entry.method);
        put32(directory, 0);
        put32(directory, 0);
        put32(directory, quint32(stored.size()));
        put32(directory, declared);
        put16(directory, quint32(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.append(entry.name);
    }
    // The directory starts where the last entry's data ends. entryCount can make the end record
    // claim a different number of entries than were written.
    const quint32 directoryOffset = quint32(archive.size());
    archive.append(directory);
    put32(archive, 0x06054B50);
    put16(archive, 0);
    put16(archive, 0);
    const quint16 count = spec.entryCount.value_or(quint16(spec.entries.size()));
    put16(archive, count);
    put16(archive, count);
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, quint32(spec.comment.size()));
    archive.append(spec.comment);
    return archive;
}

// Content types and a one-sheet workbook.xml always come before the given sheets.
// sharedStrings.xml is added only when given, so leaving it out tests a workbook without shared
// strings.
QByteArray xlsxWorkbook(const QList<std::pair<QByteArray, QByteArray>>& sheets,
                        const std::optional<QByteArray>& sharedStrings)
{
    ZipSpec spec;
    spec.entries.append(ZipEntrySpec{"[Content_Types].xml", "<Types/>"});
    spec.entries.append(
        ZipEntrySpec{"xl/workbook.xml", "<workbook><sheets><sheet name=\"Sheet1\"/></sheets></workbook>"});
    for (const auto& [name, xml] : sheets) {
        spec.entries.append(ZipEntrySpec{name, xml});
    }
    if (sharedStrings) {
        spec.entries.append(ZipEntrySpec{"xl/sharedStrings.xml", *sharedStrings});
    }
    return zipArchive(spec);
}

// Rows are numbered from 1 and cells referenced like B3. Empty strings are skipped, so gaps appear
// as missing cells, and every written cell is an inline string with &, < and > escaped.
QByteArray worksheetXml(const QList<QStringList>& rows)
{
    QByteArray xml = "<?xml version=\"1.0\"?><worksheet><sheetData>";
    for (int r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty()) {
                continue;
            }
            xml += "<c r=\"" + (columnName(c) + QString::number(r + 1)).toUtf8() + "\" t=\"inlineStr\"><is><t>" +
                   escaped(rows[r][c]) + "</t></is></c>";
        }
        xml += "</row>";
    }
    xml += "</sheetData></worksheet>";
    return xml;
}

} // namespace tallyhoop::test
