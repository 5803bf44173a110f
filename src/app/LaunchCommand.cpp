/*
 * Turns one launch's command line into a command and carries it to the running instance as a
 * length-prefixed compact JSON array that decode reads back. fromArguments skips settings options
 * and their values until the end-of-options marker, makes every other argument an absolute,
 * cleaned path and picks quit, open or reopen. encode keeps only the paths that fit the file count
 * and byte bounds, and falls back to reopen when none fit. decode rejects any body that is
 * oversized, malformed, has an unknown name, or whose files do not match its kind.
 */
#include "app/LaunchCommand.h"

#include "support/Settings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QtEndian>

namespace tallyhoop {

namespace {

const QString kOpenName = QStringLiteral("open");
const QString kReopenName = QStringLiteral("reopen");
const QString kQuitName = QStringLiteral("quit");

QString nameOf(LaunchCommand::Kind kind)
{
    switch (kind) {
    case LaunchCommand::Kind::open:
        return kOpenName;
    case LaunchCommand::Kind::reopen:
        return kReopenName;
    case LaunchCommand::Kind::quit:
        return kQuitName;
    }
    // A value outside the enum's cases is sent as reopen.
    return kReopenName;
}

// A local "file:" URL gives its own path; any other text, a non-local URL included, is resolved
// against the working directory, so "quiz.json" in "/home/t" becomes "/home/t/quiz.json", and
// cleanPath folds "." and ".." segments.
QString absoluteFile(const QString& argument, const QDir& workingDirectory)
{
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        if (url.isLocalFile()) {
            return QDir::cleanPath(url.toLocalFile());
        }
    }
    return QDir::cleanPath(workingDirectory.absoluteFilePath(argument));
}

// Used by both encode and decode, so a path that would be refused on arrival is never sent.
bool isAcceptablePath(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(0)) &&
           path.toUtf8().size() <= LaunchCommand::kMaxPathBytes;
}

} // namespace

LaunchCommand LaunchCommand::fromArguments(const QStringList& arguments, const QString& workingDirectory)
{
    const QDir directory(workingDirectory);
    LaunchCommand command;
    bool quit = false;
    bool optionsEnded = false;
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded) {
            // After the marker, every argument is a file, even one that starts with "-".
            if (argument == QLatin1String(Settings::kEndOfOptions)) {
                optionsEnded = true;
                continue;
            }
            if (argument == QLatin1String(kQuitOption)) {
                quit = true;
                continue;
            }
            if (Settings::valuelessLaunchFlags().contains(argument)) {
                continue;
            }
            // A lone "-" is a file name; "-theme Dark a.json" skips "-theme" and "Dark" and yields
            // one file. An option given last pushes i past the end, which ends the loop.
            if (argument.size() >= 2 && argument.startsWith(QLatin1Char('-'))) {
                ++i; // a settings option and its value
                continue;
            }
        }
        if (!argument.isEmpty()) {
            command.files.append(absoluteFile(argument, directory));
        }
    }
    // Quit wins over any files given in the same launch.
    if (quit) {
        command.kind = Kind::quit;
        command.files.clear();
    } else {
        command.kind = command.files.isEmpty() ? Kind::reopen : Kind::open;
    }
    return command;
}

QByteArray LaunchCommand::encode() const
{
    // size starts at the name alone: ["open"] is 8 bytes.
    QJsonArray array{nameOf(kind)};
    qsizetype size = QJsonDocument(array).toJson(QJsonDocument::Compact).size();
    for (const QString& file : files) {
        // The array holds the name plus at most kMaxFiles paths, the bound decode checks. The
        // first unacceptable path stops the loop, so later paths are dropped too.
        if (array.size() > kMaxFiles || !isAcceptablePath(file)) {
            break;
        }
        // The bytes the path adds once escaped; the one-element array's brackets stand for its separator.
        const qsizetype cost = QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact).size();
        // The estimate is one byte over the real growth: "/a" costs 6 while the array grows by 5,
        // so the body never passes kMaxMessageBytes.
        if (size + cost > kMaxMessageBytes) {
            break;
        }
        array.append(file);
        size += cost;
    }
    if (kind == Kind::open && array.size() == 1) {
        array = QJsonArray{kReopenName}; // no file could be carried: the launch still brings the windows back
    }
    const QByteArray body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // The prefix is the body's size as a big-endian 32-bit number: a 13-byte body gets 00 00 00
    // 0D.
    QByteArray message(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), message.data());
    return message + body;
}

std::optional<LaunchCommand> LaunchCommand::decode(const QByteArray& body)
{
    // The size is checked before parsing, so an oversized body is never parsed.
    if (body.size() > kMaxMessageBytes) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = document.array();
    // The name must come first as a string, followed by at most kMaxFiles entries.
    if (array.isEmpty() || array.size() > kMaxFiles + 1 || !array.first().isString()) {
        return std::nullopt;
    }
    LaunchCommand command;
    const QString name = array.first().toString();
    if (name == kOpenName) {
        command.kind = Kind::open;
    } else if (name == kReopenName) {
        command.kind = Kind::reopen;
    } else if (name == kQuitName) {
        command.kind = Kind::quit;
    } else {
        return std::nullopt;
    }
    for (qsizetype i = 1; i < array.size(); ++i) {
        const QJsonValue value = array.at(i);
        // One bad element rejects the whole message rather than being skipped.
        if (!value.isString() || !isAcceptablePath(value.toString())) {
            return std::nullopt;
        }
        command.files.append(value.toString());
    }
    // Open needs at least one path and the others none: ["open"] and ["reopen","/a"] both give
    // nothing.
    if ((command.kind == Kind::open) == command.files.isEmpty()) {
        return std::nullopt;
    }
    return command;
}

} // namespace tallyhoop
