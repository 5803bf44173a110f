/*
 * Tests the plain-text problem report: its fixed header and environment lines, the optional
 * description section, the crash/hang line and the log section. gather() builds a report from a
 * context, a description, a payload count and a log ring, and text() renders the report's fields.
 * readThisRunLog() filters and formats ring entries relative to a given moment. The local report()
 * helper gathers with an empty ring, so rendered text ends in "(no entries)". The last test
 * installs the process-wide log handler and reads the shared logRing() instead of a local ring.
 */
#include "app/DiagnosticsReport.h"
#include "support/BuildInfo.h"
#include "support/Log.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// Two horizontal box-drawing characters sit on each side of every section title.
const QString kRule = QStringLiteral("\u2500\u2500");

DiagnosticsReport report(const DiagnosticsContext& context = {}, const QString& description = {}, int crashPayloads = 0)
{
    const LogRing empty;
    return DiagnosticsReport::gather(context, description, crashPayloads, empty);
}

// A missing key returns a marker that no real value would equal, so an absent key never passes for
// an empty one.
QString valueOf(const DiagnosticsReport& made, const QString& key)
{
    for (const auto& [k, v] : made.environment) {
        if (k == key) {
            return v;
        }
    }
    return QStringLiteral("<absent>");
}

// The keys are kept in report order so tests can check their positions.
QStringList keysOf(const DiagnosticsReport& made)
{
    QStringList keys;
    for (const auto& pair : made.environment) {
        keys.append(pair.first);
    }
    return keys;
}

TEST(DiagnosticsReportTest, EmptyReportIsExactlyTheFixedLines)
{
    const DiagnosticsReport made = report();
    // The timestamp is UTC to the second, ending in Z.
    const QString generated = DiagnosticsReport::timestamp(made.generatedAt);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")).match(generated).hasMatch())
        << generated.toStdString();
    // Version, OS, hardware and locale come from the same functions the report uses, so only the
    // fixed text is pinned down. Each key is padded to 20 columns and followed by one space. For
    // example, "app version" (11 characters) gets 9 padding spaces plus the separator, while keys
    // of 20 or more characters, such as "answers this question", get only the single space.
    const QString expected = QStringLiteral("Tallyhoop problem report\n"
                                            "generated: ") +
                             generated + QStringLiteral("\n\n") + kRule + QStringLiteral(" Environment ") + kRule +
                             QStringLiteral("\n"
                                            "app version          ") +
                             appVersion() + QStringLiteral("\nbuild                ") + buildNumber() +
                             QStringLiteral("\nOS                   ") + DiagnosticsReport::systemDescription() +
                             QStringLiteral("\nhardware             ") + DiagnosticsReport::hardwareModel() +
                             QStringLiteral("\nlocale               ") + valueOf(made, "locale") +
                             QStringLiteral("\n"
                                            "mode                 idle\n"
                                            "server running       no\n"
                                            "bind address         -\n"
                                            "relay connected      no\n"
                                            "room token           -\n"
                                            "game state           idle\n"
                                            "game type            -\n"
                                            "students approved / connected 0 / 0\n"
                                            "answers this question 0\n"
                                            "\n") +
                             kRule + QStringLiteral(" Log (this run) ") + kRule + QStringLiteral("\n(no entries)\n");
    EXPECT_EQ(made.text(), expected);
}

TEST(DiagnosticsReportTest, DescriptionSectionOnlyForTextKeptAsTyped)
{
    struct Case
    {
        const char* name;
        QString description;
        bool section;
    };
    // Text made only of spaces, tabs and line breaks counts as no description. Any other text is
    // kept exactly, including its surrounding whitespace.
    const Case cases[] = {
        {"empty", QString(), false},
        {"spaces and line breaks only", QStringLiteral("  \n\t \n"), false},
        {"surrounding spaces kept", QStringLiteral("  the projector froze \n"), true},
        {"several lines", QStringLiteral("first\nsecond"), true},
    };
    for (const Case& c : cases) {
        const QString text = report({}, c.description).text();
        // The section sits right before Environment: the description, then a blank line.
        const QString section = kRule + QStringLiteral(" What happened ") + kRule + QStringLiteral("\n") +
                                c.description + QStringLiteral("\n\n") + kRule + QStringLiteral(" Environment");
        EXPECT_EQ(text.contains(section), c.section) << c.name;
        EXPECT_EQ(text.contains(QStringLiteral("What happened")), c.section) << c.name;
    }
}

TEST(DiagnosticsReportTest, EnvironmentFollowsTheContext)
{
    DiagnosticsContext signedIn;
    signedIn.mode = QStringLiteral("cloud");
    signedIn.serverRunning = true;
    signedIn.bindAddress = QStringLiteral("127.0.0.1");
    signedIn.relayConnected = true;
    signedIn.roomToken = QStringLiteral("abc234");
    signedIn.gameState = QStringLiteral("inQuestion");
    signedIn.gameType = QStringLiteral("regularQuiz");
    signedIn.approvedStudents = 3;
    signedIn.connectedStudents = 4;
    signedIn.answersThisQuestion = 2;
    signedIn.accountEmail = QStringLiteral("teacher@school.org");
    const DiagnosticsReport made = report(signedIn);
    // Positions 0 to 4 hold app version, build, OS, hardware and locale, as in the empty report. A
    // signed-in context inserts "account" between "mode" and "server running".
    EXPECT_EQ(keysOf(made).mid(5, 3),
              (QStringList{QStringLiteral("mode"), QStringLiteral("account"), QStringLiteral("server running")}));
    EXPECT_EQ(valueOf(made, "account"), QStringLiteral("teacher@school.org"));
    EXPECT_EQ(valueOf(made, "room token"), QStringLiteral("abc234"));
    EXPECT_EQ(valueOf(made, "students approved / connected"), QStringLiteral("3 / 4"));
    // The account line is padded to the same 20-column width as every other key.
    EXPECT_TRUE(made.text().contains(QStringLiteral("\naccount              teacher@school.org\n")));
    EXPECT_TRUE(made.text().contains(QStringLiteral("\nanswers this question 2\n")));

    // Signed out: "server running" follows "mode" directly.
    const DiagnosticsReport signedOut = report({});
    EXPECT_EQ(keysOf(signedOut).mid(5, 2), (QStringList{QStringLiteral("mode"), QStringLiteral("server running")}));
    // Signed out gives the 14 keys of the empty report; account is the only one that depends on
    // being signed in.
    EXPECT_EQ(keysOf(signedOut).size(), 14);
}

