/*
 * Tests RatingService, which decides when the rating card is offered, counts finished games,
 * registers the installation and sends ratings to the cloud service. Requests go over a real local
 * HTTPS socket to FakeHttpsServer, which replays scripted responses for each path and records
 * every request. Settings live in a temporary home, and the install id in an in-memory keychain
 * that SetUp installs and TearDown removes. A second fixture feeds the engine's finished-game
 * report into a real service, and a plain test covers systemMajorVersion.
 */
#include "app/RatingService.h"
#include "EngineFixture.h"
#include "FakeHttpsServer.h"
#include "TestSupport.h"
#include "cloud/CloudNetwork.h"
#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "support/ReplyLimits.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

const QString kHost = QStringLiteral("cloud.tallyhoop.test");
// The exact text an offline failure must carry; it names the host given in CloudAddress.
const QString kOffline = QStringLiteral("Couldn't reach cloud.tallyhoop.test. Your rating wasn't sent.");
const QString kGeneralError = QStringLiteral("Something went wrong sending your rating.");

// An empty JSON object is the body unless one is given.
ScriptedResponse reply(int status, const QByteArray& body = "{}")
{
    return {status, body};
}

QJsonObject bodyOf(const RecordedRequest& request)
{
    // A body that is not a JSON object reads as an empty object.
    return QJsonDocument::fromJson(request.body).object();
}

// The rating service against a fake cloud service on a real local HTTPS socket, over a real settings file and the
// in-memory keychain.
class RatingServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { setKeychainBackend(keychain); }
    void TearDown() override { setKeychainBackend(nullptr); }

    std::unique_ptr<RatingService> service(const QString& version = QStringLiteral("1.2"))
    {
        // Each call builds a new service on the same settings, network and keychain, so later
        // services see what earlier ones stored; "12" is passed as the system version.
        return std::make_unique<RatingService>(settings, network, scheduler, CloudAddress{server.origin(), kHost},
                                               version, QStringLiteral("12"));
    }

    void registerAndWait(RatingService& ratings, bool force = false)
    {
        bool done = false;
        // Completion is known only through the callback, so the test waits for it instead of for
        // any request.
        ratings.registerInstall(force, [&done] { done = true; });
        ASSERT_TRUE(waitUntil([&done] { return done; }));
    }

    // The rating's outcome: nothing on success.
    std::optional<RatingSubmitError> submitAndWait(RatingService& ratings, int stars = 5,
                                                   const QString& comment = QStringLiteral("Great"))
    {
        bool done = false;
        std::optional<RatingSubmitError> outcome;
        ratings.submit(stars, comment, [&](std::optional<RatingSubmitError> error) {
            outcome = std::move(error);
            done = true;
        });
        EXPECT_TRUE(waitUntil([&done] { return done; }));
        return outcome;
    }

    bool registered() const { return settings.read(setting::ratingInstallRegistered); }

    VirtualMainScheduler scheduler;
    TemporaryHome home;
    Settings settings{QString(), QStringList(), home.path() + QStringLiteral("/managed.json")};
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    FakeHttpsServer server;
    TestNetworkAccessManager network;
};

// Worked steps: after two games nothing is offered, and after the third it is. Passing true
// suppresses the card. A fourth game with no reply offers it again, and a decline hides it in 1.2.
// Version 1.3 offers it again; after that second decline, version 1.4 offers nothing, with the
// decline count at 2.
TEST_F(RatingServiceTest, TheCardIsOfferedFromTheThirdGameUntilDeclinedInThisVersionAndNeverAfterTwoDeclines)
{
    auto v12 = service(QStringLiteral("1.2"));
    v12->recordCompletedGame(QStringLiteral("direct"), 12);
    v12->recordCompletedGame(QStringLiteral("direct"), 12);
    EXPECT_FALSE(v12->shouldPrompt(false));
    v12->recordCompletedGame(QStringLiteral("direct"), 12);
    EXPECT_TRUE(v12->shouldPrompt(false));
    EXPECT_FALSE(v12->shouldPrompt(true));

    // Neither declined nor opened: offered again after the next game.
    v12->recordCompletedGame(QStringLiteral("direct"), 12);
    EXPECT_TRUE(v12->shouldPrompt(false));

    v12->recordDecline();
    EXPECT_FALSE(v12->shouldPrompt(false));

    auto v13 = service(QStringLiteral("1.3"));
    EXPECT_TRUE(v13->shouldPrompt(false));
    v13->recordDecline();
    EXPECT_FALSE(v13->shouldPrompt(false));
    EXPECT_FALSE(service(QStringLiteral("1.4"))->shouldPrompt(false));
    EXPECT_EQ(settings.read(setting::ratingDeclineCount), 2);
}

