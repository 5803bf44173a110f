/*
 * Drives the Game Display's QML root through the lobby, the rejoin overlay, the join strip, the
 * reveal and the between-questions screens, taking screenshots on the way. Each test first builds
 * state through the fixture's game, network, relay and preferences (openLobby, admit,
 * startQuestions). It then loads the root with loadRoot and waits for cross-fades, QR images or
 * rolling numbers to come to rest before checking item texts and visibility. The first test reads
 * the rendered QR codes back with zbarimg and posts a join to the real server to prove the encoded
 * address works. Other tests use HeldRenderings to keep QR rendering pending and then finish it as
 * a success or a failure.
 */
#include "DisplayFixture.h"
#include "HeldRenderings.h"
#include "QmlHarness.h"
#include "ServerTestSupport.h"
#include "display/LobbyScreenModel.h"
#include "support/BuildInfo.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

#include <future>

// Q_IMPORT_QML_PLUGIN is for statically linked plugins, so these imports let the engine resolve
// the display module and the UI module it uses.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_DisplayPlugin)

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

// loadRoot loads GameDisplayRoot from this module.
const QString kModule = QStringLiteral("Tallyhoop.Display");
const char kServerAddress[] = "127.0.0.2";

// Every code zbarimg finds in the picture, one text each.
QStringList scannedCodes(const QString& picture)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), picture});
    // Waits up to 30 s; a timeout or a crash adds a non-fatal failure and returns an empty list,
    // which the callers' size or equality checks then also reject. With --raw, zbarimg prints only
    // the decoded texts, one per line, so splitting on newlines gives one entry per code.
    if (!zbar.waitForFinished(30000) || zbar.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "zbarimg did not finish: " << qPrintable(zbar.errorString());
        return {};
    }
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The join screens as the Game Display shows them, on the real services; QML warnings fail the test and every text
// must be plain. Screenshots land in the build tree's screenshots folder.
class JoinViewTest : public DisplayFixture
{
protected:
    // Teardown hides the root and grabs one more frame before releasing the window's graphics
    // resources, so the last render is of a hidden scene.
    ~JoinViewTest() override
    {
        if (harness.root()) {
            harness.root()->setVisible(false);
            harness.window()->grabWindow();
            harness.window()->releaseResources();
            harness.settle();
        }
        // After stopping the server, the test scheduler is given one second of time before the
        // fixture is destroyed.
        if (network->serverRunning()) {
            network->stopServer();
            scheduler.advance(1s);
        }
    }

    // The fixture's services object is handed to the root as its services property. On a failed
    // load this returns null without waiting, and every caller asserts on that.
    QQuickItem* loadRoot()
    {
        QQuickItem* root = harness.load(kModule, QStringLiteral("GameDisplayRoot"),
                                        {{QStringLiteral("services"), QVariant::fromValue(services.get())}});
        if (root) {
            waitForScreen();
        }
        return root;
    }

    // Until the cross-fade has ended: one screen shown fully, the other slot released.
    void waitForScreen()
    {
        // Either slot may be the one shown, so both orders are tried; a slot that is not found yet
        // keeps the wait going instead of being dereferenced.
        const auto done = [this] {
            QQuickItem* a = harness.find(QStringLiteral("screenSlotA"));
            QQuickItem* b = harness.find(QStringLiteral("screenSlotB"));
            const auto settled = [](QQuickItem* shown, QQuickItem* other) {
                return shown->opacity() == 1.0 && other->property("status").toInt() == 0;
            };
            return a && b && (settled(a, b) || settled(b, a));
        };
        EXPECT_TRUE(waitUntil(done, 5s));
        harness.settle();
    }

