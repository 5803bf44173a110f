/*
 * Drives the student HTTP routes through StudentServiceFixture and checks status codes, headers
 * and bodies of the replies. Each StudentApi test hosts first. It then opens a lobby, joins or
 * admits students and calls settle() before requesting, so the read snapshot the routes answer
 * from has caught up with the engine. The room prefix /r/k7m2p9 is exercised next to the bare
 * paths for pages, images, status, answers and teams. Two tests call StudentRoutes::resolvePage
 * and pageResponse directly against a temporary folder instead of going through a request.
 */
#include "StudentServiceFixture.h"
#include "library/StorageRoot.h"
#include "student/StudentRoutes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tallyhoop;
using namespace tallyhoop::test;

namespace {

// The library folder is worked out once per process, so the whole binary shares one temporary home.
const TemporaryHome kHome;

// The exact header value each page must carry. It is compared as a whole string, so any change to
// the order or spacing of directives in the server needs the same change here.
const std::string kCsp = "default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
                         "img-src 'self' data:; connect-src 'self' ws: wss:; form-action 'none'; "
                         "frame-ancestors 'none'; base-uri 'none'; object-src 'none'";

// A failed open is recorded as a test failure, but the function still returns the empty read
// result, so the caller's body comparison fails too.
std::string resourceText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// True only if the open succeeds and every byte is written. Callers wrap it in ASSERT_TRUE so
// setup stops on a short write.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class StudentApi : public StudentServiceFixture
{
protected:
    // Every StudentApi test, and each suite derived from it, runs host() before its body.
    void SetUp() override { host(); }

    // The id is appended without URL encoding. The helper expects 200 and hands back the raw body
    // for string comparison.
    std::string status(const QString& studentId)
    {
        const HttpReply reply = request("GET", "/api/status?studentId=" + studentId.toStdString());
        EXPECT_EQ(reply.status, 200);
        return reply.body;
    }
    // A nullopt token leaves the sessionToken key out of the body entirely. That differs from
    // sending an empty string, and it is how the missing-token case is sent.
    HttpReply postScores(const QString& studentId, const std::optional<QString>& token)
    {
        JsonObject body;
        body.insert(QStringLiteral("studentId"), studentId);
        if (token) {
            body.insert(QStringLiteral("sessionToken"), *token);
        }
        return request("POST", "/api/scores", JsonValue(std::move(body)).serialized(JsonFormat::compact).toStdString());
    }
};

struct PageCase
{
    const char* method;
    const char* target;
    const char* page;
};

// Lets gtest label a failing parameter by its request line, for example "GET /wait".
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.method << " " << c.target;
}

class StudentPages : public StudentApi, public testing::WithParamInterface<PageCase>
{
};

TEST_P(StudentPages, ServeTheirFileWithTheSecurityHeaders)
{
    // The body must equal :/StudentClient/<page>.html byte for byte. The POST / and DELETE /done
    // cases show that pages are served whatever the method.
    const HttpReply reply = request(GetParam().method, GetParam().target);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, resourceText(QStringLiteral(":/StudentClient/%1.html").arg(QLatin1String(GetParam().page))));
    EXPECT_EQ(reply.header("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply.header("content-security-policy"), kCsp);
    EXPECT_EQ(reply.header("x-frame-options"), "DENY");
    EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(reply.header("referrer-policy"), "no-referrer");
}

INSTANTIATE_TEST_SUITE_P(
    Routes, StudentPages,
    testing::Values(PageCase{"GET", "/", "index"}, PageCase{"POST", "/", "index"}, PageCase{"GET", "/wait", "wait"},
                    PageCase{"GET", "/game", "game"}, PageCase{"DELETE", "/done", "done"},
                    PageCase{"GET", "/r/k7m2p9", "index"}, PageCase{"GET", "/r/k7m2p9/wait", "wait"},
                    PageCase{"GET", "/r/k7m2p9/game", "game"},
                    // Anything below a room path that no other route takes, by path or by method, is the index.
                    PageCase{"GET", "/r/k7m2p9/api/join", "index"}, PageCase{"GET", "/r/k7m2p9/no/such/page", "index"},
                    PageCase{"GET", "/r/k7m2p9/wait?studentId=X", "wait"}));

TEST_F(StudentApi, AnUnknownPathIsAnEmpty404)
{
    // "/wait/more" gets 404, so outside a room path a page route matches the whole path and
    // unknown paths do not fall back to the index.
    for (const char* target : {"/nope", "/api/unknown", "/wait/more"}) {
        const HttpReply reply = request("GET", target);
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply.reason, "Not Found");
        EXPECT_TRUE(reply.body.empty());
        EXPECT_EQ(reply.header("content-type"), "");
    }
}