TEST_F(RatingServiceTest, ARatingOrAnOpenedWindowMarksTheVersion)
{
    auto v12 = service(QStringLiteral("1.2"));
    for (int game = 0; game < 3; ++game) {
        v12->recordCompletedGame(QStringLiteral("cloud"), 40);
    }
    v12->markRated();
    // A later change of the asked version does not bring the card back in the rated version.
    settings.write(setting::ratingLastAskedVersion, QStringLiteral("1.1"));
    EXPECT_FALSE(v12->shouldPrompt(false));

    auto v13 = service(QStringLiteral("1.3"));
    EXPECT_TRUE(v13->shouldPrompt(false));
    v13->markAsked();
    EXPECT_FALSE(v13->shouldPrompt(false));
    // Neither rating nor an opened window counts as a decline.
    EXPECT_EQ(settings.read(setting::ratingDeclineCount), 0);
}

TEST_F(RatingServiceTest, AFinishedGameIsCountedWithItsModeAndStudents)
{
    auto ratings = service();
    ratings->recordCompletedGame(QStringLiteral("direct"), 3);
    ratings->recordCompletedGame(QStringLiteral("cloud"), 31);

    // Each recorded game increments the count, while the mode and the number of students keep only
    // the latest game's values.
    EXPECT_EQ(settings.read(setting::ratingCompletedGames), 2);
    EXPECT_EQ(settings.read(setting::ratingLastGameMode), QStringLiteral("cloud"));
    EXPECT_EQ(settings.read(setting::ratingLastGameStudents), 31);
}

TEST_F(RatingServiceTest, RegistrationPostsTheInstallIdAndVersionAndOnlyA200CountsAsAccepted)
{
    const struct
    {
        const char* name;
        ScriptedResponse response;
        bool registered;
    } cases[] = {
        {"200", reply(200), true},
        {"201 is not 200", reply(201), false},
        {"500", reply(500, R"({"error":"down"})"), false},
        {"connection dropped", ScriptedResponse::dropped(), false},
    };
    // Only an answer of exactly 200 registers; 201, 500 and a dropped connection all leave the
    // flag unset.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts unregistered, or the service might not post at all.
        settings.remove(setting::ratingInstallRegistered);
        server.script("/api/install", {c.response});
        // The server keeps requests across cases, so only those after this count belong to the
        // case.
        const size_t before = server.requests("/api/install").size();
        const LogCapture lines;
        auto ratings = service(QStringLiteral("1.2"));

        registerAndWait(*ratings);

        EXPECT_EQ(registered(), c.registered);
        const auto requests = server.requests("/api/install");
        // Qt sends a request again once when the connection drops before any answer.
        ASSERT_GT(requests.size(), before);
        const RecordedRequest& request = requests.back();
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
        const QJsonObject body = bodyOf(request);
        // QJsonObject lists keys sorted, so this says the body has exactly these two members.
        EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("appVersion"), QStringLiteral("installId")}));
        EXPECT_EQ(body.value(QStringLiteral("appVersion")), QJsonValue(QStringLiteral("1.2")));
        EXPECT_EQ(body.value(QStringLiteral("installId")), QJsonValue(ratings->installId()));
        // The log line appears only for an accepted registration.
        EXPECT_EQ(lines.texts(QStringLiteral("app"))
                      .contains(QStringLiteral("Registered this install for anonymous ratings")),
                  c.registered);
    }
}

