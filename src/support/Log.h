#pragma once

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

#include <deque>
#include <mutex>
#include <vector>

// The application's log categories, all under "com.mossgrove.Tallyhoop". Levels: qCInfo is the default level
// (read back as "notice"), qCCritical the error level, qCDebug the debug level. Messages are printf-style with every
// argument written out in the clear, so never pass a token, password, request body or query string.
namespace Log {
Q_DECLARE_LOGGING_CATEGORY(server)
Q_DECLARE_LOGGING_CATEGORY(relay)
Q_DECLARE_LOGGING_CATEGORY(network)
Q_DECLARE_LOGGING_CATEGORY(game)
Q_DECLARE_LOGGING_CATEGORY(deck)
Q_DECLARE_LOGGING_CATEGORY(account)
Q_DECLARE_LOGGING_CATEGORY(app)
} // namespace Log

namespace tallyhoop {

inline constexpr char kLogSubsystem[] = "com.mossgrove.Tallyhoop";

struct LogEntry
{
    QDateTime time;   // UTC
    QString category; // the short name: "server", "game", …
    QString level;    // "notice", "error" or "debug"
    QString text;
    quint64 sequence = 0; // order of arrival in this run, starting at 1
};

// This run's log entries, bounded: an entry is dropped only once it is older than the retention window and more than
// the minimum count remain, or when the hard cap is reached.
class LogRing
{
public:
    static constexpr int kMinimumEntries = 2000;
    static constexpr int kHardCap = 50000;
    static constexpr qint64 kRetentionSeconds = 3600;

    void append(LogEntry entry);
    std::vector<LogEntry> entriesSince(const QDateTime& since) const;
    // Entries that arrived after the one numbered `sequence` (0: all).
    std::vector<LogEntry> entriesAfter(quint64 sequence) const;
    // The number the latest entry got; 0 before the first.
    quint64 lastSequence() const;
    int size() const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::deque<LogEntry> m_entries;
    quint64 m_lastSequence = 0;
};

// Installs the message handler that writes every message to stderr and keeps the application's own categories in
// the process-wide ring. Safe to call more than once.
void installLogHandler();
LogRing& logRing();

} // namespace tallyhoop
