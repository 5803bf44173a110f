/*
 * Tests student joins against the running service from `StudentServiceFixture`. Over HTTP it
 * checks the 200 reply with an id and token, 400 for malformed bodies, the trimmed-name length
 * rule, the delayed 401, 403 while the roster is locked, 429 with Retry-After, and 503 when the
 * waiting list is full. Through `decideJoin` it checks the per-address strike window, the relay
 * exemption and the empty-PIN case. Later tests check the empty 500 when the service or the main
 * loop is gone, and that joins waiting on the main thread do not stop polling.
 */
#include "StudentServiceFixture.h"
#include "student/StudentRoutes.h"

#include <QRegularExpression>

#include <chrono>

using namespace tallyhoop;
using namespace tallyhoop::test;
using Kind = NetworkManager::JoinOutcome::Kind;

namespace {

// An upper-case version-4 UUID with the variant nibble 8, 9, A or B.
const QRegularExpression
    kUpperCaseUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));

class Joining : public StudentServiceFixture
{
protected:
    // Each test starts with the service hosted and the lobby open.
    void SetUp() override
    {
        host();
        openLobby();
    }

    QString pin() const { return network->currentPIN(); }
    // A PIN that is certainly not the game's.
    QString wrongPIN() const
    {
        // Whichever of the two candidates differs from the current PIN.
        return pin() == QStringLiteral("0000") ? QStringLiteral("0001") : QStringLiteral("0000");
    }

    // Calls `decideJoin` directly as "Ann", with no team, not a test student, from the given
    // address.
    NetworkManager::JoinOutcome decide(const QString& pinText, const QString& address = QStringLiteral("127.0.0.5"))
    {
        return network->decideJoin(QStringLiteral("Ann"), pinText, std::nullopt, false, address);
    }
    void strike(int times, const QString& address = QStringLiteral("127.0.0.5"))
    {
        for (int i = 0; i < times; ++i) {
            // An `ASSERT` here returns only from this helper, not from the calling test.
            ASSERT_EQ(decide(wrongPIN(), address).kind, Kind::wrongPIN);
        }
    }
};

TEST_F(Joining, RightPinAddsAWaitingStudentAndAnswersItsIdAndToken)
{
    QList<Student> announced;
    network->setOnStudentJoined([&](const Student& student) { announced.append(student); });
    // A first student joins directly, so the HTTP join becomes the second pending student and the
    // second one announced.
    joinDirect(QStringLiteral("First"));

    const HttpReply reply =
        postJoin(R"({"name":"  Zoë\t","pin":")" + pin().toStdString() + R"(","preferredTeam":"Red","_isTest":true})");

    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.reason, "OK");
    EXPECT_EQ(reply.header("content-type"), "application/json; charset=utf-8");
    const JsonValue body = parsedJson(reply.body);
    ASSERT_TRUE(body.isObject());
    // The reply holds exactly three fields: the id, the token, and `approved` set to false.
    ASSERT_EQ(body.objectValue().size(), 3);
    EXPECT_EQ(*body.objectValue().find(QStringLiteral("approved")), JsonValue(false));
    const QString id = body.objectValue().find(QStringLiteral("studentId"))->stringValue();
    const QString token = body.objectValue().find(QStringLiteral("sessionToken"))->stringValue();
    EXPECT_TRUE(kUpperCaseUuid.match(id).hasMatch()) << id.toStdString();
    EXPECT_TRUE(kUpperCaseUuid.match(token).hasMatch()) << token.toStdString();
    // The id and the token are drawn separately.
    EXPECT_NE(id, token);

    ASSERT_EQ(network->pendingStudents().size(), 2);
    const Student& student = network->pendingStudents().last();
    EXPECT_EQ(student.id, id);
    EXPECT_EQ(student.name, QStringLiteral("Zoë"));
    EXPECT_EQ(student.teamName, QStringLiteral("Red"));
    EXPECT_FALSE(student.isApproved);
    EXPECT_TRUE(student.isTestStudent);
    // No roster is loaded, so the student's roster status says so.
    EXPECT_EQ(student.rosterStatus, RosterMatchResult::noRosterLoaded());
    EXPECT_EQ(student.score, 0);
    EXPECT_TRUE(network->isValidSession(id, token));
    ASSERT_EQ(announced.size(), 2);
    // The join callback received the same student that is stored in the pending list.
    EXPECT_EQ(announced.last(), student);
}

