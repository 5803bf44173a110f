#include "DisplayViewFixture.h"
#include "GameSetupSteps.h"
#include "HeldRenderings.h"
#include "VisibleTexts.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_DisplayPlugin)

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

struct WindowSize
{
    const char* name;
    QSize size;
};

// The Game Display's smallest window, a 4:3 projector and a 1080p one.
constexpr WindowSize kSizes[] = {
    {"1024x640", QSize(1024, 640)}, {"1024x768", QSize(1024, 768)}, {"1920x1080", QSize(1920, 1080)}};
constexpr FontSize kFontSizes[] = {FontSize::normal, FontSize::large, FontSize::extraLarge};

QString themeName(AppTheme theme)
{
    return rawValue(theme).toLower().replace(u' ', u'-');
}

QString fontSizeName(FontSize size)
{
    return rawValue(size).toLower().replace(u' ', u'-');
}

// The longest a local join address gets: a LAN address of fifteen characters, the port and the room token.
const QString kLongestLanAddress = QStringLiteral("192.168.100.200");
const QString kLocalRoomToken = QStringLiteral("k7m2p9");
const QString kCloudRoomToken = QStringLiteral("qrua7k2mpx4n");

// Students as they type their names, up to the longest a name may be.
const QStringList kLongNames = {
    QStringLiteral("Anastasia Papadopoulou-Featherstonehaugh"),
    QString::fromUtf8("Maria Guadalupe Fernández Castellanos"),
    QStringLiteral("Christopher Wolfeschlegelsteinhausen"),
    QString::fromUtf8("Nguyễn Thị Minh Khai Hoàng Phương"),
    QString::fromUtf8("Siobhán Ní Mhaoldomhnaigh-O'Sullivan"),
    QStringLiteral("Bartholomew Featherstonehaugh-Smythe"),
    QStringLiteral("Alexandra Montgomery-Fairweather"),
    QStringLiteral("Oluwaseun Adebayo-Okonkwo"),
    QStringLiteral("Jean-Baptiste Delacroix-Beaumont"),
    QStringLiteral("Wilhelmina Ashworth-Pemberton"),
};

const QStringList kLongTeams = {
    QStringLiteral("The Photosynthesising Sunflowers"),
    QStringLiteral("Mighty Mitochondria Powerhouse"),
    QStringLiteral("Red Dragons of the North"),
    QStringLiteral("Quantum Quokkas Collective"),
};

const QString kLongQuestion = QStringLiteral(
    "Which of these processes moves water from the leaves of a plant into the air, helping to pull more water up from "
    "the roots through the stem and out again through the tiny pores?");
const QStringList kLongChoices = {
    QStringLiteral("Transpiration, through the tiny pores on the underside of each leaf"),
    QStringLiteral("Condensation of water vapour on the cool surface of the leaves"),
    QStringLiteral("Photosynthesis, which turns light, water and carbon dioxide into sugar"),
    QStringLiteral("Germination"),
};
const QString kLongClue = QStringLiteral(
    "This scientist, born in Warsaw in 1867, was the first person to win Nobel Prizes in two different sciences, "
    "physics and then chemistry, and she named one element after her homeland.");
const QStringList kLongCategories = {
    QStringLiteral("Famous Scientists and Their Discoveries"),
    QStringLiteral("World Capitals and Major Rivers"),
    QStringLiteral("Words & Letters"),
    QStringLiteral("Space Exploration Through the Ages"),
    QStringLiteral("Animals of the Southern Hemisphere"),
    QStringLiteral("Potpourri"),
};

class ProjectorFitTest;

struct ScreenCase
{
    const char* name;
    // Brings the engine to the screen before the display is loaded.
    void (ProjectorFitTest::*reach)();
    // An item shown only on that screen.
    const char* shownItem;
    // Only the texts under this item count: it covers the rest on purpose.
    const char* covering = nullptr;
};

void PrintTo(const ScreenCase& screen, std::ostream* out)
{
    *out << screen.name;
}

// What a student must read on the projector is never cut: no text elided or short of lines, none clipped by an item
// that holds it, none running off the window, none drawn over another. Every Game Display screen with the longest
// join address, the longest names and long questions, answers and clues, at the smallest window, a 4:3 projector and
// 1080p, in every theme and at every font size. Each screen is loaded once and then resized and restyled.
class ProjectorFitTest : public DisplayViewFixture, public ::testing::WithParamInterface<ScreenCase>
{
public:
    void lobbyLocal()
    {
        openLobby(GameType::regularQuiz, deckOf(3));
        hostLocally();
        admitClass(12);
        // Two more ask to join.
        network->decideJoin(kLongNames[0], network->currentPIN(), std::nullopt, false, "127.0.0.12");
        network->decideJoin(kLongNames[1], network->currentPIN(), std::nullopt, false, "127.0.0.13");
    }