TEST_F(RatingServiceTest, AnAcceptedInstallIsNotRegisteredAgainUnlessForced)
{
    server.script("/api/install", {reply(201), reply(200)});
    auto ratings = service();

    // Worked sequence: the 201 leaves the install unregistered, the 200 registers it, and the
    // third call sends nothing, leaving 2 requests. Forcing sends a third.
    registerAndWait(*ratings); // 201: the next finished game tries again
    registerAndWait(*ratings);
    ASSERT_TRUE(registered());
    registerAndWait(*ratings);
    EXPECT_EQ(server.requests("/api/install").size(), 2u);

    registerAndWait(*ratings, true);
    EXPECT_EQ(server.requests("/api/install").size(), 3u);
}

TEST_F(RatingServiceTest, AnAutomatedRunOnTheProcessesOwnNetworkManagerRegistersNothing)
{
    RatingService ratings(settings, sharedNetworkAccessManager(), scheduler, CloudAddress{server.origin(), kHost},
                          QStringLiteral("1.2"), QStringLiteral("12"));
    bool done = false;
    ratings.registerInstall(true, [&done] { done = true; });

    // With the process's own network manager, the callback runs before registerInstall returns and
    // nothing is written to settings or the keychain.
    EXPECT_TRUE(done);
    EXPECT_FALSE(registered());
    EXPECT_EQ(keychain->count(), 0);
}

TEST_F(RatingServiceTest, ARatingSendsExactlyItsSevenMembers)
{
    server.script("/api/ratings", {reply(200)});
    settings.write(setting::ratingLastGameMode, QStringLiteral("cloud"));
    settings.write(setting::ratingLastGameStudents, 24);
    auto ratings = service(QStringLiteral("1.2"));

    // Whitespace around the comment is trimmed, and 24 students are sent as the band 11-30.
    EXPECT_EQ(submitAndWait(*ratings, 4, QStringLiteral(" \n  Loved the buzzers!\r\n\t")), std::nullopt);

    const auto requests = server.requests("/api/ratings");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].header("Content-Type"), QByteArray("application/json"));
    // The rating goes without credentials: no Authorization and no Cookie header.
    EXPECT_TRUE(requests[0].header("Authorization").isEmpty());
    EXPECT_TRUE(requests[0].header("Cookie").isEmpty());
    const QJsonObject expected{
        {QStringLiteral("installId"), ratings->installId()},
        {QStringLiteral("stars"), 4},
        {QStringLiteral("comment"), QStringLiteral("Loved the buzzers!")},
        {QStringLiteral("appVersion"), QStringLiteral("1.2")},
        {QStringLiteral("mode"), QStringLiteral("cloud")},
        {QStringLiteral("students"), QStringLiteral("11-30")},
        {QStringLiteral("macos"), QStringLiteral("12")},
    };
    EXPECT_EQ(bodyOf(requests[0]), expected);
    // The install id is a random UUID written in upper case.
    EXPECT_TRUE(QUuid::fromString(ratings->installId()).version() == QUuid::Random);
    EXPECT_EQ(ratings->installId(), ratings->installId().toUpper());
    // A sent rating marks 1.2 as both rated and asked.
    EXPECT_EQ(settings.read(setting::ratingRatedVersion), QStringLiteral("1.2"));
    EXPECT_EQ(settings.read(setting::ratingLastAskedVersion), QStringLiteral("1.2"));
}

TEST_F(RatingServiceTest, EmptyCommentModeAndStudentsAreSentAsEmptyTexts)
{
    server.script("/api/ratings", {reply(200)});
    auto ratings = service();

    // A comment of whitespace trims to empty, and mode and students were never recorded, so all
    // three go as empty strings.
    EXPECT_EQ(submitAndWait(*ratings, 1, QStringLiteral("  \n\r\n  ")), std::nullopt);

    const QJsonObject body = bodyOf(server.requests("/api/ratings").at(0));
    for (const char* member : {"comment", "mode", "students"}) {
        EXPECT_EQ(body.value(QLatin1String(member)), QJsonValue(QString())) << member;
    }
}