TEST(StudentPageFiles, AMissingOrUnreadablePageIsAnEmpty404)
{
    // The root holds wait.html at its top level and game.html only under StudentClient, with bytes
    // that are not valid UTF-8. It has no done.html.
    QTemporaryDir root;
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("wait.html")), "<p>top level</p>"));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("StudentClient")));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("StudentClient/game.html")), "\xff\xfe not UTF-8"));

    // With no root given, the page resolves to the Qt resource path.
    EXPECT_EQ(StudentRoutes::resolvePage(QStringLiteral("index")), QStringLiteral(":/StudentClient/index.html"));
    EXPECT_EQ(StudentRoutes::resolvePage(QStringLiteral("wait"), root.path()),
              root.filePath(QStringLiteral("wait.html")));
    // Once a root is given, resolvePage does not fall back to the resource copy of done.html, even
    // though the resources serve that page.
    EXPECT_EQ(StudentRoutes::resolvePage(QStringLiteral("done"), root.path()), std::nullopt);

    // The only game.html in the root is the one under StudentClient, so resolvePage finds it.
    // pageResponse then gives an empty 404 for it, for nullopt, and for a file that does not
    // exist.
    const auto game = StudentRoutes::resolvePage(QStringLiteral("game"), root.path());
    ASSERT_TRUE(game.has_value());
    for (const WebResponse& response : {StudentRoutes::pageResponse(std::nullopt), StudentRoutes::pageResponse(game),
                                        StudentRoutes::pageResponse(root.filePath(QStringLiteral("gone.html")))}) {
        EXPECT_EQ(response.status, 404);
        EXPECT_TRUE(response.headers.isEmpty());
        EXPECT_TRUE(response.body.isEmpty());
    }
    // The top-level file is served with its bytes unchanged.
    EXPECT_EQ(StudentRoutes::pageResponse(StudentRoutes::resolvePage(QStringLiteral("wait"), root.path())).body,
              QByteArray("<p>top level</p>"));
}

struct ImageCase
{
    const char* target;
    int status;
    // Null in 404 rows; the test returns before reading it.
    const char* file; // served file, for 200
    const char* type;
};

void PrintTo(const ImageCase& c, std::ostream* out)
{
    *out << c.target;
}

class DeckImages : public StudentApi, public testing::WithParamInterface<ImageCase>
{
protected:
    // Runs once for the whole suite and writes each file with its own name as content, so a 200
    // body identifies which file was served. The names cover a space, an uppercase extension, a
    // literal "%20", a dot file and a non-image. secret.png sits one level above the images folder
    // as the target of the traversal rows.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(QDir().mkpath(imagesFolder()));
        for (const char* name : {"pic 1.png", "photo.JPG", "a%20b.png", ".hidden.png", "notes.txt"}) {
            ASSERT_TRUE(writeFile(imagesFolder() + QLatin1Char('/') + QString::fromUtf8(name), name));
        }
        ASSERT_TRUE(writeFile(storageRoot() + QStringLiteral("/secret.png"), "secret"));
    }
};

TEST_P(DeckImages, AreServedOnlyFromTheImagesFolder)
{
    const HttpReply reply = request("GET", GetParam().target);
    ASSERT_EQ(reply.status, GetParam().status);
    // Non-200 rows stop here, so their null file and type fields are never compared.
    if (reply.status != 200) {
        EXPECT_TRUE(reply.body.empty());
        EXPECT_EQ(reply.header("content-type"), "");
        return;
    }
    EXPECT_EQ(reply.body, GetParam().file);
    EXPECT_EQ(reply.header("content-type"), GetParam().type);
    // Images carry a cache lifetime and nosniff but no content-security-policy header, unlike
    // pages.
    EXPECT_EQ(reply.header("cache-control"), "public, max-age=86400");
    EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(reply.header("content-security-policy"), "");
}