    void lobbyCloud()
    {
        openLobby(GameType::regularQuiz, deckOf(3));
        hostInTheCloud();
        admitClass(3);
    }

    void lobbyCloudLost()
    {
        openLobby(GameType::regularQuiz, deckOf(3));
        hostInTheCloud();
        relay->moveTo(RelayConnectionState::disconnected);
        relay->moveTo(RelayConnectionState::failed, QStringLiteral("The connection was reset"));
    }

    void lobbyWaiting() { openLobby(GameType::regularQuiz, deckOf(3)); }

    void question()
    {
        openLobby(GameType::regularQuiz, longDeck());
        hostLocally();
        const QStringList ids = admitClass(int(kLongNames.size()));
        startQuestions();
        scoreEveryone(ids);
        answer(ids[0], "A");
        answer(ids[1], "C");
    }

    void questionWithPicture()
    {
        Deck deck = longDeck();
        deck.questions[0].imagePath = pictureFile();
        openLobby(GameType::regularQuiz, deck);
        hostLocally();
        const QStringList ids = admitClass(int(kLongNames.size()));
        startQuestions();
        scoreEveryone(ids);
    }

    void teamQuestionWithBuzz()
    {
        playInTeams();
        openLobby(GameType::teamQuiz, longDeck());
        hostLocally();
        QStringList ids;
        for (int i = 0; i < kLongNames.size(); ++i) {
            ids.append(admit(kLongNames[i], kLongTeams[i % kLongTeams.size()]));
        }
        startQuestions();
        scoreEveryone(ids);
        game.receiveBuzz(ids[0], 300);
        scheduler.advance(GameManager::kBuzzWindow);
    }

    void pollLive()
    {
        openLobby(GameType::survey, longDeck(), std::nullopt);
        hostLocally();
        const QStringList ids = admitClass(7);
        startQuestions();
        voteOn(ids);
    }

    void reveal()
    {
        openLobby(GameType::regularQuiz, longDeck());
        hostLocally();
        const QStringList ids = admitClass(int(kLongNames.size()));
        startQuestions();
        for (int i = 0; i < ids.size(); ++i) {
            answer(ids[i], i % 4 == 3 ? "A" : "B");
        }
        game.reveal();
    }

    void pollResults()
    {
        pollLive();
        game.reveal();
    }

    void betweenQuestions()
    {
        playInTeams();
        openLobby(GameType::teamQuiz, longDeck());
        hostLocally();
        QStringList ids;
        for (int i = 0; i < kLongNames.size(); ++i) {
            ids.append(admit(kLongNames[i], kLongTeams[i % kLongTeams.size()]));
        }
        startQuestions();
        scoreEveryone(ids);
        game.receiveBuzz(ids[0], 300);
        scheduler.advance(GameManager::kBuzzWindow);
        game.markBuzzCorrect();
    }

    void jeopardyBoard()
    {
        openJeopardyLobby(longBoard(), 20);
        hostLocally();
        admitClass(4);
        game.openJeopardyBoard();
        game.pickClue(1, 0);
        game.closeClue();
    }

    void jeopardyClue()
    {
        openJeopardyLobby(longBoard(), 20);
        hostLocally();
        const QStringList ids = admitClass(6);
        game.openJeopardyBoard();
        scoreEveryone(ids);
        game.pickClue(0, 1);
        game.receiveBuzz(ids[0], 300);
        scheduler.advance(GameManager::kBuzzWindow);
    }

    void jeopardyDailyDouble()
    {
        openJeopardyLobby(longBoard(), 20);
        hostLocally();
        admitClass(6);
        game.openJeopardyBoard();
        game.pickClue(4, 2);
    }

    void finalRoundWagers()
    {
        openJeopardyLobby(longBoard(), 20);
        hostLocally();
        scoreEveryone(admitClass(6));
        game.openJeopardyBoard();
        game.startFinalRound();
    }

    void finalRoundClue()
    {
        finalRoundWagers();
        game.showFinalClue();
    }

    void finalRoundAnswer()
    {
        finalRoundClue();
        game.showFinalAnswer();
    }

    void wheelWinner()
    {
        motion->setReduceMotion(true);
        walkSetupAndStart(game, GameType::spinTheWheel, deckOf(1), TimingRules{});
        game.setSpinEntries(kLongNames);
        game.spin();
        scheduler.advance(GameManager::kSpinSettleDelayReducedMotion);
    }

    void gameOver()
    {
        motion->setReduceMotion(true);
        openLobby(GameType::regularQuiz, deckOf(2));
        const QStringList ids = admitClass(int(kLongNames.size()));
        startQuestions();
        scoreEveryone(ids);
        game.endGame();
    }

