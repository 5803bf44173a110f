#pragma once

#include "app/DiagnosticsContext.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tallyhoop {

class LogRing;

// One problem report, fixed once gathered: what the teacher wrote, the environment lines, this run's log and how
// many stored crash payloads go with it. Shown whole as text before anything is sent; uploaded as JSON by
// DiagnosticsReporter.
struct DiagnosticsReport
{
    static constexpr int kMaxLogLines = 2000;
    static constexpr qint64 kLogWindowSeconds = 3600;
    // Keys are padded to this width, so every value of a short key starts in the same column.
    static constexpr int kKeyWidth = 20;

    QDateTime generatedAt; // UTC, after the log was read
    QString userDescription;
    QList<QPair<QString, QString>> environment;
    QStringList logLines; // oldest first, at most kMaxLogLines and the truncation line
    int crashPayloadCount = 0;
    std::optional<QString> logReadError;

    // Reads the log and the system's facts: never on the main thread. Never fails: an unreadable log is recorded.
    static DiagnosticsReport gather(const DiagnosticsContext& context, const QString& description,
                                    int crashPayloadCount);
    static DiagnosticsReport gather(const DiagnosticsContext& context, const QString& description,
                                    int crashPayloadCount, const LogRing& ring);

    // The plain-text form shown, copied and saved; every line ends in a line feed.
    QString text() const;

    static QList<QPair<QString, QString>> environmentLines(const DiagnosticsContext& context);
    // This run's own entries of the last hour, oldest first, as "HH:mm:ss.SSS [category] level text" in local time.
    static QStringList readThisRunLog(const LogRing& ring, const QDateTime& now);
    // The DMI vendor and product name, else the device-tree model, else "?".
    static QString hardwareModel();
    // The running system: its pretty name and kernel version.
    static QString systemDescription();
    // "2026-03-05T14:07:09Z".
    static QString timestamp(const QDateTime& time);
};

} // namespace tallyhoop