    // Waits, with waitUntil's default timeout, until the named code item is visible and its image
    // property holds a non-null QImage, then settles so the next screenshot includes the code.
    void waitForCode(const char* item)
    {
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* code = harness.find(QString::fromLatin1(item));
            return code && code->isVisible() && !code->property("image").value<QImage>().isNull();
        }));
        harness.settle();
    }

    // Until a rolling number shows its latest value at rest.
    void waitForNumber(const char* item, const QString& text)
    {
        EXPECT_TRUE(waitUntil([&] {
            // The text is the child named rollingNumberText. Full opacity and a y of 0 exclude a
            // frame where the new value is already set but still sliding in.
            const QQuickItem* shown = harness.find(QString::fromLatin1(item))
                                          ->findChild<QQuickItem*>(QStringLiteral("rollingNumberText"));
            return shown && shown->property("text").toString() == text && shown->opacity() == 1.0 && shown->y() == 0;
        }));
    }

    // Fails with the list of any items that render rich text; names such as "<b>Bob</b>" in the
    // reveal test depend on this check.
    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList()); }

    LobbyScreenModel* lobbyModel()
    {
        // Null if no object has that name or it is not a LobbyScreenModel.
        return qobject_cast<LobbyScreenModel*>(harness.findObject(QStringLiteral("lobbyScreenModel")));
    }

    // Hosts the real server on a loopback address and makes it the join address, as the lobby's hosting does.
    void host()
    {
        // Port 0 lets the server choose a free port, which is read back once it reports running;
        // value_or(0) turns "no port" into a failed assertion. The PIN and a six-character random
        // room token are then set so the lobby has everything its code needs.
        network->startServer(QString::fromLatin1(kServerAddress), 0);
        ASSERT_TRUE(waitUntil([this] { return network->serverRunning(); }));
        port = network->serverPort().value_or(0);
        ASSERT_NE(port, 0);
        services->setHostingAddress(HostingAddress::fixed(QString::fromLatin1(kServerAddress), port));
        network->setCurrentPIN(game.currentPIN());
        game.setCurrentRoomToken(randomToken(6, random));
    }

    // A join posted as a phone would, with the main loop turning so the server's hops land.
    HttpReply postJoin(const QString& path, const QString& name, const QString& pin)
    {
        // Name and PIN are put in without escaping, so only values without quotes or backslashes
        // give valid JSON.
        const std::string body = QStringLiteral(R"({"name":"%1","pin":"%2"})").arg(name, pin).toStdString();
        // An exact Content-Length and Connection: close let the server read the whole body and end
        // the exchange after one reply.
        const std::string request =
            "POST " + path.toStdString() +
            " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        // The client runs on its own thread because the server answers on the main loop. waitUntil
        // keeps that loop turning while it polls the future for up to 15 s. A failed connect, send
        // or read gives a default HttpReply, whose status the caller then checks.
        auto reply = std::async(std::launch::async, [this, request] {
            auto client = RawClient::connect(port, nullptr, kServerAddress);
            if (!client || !client->send(request)) {
                return HttpReply{};
            }
            return client->readResponse(10s).value_or(HttpReply{});
        });
        EXPECT_TRUE(waitUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }, 15s));
        // get blocks until the worker returns, even after the wait has timed out.
        return reply.get();
    }

    QmlHarness harness;
    // Stays 0 until host has read the server's port.
    quint16 port = 0;
};

// Decodes the lobby code and checks each part of its URL against the port, the room token and the
// shown PIN. It joins with that URL, then checks that the overlay over a running question encodes
// exactly the same text.
TEST_F(JoinViewTest, LobbyAndRejoinCodesScanIntoTheRealServer)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    host();
    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_NE(harness.find(QStringLiteral("lobbyScreen")), nullptr);
    waitForCode("lobbyQRCode");
    const QStringList lobbyCodes = scannedCodes(harness.screenshot(QStringLiteral("lobby-local-ready")));
    ASSERT_EQ(lobbyCodes.size(), 1);
    // Groups: 1 is the port, 2 the /r/ path with the token, 3 the six-character token, 4
    // everything after ?pin=.
    const QRegularExpression form(
        QStringLiteral(R"(^http://127\.0\.0\.2:(\d+)(/r/([abcdefghjkmnpqrstuvwxyz23456789]{6}))\?pin=(.*)$)"));
    const QRegularExpressionMatch scanned = form.match(lobbyCodes.at(0));
    ASSERT_TRUE(scanned.hasMatch()) << lobbyCodes.at(0).toStdString();
    EXPECT_EQ(scanned.captured(1).toInt(), port);
    EXPECT_EQ(scanned.captured(3), game.currentRoomToken());
    EXPECT_EQ(scanned.captured(4), harness.find(QStringLiteral("display.pin"))->property("text").toString());
    EXPECT_EQ(harness.find(QStringLiteral("lobbyStep2"))->property("text").toString(),
              QStringLiteral("Scan QR or visit ") + lobbyCodes.at(0).section(u'?', 0, 0));
    expectPlainTexts();

    // The join goes to the scanned path plus /api/join with the scanned PIN. A 200 and one pending
    // student show that the address and PIN in the code are accepted.
    const HttpReply joined =
        postJoin(scanned.captured(2) + QStringLiteral("/api/join"), QStringLiteral("Ann"), scanned.captured(4));
    EXPECT_EQ(joined.status, 200) << joined.body;
    EXPECT_TRUE(waitUntil([this] { return network->pendingStudents().size() == 1; }));

    // The rejoin card over a running question carries the same address.
    network->approveAllStudents();
    // The screen changes to the question, so the cross-fade must end before the overlay is raised
    // over it.
    startQuestions();
    waitForScreen();
    game.setShowJoinOverlay(true);
    waitForCode("joinOverlayCode");
    EXPECT_EQ(scannedCodes(harness.screenshot(QStringLiteral("overlay-ready"))), lobbyCodes);
    EXPECT_EQ(harness.find(QStringLiteral("joinOverlayPin"))->property("text").toString(),
              QStringLiteral("PIN ") + scanned.captured(4));
    expectPlainTexts();
}

