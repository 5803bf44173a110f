/*
 * Tests the crash diagnostics store, which keeps payload files in a diagnostics folder under a
 * temporary home. It checks that the store counts them, prunes them to twenty, picks them newest
 * first within a byte budget, and deletes only those that were sent. The fixture's place() writes
 * files with set modification ages, so checks that depend on order do not hinge on how fast files
 * are written. Spool records are read through start() followed by flush(), and results are checked
 * afterwards. Two tests launch the crash helper as a real process on the store's spool folder,
 * then check that its payload parses, names the helper's version, build and stack, and is counted
 * and carried by the next report.
 */
#include "app/CrashDiagnosticsService.h"
#include "TestSupport.h"
#include "app/CrashHandler.h"
#include "app/DiagnosticsReport.h"
#include "app/DiagnosticsReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// The store on a temporary library folder, its files given distinct ages where the order matters.
class CrashDiagnosticsServiceTest : public ::testing::Test
{
protected:
    // The store member is built from this path in its initializer, so home must be declared before
    // store. Nothing creates the folder here, which the first test depends on.
    QString folder() const { return home.path() + QStringLiteral("/diagnostics"); }

    // A payload file of `size` bytes, `age` seconds old.
    QString place(const QString& name, qsizetype size, int age)
    {
        // The store may not have made the folder yet, and writing into a missing directory would
        // fail.
        QDir().mkpath(folder());
        const QString path = folder() + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, QByteArray(size, 'x')));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // The modification time is pushed back from now, so a larger age means an older file. For
        // example, age 1000 is older than every p-file, whose ages run from 500 down to 482.
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
        // The path is made absolute so it can be compared directly with the paths that pending()
        // returns.
        return QFileInfo(path).absoluteFilePath();
    }

    // Sorting by name keeps the result independent of the order in which the directory lists its
    // files.
    QStringList names() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    // The next report counts the one pending payload and its upload carries it as a string; then it is cleared.
    void reportCarriesAndClears(const CrashDiagnosticsService::Pending& pending)
    {
        // The report is gathered with an empty context, an empty description and an empty log
        // ring. Only the store's current count feeds the crash line.
        const DiagnosticsReport report = DiagnosticsReport::gather({}, {}, store.pendingCount(), LogRing());
        EXPECT_TRUE(report.text().contains(QStringLiteral("1 crash/hang report(s) from a previous run")));
        const QJsonObject body =
            QJsonDocument::fromJson(DiagnosticsReporter::body(report, pending.data, pending.omitted)).object();
        // Each payload travels as a JSON string equal to its bytes read as UTF-8, not as a nested
        // object.
        EXPECT_EQ(body.value(QStringLiteral("crash_payloads")).toArray().at(0).toString(),
                  QString::fromUtf8(pending.data[0]));
        // flush() follows clear() so the removal has finished before the next loop case, whose
        // pending() must again find exactly one payload.
        store.clear(pending.paths);
        store.flush();
    }

    QTemporaryDir home;
    // Declared after home, so folder() already sees the temporary path when the store is
    // constructed.
    CrashDiagnosticsService store{folder()};
};

TEST_F(CrashDiagnosticsServiceTest, NoFolderYetMeansNothingPending)
{
    EXPECT_EQ(store.pendingCount(), 0);
    // A missing folder yields no data and zero omitted rather than an error.
    const auto pending = store.pending(CrashDiagnosticsService::kReportBudgetBytes);
    EXPECT_TRUE(pending.data.isEmpty());
    EXPECT_EQ(pending.omitted, 0);
    store.store("{\"a\":1}");
    EXPECT_EQ(store.pendingCount(), 1) << "the first store makes the folder";
}

