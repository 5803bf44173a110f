#pragma once

#include "support/UserFacingError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace tallyhoop {

// Reads entries out of a ZIP archive held in memory: what .xlsx files use and no more (one disk, the classic end
// record, stored or DEFLATE entries, no encryption, at most kMaxEntrySize bytes an entry). Writes nothing; every
// offset and length from the file is checked in 64-bit arithmetic before it is used.
class ZipArchiveReader
{
public:
    // The largest entry, expanded or stored, that is read; it bounds every buffer the reader allocates.
    static constexpr qint64 kMaxEntrySize = 64 * 1024 * 1024;

    struct Entry
    {
        QString name;
        quint16 compressionMethod = 0; // 0 stored, 8 DEFLATE
        qint64 compressedSize = 0;
        qint64 uncompressedSize = 0; // as declared
        qint64 localHeaderOffset = 0;
    };

    class ZipError : public UserFacingError
    {
    public:
        enum class Kind
        {
            unsupportedFeature,
            entryNotFound,
            corrupt,
            notAZipFile
        };

        static ZipError unsupportedFeature(const QString& feature);
        static ZipError entryNotFound(const QString& name);
        static ZipError corrupt(const QString& reason);
        static ZipError notAZipFile();

        Kind kind() const { return m_kind; }
        // The feature phrase, entry name or reason.
        const QString& detail() const { return m_detail; }

    private:
        ZipError(Kind kind, QString detail, QString message);

        Kind m_kind;
        QString m_detail;
    };

    // Reads the central directory of the archive. Throws ZipError.
    static ZipArchiveReader readCentralDirectory(QByteArray bytes);

    const QHash<QString, Entry>& entries() const { return m_entries; }

    // The entry's expanded bytes. Throws ZipError; the reader stays usable for other entries.
    QByteArray entryData(const QString& name) const;
    // The entry's bytes as UTF-8, invalid sequences replaced with U+FFFD.
    QString entryText(const QString& name) const;

    // Expands raw DEFLATE data into a buffer of min(max(4 × its size, the declared size, 1 KiB), kMaxEntrySize)
    // bytes. A stream that does not end inside that buffer, or that gives nothing, throws corrupt.
    static QByteArray inflate(QByteArrayView compressed, qint64 declaredSize);
    // The buffer size inflate uses.
    static qint64 inflateBufferSize(qint64 compressedSize, qint64 declaredSize);

private:
    QByteArray m_bytes;
    QHash<QString, Entry> m_entries;
};

} // namespace tallyhoop
