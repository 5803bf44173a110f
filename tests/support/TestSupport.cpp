/*
 * File, wait, log and environment helpers for tests. `waitUntil` polls a condition while turning
 * the Qt event loop. `LogCapture` marks the log ring's last sequence and later returns only newer
 * entries of one category. `TemporaryHome`, `HomeFolder` and `SharedSettings` change process
 * environment variables or the shared Settings when built and put things back when destroyed, so
 * nested ones restore correctly only when destroyed in reverse order, as stack objects are.
 */
#include "TestSupport.h"

#include "support/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace tallyhoop::test {

QString dataPath(const QString& relative)
{
    // The macro is a string literal joined at compile time; nothing checks that the fixture
    // exists.
    return QStringLiteral(TALLYHOOP_TEST_DATA "/") + relative;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file and an empty one both give empty bytes.
        return {};
    }
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write returns false but leaves whatever was written in the file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // `done` is always tried once before the clock is checked, so a zero timeout still reports
        // a condition that already holds.
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        // Handles events for up to 10 ms, then sleeps 1 ms so the loop does not spin when nothing
        // is pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Entries logged before this mark are never returned.
LogCapture::LogCapture() : m_after(logRing().lastSequence())
{}

std::vector<LogEntry> LogCapture::entries(const QString& category) const
{
    std::vector<LogEntry> result;
    // The returned list is a temporary the loop keeps alive, so its entries can be moved out.
    for (auto& entry : logRing().entriesAfter(m_after)) {
        if (entry.category == category) {
            result.push_back(std::move(entry));
        }
    }
    return result;
}

QStringList LogCapture::texts(const QString& category) const
{
    QStringList result;
    for (const auto& entry : entries(category)) {
        result.append(entry.text);
    }
    return result;
}

TemporaryHome::TemporaryHome() : m_oldData(qgetenv("XDG_DATA_HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // The folders are made before the variables point at them.
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
}

TemporaryHome::~TemporaryHome()
{
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

QString TemporaryHome::dataHome() const
{
    return m_dir.path() + QStringLiteral("/data");
}

HomeFolder::HomeFolder(const QString& path) : m_old(qgetenv("HOME"))
{
    qputenv("HOME", QFile::encodeName(path));
}

HomeFolder::~HomeFolder()
{
    qputenv("HOME", m_old);
}

// `m_dir` is declared before `m_settings`, so it is built first and its path is usable here.
SharedSettings::SharedSettings()
    : m_settings(std::make_shared<Settings>(m_dir.filePath(QStringLiteral("settings.json")), QStringList(), QString()))
{
    Settings::setShared(m_settings);
}

SharedSettings::~SharedSettings()
{
    Settings::setShared(nullptr);
}

void SharedSettings::restart()
{
    // The old object is released before the new one reads the file, so when nothing else holds it,
    // it is gone first.
    Settings::setShared(nullptr);
    m_settings.reset();
    m_settings = std::make_shared<Settings>(file(), QStringList(), QString());
    Settings::setShared(m_settings);
}

QString SharedSettings::file() const
{
    return m_dir.filePath(QStringLiteral("settings.json"));
}

} // namespace tallyhoop::test
