#pragma once

#include "support/UserFacingError.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>

namespace tallyhoop {

// The pictures of questions, clues and final rounds, kept in the library's "images" folder. A stored picture is
// images/<UUID>.<ext>; records hold that relative path (or an absolute path for a picture not taken in yet).
// Stateless and safe to call from any thread; the web server's threads call servedImageURL and mimeType.
namespace DeckImageStore {

// Sources above this are refused before they are decoded.
inline constexpr qint64 kMaxSourceBytes = 25 * 1024 * 1024;
// Longest side of a stored picture that had to be re-encoded.
inline constexpr int kMaxPixelSize = 2048;
inline constexpr int kJpegQuality = 85;

// Lower-case extensions of pictures the app reads (and the server may serve).
const QSet<QString>& imageExtensions();
// The same set under the name the importers and editors use.
inline const QSet<QString>& supportedExtensions()
{
    return imageExtensions();
}
// Lower-case extensions of pictures that may be stored as they are when small enough.
const QSet<QString>& passthroughExtensions();

struct PreparedImage
{
    QByteArray data;
    QString fileExtension; // without the dot: "png", "jpg", "gif" or "webp"
    bool wasReencoded = false;
};

// Why a picture could not be taken in; message() is the text the editors show.
class StoreError : public UserFacingError
{
public:
    enum class Kind
    {
        unreadableSource,
        copyFailed,
        tooLarge,
        notAnImage
    };

    static StoreError unreadableSource(const QString& name);
    static StoreError copyFailed(const QString& reason);
    static StoreError tooLarge(const QString& name, qint64 bytes);
    static StoreError notAnImage(const QString& name);

    Kind kind() const { return m_kind; }
    // The source's file name (unreadableSource, tooLarge, notAnImage) or the reason (copyFailed).
    const QString& detail() const { return m_detail; }
    qint64 bytes() const { return m_bytes; }

private:
    StoreError(Kind kind, QString detail, qint64 bytes);

    Kind m_kind;
    QString m_detail;
    qint64 m_bytes = 0;
    QByteArray m_what;
};

// Takes a copy of the picture at `sourcePath` into the images folder, shrunk and re-encoded when it is too big for
// student devices, and returns its relative path "images/<UUID>.<ext>". The source is never changed. Throws
// StoreError; on failure nothing is written (an empty images folder may remain).
QString importImage(const QString& sourcePath);

// Decides how a source is stored: its own bytes when it is small enough and of a passthrough type (or an animated
// GIF), else a PNG (alpha, or a PNG source) or JPEG at most kMaxPixelSize on its longest side, turned upright.
// `name` is only for messages; `extension` is the source's lower-cased extension. Throws StoreError.
PreparedImage prepareImage(const QByteArray& data, const QString& name, const QString& extension);

// A stored path as a file path: absolute paths unchanged, others under the library folder.
QString resolvedPath(const QString& storedPath);

// Deletes the stored picture when the path lies inside the images folder; anything else, and every failure, is
// ignored. This does not ask whether other records still name the file: the editors go through
// DeckManager::removeImage, which does.
void removeImage(const QString& storedPath);

// The picture, turned upright; nothing when there is no path or the file is not a readable picture.
std::optional<QImage> loadImage(const std::optional<QString>& storedPath);

// Size on disk in bytes; nothing when the file cannot be read.
std::optional<qint64> imageFileSize(const QString& storedPath);

// An absolute path inside the images folder as "images/<rest>"; every other path unchanged.
QString relativePath(const QString& path);

// "/deckimage/<file name>" for the students' pages; nothing for no path or a path without a file name.
std::optional<QString> imageURLPath(const std::optional<QString>& storedPath);

// The file to serve for a requested, already percent-decoded name; nothing unless the name is a plain picture name
// (no separators, no leading dot, no control characters, a picture extension) of a file that exists inside the
// images folder once "..", "." and symbolic links are resolved.
std::optional<QString> servedImageURL(const QString& name);

// The same for the raw path segment after "/deckimage/": percent-decoded exactly once, and refused unless the result
// is valid UTF-8.
std::optional<QString> servedImageURLForEncodedName(QByteArrayView encodedName);

// Content type by the file's lower-cased extension; "application/octet-stream" for anything unknown.
QString mimeType(const QString& path);

} // namespace DeckImageStore

} // namespace tallyhoop
