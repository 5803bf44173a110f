#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tallyhoop {

// What one launch of `tallyhoop` asks for, read from its command line: open files, bring the windows back, or quit
// the running instance. The settings options ("-key value" pairs and the valueless flags) are the settings layer's;
// they stay with the launch that gave them and are never forwarded.
struct LaunchCommand
{
    enum class Kind
    {
        open,   // files given: absolute paths, in the order given
        reopen, // no files
        quit    // "--quit", the desktop entry's Quit action
    };

    Kind kind = Kind::reopen;
    QStringList files;

    // The command-line option of the Quit action.
    static constexpr char kQuitOption[] = "--quit";
    // The most files one message carries; further files of the same launch are dropped (the inbox keeps one anyway).
    static constexpr qsizetype kMaxFiles = 512;
    // The most bytes one forwarded message may have, without its length prefix.
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    // A forwarded path longer than this is not one of this system's paths.
    static constexpr qsizetype kMaxPathBytes = 4096;

    // Reads the arguments (the program first). A relative file name is resolved against `workingDirectory`; a
    // "file:" URL becomes its local path.
    static LaunchCommand fromArguments(const QStringList& arguments, const QString& workingDirectory);

    // One message for the running instance: a 4-byte big-endian length, then a JSON array: the command's name, then
    // the paths. Files past the size limit are left out.
    QByteArray encode() const;
    // The command of one message body (without the length); nothing when the body is not exactly a well-formed,
    // bounded command with absolute paths.
    static std::optional<LaunchCommand> decode(const QByteArray& body);

    bool operator==(const LaunchCommand&) const = default;
};

} // namespace tallyhoop