TEST(DiagnosticsReportTest, CrashLineAndLogSection)
{
    // The count alone produces the line, framed by blank lines just before the Log section.
    DiagnosticsReport made = report({}, {}, 2);
    EXPECT_TRUE(made.text().contains(
        QStringLiteral("\n\n2 crash/hang report(s) from a previous run are attached.\n\n") + kRule));
    // A count of zero leaves the line out entirely.
    EXPECT_FALSE(report({}, {}, 0).text().contains(QStringLiteral("crash/hang")));

    // text() renders from the report's fields, so setting logLines after gather() changes the Log
    // section.
    made.logLines = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_TRUE(made.text().endsWith(QStringLiteral("Log (this run) ") + kRule + QStringLiteral("\na\nb\n")));
    // A read error replaces the lines in the output even though logLines is still filled.
    made.logReadError = QStringLiteral("store closed");
    EXPECT_TRUE(made.text().endsWith(kRule + QStringLiteral("\ncould not read the log: store closed\n")));
}

LogEntry entry(const QDateTime& time, const QString& category, const QString& level, const QString& text)
{
    return LogEntry{time, category, level, text};
}

TEST(DiagnosticsReportTest, LogLinesAreThisHoursOwnEntriesFormatted)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    LogRing ring;
    // At 3700 seconds back, this entry is older than one hour before now, so it is dropped while
    // the six later ones are kept. Levels error and fault are shown in upper case, an unknown
    // level is shown as "?", and the rest appear as given.
    ring.append(entry(now.addSecs(-3700), QStringLiteral("game"), QStringLiteral("notice"), QStringLiteral("too old")));
    ring.append(
        entry(now.addSecs(-10), QStringLiteral("relay"), QStringLiteral("notice"), QStringLiteral("connected")));
    ring.append(entry(now.addSecs(-5), QStringLiteral("server"), QStringLiteral("error"), QStringLiteral("failed")));
    ring.append(entry(now.addSecs(-4), QStringLiteral("game"), QStringLiteral("debug"), QStringLiteral("buzz")));
    ring.append(entry(now.addSecs(-3), QStringLiteral("app"), QStringLiteral("info"), QStringLiteral("i")));
    ring.append(entry(now.addSecs(-2), QStringLiteral("app"), QStringLiteral("fault"), QStringLiteral("f")));
    ring.append(entry(now.addSecs(-1), QStringLiteral("app"), QStringLiteral("odd"), QStringLiteral("o")));
    const QStringList lines = DiagnosticsReport::readThisRunLog(ring, now);
    ASSERT_EQ(lines.size(), 6);
    // Times are shown in local time to the millisecond, followed by the category in brackets, the
    // level and the text.
    const QString time = now.addSecs(-10).toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    EXPECT_EQ(lines[0], time + QStringLiteral(" [relay] notice connected"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" [server] ERROR failed")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" [game] debug buzz")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" [app] info i")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" [app] FAULT f")));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral(" [app] ? o")));
}

TEST(DiagnosticsReportTest, LongRunsStopAtTwoThousandLines)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const int count : {2000, 2500}) {
        LogRing ring;
        for (int i = 0; i < count; ++i) {
            ring.append(
                entry(now.addMSecs(-100000 + i), QStringLiteral("game"), QStringLiteral("notice"), QString::number(i)));
        }
        const QStringList lines = DiagnosticsReport::readThisRunLog(ring, now);
        ASSERT_EQ(lines.size(), 2001) << count;
        EXPECT_TRUE(lines[1999].endsWith(QStringLiteral(" 1999")));
        EXPECT_EQ(lines[2000], QStringLiteral("\u2026 truncated at 2000 lines"));
    }
    LogRing few;
    few.append(entry(now, QStringLiteral("game"), QStringLiteral("notice"), QStringLiteral("x")));
    // An entry stamped at the reading moment itself is included.
    EXPECT_EQ(DiagnosticsReport::readThisRunLog(few, now).size(), 1);
}

TEST(DiagnosticsReportTest, OnlyOurOwnCategoriesReachTheRunLog)
{
    // The installed handler feeds messages into the shared logRing() that is read below.
    installLogHandler();
    qCInfo(Log::deck, "own line for the report test");
    // This category is not one of the app's own, so its message must be left out of the run log.
    QLoggingCategory foreign("qt.qpa.report.test");
    qCWarning(foreign, "foreign line for the report test");
    const QStringList lines = DiagnosticsReport::readThisRunLog(logRing(), QDateTime::currentDateTimeUtc());
    // An info-level message from the app's deck category appears with the level notice.
    EXPECT_TRUE(lines.filter(QStringLiteral("[deck] notice own line for the report test")).size() == 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("foreign line")).isEmpty());
}

} // namespace
} // namespace tallyhoop::test