// Walks the cloud lobby through connecting and failed relay states, then a ready room whose code
// carries the https cloud host and the room token.
TEST_F(JoinViewTest, CloudLobbyCodeCarriesTheCloudAddress)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    preferences->setStoredNetworkMode(NetworkMode::cloud);
    preferences->setRelayHost(QStringLiteral("relay.school.lan"));
    ASSERT_NE(loadRoot(), nullptr);
    relay->moveTo(RelayConnectionState::connecting);
    harness.settle();
    EXPECT_EQ(harness.find(QStringLiteral("lobbyWaitingText"))->property("text").toString(),
              "Connecting to Tallyhoop Cloud…");
    harness.screenshot(QStringLiteral("lobby-cloud-connecting"));
    relay->moveTo(RelayConnectionState::failed, QStringLiteral("lost"));
    harness.settle();
    harness.screenshot(QStringLiteral("lobby-cloud-failed"));

    // The status text reports the relay's figure of 14 connected, while the rolling count shows
    // the 3 students admitted below; the two numbers are independent.
    relay->announceReady(QStringLiteral("Rm7_cloud"), 14);
    game.setCurrentRoomToken(QStringLiteral("Rm7_cloud"));
    for (int i = 0; i < 3; ++i) {
        admit(QStringLiteral("Student %1").arg(i + 1));
    }
    waitForCode("lobbyQRCode");
    // The code and the count must both be at rest before the screenshot that is scanned.
    waitForNumber("lobbyAdmittedCount", QStringLiteral("3"));
    const QString picture = harness.screenshot(QStringLiteral("lobby-cloud-connected"));
    EXPECT_EQ(scannedCodes(picture),
              QStringList({QStringLiteral("https://") + cloudHost() + "/r/Rm7_cloud?pin=" + game.currentPIN()}));
    EXPECT_EQ(harness.find(QStringLiteral("lobbyStatusText"))->property("text").toString(),
              "Cloud Mode · 14 connected");
    expectPlainTexts();
}

// One screenshot variant: its file-name suffix, theme and font size.
struct LobbyLook
{
    const char* name;
    AppTheme theme;
    FontSize size;
};

