/*
 * Assembles the plain-text problem report. gather collects this run's recent log lines from a log
 * ring, the generation time, and key/value environment lines drawn from the build, the OS, the
 * hardware and a DiagnosticsContext. It also keeps the user's description and the crash payload
 * count. text() then lays these out as a header followed by ruled sections. One gather overload
 * uses the process's log ring; the other accepts any ring.
 */
#include "app/DiagnosticsReport.h"

#include "support/BuildInfo.h"
#include "support/Log.h"

#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>

namespace tallyhoop {

namespace {

// Box-drawing rules around a title, as in "── Environment ──".
const QString kRuleLeft = QStringLiteral("\u2500\u2500 ");
const QString kRuleRight = QStringLiteral(" \u2500\u2500");

QString rule(const QString& title)
{
    return kRuleLeft + title + kRuleRight;
}

// The level words of the platform's log store, which a report keeps so reports read alike everywhere.
QString levelWord(const QString& level)
{
    // Lower-case levels pass through, error and fault are upper-cased, and any other level becomes
    // "?".
    if (level == QLatin1String("notice") || level == QLatin1String("debug") || level == QLatin1String("info")) {
        return level;
    }
    if (level == QLatin1String("error")) {
        return QStringLiteral("ERROR");
    }
    if (level == QLatin1String("fault")) {
        return QStringLiteral("FAULT");
    }
    return QStringLiteral("?");
}

QString firstLineOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The device tree ends its strings in a zero byte.
    QByteArray bytes = file.read(256);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) {
        bytes.truncate(zero);
    }
    return QString::fromUtf8(bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

DiagnosticsReport DiagnosticsReport::gather(const DiagnosticsContext& context, const QString& description,
                                            int crashPayloadCount)
{
    return gather(context, description, crashPayloadCount, logRing());
}

DiagnosticsReport DiagnosticsReport::gather(const DiagnosticsContext& context, const QString& description,
                                            int crashPayloadCount, const LogRing& ring)
{
    DiagnosticsReport report;
    report.logLines = readThisRunLog(ring, QDateTime::currentDateTimeUtc());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Milliseconds are dropped: 12:00:00.750 becomes 12:00:00.000, matching the second-precision
    // timestamp() output.
    report.generatedAt = now.addMSecs(-now.time().msec());
    report.environment = environmentLines(context);
    report.userDescription = description;
    report.crashPayloadCount = crashPayloadCount;
    return report;
}

QStringList DiagnosticsReport::readThisRunLog(const LogRing& ring, const QDateTime& now)
{
    QStringList lines;
    // Only entries from the last kLogWindowSeconds before now are included.
    for (const LogEntry& entry : ring.entriesSince(now.addSecs(-kLogWindowSeconds))) {
        lines.append(entry.time.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" [") +
                     entry.category + QStringLiteral("] ") + levelWord(entry.level) + QLatin1Char(' ') + entry.text);
        // Reaching the limit ends the reading, whether or not more entries follow.
        if (lines.size() == kMaxLogLines) {
            lines.append(QStringLiteral("\u2026 truncated at %1 lines").arg(kMaxLogLines));
            break;
        }
    }
    return lines;
}

QList<QPair<QString, QString>> DiagnosticsReport::environmentLines(const DiagnosticsContext& context)
{
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    const QString version = appVersion();
    const QString build = buildNumber();
    QList<QPair<QString, QString>> lines{
        {QStringLiteral("app version"), version.isEmpty() ? QStringLiteral("?") : version},
        {QStringLiteral("build"), build.isEmpty() ? QStringLiteral("?") : build},
        {QStringLiteral("OS"), systemDescription()},
        {QStringLiteral("hardware"), hardwareModel()},
        {QStringLiteral("locale"), QLocale::system().name()},
        {QStringLiteral("mode"), context.mode},
    };
    // The account line, when present, sits right after mode and before the hosting lines.
    if (context.accountEmail) {
        lines.append({QStringLiteral("account"), *context.accountEmail});
    }
    lines.append({
        {QStringLiteral("server running"), yesNo(context.serverRunning)},
        {QStringLiteral("bind address"), context.bindAddress.value_or(QStringLiteral("-"))},
        {QStringLiteral("relay connected"), yesNo(context.relayConnected)},
        {QStringLiteral("room token"), context.roomToken.value_or(QStringLiteral("-"))},
        {QStringLiteral("game state"), context.gameState},
        {QStringLiteral("game type"), context.gameType},
        {QStringLiteral("students approved / connected"), QString::number(context.approvedStudents) +
                                                              QStringLiteral(" / ") +
                                                              QString::number(context.connectedStudents)},
        {QStringLiteral("answers this question"), QString::number(context.answersThisQuestion)},
    });
    return lines;
}

QString DiagnosticsReport::hardwareModel()
{
    const QString vendor = firstLineOf(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
    const QString product = firstLineOf(QStringLiteral("/sys/class/dmi/id/product_name"));
    // Vendor and product are joined and trimmed. Only when both are empty does the device-tree
    // model serve as the fallback, and "?" when that is empty too.
    const QString dmi = (vendor + QLatin1Char(' ') + product).trimmed();
    if (!dmi.isEmpty()) {
        return dmi;
    }
    const QString model = firstLineOf(QStringLiteral("/proc/device-tree/model"));
    return model.isEmpty() ? QStringLiteral("?") : model;
}

QString DiagnosticsReport::systemDescription()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
}

QString DiagnosticsReport::timestamp(const QDateTime& time)
{
    // UTC in the form yyyy-MM-ddTHH:mm:ssZ, with no milliseconds.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString DiagnosticsReport::text() const
{
    QString out;
    const auto line = [&out](const QString& text) { out += text + QLatin1Char('\n'); };
    line(QStringLiteral("Tallyhoop problem report"));
    line(QStringLiteral("generated: ") + timestamp(generatedAt));
    line({});
    // A description that is empty or only whitespace leaves out the whole "What happened" section.
    if (!isBlank(userDescription)) {
        line(rule(QStringLiteral("What happened")));
        line(userDescription);
        line({});
    }
    line(rule(QStringLiteral("Environment")));
    for (const auto& [key, value] : environment) {
        // Keys are padded to kKeyWidth so the values line up in one column.
        line(key.leftJustified(kKeyWidth, QLatin1Char(' ')) + QLatin1Char(' ') + value);
    }
    if (crashPayloadCount > 0) {
        line({});
        line(QString::number(crashPayloadCount) +
             QStringLiteral(" crash/hang report(s) from a previous run are attached."));
    }
    line({});
    line(rule(QStringLiteral("Log (this run)")));
    // A read error replaces the log lines entirely; gather itself never sets logReadError.
    if (logReadError) {
        line(QStringLiteral("could not read the log: ") + *logReadError);
    } else if (logLines.isEmpty()) {
        line(QStringLiteral("(no entries)"));
    } else {
        for (const QString& logLine : logLines) {
            line(logLine);
        }
    }
    return out;
}

} // namespace tallyhoop
