/*
 * Tests the upload of a problem report to a fake cloud service on a local HTTPS socket. send()
 * posts a JSON body to /api/diagnostics and calls back with either the service's reference string
 * or a ReportError. sendAndWait() drives send() through the virtual scheduler and the test network
 * manager, waits for the callback and returns its result. The cases cover the accepted answer and
 * its body, answers that are not 200 or are malformed, a port with nothing listening, replies that
 * run past the deadline or size limit, and how the service's own error text is shortened and
 * cleaned for display.
 */
#include "app/DiagnosticsReporter.h"
#include "FakeHttpsServer.h"
#include "TestSupport.h"
#include "support/OutsideText.h"
#include "support/ReplyLimits.h"
#include "support/VirtualMainScheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

DiagnosticsReport sampleReport()
{
    DiagnosticsReport report;
    // A fixed generation time lets generated_at be compared exactly.
    report.generatedAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC);
    // The surrounding spaces and line break check that the description is sent unchanged.
    report.userDescription = QStringLiteral("  the projector froze \n");
    report.environment = {{QStringLiteral("mode"), QStringLiteral("direct")},
                          {QStringLiteral("room token"), QStringLiteral("-")}};
    report.logLines = {QStringLiteral("line one"), QStringLiteral("line two")};
    report.crashPayloadCount = 2;
    return report;
}

// The upload against a fake cloud service on a real local HTTPS socket.
class DiagnosticsReporterTest : public ::testing::Test
{
protected:
    DiagnosticsReporter::Result sendAndWait(const QList<QByteArray>& payloads = {}, int omitted = 0,
                                            const DiagnosticsReport& report = sampleReport())
    {
        std::optional<DiagnosticsReporter::Result> result;
        DiagnosticsReporter::send(network, scheduler, CloudEndpoint{server.origin(), {}}, report, payloads, omitted,
                                  [&result](const DiagnosticsReporter::Result& r) { result = r; });
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }));
        // If the callback never ran, a default ReportError is returned so the caller's variant
        // checks fail instead of throwing.
        return result.value_or(ReportError{});
    }

    VirtualMainScheduler scheduler;
    FakeHttpsServer server;
    TestNetworkAccessManager network;
};

TEST_F(DiagnosticsReporterTest, AcceptedReportGivesItsReferenceAndSendsTheSixKeys)
{
    server.script("/api/diagnostics", {{200, R"({"id":"REF12345678"})"}});
    const LogCapture log;
    // The second payload holds a byte that is invalid in UTF-8. The omitted count of 3 is passed
    // straight through to the body.
    const auto result = sendAndWait({"{\"kind\":\"crash\"}", QByteArray("bad \xff byte")}, 3);
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_EQ(std::get<QString>(result), QStringLiteral("REF12345678"));
    EXPECT_EQ(log.texts(QStringLiteral("app")),
              QStringList{QStringLiteral("problem report sent — reference REF12345678")});

    const auto requests = server.requests("/api/diagnostics");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_TRUE(requests[0].header("Authorization").isEmpty());
    const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
    // QJsonObject keeps its keys sorted, so this list is alphabetical rather than the order in
    // which the keys were written.
    EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("crash_payloads"), QStringLiteral("crash_payloads_omitted"),
                                        QStringLiteral("description"), QStringLiteral("environment"),
                                        QStringLiteral("generated_at"), QStringLiteral("log")}));
    EXPECT_EQ(body.value(QStringLiteral("generated_at")).toString(), QStringLiteral("2026-03-05T14:07:09Z"));
    EXPECT_EQ(body.value(QStringLiteral("description")).toString(), QStringLiteral("  the projector froze \n"));
    EXPECT_EQ(body.value(QStringLiteral("environment")).toObject().value(QStringLiteral("mode")).toString(),
              QStringLiteral("direct"));
    EXPECT_EQ(body.value(QStringLiteral("log")).toArray().size(), 2);
    const QJsonArray payloads = body.value(QStringLiteral("crash_payloads")).toArray();
    ASSERT_EQ(payloads.size(), 2);
    EXPECT_EQ(payloads[0].toString(), QStringLiteral("{\"kind\":\"crash\"}")) << "a string, not a nested object";
    // The invalid byte becomes U+FFFD, the Unicode replacement character, so the body stays valid
    // JSON.
    EXPECT_EQ(payloads[1].toString(), QStringLiteral("bad \uFFFD byte")) << "invalid UTF-8 replaced";
    EXPECT_EQ(body.value(QStringLiteral("crash_payloads_omitted")).toInt(), 3);
}