// Rejected rows include an encoded slash ("%2F"), a subfolder, a dot file, a .txt file, a missing
// file, a byte that is not UTF-8 ("%FF") and an incomplete escape ("%2").
INSTANTIATE_TEST_SUITE_P(Names, DeckImages,
                         testing::Values(ImageCase{"/deckimage/pic%201.png", 200, "pic 1.png", "image/png"},
                                         ImageCase{"/r/k7m2p9/deckimage/pic%201.png", 200, "pic 1.png", "image/png"},
                                         ImageCase{"/deckimage/photo.JPG", 200, "photo.JPG", "image/jpeg"},
                                         // Decoded once: "%2520" is a literal "%20" in the stored name, not a space.
                                         ImageCase{"/deckimage/a%2520b.png", 200, "a%20b.png", "image/png"},
                                         ImageCase{"/deckimage/..%2Fsecret.png", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/../secret.png", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/pic%2F1.png", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/sub/pic%201.png", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/.hidden.png", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/notes.txt", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/missing.png", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/%FF.png", 404, nullptr, nullptr},
                                         ImageCase{"/deckimage/pic%2.png", 404, nullptr, nullptr}));

TEST_F(StudentApi, StatusTellsAdmittedAndRemovedStudents)
{
    openLobby();
    const JoinedStudent waiting = joinDirect(QStringLiteral("Wes"));
    const JoinedStudent admitted = admit(QStringLiteral("Ada"));
    settle();

    // With no studentId the reply is neither approved nor kicked.
    EXPECT_EQ(request("GET", "/api/status").body, R"({"approved":false,"kicked":false})");
    // A student who joined but was never admitted reads as not approved and not kicked.
    EXPECT_EQ(status(waiting.id), R"({"approved":false,"kicked":false})");
    EXPECT_EQ(status(admitted.id), R"({"approved":true,"kicked":false})");
    // An id that never joined reads as kicked.
    EXPECT_EQ(status(QStringLiteral("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B")), R"({"approved":false,"kicked":true})");
    EXPECT_EQ(request("GET", "/r/k7m2p9/api/status?studentId=" + admitted.id.toStdString()).body,
              R"({"approved":true,"kicked":false})");

    // A stopped server keeps answering until it is retired; by then every id is gone.
    network->stopServer();
    // settle() gives the stopped server's snapshot time to drop every id, after which both
    // students read as kicked.
    settle();
    EXPECT_EQ(status(waiting.id), R"({"approved":false,"kicked":true})");
    EXPECT_EQ(status(admitted.id), R"({"approved":false,"kicked":true})");
}

TEST_F(StudentApi, ScoresNeedTheStudentsOwnToken)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    settle();

    const HttpReply valid = postScores(ada.id, ada.token);
    EXPECT_EQ(valid.status, 200);
    EXPECT_EQ(valid.header("content-type"), "application/json; charset=utf-8");
    // Both sides are compared as parsed JSON, so key order and spacing do not matter. The body
    // equals the snapshot's scoresJSON, and its leaderboard has two entries, one per admitted
    // student.
    EXPECT_EQ(parsedJson(valid.body), parsedJson(network->readSnapshot()->state()->scoresJSON.toStdString()));
    EXPECT_EQ(parsedJson(valid.body).objectValue().find(QStringLiteral("leaderboard"))->arrayValue().size(), 2u);

    // Refused cases: no token, another student's token, the right token with one extra character,
    // and a valid token under an unknown id.
    for (const HttpReply& refused :
         {postScores(ada.id, std::nullopt), postScores(ada.id, bob.token),
          postScores(ada.id, ada.token + QStringLiteral("0")), postScores(QStringLiteral("someone"), ada.token)}) {
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(refused.reason, "Unauthorized");
        EXPECT_EQ(refused.body, R"({"error":"unauthorized"})");
    }
    // These fail as 400 before any token check: an empty object, text that is not JSON, a numeric
    // studentId, and a numeric sessionToken.
    for (const std::string& body : {std::string("{}"), std::string("nope"), std::string(R"({"studentId":5})"),
                                    std::string(R"({"studentId":"A","sessionToken":5})")}) {
        const HttpReply bad = request("POST", "/api/scores", body);
        EXPECT_EQ(bad.status, 400) << body;
        EXPECT_EQ(bad.body, R"({"error":"Invalid request body"})");
    }
}