    void gameOverTeams()
    {
        motion->setReduceMotion(true);
        playInTeams();
        openLobby(GameType::teamQuiz, deckOf(2));
        QStringList ids;
        for (int i = 0; i < kLongNames.size(); ++i) {
            ids.append(admit(kLongNames[i], kLongTeams[i % kLongTeams.size()]));
        }
        startQuestions();
        game.receiveBuzz(ids[1], 100);
        scheduler.advance(GameManager::kBuzzWindow);
        game.markBuzzCorrect();
        game.endGame();
    }

    void pollComplete()
    {
        openLobby(GameType::survey, longDeck(1), std::nullopt);
        const QStringList ids = admitClass(7);
        startQuestions();
        voteOn(ids);
        game.endGame();
    }

    void rejoinOverlay()
    {
        openLobby(GameType::regularQuiz, longDeck());
        hostInTheCloud();
        const QStringList ids = admitClass(int(kLongNames.size()));
        startQuestions();
        scoreEveryone(ids);
        game.setShowJoinOverlay(true);
    }

    void idle() {}

protected:
    // Every check of one window size, theme and font size, each failure naming them.
    void expectNothingCut(const QString& where)
    {
        const ScreenCase& screen = GetParam();
        QQuickItem* scope = screen.covering ? harness.find(QString::fromLatin1(screen.covering)) : harness.root();
        ASSERT_NE(scope, nullptr) << where.toStdString();
        const QRectF window = QRectF(QPointF(0, 0), harness.window()->size()).adjusted(-0.5, -0.5, 0.5, 0.5);
        const QList<VisibleText> texts = shownTexts(scope);
        ASSERT_FALSE(texts.isEmpty()) << where.toStdString();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const VisibleText& text = texts[i];
            if (QQuickItem* cut = cutBy(text)) {
                ADD_FAILURE() << where.toStdString() << ": " << describe(text).toStdString() << " is cut by "
                              << (cut == text.item ? std::string("itself") : name(cut));
            }
            if (!window.contains(text.inkRect)) {
                ADD_FAILURE() << where.toStdString() << ": " << describe(text).toStdString() << " runs off the window";
            }
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRectF both = text.inkRect.intersected(texts[j].inkRect);
                if (both.width() > 1 && both.height() > 1) {
                    ADD_FAILURE() << where.toStdString() << ": " << describe(text).toStdString() << " and "
                                  << describe(texts[j]).toStdString() << " overlap";
                }
            }
        }
    }

    HeldRenderings renderings;

private:
    static std::string name(const QQuickItem* item)
    {
        return (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                             : item->objectName())
            .toStdString();
    }

    void hostLocally()
    {
        services->setHostingAddress(HostingAddress::fixed(kLongestLanAddress, 8080));
        services->setQRRenderer(renderings.renderer());
        game.setCurrentRoomToken(kLocalRoomToken);
    }

    void hostInTheCloud()
    {
        preferences->setStoredNetworkMode(NetworkMode::cloud);
        services->setHostingAddress(HostingAddress::fixed(kLongestLanAddress, 8080));
        services->setQRRenderer(renderings.renderer());
        relay->announceReady(kCloudRoomToken, 14);
        game.setCurrentRoomToken(kCloudRoomToken);
    }

    QStringList admitClass(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            ids.append(admit(kLongNames[i % kLongNames.size()]));
        }
        return ids;
    }

    // Four-digit scores, the widest the standings show in a classroom game, with the longest name in the lead.
    void scoreEveryone(const QStringList& ids)
    {
        for (int i = 0; i < ids.size(); ++i) {
            game.adjustScore(ids[i], 9990 - 110 * i);
        }
    }

    // All but the last, who keeps the poll open.
    void voteOn(const QStringList& ids)
    {
        const char* votes[] = {"A", "B", "B", "C", "D", "B", "A"};
        for (int i = 0; i + 1 < ids.size(); ++i) {
            answer(ids[i], QString::fromLatin1(votes[i % 7]));
        }
    }

    void playInTeams()
    {
        game.setTeamMode(TeamMode::presetTeams);
        QList<Team> teams;
        for (int i = 0; i < kLongTeams.size(); ++i) {
            teams.append(Team{QUuid::createUuid(), kLongTeams[i], i, {}});
        }
        game.setTeams(teams);
    }

    static Deck longDeck(int questions = 3)
    {
        Deck deck = deckOf(questions);
        deck.questions[0].text = kLongQuestion;
        deck.questions[0].choices = kLongChoices;
        return deck;
    }

    JeopardyBoard longBoard()
    {
        JeopardyBoard board = boardOf(int(kLongCategories.size()), 5);
        for (int c = 0; c < kLongCategories.size(); ++c) {
            board.categories[c].name = kLongCategories[c];
        }
        board.categories[0].clues[1].text = kLongClue;
        board.categories[4].clues[2].isDailyDouble = true;
        JeopardyFinalRound round;
        round.id = QUuid::createUuid();
        round.category = QStringLiteral("Nobel Prize Winners in Physics and Chemistry");
        round.clue = kLongClue;
        round.answer = QString::fromUtf8("Marie Skłodowska-Curie, who won in physics and then in chemistry");
        board.finalRound = round;
        return board;
    }
};