TEST_F(DiagnosticsReporterTest, AnythingButAStringIdWithStatus200Fails)
{
    struct Case
    {
        const char* name;
        ScriptedResponse answer;
        ReportError::Kind kind;
        QString description;
    };
    // Only status 200 with a string id succeeds. Any other status is an http error that shows the
    // service's non-empty error message, or else "the server said" followed by the status. A 200
    // without a string id is a badResponse.
    const Case cases[] = {
        {"201 with an id", {201, R"({"id":"x"})"}, ReportError::Kind::http, QStringLiteral("the server said 201")},
        {"numeric id",
         {200, R"({"id":5})"},
         ReportError::Kind::badResponse,
         QStringLiteral("the server sent something unexpected")},
        {"empty body",
         {200, ""},
         ReportError::Kind::badResponse,
         QStringLiteral("the server sent something unexpected")},
        {"500 empty", {500, ""}, ReportError::Kind::http, QStringLiteral("the server said 500")},
        {"500 with its message",
         {500, R"({"error":"Reports are paused"})"},
         ReportError::Kind::http,
         QStringLiteral("Reports are paused")},
        {"429 empty message", {429, R"({"error":""})"}, ReportError::Kind::http, QStringLiteral("the server said 429")},
    };
    for (const Case& c : cases) {
        server.script("/api/diagnostics", {c.answer});
        const auto result = sendAndWait();
        ASSERT_TRUE(std::holds_alternative<ReportError>(result)) << c.name;
        EXPECT_EQ(std::get<ReportError>(result).kind, c.kind) << c.name;
        EXPECT_EQ(std::get<ReportError>(result).description(), c.description) << c.name;
    }
}

TEST_F(DiagnosticsReporterTest, NoServiceGivesTheNetworksOwnError)
{
    // Listening and then closing yields a local port where nothing is listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    std::optional<DiagnosticsReporter::Result> result;
    DiagnosticsReporter::send(network, scheduler,
                              CloudEndpoint{QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)), {}}, sampleReport(),
                              {}, 0, [&result](const DiagnosticsReporter::Result& r) { result = r; });
    ASSERT_TRUE(waitUntil([&result] { return result.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<ReportError>(*result));
    // The message comes from the network layer, so the test only checks that it is non-empty.
    EXPECT_EQ(std::get<ReportError>(*result).kind, ReportError::Kind::transport);
    EXPECT_FALSE(std::get<ReportError>(*result).description().isEmpty());
}

// A service that trickles, never stops sending, or answers far too much: the report ends as not sent, with a reason
// of ours, at the deadline or the size limit.
TEST_F(DiagnosticsReporterTest, ARunawayAnswerEndsAtTheDeadlineOrTheSizeLimit)
{
    for (const RunawayAnswer& answer : runawayAnswers(kMaxServiceReplyBytes)) {
        SCOPED_TRACE(answer.name);
        server.script("/api/diagnostics", {answer.response});
        // Requests are counted first so the wait below sees this iteration's request and not an
        // earlier one.
        const std::size_t before = server.requests().size();
        std::optional<DiagnosticsReporter::Result> result;
        DiagnosticsReporter::send(network, scheduler, CloudEndpoint{server.origin(), {}}, sampleReport(), {}, 0,
                                  [&result](const DiagnosticsReporter::Result& r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() > before; }));
        if (answer.endsAtDeadline) {
            // Virtual time is moved past kTimeout while the server keeps trickling, so the
            // deadline fires without real waiting.
            ASSERT_TRUE(passDeadlineWhileTrickling(server, scheduler, DiagnosticsReporter::kTimeout,
                                                   [&result] { return result.has_value(); }));
        }
        ASSERT_TRUE(waitUntil([&result] { return result.has_value(); }));
        ASSERT_TRUE(std::holds_alternative<ReportError>(*result));
        EXPECT_EQ(std::get<ReportError>(*result).kind, ReportError::Kind::transport);
        EXPECT_EQ(std::get<ReportError>(*result).description(),
                  answer.endsAtDeadline ? QStringLiteral("the server didn't answer within 20 seconds")
                                        : QStringLiteral("the server's answer was too large"));
    }
}

TEST_F(DiagnosticsReporterTest, TheServicesOwnErrorIsShownShortAndClean)
{
    // The message starts with a bidirectional-isolate control character, then "Paused" and a JSON
    // tab escape, then 2000 letters. The expected text shows the control character dropped, the
    // tab turned into a space, and the whole cut to kMaxShownOutsideCharacters.
    const QString flood = QString(QChar(0x2066)) + QStringLiteral("Paused\\t") + QString(2000, QLatin1Char('p'));
    server.script("/api/diagnostics", {{503, QByteArray(R"({"error":")") + flood.toUtf8() + QByteArray(R"("})")}});
    const auto result = sendAndWait();
    ASSERT_TRUE(std::holds_alternative<ReportError>(result));
    const QString shown = std::get<ReportError>(result).description();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Paused ppp"))) << qPrintable(shown.left(20));
    EXPECT_EQ(shown.size(), kMaxShownOutsideCharacters);
}

TEST_F(DiagnosticsReporterTest, UnreadableLogSendsAnEmptyLog)
{
    DiagnosticsReport report = sampleReport();
    // With the log unreadable, the report has an error but no lines.
    report.logLines.clear();
    report.logReadError = QStringLiteral("store closed");
    server.script("/api/diagnostics", {{200, R"({"id":"R"})"}});
    sendAndWait({}, 0, report);
    const QJsonObject body = QJsonDocument::fromJson(server.requests().back().body).object();
    EXPECT_EQ(body.value(QStringLiteral("log")).toArray().size(), 0);
    EXPECT_EQ(body.value(QStringLiteral("crash_payloads")).toArray().size(), 0);
    // The read error is shown only in the report text and never sent in the body.
    EXPECT_FALSE(server.requests().back().body.contains("store closed"));
}

} // namespace
} // namespace tallyhoop::test
