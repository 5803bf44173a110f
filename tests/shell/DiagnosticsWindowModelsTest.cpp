/*
 * Tests for the report window's model and the rating window's model, both built over a
 * DiagnosticsWindowsFixture. A report test installs the fixture's services, calls start, and waits
 * for the report to be gathered in the background. Only then does it drive copy, save or send, and
 * check the status line, the clipboard, the files on disk and the requests the fake server
 * received. The rating tests attach the fixture's rating service. They step through stars, the
 * comment limit and scripted server replies, and read the settings the model writes back.
 */
#include "DiagnosticsWindowsFixture.h"
#include "ScriptedSavePanel.h"
#include "shell/RatingPromptModel.h"
#include "shell/ReportProblemModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// The report window's logic over a real crash store and a fake cloud service.
class ReportProblemModelTest : public ::testing::Test
{
protected:
    // The services are built for this model and installed before any test calls start, because
    // every report is gathered through them.
    void SetUp() override { model.setServices(fixture.makeReportServices(&model)); }

    // Gathering finishes asynchronously, so the helper waits for hasReport. A failed ASSERT here
    // only returns from the helper, and gtest then marks the test as failed.
    void startAndWait()
    {
        model.start();
        ASSERT_TRUE(waitUntil([this] { return model.hasReport(); }));
    }
    void waitForStatus(ReportProblemModel::Status status)
    {
        // The status text is streamed on failure, so a timeout shows which state the model got
        // stuck in.
        ASSERT_TRUE(waitUntil([&] { return model.status() == status; })) << model.statusText().toStdString();
    }

    DiagnosticsWindowsFixture fixture;
    ReportProblemModel model;
};

// Before the background read finishes, the model has no report, nothing can be clicked, and the
// details title counts 0 lines. After it finishes, the model is idle and the status line stays
// empty.
TEST_F(ReportProblemModelTest, OpensReadingTheLogWithEverythingDisabled)
{
    model.start();
    EXPECT_FALSE(model.hasReport());
    EXPECT_FALSE(model.canAct());
    EXPECT_EQ(model.detailsTitle(), QStringLiteral("Show all 0 lines"));
    EXPECT_EQ(model.statusText(), QString());
    EXPECT_EQ(model.description(), QString());
    ASSERT_TRUE(waitUntil([this] { return model.hasReport(); }));
    EXPECT_TRUE(model.canAct());
    EXPECT_EQ(model.status(), ReportProblemModel::Status::idle);
    EXPECT_EQ(model.statusText(), QString()) << "no status line after the first build";
}

// The preview is the environment as "key: value" lines, then a blank line, an ellipsis and at most
// the last six log lines. With ten lines it keeps 5 to 10. With three it keeps all three and still
// shows the ellipsis.
TEST_F(ReportProblemModelTest, PreviewShowsEnvironmentThenTheLastSixLogLines)
{
    DiagnosticsReport report;
    report.environment = {{QStringLiteral("mode"), QStringLiteral("idle")},
                          {QStringLiteral("game state"), QStringLiteral("setup")}};
    const QString environment = QStringLiteral("mode: idle\ngame state: setup");
    EXPECT_EQ(ReportProblemModel::previewText(report), environment) << "no ellipsis without log lines";
    report.logLines = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    EXPECT_EQ(ReportProblemModel::previewText(report), environment + QStringLiteral("\n\n\u2026\n1\n2\n3"));
    for (int i = 4; i <= 10; ++i) {
        report.logLines.append(QString::number(i));
    }
    EXPECT_EQ(ReportProblemModel::previewText(report), environment + QStringLiteral("\n\n\u2026\n5\n6\n7\n8\n9\n10"));
}

// Toggling switches the text between the preview and the full report text, and switches the
// details title between the line count and "Hide details".
TEST_F(ReportProblemModelTest, ShowAllSwitchesToTheWholeReport)
{
    startAndWait();
    const int lines = static_cast<int>(model.report()->logLines.size());
    EXPECT_EQ(model.detailsTitle(), QStringLiteral("Show all %1 lines").arg(lines));
    EXPECT_EQ(model.reportText(), ReportProblemModel::previewText(*model.report()));
    model.toggleDetails();
    EXPECT_TRUE(model.showingFullReport());
    EXPECT_EQ(model.detailsTitle(), QStringLiteral("Hide details"));
    EXPECT_EQ(model.reportText(), model.report()->text());
    model.toggleDetails();
    EXPECT_EQ(model.reportText(), ReportProblemModel::previewText(*model.report()));
}

