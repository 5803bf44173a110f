#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tallyhoop::test {

// Writes small ZIP archives for tests, including malformed ones: every field the reader looks at can be overridden.
struct ZipEntrySpec
{
    QByteArray name;
    QByteArray data;                       // the entry's content before compression
    quint16 method = 8;                    // 0 stored, 8 DEFLATE, anything else as given
    quint16 flags = 0;                     // bit 0: encrypted
    std::optional<quint32> declaredSize;   // the uncompressed size written, when not the real one
    std::optional<QByteArray> storedBytes; // the entry's bytes in the archive, when not the compressed data
    std::optional<QByteArray> localName;   // the local header's name, when not `name`
};

struct ZipSpec
{
    QList<ZipEntrySpec> entries;
    QByteArray comment;
    std::optional<quint16> entryCount; // the end record's count, when not the real one
};

QByteArray zipArchive(const ZipSpec& spec);
// Raw DEFLATE (no zlib wrapper).
QByteArray rawDeflate(const QByteArray& data);

// A minimal workbook: `sheets` maps worksheet entry names ("xl/worksheets/sheet1.xml") to their XML, plus the shared
// strings when given.
QByteArray xlsxWorkbook(const QList<std::pair<QByteArray, QByteArray>>& sheets,
                        const std::optional<QByteArray>& sharedStrings = std::nullopt);

// Worksheet XML from rows of inline-string cells with references ("A1" …); empty texts are left out.
QByteArray worksheetXml(const QList<QStringList>& rows);

} // namespace tallyhoop::test