TEST_F(Joining, WithoutTheTestFlagTheStudentIsOrdinary)
{
    const HttpReply reply = postJoin(joinBody(QStringLiteral("Ann"), pin()));
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(network->pendingStudents().size(), 1);
    EXPECT_FALSE(network->pendingStudents().first().isTestStudent);
    // Without `preferredTeam`, the student has no team.
    EXPECT_EQ(network->pendingStudents().first().teamName, std::nullopt);
}

struct RefusedBody
{
    const char* name;
    std::string body;
    std::string expected;
};

void PrintTo(const RefusedBody& c, std::ostream* out)
{
    *out << c.name;
}

// The reply for any body that fails to decode, including a field of the wrong type.
const std::string kInvalidBody = R"({"error":"Invalid request body"})";
// The reply when the trimmed name is empty or longer than 40 characters.
const std::string kBadName = R"({"error":"Name must be 1–40 characters."})";

class JoinBodies : public Joining, public testing::WithParamInterface<RefusedBody>
{
};

TEST_P(JoinBodies, AreRefusedWith400AndNoTrace)
{
    const HttpReply reply = postJoin(GetParam().body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.reason, "Bad Request");
    EXPECT_EQ(reply.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(reply.body, GetParam().expected);
    // A refused body leaves no pending student behind.
    EXPECT_TRUE(network->pendingStudents().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinBodies,
    testing::Values(RefusedBody{"NotJson", "name=Ann&pin=1234", kInvalidBody},
                    RefusedBody{"EmptyBody", "", kInvalidBody},
                    RefusedBody{"TopLevelArray", R"(["Ann","1234"])", kInvalidBody},
                    RefusedBody{"MissingPin", R"({"name":"Ann"})", kInvalidBody},
                    RefusedBody{"MissingName", R"({"pin":"1234"})", kInvalidBody},
                    RefusedBody{"PinAsNumber", R"({"name":"Ann","pin":1234})", kInvalidBody},
                    RefusedBody{"NameAsNumber", R"({"name":7,"pin":"1234"})", kInvalidBody},
                    RefusedBody{"TeamAsNumber", R"({"name":"Ann","pin":"1234","preferredTeam":3})", kInvalidBody},
                    RefusedBody{"TestFlagAsText", R"({"name":"Ann","pin":"1234","_isTest":"yes"})", kInvalidBody},
                    RefusedBody{"SpacesOnlyName", R"({"name":"   ","pin":"1234"})", kBadName},
                    RefusedBody{"LineBreaksAndTabsOnly", R"({"name":"\n\t\r ","pin":"1234"})", kBadName},
                    RefusedBody{"EmptyName", R"({"name":"","pin":"1234"})", kBadName},
                    RefusedBody{"FortyOneCharacters", R"({"name":")" + std::string(41, 'x') + R"(","pin":"1234"})",
                                kBadName}),
    [](const testing::TestParamInfo<RefusedBody>& info) { return std::string(info.param.name); });

TEST(JoinNames, CountUserPerceivedCharactersAfterTrimming)
{
    const QString thumbs = QStringLiteral("👍🏽");           // two code points, four UTF-16 units, one character
    const QString family = QStringLiteral("👩‍👩‍👧"); // joined by zero-width joiners
    // The name limit counts user-perceived characters. Forty thumbs (160 UTF-16 units), forty
    // family emoji, or forty e-plus-combining-accent pairs are accepted, while 41 characters of
    // either kind are refused. A blank or null name gives `nullopt`.
    const struct
    {
        QString typed;
        std::optional<QString> accepted;
    } cases[] = {
        {QStringLiteral(" \tAnn \n"), QStringLiteral("Ann")},
        {QString(40, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
        {QString(41, QLatin1Char('x')), std::nullopt},
        {thumbs.repeated(40), thumbs.repeated(40)},
        {thumbs.repeated(41), std::nullopt},
        {family.repeated(40), family.repeated(40)},
        {QStringLiteral("e\u0301").repeated(40), QStringLiteral("e\u0301").repeated(40)}, // e + combining acute
        {QStringLiteral("   "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        // `acceptedName` returns the trimmed name, or `nullopt` when the name breaks the rule.
        EXPECT_EQ(StudentRoutes::acceptedName(c.typed), c.accepted) << c.typed.toStdString();
    }
}

TEST_F(Joining, WrongPinIsAnswered401AfterAPause)
{
    const auto started = std::chrono::steady_clock::now();
    const HttpReply reply = postJoin(joinBody(QStringLiteral("Ann"), wrongPIN()));
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(reply.reason, "Unauthorized");
    EXPECT_EQ(reply.body, R"({"error":"Wrong PIN. Check the screen."})");
    // The reply comes no sooner than `kWrongPINDelay`.
    EXPECT_GE(elapsed, NetworkManager::kWrongPINDelay);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
}

TEST_F(Joining, LockedRosterRefusesEvenTheRightPinAndCountsNoStrikes)
{
    network->setRosterLocked(true);
    // While the roster is locked, even `kMaxWrongPINs` + 1 wrong PINs give `rosterLocked`, so none
    // of them counts as a strike.
    for (int i = 0; i < NetworkManager::kMaxWrongPINs + 1; ++i) {
        EXPECT_EQ(decide(wrongPIN(), QStringLiteral("127.0.0.1")).kind, Kind::rosterLocked);
    }
    const HttpReply locked = postJoin(joinBody(QStringLiteral("Ann"), pin()));
    EXPECT_EQ(locked.status, 403);
    EXPECT_EQ(locked.reason, "Forbidden");
    EXPECT_EQ(locked.body, R"({"error":"Game in progress — roster is locked."})");
    EXPECT_TRUE(network->pendingStudents().isEmpty());

    network->setRosterLocked(false);
    // Once unlocked, the same join succeeds.
    EXPECT_EQ(postJoin(joinBody(QStringLiteral("Ann"), pin())).status, 200);
}

TEST_F(Joining, FiveWrongPinsFromOneAddressAreThrottledForAMinute)
{
    // The first strike goes over the wire so the address is the one the server records for this device.
    EXPECT_EQ(postJoin(joinBody(QStringLiteral("Ann"), wrongPIN()), "127.0.0.2").status, 401);
    strike(4, QStringLiteral("127.0.0.2"));
    // 60 − 20.5 = 39.5 seconds remain, which rounds up to the Retry-After of 40.
    scheduler.advance(20500ms);

    const auto started = std::chrono::steady_clock::now();
    const HttpReply limited = postJoin(joinBody(QStringLiteral("Ann"), pin()), "127.0.0.2");
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.reason, "Too Many Requests");
    EXPECT_EQ(limited.header("retry-after"), "40");
    EXPECT_EQ(limited.body, R"({"error":"Too many wrong attempts. Wait 40 seconds, then try again."})");
    // The throttled reply is also delayed, by at least `kRateLimitDelay`.
    EXPECT_GE(elapsed, NetworkManager::kRateLimitDelay);
    EXPECT_TRUE(network->pendingStudents().isEmpty());

    // Another device is not affected.
    EXPECT_EQ(postJoin(joinBody(QStringLiteral("Bob"), pin()), "127.0.0.3").status, 200);
}

TEST_F(Joining, StrikeWindowRunsFromTheLastWrongPin)
{
    const struct
    {
        const char* name;
        std::function<void()> before;
        Kind expected;
        // The expected Retry-After in whole seconds, which is 0 when the outcome is not throttled.
        qint64 retryAfter;
    } cases[] = {
        {"fourStrikesStillJudged", [&] { strike(4); }, Kind::ok, 0},
        {"fiveStrikesThrottle", [&] { strike(5); }, Kind::rateLimited, 60},
        {"halfASecondLeftRoundsUpToOne",
         [&] {
             strike(5);
             // 0.5 s is left, which rounds up to 1.
             scheduler.advance(59500ms);
         },
         Kind::rateLimited, 1},
        {"neverZero",
         [&] {
             strike(5);
             // Even 1 ms left is reported as 1, never as 0.
             scheduler.advance(59999ms);
         },
         Kind::rateLimited, 1},
        {"exactlyAMinuteLaterJudgedNormally",
         [&] {
             strike(5);
             // At exactly 60 s the window has ended.
             scheduler.advance(60s);
         },
         Kind::ok, 0},
        {"eachStrikeWithinAMinuteOfTheLast",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 strike(1);
                 // Each strike falls within a minute of the one before, so the count reaches five.
                 // The window runs from the last strike, and after the final 50 s, 10 s remain.
                 scheduler.advance(50s);
             }
         },
         Kind::rateLimited, 10},
        {"aGapOfAMinuteStartsTheCountAgain",
         [&] {
             strike(4);
             scheduler.advance(60s);
             // After a 60 s gap the count restarts, so four new strikes are below the limit.
             strike(4);
         },
         Kind::ok, 0},
        {"refusalsDoNotMoveTheWindow",
         [&] {
             strike(5);
             scheduler.advance(30s);
             // A right PIN refused while throttled neither resets the window nor extends it. 30 +
             // 15 s have passed, so 15 s remain.
             decide(pin());
             scheduler.advance(15s);
         },
         Kind::rateLimited, 15},
        {"rightPinClearsTheRecord",
         [&] {
             strike(4);
             // A right PIN that is accepted clears the four earlier strikes.
             decide(pin());
             strike(4);
         },
         Kind::ok, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A known PIN is set again after the stop, so `wrongPIN()` gives "0000".
        network->stopServer(); // forgets every strike
        network->setCurrentPIN(QStringLiteral("4321"));
        c.before();
        // Every case ends with an attempt using the right PIN.
        const auto outcome = decide(pin());
        EXPECT_EQ(outcome.kind, c.expected);
        EXPECT_EQ(outcome.retryAfter, c.retryAfter);
    }
}

TEST_F(Joining, StrikesAreKeptPerAddress)
{
    strike(5, QStringLiteral("127.0.0.5"));
    EXPECT_EQ(decide(pin(), QStringLiteral("127.0.0.6")).kind, Kind::ok);
    EXPECT_EQ(decide(pin(), QStringLiteral("127.0.0.5")).kind, Kind::rateLimited);
}

TEST_F(Joining, FullWaitingListRefusesTheRightPinButStillAnswersAWrongOne)
{
    // Fills the waiting list up to exactly `kMaxWaitingStudents`.
    for (qsizetype i = 0; i < NetworkManager::kMaxWaitingStudents; ++i) {
        joinDirect(QStringLiteral("S%1").arg(i));
    }
    const HttpReply full = postJoin(joinBody(QStringLiteral("Late"), pin()));
    EXPECT_EQ(full.status, 503);
    EXPECT_EQ(full.reason, "Service Unavailable");
    EXPECT_EQ(full.body, R"({"error":"Lobby is full. Try again in a moment."})");
    EXPECT_EQ(network->pendingStudents().size(), NetworkManager::kMaxWaitingStudents);

    // With the list full, the PIN is still judged first, so a wrong one gets 401 rather than 503.
    EXPECT_EQ(postJoin(joinBody(QStringLiteral("Late"), wrongPIN())).status, 401);
}

TEST_F(Joining, ThroughAConnectedRelayNeitherStrikesNorTheWaitingCapApply)
{
    auto relay = std::make_shared<FakeRelay>();
    network->setRelay(relay);
    // Twice `kMaxWrongPINs` wrong PINs are all answered `wrongPIN` and never throttled.
    for (int i = 0; i < NetworkManager::kMaxWrongPINs * 2; ++i) {
        EXPECT_EQ(decide(wrongPIN()).kind, Kind::wrongPIN);
    }
    for (qsizetype i = 0; i < NetworkManager::kMaxWaitingStudents; ++i) {
        joinDirect(QStringLiteral("S%1").arg(i), std::nullopt, QStringLiteral("127.0.0.5"));
    }
    // The right PIN succeeds even with the waiting list full.
    EXPECT_EQ(decide(pin()).kind, Kind::ok);
    EXPECT_EQ(postJoin(joinBody(QStringLiteral("Ann"), wrongPIN())).status, 401);

    // Once the relay drops, the strikes counted from then on apply again.
    relay->state = RelayConnectionState::disconnected;
    // Only strikes made after the relay disconnects are counted, and five of them throttle.
    strike(5);
    EXPECT_EQ(decide(pin()).kind, Kind::rateLimited);
}

TEST_F(Joining, WithoutAGamePinNobodyGetsIn)
{
    // With no game PIN, even an empty entered PIN is refused.
    network->setCurrentPIN(QString());
    EXPECT_EQ(decide(QString()).kind, Kind::wrongPIN);
    EXPECT_EQ(postJoin(joinBody(QStringLiteral("Ann"), QString())).status, 401);
    EXPECT_TRUE(network->pendingStudents().isEmpty());
}

TEST_F(Joining, JoinUnderTheRoomPathIsTheSameRoute)
{
    // The room prefix "/r/<token>/" reaches the same join route.
    const HttpReply reply = request("POST", "/r/k7m2p9/api/join", joinBody(QStringLiteral("Ann"), pin()));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(network->pendingStudents().size(), 1);
}

TEST_F(Joining, NamesAreKeptAsTheStudentTypedThem)
{
    // HTML and JSON special characters are stored unchanged.
    const QString name = QStringLiteral(R"(<b>"Ann"</b> & {x})");
    const HttpReply reply = postJoin(joinBody(name, pin()));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(network->pendingStudents().first().name, name);
}

TEST(JoinRoute, AnswersAnEmpty500OnceTheServiceIsGone)
{
    VirtualMainScheduler scheduler;
    // The context has no network manager, so the service is gone.
    StudentRouteContext context{&scheduler, {}, std::make_shared<ReadEndpointSnapshot>()};
    WebRequest request;
    request.method = QStringLiteral("POST");
    request.body = R"({"name":"Ann","pin":"1234"})";
    std::vector<WebResponse> responses;
    const Responder collect([&](WebResponse response) { responses.push_back(std::move(response)); });
    StudentRoutes::join(request, context, collect);
    // Both the join route and the answer route reply at once with a bare 500: no headers and no
    // body.
    StudentRoutes::answer(request, context, Responder([&](WebResponse response) { responses.push_back(response); }));
    ASSERT_EQ(responses.size(), 2u);
    for (const WebResponse& response : responses) {
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(response.reason, QStringLiteral("Internal Server Error"));
        EXPECT_TRUE(response.headers.isEmpty());
        EXPECT_TRUE(response.body.isEmpty());
    }
}

} // namespace

TEST(JoinRoute, AnswersAnEmpty500WhenTheMainLoopEndsBeforeTheJoinRan)
{
    auto scheduler = std::make_unique<VirtualMainScheduler>();
    auto network = std::make_shared<NetworkManager>(*scheduler);
    // This time the network manager is live, so the work is posted to the main thread instead of
    // being answered at once.
    StudentRouteContext context{scheduler.get(), network, network->readSnapshot()};
    WebRequest join;
    join.method = QStringLiteral("POST");
    join.body = R"({"name":"Ann","pin":"1234"})";
    WebRequest answer = join;
    answer.body = R"({"value":"B","studentId":"s1","timestamp":5,"sessionToken":"t"})";
    std::vector<WebResponse> responses;
    StudentRoutes::join(join, context, Responder([&](WebResponse response) { responses.push_back(response); }));
    StudentRoutes::answer(answer, context, Responder([&](WebResponse response) { responses.push_back(response); }));
    EXPECT_TRUE(responses.empty()); // both wait for the main thread
    // There are two tasks in the queue, one for each request.
    EXPECT_EQ(scheduler->postedCount(), 2);

    network.reset();
    // Destroying the scheduler while both tasks are still queued makes each responder answer an
    // empty 500.
    scheduler.reset(); // the loop ends with the work still queued
    ASSERT_EQ(responses.size(), 2u);
    for (const WebResponse& response : responses) {
        EXPECT_EQ(response.status, 500);
        EXPECT_TRUE(response.body.isEmpty());
    }
}

TEST_F(Joining, PollingIsAnsweredWhileManyJoinsWaitForTheMainThread)
{
    // More joins in flight than there are server threads of any kind: none of them holds a thread while it waits.
    constexpr int kJoins = 40;
    std::vector<std::unique_ptr<RawClient>> joins;
    const std::string body = joinBody(QStringLiteral("Ann"), pin());
    for (int i = 0; i < kJoins; ++i) {
        const std::string source = "127.0.3." + std::to_string(2 + i);
        joins.push_back(RawClient::connect(port, source.c_str()));
        // A hand-written HTTP/1.1 request with its Content-Length.
        joins.back()->send("POST /api/join HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                           body);
    }
    // The poll must be answered while the main thread is blocked and all 40 joins are waiting on
    // it.
    EXPECT_EQ(requestWhileMainThreadBlocked("GET", "/api/gamestate").status, 200);
    for (auto& client : joins) {
        std::optional<HttpReply> reply;
        // Each reply is read in 1 ms polls for up to 15 s.
        ASSERT_TRUE(waitUntil([&] { return (reply = client->readResponse(1ms)).has_value(); }, 15s));
        EXPECT_EQ(reply->status, 200);
    }
    // All 40 joins end up as pending students.
    EXPECT_EQ(network->pendingStudents().size(), kJoins);
}