// Steps the local lobby code through its cases: placeholder with no token, generating, failed,
// retry and shown card, then shows admitted and waiting counts and repeats the screenshot in each
// look.
TEST_F(JoinViewTest, LocalLobbyInEachCaseOfItsCode)
{
    HeldRenderings renderings;
    services->setHostingAddress(HostingAddress::fixed(QString::fromLatin1(kServerAddress), 8080));
    services->setQRRenderer(renderings.renderer());
    openLobby(GameType::regularQuiz, deckOf(3));
    ASSERT_NE(loadRoot(), nullptr);
    QQuickItem* placeholder = harness.find(QStringLiteral("lobby.joinPlaceholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("lobbyPinHint"))->isVisible());
    EXPECT_FALSE(harness.find(QStringLiteral("lobbyStatus"))->isVisible());
    harness.screenshot(QStringLiteral("lobby-local-waiting"));

    game.setCurrentRoomToken(QStringLiteral("k7m2p9"));
    harness.settle();
    EXPECT_TRUE(harness.find(QStringLiteral("lobbyQRGenerating"))->isVisible());
    harness.screenshot(QStringLiteral("lobby-local-generating"));
    // Finishes the newest held rendering as a failure. The retry below starts a new rendering, so
    // count() - 1 then points at that one.
    renderings.finish(renderings.count() - 1, false);
    harness.settle();
    EXPECT_TRUE(harness.find(QStringLiteral("lobbyQRFailure"))->isVisible());
    harness.screenshot(QStringLiteral("lobby-local-failed"));

    harness.click(harness.find(QStringLiteral("lobbyQRRetry")));
    harness.settle();
    EXPECT_TRUE(harness.find(QStringLiteral("lobbyQRGenerating"))->isVisible());
    renderings.finish(renderings.count() - 1);
    harness.settle();
    EXPECT_TRUE(harness.find(QStringLiteral("lobbyQRCard"))->isVisible());
    admit(QStringLiteral("Ann"));
    // Bob goes through decideJoin rather than admit; the expectations below show he is not counted
    // as admitted (singular label, count 1) while the waiting count appears.
    network->decideJoin(QStringLiteral("Bob"), network->currentPIN(), std::nullopt, false, "127.0.0.12");
    harness.settle();
    EXPECT_EQ(harness.find(QStringLiteral("lobbyAdmittedLabel"))->property("text").toString(), "student joined");
    waitForNumber("lobbyAdmittedCount", QStringLiteral("1"));
    EXPECT_TRUE(harness.find(QStringLiteral("lobbyWaitingCount"))->isVisible());

    const LobbyLook looks[] = {
        {"dark", AppTheme::dark, FontSize::normal},
        {"light", AppTheme::light, FontSize::normal},
        {"high-contrast", AppTheme::highContrast, FontSize::normal},
        {"extra-large", AppTheme::dark, FontSize::extraLarge},
    };
    // Each look changes the theme and font size, settles, and saves a screenshot named with the
    // look's suffix.
    for (const LobbyLook& look : looks) {
        preferences->setTheme(look.theme);
        preferences->setFontSize(look.size);
        harness.settle();
        harness.screenshot(QStringLiteral("lobby-local-ready-") + QString::fromLatin1(look.name));
    }
    expectPlainTexts();
}

// The PIN must stay on one line: no wrapping, fitted horizontally, with a floor of half its full
// pixel size (int division, so 75 gives 37).
TEST_F(JoinViewTest, LongPinShrinksOnOneLine)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    ASSERT_NE(loadRoot(), nullptr);
    // Layout must run before lineCount and font sizes are read.
    harness.layOut();
    QQuickItem* pin = harness.find(QStringLiteral("display.pin"));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->property("lineCount").toInt(), 1);
    EXPECT_EQ(pin->property("wrapMode").toInt(), 0);     // Text.NoWrap
    EXPECT_EQ(pin->property("fontSizeMode").toInt(), 1); // Text.HorizontalFit
    const double full = pin->property("font").value<QFont>().pixelSize();
    EXPECT_EQ(pin->property("minimumPixelSize").toInt(), int(full / 2));
}

