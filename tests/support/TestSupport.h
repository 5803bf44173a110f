#pragma once

#include "support/Log.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

// Lets GoogleTest print texts readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tallyhoop {
class Settings;
}

namespace tallyhoop::test {

// Path of a fixture under tests/data.
QString dataPath(const QString& relative);

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the bytes to a new or emptied file; false when it cannot be opened or fully written.
bool writeFile(const QString& path, const QByteArray& bytes);

// Runs the Qt event loop until `done` holds or `timeout` of real time passes; tells which happened. Only for waits
// on real I/O (sockets, worker threads); timed behaviour is tested in virtual time.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Log entries of this run in one category ("deck", "game", …) since the mark was made.
class LogCapture
{
public:
    LogCapture();
    std::vector<LogEntry> entries(const QString& category) const;
    QStringList texts(const QString& category) const;

private:
    quint64 m_after;
};

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at a fresh temporary folder for the life of the object.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    QString path() const { return m_dir.path(); }
    QString dataHome() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QByteArray m_oldConfig;
};

// Points HOME at `path` for the life of the object (where a dialog looks for the teacher's folders).
class HomeFolder
{
public:
    explicit HomeFolder(const QString& path);
    ~HomeFolder();

private:
    QByteArray m_old;
};

// Installs the application-wide settings over a file in a temporary folder for the life of the object, so what a test
// has the application remember (its dialogs' folders) reaches neither the user's own settings nor the next test.
class SharedSettings
{
public:
    SharedSettings();
    ~SharedSettings();
    QString file() const;
    // The same file read anew, as the next run of the application reads it.
    void restart();
    Settings& settings() const { return *m_settings; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Settings> m_settings;
};

} // namespace tallyhoop::test