TEST_F(RatingServiceTest, StudentsAreSentAsABand)
{
    const struct
    {
        qint64 students;
        const char* band;
    } cases[] = {{0, ""}, {-3, ""}, {1, "1-10"}, {10, "1-10"}, {11, "11-30"}, {30, "11-30"}, {31, "31+"}};
    server.script("/api/ratings", {reply(200)});
    auto ratings = service();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.students);
        settings.write(setting::ratingLastGameStudents, c.students);
        ASSERT_EQ(submitAndWait(*ratings), std::nullopt);
        // requests() without a path lists every request, so back() is the rating just sent.
        EXPECT_EQ(bodyOf(server.requests().back()).value(QStringLiteral("students")),
                  QJsonValue(QString::fromLatin1(c.band)));
    }
}

TEST_F(RatingServiceTest, AFailedRatingCarriesTheServicesErrorTextOrAGeneralOne)
{
    const struct
    {
        const char* name;
        ScriptedResponse response;
        RatingSubmitError::Kind kind;
        int status;
        QString description;
    } cases[] = {
        {"500 with a text error", reply(500, R"({"error":"Ratings are paused"})"), RatingSubmitError::Kind::http, 500,
         QStringLiteral("Ratings are paused")},
        {"500 with an empty error", reply(500, R"({"error":""})"), RatingSubmitError::Kind::http, 500, QString()},
        {"500 with an error of another kind", reply(500, R"({"error":{"code":7}})"), RatingSubmitError::Kind::http, 500,
         kGeneralError},
        {"500 with a body that is not JSON", reply(500, "<html>oops</html>"), RatingSubmitError::Kind::http, 500,
         kGeneralError},
        {"201 is not sent", reply(201), RatingSubmitError::Kind::http, 201, kGeneralError},
        {"connection dropped", ScriptedResponse::dropped(), RatingSubmitError::Kind::offline, 0, kOffline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.script("/api/ratings", {c.response});
        auto ratings = service();

        const auto error = submitAndWait(*ratings);

        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind, c.kind);
        EXPECT_EQ(error->status, c.status);
        EXPECT_EQ(error->description, c.description);
        // No failure marks the version as rated.
        EXPECT_TRUE(settings.read(setting::ratingRatedVersion).isEmpty());
    }
}

// A service that trickles, never stops sending, or answers far too much: the rating ends as not sent and the
// registration as not accepted, at the request's deadline or its size limit.
TEST_F(RatingServiceTest, BothRequestsEndAtTheirDeadlineOrSizeLimit)
{
    for (const RunawayAnswer& answer : runawayAnswers(kMaxServiceReplyBytes)) {
        SCOPED_TRACE(answer.name);
        // The flag is set before the rating and cleared before the forced registration, so
        // registered() at the end shows only the runaway registration's outcome.
        settings.write(setting::ratingInstallRegistered, true);
        settings.remove(setting::ratingRatedVersion);
        server.script("/api/ratings", {answer.response});
        const std::size_t ratingsBefore = server.requests("/api/ratings").size();
        const std::size_t installsBefore = server.requests("/api/install").size();
        auto ratings = service();
        bool rated = false;
        std::optional<RatingSubmitError> outcome;
        ratings->submit(5, QStringLiteral("Great"), [&](std::optional<RatingSubmitError> error) {
            outcome = std::move(error);
            rated = true;
        });
        // The virtual clock is moved only once the request has reached the server.
        ASSERT_TRUE(waitUntil([&] { return server.requests("/api/ratings").size() > ratingsBefore; }));
        if (answer.endsAtDeadline) {
            // A trickling answer ends only when virtual time passes kTimeout.
            ASSERT_TRUE(passDeadlineWhileTrickling(server, scheduler, RatingService::kTimeout, [&] { return rated; }));
        }
        ASSERT_TRUE(waitUntil([&] { return rated; }));
        ASSERT_TRUE(outcome.has_value());
        // A rating cut off at the deadline or the size limit ends as offline.
        EXPECT_EQ(outcome->kind, RatingSubmitError::Kind::offline);
        EXPECT_EQ(outcome->description, kOffline);
        EXPECT_TRUE(settings.read(setting::ratingRatedVersion).isEmpty());

        settings.write(setting::ratingInstallRegistered, false);
        server.script("/api/install", {answer.response});
        bool ended = false;
        ratings->registerInstall(true, [&ended] { ended = true; });
        ASSERT_TRUE(waitUntil([&] { return server.requests("/api/install").size() > installsBefore; }));
        if (answer.endsAtDeadline) {
            ASSERT_TRUE(passDeadlineWhileTrickling(server, scheduler, RatingService::kTimeout, [&] { return ended; }));
        }
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        EXPECT_FALSE(registered());
    }
}