// The crash sentence is singular for one report, plural for several, and empty for none.
TEST_F(ReportProblemModelTest, CrashSentenceFollowsTheStoredCount)
{
    struct Case
    {
        int stored;
        QString line;
    };
    const Case cases[] = {
        {0, QString()},
        {1, QStringLiteral("1 crash or freeze report from an earlier run will be attached.")},
        {3, QStringLiteral("3 crash or freeze reports from earlier runs will be attached.")},
    };
    // The count of stored payloads carries across cases. The 3-report case adds only two files on
    // top of the one stored for the previous case.
    int made = 0;
    for (const Case& c : cases) {
        while (made < c.stored) {
            fixture.storePayload(QStringLiteral("p%1.json").arg(made), 10, 100 - made);
            ++made;
        }
        // A fresh model for each case, so that its start reads the store as it is now.
        ReportProblemModel fresh;
        fresh.setServices(fixture.makeReportServices(&fresh));
        fresh.start();
        ASSERT_TRUE(waitUntil([&fresh] { return fresh.hasReport(); }));
        EXPECT_EQ(fresh.crashLine(), c.line) << c.stored;
    }
}

// Copy gathers the report again before copying, which is why the status first reads "Reading the
// latest log…" and canAct turns false. The description goes in exactly as typed, spaces included,
// on its own line.
TEST_F(ReportProblemModelTest, CopyPutsTheNewDescriptionOnTheClipboard)
{
    startAndWait();
    QSignalSpy rebuilt(&model, &ReportProblemModel::reportChanged);
    model.setDescription(QStringLiteral("  The buzzers lagged "));
    model.copy();
    EXPECT_EQ(model.status(), ReportProblemModel::Status::gathering);
    EXPECT_FALSE(model.canAct());
    EXPECT_EQ(model.statusText(), QStringLiteral("Reading the latest log…"));
    waitForStatus(ReportProblemModel::Status::copied);
    EXPECT_TRUE(fixture.clipboard.contains(QStringLiteral("\n  The buzzers lagged \n")));
    EXPECT_EQ(fixture.clipboard, model.report()->text());
    // The rebuild emits reportChanged exactly once, so the preview matches what was copied.
    EXPECT_EQ(rebuilt.count(), 1) << "the preview comes from the new report";
    EXPECT_EQ(model.statusText(), QStringLiteral("Copied to the clipboard."));
    EXPECT_TRUE(fixture.server.requests().empty()) << "nothing leaves the machine before Send";
}

// One panel runs three scenarios in turn: a chosen path saves the report text there, a cleared
// path acts as a cancel, and a refusal fails. A failed save shares the "Could not send: " prefix
// with a failed send.
TEST_F(ReportProblemModelTest, SaveWritesTheTextWhereTheTeacherChose)
{
    startAndWait();
    ScriptedSavePanel panel(fixture.home.path() + QStringLiteral("/My report.txt"));
    model.setSavePanel(&panel);
    model.save();
    waitForStatus(ReportProblemModel::Status::saved);
    EXPECT_EQ(model.statusText(), QStringLiteral("Saved to My report.txt"));
    EXPECT_EQ(panel.lastRequest().suggestedFileName, QStringLiteral("Tallyhoop-report.txt"));
    EXPECT_EQ(QString::fromUtf8(readFile(*panel.path)), model.report()->text());

    // A cancel leaves the status at idle, so the test waits for the second panel request to know
    // the save has been handled.
    panel.path.reset();
    model.save();
    ASSERT_TRUE(waitUntil([&panel] { return panel.requests.size() == 2; }));
    EXPECT_EQ(model.status(), ReportProblemModel::Status::idle) << "a cancelled panel shows no status";

    panel.refusal =
        FileError(FileError::Kind::write, QStringLiteral("/nowhere/r.txt"), QStringLiteral("The disk is full."));
    model.save();
    waitForStatus(ReportProblemModel::Status::failed);
    EXPECT_TRUE(model.statusText().startsWith(QStringLiteral("Could not send: ")));
}