TEST_P(ProjectorFitTest, NothingAStudentReadsIsCut)
{
    const ScreenCase& screen = GetParam();
    ASSERT_EQ(kLongNames[0].size(), NetworkManager::kMaxNameLength);
    (this->*screen.reach)();
    settle();
    ASSERT_NE(loadRoot({}, kSizes[0].size), nullptr);
    // The join codes as drawn in class.
    for (qsizetype i = 0; i < renderings.count(); ++i) {
        renderings.finish(i);
    }
    QQuickItem* shown = harness.find(QString::fromLatin1(screen.shownItem));
    ASSERT_NE(shown, nullptr) << screen.shownItem;
    EXPECT_TRUE(waitUntil([&] { return shown->isVisible(); })) << screen.shownItem;
    scheduler.advance(1s);
    for (const WindowSize& window : kSizes) {
        harness.window()->resize(window.size);
        for (const AppTheme theme : allAppThemes()) {
            for (const FontSize fontSize : kFontSizes) {
                preferences->setTheme(theme);
                preferences->setFontSize(fontSize);
                harness.settle();
                harness.waitForAnimations();
                const QString where = QStringLiteral("%1 at %2, %3, %4")
                                          .arg(QString::fromLatin1(screen.name), QString::fromLatin1(window.name),
                                               themeName(theme), fontSizeName(fontSize));
                expectNothingCut(where);
                if (window.size == kSizes[0].size) {
                    harness.screenshot(QStringLiteral("%1-%2-%3-%4")
                                           .arg(QString::fromLatin1(screen.name), QString::fromLatin1(window.name),
                                                themeName(theme), fontSizeName(fontSize)));
                }
            }
        }
    }
    preferences->setStoredNetworkMode(NetworkMode::direct);
}

const ScreenCase kScreens[] = {
    {"idle", &ProjectorFitTest::idle, "idleScreen"},
    {"lobbyLocal", &ProjectorFitTest::lobbyLocal, "lobbyQRCard"},
    {"lobbyCloud", &ProjectorFitTest::lobbyCloud, "lobbyQRCard"},
    {"lobbyCloudLost", &ProjectorFitTest::lobbyCloudLost, "lobby.joinPlaceholder"},
    {"lobbyWaiting", &ProjectorFitTest::lobbyWaiting, "lobby.joinPlaceholder"},
    {"question", &ProjectorFitTest::question, "answerGrid"},
    {"questionWithPicture", &ProjectorFitTest::questionWithPicture, "questionPicture"},
    {"teamQuestionWithBuzz", &ProjectorFitTest::teamQuestionWithBuzz, "buzzerName"},
    {"pollLive", &ProjectorFitTest::pollLive, "surveyBarChart"},
    {"reveal", &ProjectorFitTest::reveal, "scoreDeltaChip"},
    {"pollResults", &ProjectorFitTest::pollResults, "revealSurvey"},
    {"betweenQuestions", &ProjectorFitTest::betweenQuestions, "expandedScoreboard"},
    {"jeopardyBoard", &ProjectorFitTest::jeopardyBoard, "jeopardyBoard"},
    {"jeopardyClue", &ProjectorFitTest::jeopardyClue, "jeopardyBuzzBanner"},
    {"jeopardyDailyDouble", &ProjectorFitTest::jeopardyDailyDouble, "jeopardyDailyDouble"},
    {"finalRoundWagers", &ProjectorFitTest::finalRoundWagers, "jeopardyFinalWagerPrompt"},
    {"finalRoundClue", &ProjectorFitTest::finalRoundClue, "jeopardyFinalClue"},
    {"finalRoundAnswer", &ProjectorFitTest::finalRoundAnswer, "jeopardyFinalAnswer"},
    {"wheelWinner", &ProjectorFitTest::wheelWinner, "wheelWinner"},
    {"gameOver", &ProjectorFitTest::gameOver, "gameOverCell7"},
    {"gameOverTeams", &ProjectorFitTest::gameOverTeams, "gameOverCell3"},
    {"pollComplete", &ProjectorFitTest::pollComplete, "surveyBarChart"},
    {"rejoinOverlay", &ProjectorFitTest::rejoinOverlay, "joinOverlayCode", "joinQROverlay"},
};

INSTANTIATE_TEST_SUITE_P(EveryScreen, ProjectorFitTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyhoop::test