TEST_F(StudentApi, ScoresOfASurveyAreTheEmptyDocument)
{
    openLobby(GameType::survey);
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    startQuestions();
    // The answer goes straight to the engine, not over HTTP. settle() then lets the snapshot take
    // the survey's scores, which stay the same document a default snapshot starts with.
    AnswerPayload answer{QStringLiteral("A"), ada.id, 1, std::nullopt, ada.token, std::nullopt};
    ASSERT_TRUE(game.receiveAnswer(answer).has_value());
    settle();

    EXPECT_EQ(postScores(ada.id, ada.token).body, R"({"leaderboard":[],"winner":"","teams":[]})");
}

TEST_F(StudentApi, AnAnswerPostedWithItsTokenReachesTheEngine)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    startQuestions();
    const std::string serial = std::to_string(game.questionSerial());

    // Unlike scores, a wrong token on an answer is not a 401. It is a 200 with received set to
    // false, and nothing is recorded.
    const HttpReply forged = request("POST", "/api/answer",
                                     R"({"value":"B","studentId":")" + ada.id.toStdString() + R"(","sessionToken":")" +
                                         bob.token.toStdString() + R"(","timestamp":1})");
    EXPECT_EQ(forged.status, 200);
    EXPECT_EQ(forged.body, R"({"received":false})");
    const HttpReply tokenless =
        request("POST", "/api/answer", R"({"value":"B","studentId":")" + ada.id.toStdString() + R"(","timestamp":1})");
    EXPECT_EQ(tokenless.body, R"({"received":false})");
    EXPECT_TRUE(game.answersThisQuestion().isEmpty());

    // Sent through the room prefix, with thinkMs set to null and the current questionSerial
    // included.
    const HttpReply taken =
        request("POST", "/r/k7m2p9/api/answer",
                R"({"value":"B","studentId":")" + ada.id.toStdString() + R"(","sessionToken":")" +
                    ada.token.toStdString() + R"(","timestamp":1,"thinkMs":null,"questionSerial":)" + serial + "}");
    EXPECT_EQ(taken.status, 200);
    ASSERT_EQ(game.answersThisQuestion().size(), 1);
    // The expected reply is built from the engine's own score and pointsAwarded, so the test does
    // not depend on the scoring rule. correct is true because "B" is the right answer to the
    // question the fixture starts.
    EXPECT_EQ(parsedJson(taken.body),
              parsedJson(R"({"received":true,"correct":true,"newScore":)" +
                         std::to_string(game.scores().value(ada.id)) + R"(,"value":"B","questionSerial":)" + serial +
                         R"(,"pointsAwarded":)" + std::to_string(game.answersThisQuestion().first().pointsAwarded) +
                         "}"));

    // The engine keeps one answer per student and question and acknowledges a repeat with the recorded one.
    const HttpReply repeated = request("POST", "/api/answer",
                                       R"({"value":"C","studentId":")" + ada.id.toStdString() +
                                           R"(","sessionToken":")" + ada.token.toStdString() + R"(","timestamp":2})");
    EXPECT_EQ(parsedJson(repeated.body), parsedJson(taken.body));
    EXPECT_EQ(game.answersThisQuestion().size(), 1);
}

TEST_F(StudentApi, AnAnswerBodyThatDoesNotReadIsRefused)
{
    // Each body fails to read: not JSON, missing timestamp, timestamp as a string, value as a
    // number, and a fractional timestamp.
    for (const std::string& body : {std::string("nope"), std::string(R"({"value":"B","studentId":"X"})"),
                                    std::string(R"({"value":"B","studentId":"X","timestamp":"1"})"),
                                    std::string(R"({"value":2,"studentId":"X","timestamp":1})"),
                                    std::string(R"({"value":"B","studentId":"X","timestamp":1.5})")}) {
        const HttpReply reply = request("POST", "/api/answer", body);
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_EQ(reply.body, R"({"error":"Invalid request body"})");
    }
}

TEST_F(StudentApi, GameStateAndTeamsAnswerAnyClientFromTheSnapshot)
{
    openLobby();
    settle();
    const HttpReply state = request("GET", "/api/gamestate");
    EXPECT_EQ(state.status, 200);
    EXPECT_EQ(state.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(state.body, R"({"state":"lobby"})");
    // Teams are answered from the snapshot through the room prefix as well.
    EXPECT_EQ(request("GET", "/r/k7m2p9/api/teams").body, R"({"mode":"Individual","teams":[]})");
    // The JSON read routes answer GET only; a POST falls through to 404.
    EXPECT_EQ(request("POST", "/api/gamestate").status, 404);
}

} // namespace