TEST_F(ReportProblemModelTest, ClosingBeforeThePanelOpensShowsNone)
{
    startAndWait();
    ScriptedSavePanel panel(fixture.home.path() + QStringLiteral("/r.txt"));
    model.setSavePanel(&panel);
    model.save();
    // The window closes while the save is still gathering, before the panel has been asked.
    model.windowClosed();
    ASSERT_TRUE(waitUntil([this] { return model.status() == ReportProblemModel::Status::idle; }));
    // The crash store's pending work is flushed and queued events are drained, so a late panel
    // request would show up here.
    fixture.crashes->flush();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.requests.isEmpty());
}

// Payloads of 200000, 100000 and 50000 bytes are stored. A send that cannot reach the server keeps
// all three. A later successful send deletes only the two it included.
TEST_F(ReportProblemModelTest, FailedSendKeepsPayloadsAndALaterSendDeletesOnlyWhatItCarried)
{
    const QString newest = fixture.storePayload(QStringLiteral("a.json"), 200000, 10);
    const QString omitted = fixture.storePayload(QStringLiteral("b.json"), 100000, 20);
    const QString oldest = fixture.storePayload(QStringLiteral("c.json"), 50000, 30);

    ReportProblemModel offline;
    // This model's cloud service is unreachable, so its send fails and the status tells the
    // teacher to email the report instead.
    offline.setServices(fixture.makeReportServices(&offline, DiagnosticsWindowsFixture::unreachable()));
    offline.start();
    ASSERT_TRUE(waitUntil([&offline] { return offline.hasReport(); }));
    offline.send();
    ASSERT_TRUE(waitUntil([&offline] { return offline.status() == ReportProblemModel::Status::failed; }));
    EXPECT_TRUE(offline.statusText().startsWith(QStringLiteral("Could not send: ")));
    EXPECT_TRUE(offline.statusText().endsWith(QStringLiteral(". Use Copy or Save and email it to ") + supportEmail() +
                                              QLatin1Char('.')));
    EXPECT_EQ(fixture.crashes->pendingCount(), 3);

    // The reply is scripted before the fixture's own model starts. Its twelve-character id is
    // shown cut to its first eight characters as the reference.
    fixture.server.script("/api/diagnostics", {{200, R"({"id":"ABCDEFGHIJKL"})"}});
    startAndWait();
    model.setDescription(QStringLiteral("Send test"));
    model.send();
    waitForStatus(ReportProblemModel::Status::sent);
    EXPECT_EQ(model.statusText(), QStringLiteral("Sent. Reference ABCDEFGH — quote it if you email us."));
    // Deleting the files goes through the crash store, so it is flushed before the files are
    // checked.
    fixture.crashes->flush();
    EXPECT_FALSE(QFile::exists(newest));
    EXPECT_FALSE(QFile::exists(oldest));
    EXPECT_TRUE(QFile::exists(omitted)) << "left out by the budget: stays for a later report";
    ASSERT_EQ(fixture.server.requests("/api/diagnostics").size(), 1u);
    EXPECT_TRUE(fixture.server.requests("/api/diagnostics")[0].body.contains("\"description\":\"Send test\""));
}

// The rating window's logic over a real rating service and a fake cloud service.
class RatingPromptModelTest : public ::testing::Test
{
protected:
    // The model reads and writes its rating state through the fixture's rating service, whose
    // settings the tests inspect.
    void SetUp() override { model.setRatings(&fixture.ratings); }

    DiagnosticsWindowsFixture fixture;
    RatingPromptModel model;
};

// Stars 1 to 5 map to the five verdicts in order. Setting 0 after a choice is ignored, so once any
// star is picked, sending stays possible.
TEST_F(RatingPromptModelTest, StarsGiveTheirVerdict)
{
    EXPECT_EQ(model.stars(), 0);
    EXPECT_FALSE(model.canSend());
    const char* verdicts[] = {"Rough", "Needs work", "It's fine", "Good", "Great"};
    for (int n = 1; n <= 5; ++n) {
        model.setStars(n);
        EXPECT_EQ(model.verdict(), QLatin1String(verdicts[n - 1]));
    }
    model.setStars(3);
    EXPECT_EQ(model.verdict(), QStringLiteral("It's fine"));
    model.setStars(0);
    EXPECT_EQ(model.stars(), 3) << "no way back to none";
    EXPECT_TRUE(model.canSend());
    EXPECT_EQ(RatingPromptModel::starLabel(1), QStringLiteral("1 star"));
    EXPECT_EQ(RatingPromptModel::starLabel(4), QStringLiteral("4 stars"));
}