TEST_F(CrashDiagnosticsServiceTest, StoresUnderDistinctNamesAndPrunesToTwenty)
{
    // Both payloads are stored back to back, within the same second. Their names still differ
    // because each carries a number followed by eight hex digits.
    store.store("{}");
    store.store("{}");
    const QStringList two = names();
    ASSERT_EQ(two.size(), 2) << "two in one second get different names";
    for (const QString& name : two) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^diagnostic-\\d+-[0-9A-F]{8}\\.json$")).match(name).hasMatch())
            << name.toStdString();
    }
    // The folder is emptied so the pruning check below starts from files whose ages the test
    // controls.
    for (const QString& name : two) {
        QFile::remove(folder() + QLatin1Char('/') + name);
    }

    const QString oldest = place(QStringLiteral("oldest.json"), 10, 1000);
    // These 19 files plus oldest make 20 payloads, and every one of them is newer than oldest.
    for (int i = 0; i < 19; ++i) {
        place(QStringLiteral("p%1.json").arg(i), 10, 500 - i);
    }
    // This file is older than every payload, but it lacks the .json suffix. So if age alone
    // decided what was pruned, it would be the one to go.
    place(QStringLiteral("notes.txt"), 10, 2000);
    EXPECT_EQ(store.pendingCount(), 20);
    // A twenty-first payload brings the count back to 20 by removing the one with the oldest
    // modification time.
    store.store("{\"newest\":true}");
    EXPECT_EQ(store.pendingCount(), 20);
    EXPECT_FALSE(QFile::exists(oldest)) << "the oldest goes";
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/notes.txt"))) << "not a payload: neither counted nor pruned";
}

TEST_F(CrashDiagnosticsServiceTest, PendingFillsTheBudgetNewestFirst)
{
    // Newest first means a (200000 bytes), then b (100000), then c (50000). Taking a and b would
    // reach 300000 bytes, which the budget refuses, so b is skipped. The scan still goes on and
    // takes c, for 250000 bytes in total. The test therefore holds only while 250000 <=
    // kReportBudgetBytes < 300000.
    const QString small = place(QStringLiteral("c.json"), 50000, 30);
    const QString middle = place(QStringLiteral("b.json"), 100000, 20);
    const QString large = place(QStringLiteral("a.json"), 200000, 10);
    // Only lower-case .json counts as a payload, so this newest file is neither picked nor
    // reported as omitted.
    place(QStringLiteral("ignored.JSON"), 10, 5);
    const auto pending = store.pending(CrashDiagnosticsService::kReportBudgetBytes);
    ASSERT_EQ(pending.data.size(), 2);
    EXPECT_EQ(pending.data[0].size(), 200000);
    EXPECT_EQ(pending.data[1].size(), 50000);
    // The paths come in the same newest-first order as the data, so paths[i] is the file that
    // data[i] was read from.
    EXPECT_EQ(pending.paths, (QStringList{large, small}));
    EXPECT_EQ(pending.omitted, 1);

    // Only what was sent goes; the omitted one waits for a later report.
    bool cleared = false;
    // The callback is checked only after flush(), by which point the removal has run.
    store.clear(pending.paths, [&cleared] { cleared = true; });
    store.flush();
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(QFile::exists(large));
    EXPECT_FALSE(QFile::exists(small));
    EXPECT_TRUE(QFile::exists(middle));
}

TEST_F(CrashDiagnosticsServiceTest, OneLargePayloadIsTakenWhole)
{
    // At 300000 bytes this payload exceeds the budget on its own, as the test above bounds it.
    // Because nothing was taken before it, it is still returned whole rather than omitted.
    place(QStringLiteral("big.json"), 300000, 10);
    const auto pending = store.pending(CrashDiagnosticsService::kReportBudgetBytes);
    ASSERT_EQ(pending.data.size(), 1);
    EXPECT_EQ(pending.data[0].size(), 300000);
    EXPECT_EQ(pending.omitted, 0);
}