TEST_F(RatingServiceTest, AnUnknownInstallationIsRegisteredAgainAndTheRatingRetriedOnce)
{
    const struct
    {
        const char* name;
        QList<ScriptedResponse> ratings;
        ScriptedResponse install;
        std::optional<int> failedStatus; // nothing: sent; 0: offline
        size_t ratingRequests;
        bool registered;
    } cases[] = {
        {"retry accepted", {reply(404), reply(200)}, reply(200), std::nullopt, 2, true},
        {"retry unknown again", {reply(404), reply(404, R"({"error":"Unknown install"})")}, reply(200), 404, 2, true},
        {"registration refused", {reply(404)}, reply(201), 0, 1, false},
    };
    // Worked cases: a 404 triggers one registration and one retry. If the retry is also 404, its
    // text becomes the error; if the registration answers 201, nothing is retried and the rating
    // fails as offline with status 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so every request count starts at zero.
        FakeHttpsServer cloud;
        cloud.script("/api/ratings", c.ratings);
        cloud.script("/api/install", {c.install});
        // The service starts out believing it is registered, so only the 404 triggers the
        // registration.
        settings.write(setting::ratingInstallRegistered, true);
        settings.remove(setting::ratingRatedVersion);
        RatingService ratings(settings, network, scheduler, CloudAddress{cloud.origin(), kHost}, QStringLiteral("1.2"),
                              QStringLiteral("12"));

        const auto error = submitAndWait(ratings);

        EXPECT_EQ(cloud.requests("/api/ratings").size(), c.ratingRequests);
        EXPECT_EQ(cloud.requests("/api/install").size(), 1u);
        EXPECT_EQ(registered(), c.registered);
        if (!c.failedStatus) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(settings.read(setting::ratingRatedVersion), QStringLiteral("1.2"));
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->status, *c.failedStatus);
            EXPECT_EQ(error->description, *c.failedStatus == 404 ? QStringLiteral("Unknown install") : kOffline);
        }
    }
}

// Without a keychain that stores the id, the rating, the registration its 404 forces and the retry must still name
// one installation, or the retry meets 404 again and no rating is ever sent.
TEST_F(RatingServiceTest, AKeychainThatCannotStoreTheIdStillGivesOneIdForTheWholeRun)
{
    keychain->setWritesFail(true);
    server.script("/api/ratings", {reply(404), reply(200)});
    server.script("/api/install", {reply(200)});
    auto ratings = service();

    EXPECT_EQ(submitAndWait(*ratings), std::nullopt);

    const auto requests = server.requests();
    // Three requests: the rating answered 404, the registration, and the retried rating.
    ASSERT_EQ(requests.size(), 3u);
    const QJsonValue id = bodyOf(requests[0]).value(QStringLiteral("installId"));
    EXPECT_FALSE(id.toString().isEmpty());
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(bodyOf(request).value(QStringLiteral("installId")), id) << request.path.constData();
    }
    // The keychain stays the only place the id is stored.
    EXPECT_EQ(keychain->count(), 0);
    // When the keychain cannot store the id, it is not stored in the settings file either.
    EXPECT_FALSE(
        readFile(home.path() + QStringLiteral("/config/Tallyhoop/Tallyhoop.json")).contains(id.toString().toUtf8()));
}

