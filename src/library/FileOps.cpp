/*
 * Wraps the file-system calls the library needs so that each failure throws a FileError of the
 * matching kind, carrying the system's reason. Folders are made through std::filesystem, writes go
 * atomically through QSaveFile, and reads load the whole file, optionally decoded as strict UTF-8.
 */
#include "library/FileOps.h"

#include "library/FileError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace tallyhoop::FileOps {

void createFolder(const QString& folder)
{
    std::error_code error;
    const std::filesystem::path path(folder.toStdString());
    std::filesystem::create_directories(path, error);
    if (error) {
        throw FileError::createFolderFailed(folder, QString::fromStdString(error.message()));
    }
    // The path can exist without being a folder. This second check makes that case a failure
    // rather than a silent success, so later writes into it are not attempted.
    if (!std::filesystem::is_directory(path, error)) {
        throw FileError::createFolderFailed(folder, QStringLiteral("Not a directory"));
    }
}

void writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError::writeFailed(path, file.errorString());
    }
    if (file.write(data) != data.size()) {
        // The reason is taken first. cancelWriting then drops the temporary file, so the existing
        // target stays exactly as it was.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError::writeFailed(path, reason);
    }
    if (!file.commit()) {
        throw FileError::writeFailed(path, file.errorString());
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError::readFailed(path, file.errorString());
    }
    QByteArray data = file.readAll();
    // QFile::readAll returns whatever it got even after an I/O error. Checking the device's error
    // state keeps a truncated file from being handed back as complete.
    if (file.error() != QFileDevice::NoError) {
        throw FileError::readFailed(path, file.errorString());
    }
    return data;
}

QString readUtf8Text(const QString& path)
{
    const QByteArray data = readAll(path);
    // ConvertInitialBom removes a leading byte-order mark from the text. hasError catches an
    // invalid byte sequence anywhere in the file, not only at its start.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        throw FileError::readFailed(path, QStringLiteral("its text isn't UTF-8"));
    }
    return text;
}

} // namespace tallyhoop::FileOps