TEST_F(CrashDiagnosticsServiceTest, SpoolOfAnEndedRunIsTakenAndEmptyOnesOfDeadRunsGo)
{
    QDir().mkpath(store.spoolFolder());
    // The test treats both run numbers as ended. The non-empty crash record is moved into the
    // store, while the empty one is deleted without being counted.
    writeFile(store.spoolFolder() + QStringLiteral("/crash-999999999.json"), "{\"kind\":\"crash\"}");
    writeFile(store.spoolFolder() + QStringLiteral("/crash-999999998.json"), {});
    // The capture starts before start() so that both log lines it writes are seen.
    const LogCapture log;
    store.start();
    store.flush();
    EXPECT_EQ(store.pendingCount(), 1);
    EXPECT_TRUE(QDir(store.spoolFolder()).entryList(QDir::Files).isEmpty());
    // The count in the first line is 0 because registration is logged before the spool records are
    // taken in.
    EXPECT_EQ(log.texts(QStringLiteral("app")),
              (QStringList{QStringLiteral("crash diagnostics subscriber registered — 0 payload(s) pending"),
                           QStringLiteral("received 1 crash diagnostic payload(s)")}));
}

// A real process that crashes leaves a payload that the next start stores and the next report carries.
TEST_F(CrashDiagnosticsServiceTest, CrashedHelperLeavesAPayloadForTheNextReport)
{
    struct Case
    {
        const char* how;
        const char* kind;
        const char* signalName;
    };
    // A std::terminate crash raises no signal, so its payload is expected to carry an empty signal
    // name.
    for (const Case& c : {Case{"segv", "crash", "SIGSEGV"}, Case{"terminate", "terminate", ""}}) {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The sanitizers step aside so the crash reaches our handler as it would in a release build.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           QStringLiteral("handle_segv=0:handle_abort=0:handle_sigbus=0:detect_leaks=0"));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(CRASH_HELPER), {store.spoolFolder(), QLatin1String(c.how)});
        ASSERT_TRUE(helper.waitForFinished(20000)) << c.how;
        // The helper returns 2, 3 or 4 when its arguments are wrong, the handler fails to install,
        // or no crash happens. Any of those would end as a normal exit, so only a crash exit
        // proves the handler ran.
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << c.how << helper.readAllStandardError().toStdString();

        store.start();
        const auto pending = store.pending(CrashDiagnosticsService::kReportBudgetBytes);
        ASSERT_EQ(pending.data.size(), 1) << c.how;
        QJsonParseError error;
        const QJsonObject payload = QJsonDocument::fromJson(pending.data[0], &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << pending.data[0].toStdString();
        EXPECT_EQ(payload.value(QStringLiteral("kind")).toString(), QLatin1String(c.kind));
        EXPECT_EQ(payload.value(QStringLiteral("signalName")).toString(), QLatin1String(c.signalName));
        // These are the version and build strings the helper passes to CrashHandler::install.
        EXPECT_EQ(payload.value(QStringLiteral("appVersion")).toString(), QStringLiteral("9.8.7"));
        EXPECT_EQ(payload.value(QStringLiteral("build")).toString(), QStringLiteral("42"));
        EXPECT_GT(payload.value(QStringLiteral("time")).toInteger(), 1700000000);
        EXPECT_FALSE(payload.value(QStringLiteral("frames")).toArray().isEmpty()) << c.how;

        // Clearing here leaves the second case's pending() with only its own payload.
        reportCarriesAndClears(pending);
    }
}