// For plain ASCII, size() in UTF-16 units equals the count of characters, so 2001 letters are cut
// to 2000.
TEST_F(RatingPromptModelTest, CommentKeepsTwoThousandPerceivedCharacters)
{
    model.setComment(QString(2001, QLatin1Char('a')));
    EXPECT_EQ(model.comment().size(), 2000);
    model.setComment(QString(2000, QLatin1Char('b')));
    EXPECT_EQ(model.comment().size(), 2000);
    // "é" as e and a combining accent is one character to a reader: 2,001 of them keep 2,000, that is 4,000 units.
    QString accented;
    for (int i = 0; i < 2001; ++i) {
        accented += QStringLiteral("e\u0301");
    }
    model.setComment(accented);
    EXPECT_EQ(model.comment().size(), 4000);
}

// Showing the window records the version asked about ("1.2" in this fixture) and leaves the
// decline count at 0.
TEST_F(RatingPromptModelTest, OpeningMarksTheVersionAsked)
{
    model.shown();
    EXPECT_EQ(fixture.settings.read(setting::ratingLastAskedVersion), QStringLiteral("1.2"));
    EXPECT_EQ(fixture.settings.read(setting::ratingDeclineCount), 0);
}

// Not now counts a decline and asks for dismissal every time it is pressed: before any send, while
// a send is in flight, and after the send succeeds. That makes three of each.
TEST_F(RatingPromptModelTest, NotNowDeclinesInEveryState)
{
    QSignalSpy dismissed(&model, &RatingPromptModel::dismissRequested);
    model.notNow();
    // The 300 ms delay keeps the request in flight long enough for the test to see the sending
    // state.
    fixture.server.script("/api/ratings", {ScriptedResponse::after(std::chrono::milliseconds(300), 200, "{}")});
    model.setStars(4);
    model.sendOrClose();
    EXPECT_EQ(model.status(), RatingPromptModel::Status::sending);
    EXPECT_EQ(model.sendTitle(), QStringLiteral("Sending…"));
    EXPECT_FALSE(model.canSend());
    model.notNow();
    ASSERT_TRUE(waitUntil([this] { return model.sent(); }));
    model.notNow();
    EXPECT_EQ(fixture.settings.read(setting::ratingDeclineCount), 3);
    EXPECT_EQ(dismissed.count(), 3);
}

// The first reply is a 500, and its error field becomes the failure text while Send stays enabled.
// The second attempt succeeds, and its body carries the trimmed comment and the stars.
TEST_F(RatingPromptModelTest, FailureThenASuccessfulResend)
{
    fixture.server.script("/api/ratings", {{500, R"({"error":"Ratings are resting"})"}, {200, "{}"}});
    model.setStars(2);
    model.setComment(QStringLiteral("  Slow lobby \n"));
    model.sendOrClose();
    ASSERT_TRUE(waitUntil([this] { return model.status() == RatingPromptModel::Status::failed; }));
    EXPECT_EQ(model.failureText(), QStringLiteral("Ratings are resting"));
    EXPECT_EQ(model.sendTitle(), QStringLiteral("Send Rating"));
    EXPECT_TRUE(model.canSend());
    model.sendOrClose();
    ASSERT_TRUE(waitUntil([this] { return model.sent(); }));
    EXPECT_EQ(model.failureText(), QString());
    EXPECT_EQ(model.sendTitle(), QStringLiteral("Close"));
    const auto requests = fixture.server.requests("/api/ratings");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].body.contains("\"comment\":\"Slow lobby\""));
    EXPECT_TRUE(requests[1].body.contains("\"stars\":2"));
    QSignalSpy dismissed(&model, &RatingPromptModel::dismissRequested);
    // After a successful send the button reads Close and only dismisses the window, so no third
    // request reaches the server.
    model.sendOrClose();
    EXPECT_EQ(dismissed.count(), 1) << "Close";
    EXPECT_EQ(fixture.server.requests("/api/ratings").size(), 2u);
}

} // namespace
} // namespace tallyhoop::test
