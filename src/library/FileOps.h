#pragma once

#include <QByteArray>
#include <QString>

namespace tallyhoop::FileOps {

// Creates `folder` with any missing parents; an existing folder is fine. Throws FileError (createFolder).
void createFolder(const QString& folder);

// Writes `data` to `path` atomically: into a temporary file beside it that then replaces the target, so a failure
// leaves the old file (or no file) and never a partial one. The folder must exist. Throws FileError (write).
void writeAtomically(const QString& path, const QByteArray& data);

// The whole file. Throws FileError (read).
QByteArray readAll(const QString& path);

// The file as UTF-8 text; a byte sequence that is not UTF-8 fails. Throws FileError (read).
QString readUtf8Text(const QString& path);

} // namespace tallyhoop::FileOps