TEST_F(RatingServiceTest, TheIdIsStoredInTheKeychainOnceAndReadBackByLaterRuns)
{
    const QString first = service()->installId();
    // The first service creates the id and writes it to the keychain as UTF-8.
    EXPECT_EQ(keychain->item(QString::fromLatin1(RatingService::kInstallIdKey)), first.toUtf8());
    EXPECT_EQ(service()->installId(), first);
    // The second service reads the stored id back instead of writing a new one.
    EXPECT_EQ(keychain->writeCount(), 1);

    // An empty item is no id.
    keychain->put(QString::fromLatin1(RatingService::kInstallIdKey), QByteArray());
    // An empty keychain item is treated as no id, so a new, non-empty one is made.
    EXPECT_NE(service()->installId(), QString());
}

// The engine's report of a finished game reaches the real service: counted, and the installation registered once.
class FinishedGameRatingTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        setKeychainBackend(keychain);
        // The engine reports each finished game to this service.
        game.setRatingRecorder(service);
    }
    void TearDown() override { setKeychainBackend(nullptr); }

    void playOneGame()
    {
        game.resetForNewGame();
        startQuestions(GameType::regularQuiz, makeDeck(1), noLimit());
        ASSERT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"))));
        game.endGame();
        // Runs the scheduled work so the finished-game report reaches the service.
        scheduler.runPending();
    }

    TemporaryHome home;
    Settings settings{QString(), QStringList(), home.path() + QStringLiteral("/managed.json")};
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    FakeHttpsServer cloud;
    TestNetworkAccessManager network;
    // Declared after cloud and network, which it is built from references to.
    std::shared_ptr<RatingService> service = std::make_shared<RatingService>(
        settings, network, scheduler, CloudAddress{cloud.origin(), kHost}, QStringLiteral("1.2"), QStringLiteral("12"));
    // Admitted once in the initialiser; each game after a reset still counts one student.
    QString ann = students->admit(QStringLiteral("Ann"));
};

TEST_F(FinishedGameRatingTest, TheFirstFinishedGameRegistersAndLaterOnesOnlyCount)
{
    cloud.script("/api/install", {reply(200)});

    playOneGame();
    // Waits for the registration sent after the first game before playing more.
    ASSERT_TRUE(waitUntil([this] { return settings.read(setting::ratingInstallRegistered); }));
    playOneGame();
    playOneGame();

    // Only the first finished game registers, while all three are counted, which also brings the
    // card up.
    EXPECT_EQ(cloud.requests("/api/install").size(), 1u);
    EXPECT_EQ(settings.read(setting::ratingCompletedGames), 3);
    EXPECT_EQ(settings.read(setting::ratingLastGameStudents), 1);
    EXPECT_TRUE(service->shouldPrompt(false));
}

TEST(SystemVersion, TheFirstNumberOfTheProductVersionElseTheKernels)
{
    const struct
    {
        const char* product;
        const char* kernel;
        const char* major;
    } cases[] = {
        {"12", "6.1.0-13-amd64", "12"},
        {"22.04", "5.15.0", "22"},
        {"unknown", "6.1.0-13-amd64", "6"},
        {"", "6.8.0", "6"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(systemMajorVersion(QString::fromLatin1(c.product), QString::fromLatin1(c.kernel)),
                  QString::fromLatin1(c.major))
            << c.product << " / " << c.kernel;
    }
    bool isNumber = false;
    // Called without arguments, it reads the running system, which must give a number.
    systemMajorVersion().toInt(&isNumber);
    EXPECT_TRUE(isNumber);
}

} // namespace
} // namespace tallyhoop::test