// The join strip appears over a question only once a room token exists. The rejoin card then shows
// its states in cloud mode: no address, a pending rendering, and a failed rendering that falls
// back to the text address.
TEST_F(JoinViewTest, StripOverAQuestionAndTheRejoinCardWithoutAndWithAnAddress)
{
    HeldRenderings renderings;
    services->setHostingAddress(HostingAddress::fixed(QStringLiteral("192.168.1.20"), 8080));
    services->setQRRenderer(renderings.renderer());
    Deck deck = deckOf(3);
    deck.questions[0].text = QStringLiteral("Which planet is known as the Red Planet?");
    deck.questions[0].choices = {"Venus", "Mars", "Jupiter", "Saturn"};
    openLobby(GameType::regularQuiz, deck);
    admit(QStringLiteral("Ann"));
    startQuestions();
    ASSERT_NE(loadRoot(), nullptr);
    QQuickItem* strip = harness.find(QStringLiteral("joinStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisible()); // no room token yet

    game.setCurrentRoomToken(QStringLiteral("k7m2p9"));
    harness.settle();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(harness.find(QStringLiteral("joinStripAddress"))->property("text").toString(),
              "192.168.1.20:8080/r/k7m2p9");
    harness.screenshot(QStringLiteral("strip-over-question"));

    preferences->setStoredNetworkMode(NetworkMode::cloud); // no room announced: no address
    game.setShowJoinOverlay(true);
    harness.settle();
    EXPECT_EQ(harness.find(QStringLiteral("joinOverlayFailure"))->property("text").toString(), "No join address yet");
    EXPECT_EQ(harness.find(QStringLiteral("joinOverlayFoot"))->property("text").toString(),
              "Waiting for Tallyhoop Cloud — no join address yet");
    harness.screenshot(QStringLiteral("overlay-not-ready"));

    // Announcing the room supplies an address, so rendering starts and the spinner shows while
    // HeldRenderings holds it.
    relay->announceReady(QStringLiteral("k7m2p9"));
    harness.settle();
    EXPECT_TRUE(harness.find(QStringLiteral("joinOverlaySpinner"))->isVisible());
    // A failed rendering keeps the card useful by showing the address as text.
    renderings.finish(renderings.count() - 1, false);
    harness.settle();
    EXPECT_EQ(harness.find(QStringLiteral("joinOverlayFailure"))->property("text").toString(), "Use the address below");
    EXPECT_EQ(harness.find(QStringLiteral("joinOverlayAddress"))->property("text").toString(),
              cloudHost() + QStringLiteral("/r/k7m2p9"));
    harness.screenshot(QStringLiteral("overlay-failed"));
    expectPlainTexts();
}

// Reveal of a quiz whose answers include a lowercase "b", with a markup-looking name that must
// stay plain. It is followed by a survey where four of six students answer, one with "Z", and the
// reveal still reports 4 responses.
TEST_F(JoinViewTest, RevealOfAQuizWithChipsAndOfASurvey)
{
    Deck deck = deckOf(3);
    deck.questions[0].text = QStringLiteral("What is the capital of France?");
    deck.questions[0].choices = {"Berlin", "Paris", "Madrid", "Rome"};
    openLobby(GameType::regularQuiz, deck);
    QStringList ids;
    for (const char* name : {"Ann", "<b>Bob</b>", "Cid", "Dee", "Eve"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    answer(ids[1], "B");
    answer(ids[0], "A");
    answer(ids[2], "B");
    answer(ids[3], "b");
    game.reveal();
    settle();
    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_NE(harness.find(QStringLiteral("revealScreen")), nullptr);
    // Scheduler time is advanced before waiting, so the score-delta row can reach full opacity.
    scheduler.advance(300ms);
    EXPECT_TRUE(waitUntil([this] { return harness.find(QStringLiteral("scoreDeltaRow"))->opacity() == 1.0; }));
    harness.settle();
    harness.screenshot(QStringLiteral("reveal-quiz-chips"));
    expectPlainTexts();

    // After the reset the display changes screen, so the cross-fade must finish before the survey
    // lobby opens.
    game.resetForNewGame();
    waitForScreen();
    Deck poll = deckOf(2);
    poll.questions[0].text = QStringLiteral("Which pet would you rather have?");
    poll.questions[0].choices = {"Cat", "Dog", "Fish", "Hamster"};
    openLobby(GameType::survey, poll, std::nullopt);
    ids.clear();
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    answer(ids[0], "A");
    answer(ids[1], "B");
    answer(ids[2], "b");
    answer(ids[3], "Z");
    game.reveal();
    waitForScreen();
    EXPECT_EQ(harness.find(QStringLiteral("revealResponses"))->property("text").toString(), "4 responses");
    harness.screenshot(QStringLiteral("reveal-survey"));
    expectPlainTexts();
}

TEST_F(JoinViewTest, BetweenQuestionsInDarkAndLight)
{
    // Team quiz with preset teams; all seven students join the Otters.
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), "Falcons", 0, {}}, Team{QUuid::createUuid(), "Otters", 1, {}}});
    openLobby(GameType::teamQuiz, deckOf(10));
    QStringList ids;
    for (const char* name : {"ann", "Bob", "Cid", "Dee", "élodie", "Fay", "Gus"}) {
        // fromUtf8 keeps the accented name intact, and together with the lowercase "ann" it
        // exercises ordering and rendering of unusual names.
        ids.append(admit(QString::fromUtf8(name), QStringLiteral("Otters")));
    }
    startQuestions();
    game.adjustScore(ids[4], 300);
    game.adjustScore(ids[2], 200);
    game.adjustScore(ids[6], 100);
    // A buzz by ids[0] at 350, then the full buzz window elapses before it is marked correct; this
    // must leave the game between questions, which is asserted before loading.
    const QString buzzer = ids[0];
    game.receiveBuzz(buzzer, 350);
    scheduler.advance(GameManager::kBuzzWindow);
    settle();
    game.markBuzzCorrect();
    settle();
    ASSERT_EQ(game.state(), GameState::betweenQuestions);
    ASSERT_NE(loadRoot(), nullptr);
    EXPECT_EQ(harness.find(QStringLiteral("betweenQuestionsHeader"))->property("text").toString(),
              "Question 1 of 10 Complete");
    // The expanded scoreboard fades in, so the dark screenshot waits for its full opacity.
    EXPECT_TRUE(waitUntil([this] { return harness.find(QStringLiteral("expandedScoreboard"))->opacity() == 1.0; }));
    harness.screenshot(QStringLiteral("between-questions-dark"));
    preferences->setTheme(AppTheme::light);
    harness.settle();
    harness.screenshot(QStringLiteral("between-questions-light"));
    expectPlainTexts();
}

} // namespace
} // namespace tallyhoop::test
