/*
 * Tests the update feed parser, the version comparison and FeedUpdater against a local HTTPS
 * server. The parser tests pass raw bodies straight to parseUpdateFeed and compareVersions. The
 * fixture tests build a FeedUpdater over the scheduler and the test network, with a
 * RecordingDelegate that gates each check and records the updates it finds, and an opener that
 * records pages instead of opening them. Checks work only after start: manual ones report through
 * userCheckFinished, which checkByHand waits on, and scheduled ones are driven by advancing the
 * virtual scheduler.
 */
#include "app/FeedUpdater.h"
#include "FakeHttpsServer.h"
#include "TestSupport.h"
#include "support/ReplyLimits.h"
#include "support/VirtualMainScheduler.h"

#include <QDirIterator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// Accepted: only a JSON object holding exactly a string version made of dot-separated numbers and
// an https downloadURL with a host. Rejected: other schemes, a bare path, an empty host, a -beta
// suffix, a numeric version, a missing or extra key, an array, non-JSON and an empty body.
TEST(UpdateFeed, OnlyAStrictFeedWithAnHttpsPageIsRead)
{
    const struct
    {
        const char* body;
        bool accepted;
    } cases[] = {
        {R"({"version": "1.4.0", "downloadURL": "https://tallyhoop.example/download"})", true},
        {R"({"version": "2", "downloadURL": "https://tallyhoop.example/"})", true},
        {R"({"version": "1.4.0", "downloadURL": "http://tallyhoop.example/download"})", false},
        {R"({"version": "1.4.0", "downloadURL": "file:///usr/bin/xterm"})", false},
        {R"({"version": "1.4.0", "downloadURL": "/home/teacher/evil.desktop"})", false},
        {R"({"version": "1.4.0", "downloadURL": "https:///no-host"})", false},
        {R"({"version": "1.4.0-beta", "downloadURL": "https://tallyhoop.example/"})", false},
        {R"({"version": 14, "downloadURL": "https://tallyhoop.example/"})", false},
        {R"({"version": "1.4.0"})", false},
        {R"({"version": "1.4.0", "downloadURL": "https://tallyhoop.example/", "run": "x"})", false},
        {R"(["1.4.0", "https://tallyhoop.example/"])", false},
        {"not json", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto parsed = parseUpdateFeed(QByteArray(c.body));
        // parseUpdateFeed returns a variant, and holding UpdateFeedEntry is what counts as
        // accepted.
        EXPECT_EQ(std::holds_alternative<UpdateFeedEntry>(parsed), c.accepted);
    }
    const auto entry = std::get<UpdateFeedEntry>(
        parseUpdateFeed(R"({"version": "1.4.0", "downloadURL": "https://tallyhoop.example/download"})"));
    EXPECT_EQ(entry.version, QStringLiteral("1.4.0"));
    EXPECT_EQ(entry.downloadPage, QUrl(QStringLiteral("https://tallyhoop.example/download")));
}

// Missing trailing parts count as zero (1.4 equals 1.4.0) and each part compares as a number, so
// 1.10.0 is newer than 1.9.9; the result is -1, 0 or 1.
TEST(UpdateFeed, VersionsCompareNumberByNumber)
{
    const struct
    {
        const char* left;
        const char* right;
        int expected;
    } cases[] = {
        {"1.4.0", "1.4.0", 0}, {"1.4", "1.4.0", 0}, {"1.10.0", "1.9.9", 1},
        {"0.9", "0.10", -1},   {"2", "1.99.99", 1}, {"0.1.0", "0.1.1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.left), QString::fromLatin1(c.right)), c.expected)
            << c.left << " vs " << c.right;
    }
}

// Answers every gate question with allow, filling in the refusal text when refusing and a pointer
// is given, and records each kind asked and each update found.
class RecordingDelegate : public UpdateDelegate
{
public:
    bool mayPerformUpdateCheck(UpdateCheckKind kind, QString* refusal) override
    {
        asked.push_back(kind);
        if (!allow && refusal) {
            *refusal = QStringLiteral("not now");
        }
        return allow;
    }
    void didFindValidUpdate(const FoundUpdate& update) override { found.push_back(update); }

    bool allow = true;
    std::vector<UpdateCheckKind> asked;
    std::vector<FoundUpdate> found;
};

// The feed updater against a local HTTPS feed; the running version is 0.4.2.
class FeedUpdaterTest : public ::testing::Test
{
protected:
    // The default script answers with the running version, so a check that isn't rescripted finds
    // nothing newer.
    FeedUpdaterTest()
    {
        updater.setDelegate(&delegate);
        server.script("/feed.json", {{200, R"({"version": "0.4.2", "downloadURL": "https://tallyhoop.example/"})"}});
    }

    std::unique_ptr<FeedUpdater> makeUpdater()
    {
        return std::make_unique<FeedUpdater>(network, scheduler, server.url(QStringLiteral("/feed.json")),
                                             QStringLiteral("0.4.2"), [this](const QUrl& page) {
                                                 opened.append(page);
                                                 return true;
                                             });
    }

    // The outcome of a check the teacher asked for.
    UpdateCheckOutcome checkByHand()
    {
        QSignalSpy finished(&updater, &Updater::userCheckFinished);
        updater.checkForUpdates();
        EXPECT_TRUE(waitUntil([&finished] { return !finished.isEmpty(); }));
        // If the signal never came, a default outcome is returned so the failed expectation above
        // is reported without reading an empty spy.
        return finished.isEmpty() ? UpdateCheckOutcome{} : finished.first().first().value<UpdateCheckOutcome>();
    }

    // Lists every file under the temporary home, hidden ones included, so a test can show that a
    // check leaves nothing on disk.
    QStringList filesUnderHome() const
    {
        QStringList files;
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        return files;
    }

    TemporaryHome home;
    VirtualMainScheduler scheduler;
    FakeHttpsServer server;
    TestNetworkAccessManager network;
    QList<QUrl> opened;
    // Members are initialised in declaration order, so makeUpdater runs after the server and
    // network exist; the delegate is declared later, but the constructor body that passes its
    // address runs once every member is built.
    std::unique_ptr<FeedUpdater> owned = makeUpdater();
    FeedUpdater& updater = *owned;
    RecordingDelegate delegate;
};

TEST_F(FeedUpdaterTest, ACheckReportsANewerVersionOnlyAndWritesNoFile)
{
    const struct
    {
        const char* name;
        ScriptedResponse feed;
        UpdateCheckOutcome::Result result;
    } cases[] = {
        {"newer",
         {200, R"({"version": "0.10.0", "downloadURL": "https://tallyhoop.example/get"})"},
         UpdateCheckOutcome::Result::newer},
        {"equal",
         {200, R"({"version": "0.4.2", "downloadURL": "https://tallyhoop.example/get"})"},
         UpdateCheckOutcome::Result::upToDate},
        {"older",
         {200, R"({"version": "0.4.1.9", "downloadURL": "https://tallyhoop.example/get"})"},
         UpdateCheckOutcome::Result::upToDate},
        {"malformed",
         {200, R"({"version": "0.5.0", "downloadURL": "https://tallyhoop.example/get")"},
         UpdateCheckOutcome::Result::failed},
        {"feed missing", {404, "{}"}, UpdateCheckOutcome::Result::failed},
        {"connection dropped", ScriptedResponse::dropped(), UpdateCheckOutcome::Result::failed},
    };
    // Without start, checkForUpdates does nothing, as the last test shows.
    updater.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.script("/feed.json", {c.feed});
        delegate.found.clear();

        const UpdateCheckOutcome outcome = checkByHand();

        EXPECT_EQ(outcome.result, c.result);
        const bool newer = c.result == UpdateCheckOutcome::Result::newer;
        ASSERT_EQ(delegate.found.size(), newer ? 1u : 0u);
        if (newer) {
            EXPECT_EQ(outcome.update.displayVersion, QStringLiteral("0.10.0"));
            EXPECT_EQ(delegate.found[0].downloadPage, QUrl(QStringLiteral("https://tallyhoop.example/get")));
        }
        EXPECT_EQ(outcome.reason.isEmpty(), c.result != UpdateCheckOutcome::Result::failed);
        // After each outcome, failures included, the updater is ready for another check.
        EXPECT_TRUE(updater.canCheckForUpdates());
    }
    // Each manual check asked the gate exactly once, as userInitiated.
    EXPECT_EQ(delegate.asked, std::vector<UpdateCheckKind>(std::size(cases), UpdateCheckKind::userInitiated));
    EXPECT_EQ(server.requests().at(0).method, QByteArray("GET"));
    EXPECT_TRUE(opened.isEmpty());
    // No file appears under the temporary home after any of the checks.
    EXPECT_TRUE(filesUnderHome().isEmpty()) << filesUnderHome().join(QLatin1Char(' ')).toStdString();
}

// A feed that trickles, never stops sending, or is far too large fails the check at the deadline or the size
// limit, and the next check can start.
TEST_F(FeedUpdaterTest, ARunawayFeedFailsAtTheDeadlineOrTheSizeLimit)
{
    updater.start();
    // runawayAnswers yields responses that trickle, never end or exceed kMaxServiceReplyBytes,
    // each flagged with whether it should end at the deadline.
    for (const RunawayAnswer& answer : runawayAnswers(kMaxServiceReplyBytes)) {
        SCOPED_TRACE(answer.name);
        server.script("/feed.json", {answer.response});
        // Counting requests beforehand lets the wait below tell when this check's own request has
        // reached the server.
        const std::size_t before = server.requests().size();
        QSignalSpy finished(&updater, &Updater::userCheckFinished);
        updater.checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() > before; }));
        if (answer.endsAtDeadline) {
            // For answers that hold the connection open, the virtual clock is moved past kTimeout
            // while the server keeps trickling, until the check finishes.
            ASSERT_TRUE(passDeadlineWhileTrickling(server, scheduler, FeedUpdater::kTimeout,
                                                   [&finished] { return !finished.isEmpty(); }));
        }
        ASSERT_TRUE(waitUntil([&finished] { return !finished.isEmpty(); }));
        const auto outcome = finished.first().first().value<UpdateCheckOutcome>();
        EXPECT_EQ(outcome.result, UpdateCheckOutcome::Result::failed);
        // The two failures give different reasons: the 60-second deadline or the size limit.
        EXPECT_EQ(outcome.reason, answer.endsAtDeadline
                                      ? QStringLiteral("the update feed didn't answer within 60 seconds")
                                      : QStringLiteral("the update feed is too large"));
        EXPECT_TRUE(updater.canCheckForUpdates());
    }
}

// Even a much newer version (9.0) is refused when its page isn't https; each check writes exactly
// one app log line, and no update is found and no page opened.
TEST_F(FeedUpdaterTest, AFeedPointingAnywhereButAnHttpsPageFailsAndIsLogged)
{
    const char* pages[] = {"http://tallyhoop.example/get", "file:///usr/bin/xterm", "/home/teacher/run.desktop",
                           "javascript:alert(1)"};
    updater.start();
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        const LogCapture log;
        server.script("/feed.json", {{200, QByteArray(R"({"version": "9.0", "downloadURL": ")") + page + R"("})"}});

        EXPECT_EQ(checkByHand().result, UpdateCheckOutcome::Result::failed);

        EXPECT_EQ(
            log.texts(QStringLiteral("app")),
            QStringList{QStringLiteral("update feed refused — the feed's download address is not an https address")});
    }
    EXPECT_TRUE(delegate.found.empty());
    EXPECT_TRUE(opened.isEmpty());
}

// openDownloadPage checks the page itself, not only the feed: anything but https with a host is
// refused and logged with its scheme, which is empty for a bare path and https for the hostless
// address.
TEST_F(FeedUpdaterTest, OnlyAnHttpsDownloadPageIsOpened)
{
    const struct
    {
        const char* page;
        const char* scheme; // logged when refused; nothing: opened
    } cases[] = {
        {"https://tallyhoop.example/get", nullptr},
        {"http://tallyhoop.example/get", "http"},
        {"file:///usr/bin/xterm", "file"},
        {"/home/teacher/run.desktop", ""},
        {"https:///no-host", "https"},
        {"ftp://tallyhoop.example/get", "ftp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const LogCapture log;
        opened.clear();

        const bool didOpen = updater.openDownloadPage(QUrl(QString::fromLatin1(c.page)));

        EXPECT_EQ(didOpen, c.scheme == nullptr);
        EXPECT_EQ(opened.size(), c.scheme == nullptr ? 1 : 0);
        if (c.scheme) {
            EXPECT_EQ(log.texts(QStringLiteral("app")),
                      QStringList{QStringLiteral("refused to open a download page that is not an https address — "
                                                 "scheme=%1")
                                      .arg(QString::fromLatin1(c.scheme))});
        }
    }
    // NullUpdater refuses even a valid https page.
    EXPECT_FALSE(NullUpdater().openDownloadPage(QUrl(QStringLiteral("https://tallyhoop.example/get"))));
}

// Before start, canCheckForUpdates is false and a manual check asks no gate. After start, the
// first scheduled check comes after kFirstCheckDelay and then one every kCheckInterval; each asks
// the gate as scheduled, and a refusal sends no request.
TEST_F(FeedUpdaterTest, AStartedUpdaterChecksByItselfAfterSomeMinutesAndThenDailyAskingTheGateEachTime)
{
    EXPECT_FALSE(updater.canCheckForUpdates());
    updater.checkForUpdates();
    updater.start();
    EXPECT_TRUE(updater.canCheckForUpdates());
    EXPECT_TRUE(delegate.asked.empty());

    scheduler.advance(FeedUpdater::kFirstCheckDelay);
    // Waits until the first request has reached the server and that check has finished.
    ASSERT_TRUE(waitUntil([this] { return server.requests().size() == 1 && updater.canCheckForUpdates(); }));

    delegate.allow = false;
    scheduler.advance(FeedUpdater::kCheckInterval);
    // Both scheduled checks asked the gate, but the refused one sent nothing, which the request
    // count of 2 below confirms.
    EXPECT_EQ(delegate.asked, (std::vector{UpdateCheckKind::scheduled, UpdateCheckKind::scheduled}));

    delegate.allow = true;
    scheduler.advance(FeedUpdater::kCheckInterval);
    ASSERT_TRUE(waitUntil([this] { return server.requests().size() == 2 && updater.canCheckForUpdates(); }));
    EXPECT_EQ(delegate.asked.size(), 3u);
    // The feed still answers with the running version, so no update is found.
    EXPECT_TRUE(delegate.found.empty());
}

} // namespace
} // namespace tallyhoop::test
