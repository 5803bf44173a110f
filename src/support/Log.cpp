/*
 * Defines the application's logging categories and sends every Qt message through one handler.
 * That handler writes a timestamped line to stderr and, for the application's own categories, also
 * keeps the entry in a process-wide LogRing. The ring is a mutex-guarded deque that numbers
 * entries as they arrive and trims old ones on each append, so readers can fetch entries by time
 * or by sequence.
 */
#include "support/Log.h"

#include <cstdio>

namespace Log {
Q_LOGGING_CATEGORY(server, "com.mossgrove.Tallyhoop.server")
Q_LOGGING_CATEGORY(relay, "com.mossgrove.Tallyhoop.relay")
Q_LOGGING_CATEGORY(network, "com.mossgrove.Tallyhoop.network")
Q_LOGGING_CATEGORY(game, "com.mossgrove.Tallyhoop.game")
Q_LOGGING_CATEGORY(deck, "com.mossgrove.Tallyhoop.deck")
Q_LOGGING_CATEGORY(account, "com.mossgrove.Tallyhoop.account")
Q_LOGGING_CATEGORY(app, "com.mossgrove.Tallyhoop.app")
} // namespace Log

namespace tallyhoop {

void LogRing::append(LogEntry entry)
{
    std::lock_guard lock(m_lock);
    // The cutoff is measured from the new entry's own time, not from the clock. An entry stamped
    // 12:00 makes entries older than 11:00 eligible for dropping while more than 2000 remain.
    const QDateTime cutoff = entry.time.addSecs(-kRetentionSeconds);
    entry.sequence = ++m_lastSequence;
    m_entries.push_back(std::move(entry));
    // Trimming stops at the first front entry that is not older than the cutoff, so an older entry
    // further back stays until the ones ahead of it are gone.
    while (static_cast<int>(m_entries.size()) > kMinimumEntries && m_entries.front().time < cutoff) {
        m_entries.pop_front();
    }
    // Past the cap, the oldest entries go regardless of their age or the minimum count.
    while (static_cast<int>(m_entries.size()) > kHardCap) {
        m_entries.pop_front();
    }
}

std::vector<LogEntry> LogRing::entriesSince(const QDateTime& since) const
{
    std::lock_guard lock(m_lock);
    std::vector<LogEntry> result;
    for (const auto& entry : m_entries) {
        // An invalid `since` returns every entry.
        if (!since.isValid() || entry.time >= since) {
            result.push_back(entry);
        }
    }
    return result;
}

std::vector<LogEntry> LogRing::entriesAfter(quint64 sequence) const
{
    std::lock_guard lock(m_lock);
    std::vector<LogEntry> result;
    for (const auto& entry : m_entries) {
        if (entry.sequence > sequence) {
            result.push_back(entry);
        }
    }
    return result;
}

quint64 LogRing::lastSequence() const
{
    std::lock_guard lock(m_lock);
    return m_lastSequence;
}

int LogRing::size() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_entries.size());
}

void LogRing::clear()
{
    std::lock_guard lock(m_lock);
    // The sequence counter is not reset, so numbers keep rising after a clear and entriesAfter
    // never sees a number repeated.
    m_entries.clear();
}

LogRing& logRing()
{
    static LogRing ring;
    return ring;
}

namespace {

QString levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("debug");
    case QtInfoMsg:
        // Info is stored as "notice"; warning, critical and fatal all become "error"; any other
        // type also falls back to "notice".
        return QStringLiteral("notice");
    case QtWarningMsg:
    case QtCriticalMsg:
    case QtFatalMsg:
        return QStringLiteral("error");
    }
    return QStringLiteral("notice");
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A message without a category is shown as "default".
    const QString category = QString::fromUtf8(context.category ? context.category : "default");
    const QString level = levelName(type);
    const QByteArray line = (now.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + category + QLatin1Char(' ') + level +
                             QStringLiteral(": ") + message + QLatin1Char('\n'))
                                .toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);

    // A category named kLogSubsystem followed by ".server" is kept under the short name "server".
    // Qt's own and other categories go only to stderr.
    static const QString prefix = QString::fromLatin1(kLogSubsystem) + QLatin1Char('.');
    if (category.startsWith(prefix)) {
        logRing().append(LogEntry{now, category.mid(prefix.size()), level, message});
    }
    // The abort comes after the line has been written and kept, so a fatal message still shows up
    // in both places.
    if (type == QtFatalMsg) {
        std::abort();
    }
}

} // namespace

void installLogHandler()
{
    qInstallMessageHandler(handleMessage);
}

} // namespace tallyhoop
