/*
 * Turns a file failure into the sentence the teacher sees and offers one named factory for each
 * kind. The constructor hands that sentence to UserFacingError and also keeps the kind, the path
 * and the raw reason, so callers can still inspect them.
 */
#include "library/FileError.h"

#include <QDir>
#include <QFileInfo>

namespace tallyhoop {

namespace {

QString describe(FileError::Kind kind, const QString& path, const QString& reason)
{
    const QFileInfo info(path);
    // A path with no file-name part, such as one ending in a slash, falls back to the whole path.
    // This keeps the message from naming an empty file. For example, "/lib/decks/a.json" gives the
    // name "a.json" and the folder "decks".
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    const QString folder = info.dir().dirName();
    QString text;
    switch (kind) {
    case FileError::Kind::read:
        text = QStringLiteral("The file “%1” couldn't be opened").arg(name);
        break;
    case FileError::Kind::createFolder:
        text = QStringLiteral("The folder “%1” couldn't be created").arg(name);
        break;
    case FileError::Kind::write:
        text = QStringLiteral("The file “%1” couldn't be saved in the folder “%2”").arg(name, folder);
        break;
    case FileError::Kind::remove:
        text = QStringLiteral("The file “%1” couldn't be removed").arg(name);
        break;
    }
    // With an empty reason, only the sentence and its full stop remain, for example "The file
    // “a.json” couldn't be removed."
    if (!reason.isEmpty()) {
        text += QStringLiteral(": ") + reason;
    }
    return text + QStringLiteral(".");
}

} // namespace

FileError::FileError(Kind kind, QString path, QString reason)
    : UserFacingError(describe(kind, path, reason)), m_kind(kind), m_path(std::move(path)), m_reason(std::move(reason))
{}

FileError FileError::readFailed(const QString& path, const QString& reason)
{
    return FileError(Kind::read, path, reason);
}

FileError FileError::createFolderFailed(const QString& path, const QString& reason)
{
    return FileError(Kind::createFolder, path, reason);
}

FileError FileError::writeFailed(const QString& path, const QString& reason)
{
    return FileError(Kind::write, path, reason);
}

FileError FileError::removeFailed(const QString& path, const QString& reason)
{
    return FileError(Kind::remove, path, reason);
}

} // namespace tallyhoop
