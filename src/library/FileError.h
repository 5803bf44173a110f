#pragma once

#include "support/UserFacingError.h"

#include <QString>

namespace tallyhoop {

// A failed file-system operation, carrying the description the teacher sees: "The file “deck.json” couldn't be
// saved in the folder “decks”: Permission denied." and the like.
class FileError : public UserFacingError
{
public:
    enum class Kind
    {
        read,         // a file could not be opened or read, or its text is not UTF-8
        createFolder, // a folder could not be created
        write,        // a file could not be written (the atomic write leaves the target untouched)
        remove        // a file could not be deleted
    };

    FileError(Kind kind, QString path, QString reason);

    // Couldn't read a file: the text says which and why.
    static FileError readFailed(const QString& path, const QString& reason);
    static FileError createFolderFailed(const QString& path, const QString& reason);
    static FileError writeFailed(const QString& path, const QString& reason);
    static FileError removeFailed(const QString& path, const QString& reason);

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_path;
    QString m_reason;
};

} // namespace tallyhoop