// A real process whose main thread is held: the watchdog notices, takes the stack that holds it, and the hang's
// payload reaches the store when the main thread answers again or, when the process is killed while hung, at the
// next start from the record it kept. Either way the next report counts and carries it like a crash's.
TEST_F(CrashDiagnosticsServiceTest, HeldMainThreadLeavesAHangPayload)
{
    struct Case
    {
        const char* how;
        bool recovered;
    };
    for (const Case& c : {Case{"hang", true}, Case{"hang-until-killed", false}}) {
        SCOPED_TRACE(c.how);
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only leak detection is turned off, because a hang needs no signal to reach the handler.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(CRASH_HELPER), {store.spoolFolder(), QLatin1String(c.how)});
        // The process id is needed before the hang finishes, since it names the watchdog's record.
        ASSERT_TRUE(helper.waitForStarted(20000));
        const qint64 pid = helper.processId();
        // This is the same hang-<pid>.json name the helper watches for.
        const QString record = QDir(store.spoolFolder()).filePath(QStringLiteral("hang-%1.json").arg(pid));
        if (c.recovered) {
            // In this mode the helper's store callback queues a quit, so a normal exit with code 0
            // means the payload was stored while the process was still running.
            ASSERT_TRUE(helper.waitForFinished(60000));
            EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << helper.readAllStandardError().toStdString();
            EXPECT_EQ(helper.exitCode(), 0);
            EXPECT_FALSE(QFile::exists(record)) << "the record goes once its payload is stored";
        } else {
            // Killed while the watchdog's record of the hang is on disk.
            ASSERT_TRUE(waitUntil([&record] { return QFileInfo(record).size() > 0; }, std::chrono::seconds(60)));
            // The record is non-empty by this point, so the watchdog had noticed the hang before
            // the kill.
            helper.kill();
            ASSERT_TRUE(helper.waitForFinished(20000));
            // After the kill the payload exists only as the record in the spool, and the store
            // does not read that until start().
            EXPECT_EQ(store.pendingCount(), 0) << "nothing stored before the next start";
            store.start();
            store.flush();
            EXPECT_FALSE(QFile::exists(record)) << "taken into the store";
        }

        const auto pending = store.pending(CrashDiagnosticsService::kReportBudgetBytes);
        ASSERT_EQ(pending.data.size(), 1);
        QJsonParseError error;
        const QJsonObject payload = QJsonDocument::fromJson(pending.data[0], &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << pending.data[0].toStdString();
        EXPECT_EQ(payload.value(QStringLiteral("kind")).toString(), QStringLiteral("hang"));
        EXPECT_EQ(payload.value(QStringLiteral("recovered")).toBool(), c.recovered);
        EXPECT_GE(payload.value(QStringLiteral("durationMs")).toInteger(), 2000);
        EXPECT_EQ(payload.value(QStringLiteral("appVersion")).toString(), QStringLiteral("9.8.7"));
        EXPECT_EQ(payload.value(QStringLiteral("build")).toString(), QStringLiteral("42"));
        // The payload carries the helper's own process id, the same one its record was named
        // after.
        EXPECT_EQ(payload.value(QStringLiteral("pid")).toInteger(), pid);
        EXPECT_GT(payload.value(QStringLiteral("time")).toInteger(), 1700000000);
        const QStringList frames = payload.value(QStringLiteral("frames")).toVariant().toStringList();
        // Exactly one frame must name the held function. The helper keeps it out of line and
        // exported so that the captured stack shows it.
        EXPECT_TRUE(frames.filter(QStringLiteral("holdTheMainThread")).size() == 1) << frames.join(u'\n').toStdString();

        reportCarriesAndClears(pending);
    }
}

// A hang's record belongs to its run while that run lives: only a record whose run is gone is stored at start.
TEST_F(CrashDiagnosticsServiceTest, HangRecordOfARunningProcessIsLeftAlone)
{
    QDir().mkpath(store.spoolFolder());
    // The record named after this test's own process belongs to a running run and must stay.
    const QString mine = store.spoolFolder() + QStringLiteral("/hang-%1.json").arg(CrashHandler::currentPid());
    const QString living = store.spoolFolder() + QStringLiteral("/hang-1.json");
    const QString gone = store.spoolFolder() + QStringLiteral("/hang-999999999.json");
    for (const QString& path : {mine, living, gone}) {
        writeFile(path, "{\"kind\":\"hang\"}");
    }
    store.start();
    store.flush();
    // Of the three records, only the one whose run has ended is taken, so the count is 1.
    EXPECT_EQ(store.pendingCount(), 1);
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(living)) << "process 1 is running";
    EXPECT_FALSE(QFile::exists(gone));
}

} // namespace
} // namespace tallyhoop::test
