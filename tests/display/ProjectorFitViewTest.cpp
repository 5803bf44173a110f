#include "DisplayViewFixture.h"
#include "GameSetupSteps.h"
#include "HeldRenderings.h"
#include "LongestTexts.h"
#include "VisibleTexts.h"
#include "display/ProjectorSizes.h"
#include "model/TextRules.h"

#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <vector>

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

// Six teams of 40 letters each.
const QStringList kLongTeams = {
    QStringLiteral("Magnificent Photosynthesising Sunflowers"),
    QStringLiteral("Mighty Mitochondria and their Ribosomes!"),
    QStringLiteral("The Red Dragons of the Far North Summits"),
    QStringLiteral("Quantum Quokkas and a Collective of Five"),
    QStringLiteral("Seventh Grade Science Superstars, Unite!"),
    QStringLiteral("Wandering Wildebeest of the Great Plains"),
};

// The longest a wheel entry gets in class, a whole name of 41 letters.
const QString kWheelWinner = QStringLiteral("Maximiliana Featherstonehaugh-Worthington");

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

// One window size, theme and font size, as a text rule measures it.
struct Frame
{
    QSizeF window;
    double scale = 1; // the font-size scale: 1, 1.2, 1.45
    QQuickItem* text = nullptr;
    double W() const { return window.width(); }
    double H() const { return window.height(); }
};

// How the screen holds one text (by objectName, or its beginning): its size, the lines it may take, and how far it
// shrinks before it is cut.
struct TextRule
{
    const char* name;
    std::function<double(const Frame&)> size;
    // At most this many lines, cut at the end of the last; 0: as many as it needs, never cut.
    int lines = 0;
    // Below 1: when it does not fit at its size, it shrinks down to this share of it, and is cut only there.
    double smallestShare = 1;
    // Smaller than its size only where the window cannot hold it with the rest, and only once the answers below it
    // have given way down to one line each.
    bool shrinksLast = false;
    // With no limit of lines: it wraps within its box, and is cut at the end of the last line that fits its height.
    bool cutToItsHeight = false;
};

struct ScreenCase
{
    const char* name;
    // Brings the engine to the screen before the display is loaded.
    void (ProjectorFitTest::*reach)();
    // An item shown only on that screen.
    const char* shownItem;
    // Only the texts under this item count: it covers the rest on purpose.
    const char* covering = nullptr;
    std::vector<TextRule> rules = {};
    // Checks of the screen's own geometry, at each window size, theme and font size.
    void (ProjectorFitTest::*geometry)(const Frame&, const QString& where) = nullptr;
};

void PrintTo(const ScreenCase& screen, std::ostream* out)
{
    *out << screen.name;
}

// Every Game Display screen keeps its texts at their sizes: a text with a line limit is cut at the end of its last
// line and only there, a text that shrinks is cut only at its smallest size, and every other text wraps whole. No text
// runs off the window or is drawn over another, in any frame. Every screen with the longest join address, the longest
// names and long questions, answers and clues, at the smallest window, a 4:3 projector and 1080p, in every theme and
// at every font size. Each screen is loaded once and then resized and restyled.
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

    void pollWithPicture()
    {
        Deck deck = longDeck();
        deck.questions[0].imagePath = pictureFile();
        openLobby(GameType::survey, deck, std::nullopt);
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
        QStringList entries = kLongNames.mid(0, 5);
        entries.append(kWheelWinner);
        game.setSpinEntries(entries);
        // The engine picks the winner; spin until it is the longest name.
        for (int spins = 0; spins < 60 && game.currentSpinWinner() != kWheelWinner; ++spins) {
            game.spin();
            scheduler.advance(GameManager::kSpinSettleDelayReducedMotion);
        }
        ASSERT_EQ(game.currentSpinWinner(), kWheelWinner);
        ASSERT_EQ(kWheelWinner.size(), 41);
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
    void expectTextsHeldApartAndOnTheWindow(const Frame& frame, const QString& where)
    {
        const ScreenCase& screen = GetParam();
        QQuickItem* scope = screen.covering ? harness.find(QString::fromLatin1(screen.covering)) : harness.root();
        ASSERT_NE(scope, nullptr) << where.toStdString();
        const QRectF window = QRectF(QPointF(0, 0), frame.window).adjusted(-0.5, -0.5, 0.5, 0.5);
        const QList<VisibleText> texts = shownTexts(scope);
        ASSERT_FALSE(texts.isEmpty()) << where.toStdString();
        for (const TextRule& rule : screen.rules) {
            const bool shown = std::any_of(texts.begin(), texts.end(), [&](const VisibleText& text) {
                return text.item->objectName().startsWith(QString::fromLatin1(rule.name));
            });
            EXPECT_TRUE(shown) << where.toStdString() << ": no " << rule.name;
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const VisibleText& text = texts[i];
            const std::string what = where.toStdString() + ": " + describe(text).toStdString();
            if (const TextRule* rule = ruleFor(text.item)) {
                expectHeldTo(*rule, Frame{frame.window, frame.scale, text.item}, what);
                if (rule->shrinksLast) {
                    expectAnswersGaveWayFirst(*rule, Frame{frame.window, frame.scale, text.item}, texts, what);
                }
            } else if (QQuickItem* cut = cutBy(text)) {
                ADD_FAILURE() << what << " is cut by " << (cut == text.item ? std::string("itself") : name(cut));
            }
            EXPECT_TRUE(window.contains(text.inkRect)) << what << " runs off the window";
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRectF both = text.inkRect.intersected(texts[j].inkRect);
                EXPECT_FALSE(both.width() > 1 && both.height() > 1)
                    << what << " and " << describe(texts[j]).toStdString() << " overlap";
            }
        }
        if (screen.geometry) {
            (this->*screen.geometry)(frame, where);
        }
    }

public:
    // The question, never squeezed, a column's spacing above the countdown, which is 0.13 H across.
    void questionGeometry(const Frame& frame, const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        QQuickItem* question = harness.find(QStringLiteral("questionText"));
        QQuickItem* ring = harness.find(QStringLiteral("timerRing"));
        ASSERT_TRUE(question && ring);
        EXPECT_GE(question->height() + 0.5, question->property("contentHeight").toDouble());
        // Drawn on whole pixels.
        EXPECT_NEAR(ring->width(), 0.13 * frame.H(), 1.0);
        EXPECT_NEAR(ring->height(), 0.13 * frame.H(), 1.0);
        const double gap =
            ring->mapToScene(QPointF(0, 0)).y() - question->mapToScene(QPointF(0, question->height())).y();
        EXPECT_NEAR(gap, Sizes::kColumnSpacing, 0.5);
    }

    // The code's square is min(0.38 W, 0.52 H) and its card 16 points more on every side; smaller only when the
    // left column would otherwise run past the window's edges, and then the column fills the window's height.
    void lobbyGeometry(const Frame& frame, const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        QQuickItem* card = harness.find(QStringLiteral("lobbyQRCard"));
        if (!card) {
            card = harness.find(QStringLiteral("lobby.joinPlaceholder"));
        }
        ASSERT_NE(card, nullptr);
        const bool padded = card->objectName() == QStringLiteral("lobbyQRCard");
        const double side = std::min(0.38 * frame.W(), 0.52 * frame.H()) + (padded ? 32 : 0);
        EXPECT_LE(card->height(), side + 0.01);
        EXPECT_NEAR(card->width(), card->height(), 0.01);
        if (card->height() < side - 0.01) {
            QQuickItem* column = harness.find(QStringLiteral("lobbyLeftColumn"));
            ASSERT_NE(column, nullptr);
            double top = frame.H();
            double bottom = 0;
            for (const VisibleText& text : shownTexts(column)) {
                top = std::min(top, text.inkRect.top());
                bottom = std::max(bottom, text.inkRect.bottom());
            }
            EXPECT_GT(bottom - top, frame.H() - 0.1 * frame.H()) << "the code gives way only to a full column";
        }
    }

    // The wheel's square is 0.72 × the shorter side; the 41-letter winner at 1024 × 768 shrinks to fit two lines
    // rather than being cut at full size.
    void wheelGeometry(const Frame& frame, const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        QQuickItem* box = harness.find(QStringLiteral("wheelBox"));
        QQuickItem* winner = harness.find(QStringLiteral("wheelWinnerName"));
        ASSERT_TRUE(box && winner);
        EXPECT_NEAR(box->width(), 0.72 * std::min(frame.W(), frame.H()), 0.01);
        EXPECT_NEAR(box->height(), box->width(), 0.01);
        if (frame.window == QSizeF(1024, 768)) {
            EXPECT_LT(winner->property("font").value<QFont>().pixelSize(), int(0.08 * frame.H()));
            EXPECT_FALSE(winner->property("truncated").toBool());
            EXPECT_EQ(winner->property("lineCount").toInt(), 2);
        }
    }

protected:
    HeldRenderings renderings;

private:
    const TextRule* ruleFor(const QQuickItem* text) const
    {
        for (const TextRule& rule : GetParam().rules) {
            if (text->objectName().startsWith(QString::fromLatin1(rule.name))) {
                return &rule;
            }
        }
        return nullptr;
    }

    static void expectHeldTo(const TextRule& rule, const Frame& frame, const std::string& what)
    {
        QQuickItem* text = frame.text;
        const int drawn = text->property("font").value<QFont>().pixelSize();
        const double size = rule.size(frame);
        const bool truncated = text->property("truncated").toBool();
        const int lines = text->property("lineCount").toInt();
        const bool fits = text->property("fontSizeMode").toInt() != 0;
        if (rule.shrinksLast) {
            EXPECT_LE(drawn, size + 1.0) << what << ": never above its size";
        } else if (rule.smallestShare >= 1) {
            // Sizes are whole pixels: the view drops the fraction.
            EXPECT_NEAR(drawn, size, 1.0) << what << ": keeps its size";
            EXPECT_FALSE(fits) << what << ": never shrinks";
        } else if (fits) {
            // Shrunk by the view as it lays the text out: the size asked for, and the floor.
            EXPECT_NEAR(drawn, size, 1.0) << what << ": starts at its size";
            EXPECT_NEAR(text->property("minimumPixelSize").toInt(), rule.smallestShare * size, 1.0)
                << what << ": shrinks to its floor";
        } else {
            EXPECT_LE(drawn, size + 1.0) << what << ": never above its size";
            EXPECT_GE(drawn, std::floor(rule.smallestShare * size) - 1.0) << what << ": never below its floor";
            if (truncated) {
                EXPECT_LE(drawn, std::ceil(rule.smallestShare * size) + 1.0) << what << ": cut only at its floor";
            }
        }
        if (rule.lines == 0 && rule.cutToItsHeight) {
            if (truncated) {
                EXPECT_EQ(text->property("elide").toInt(), int(Qt::ElideRight)) << what << ": cut at its end";
                EXPECT_LE(text->property("contentHeight").toDouble(), text->height() + 0.5)
                    << what << ": cut after the last line that fits";
            }
            return;
        }
        if (rule.lines == 0) {
            EXPECT_FALSE(truncated) << what << ": wraps whole";
            EXPECT_EQ(cutBy(VisibleText{text, {}, {}}), nullptr) << what << ": wraps whole";
            return;
        }
        EXPECT_LE(lines, rule.lines) << what << ": at most " << rule.lines << " lines";
        EXPECT_LE(text->property("maximumLineCount").toInt(), rule.lines) << what;
        if (truncated) {
            EXPECT_EQ(text->property("elide").toInt(), int(Qt::ElideRight)) << what << ": cut at its end";
            EXPECT_EQ(lines, text->property("maximumLineCount").toInt()) << what << ": cut after its last line";
        }
    }

    // A text that shrinks last is below its size only while every choice below it is held to one line.
    static void expectAnswersGaveWayFirst(const TextRule& rule, const Frame& frame, const QList<VisibleText>& texts,
                                          const std::string& what)
    {
        const int drawn = frame.text->property("font").value<QFont>().pixelSize();
        if (drawn >= int(rule.size(frame))) {
            return;
        }
        for (const VisibleText& other : texts) {
            const QString name = other.item->objectName();
            if (name.startsWith(QStringLiteral("answerTileText")) || name.startsWith(QStringLiteral("surveyChoice"))) {
                EXPECT_EQ(other.item->property("maximumLineCount").toInt(), 1)
                    << what << " shrinks while " << name.toStdString() << " keeps more than one line";
            }
        }
    }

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

TEST_P(ProjectorFitTest, TextsStayApartOnTheWindowAndAreCutOnlyWhereTheyMayBe)
{
    const ScreenCase& screen = GetParam();
    ASSERT_EQ(kLongNames[0].size(), NetworkManager::kMaxNameLength);
    ASSERT_EQ(graphemeCount(kLongQuestion), 211);
    for (const QString& team : kLongTeams) {
        ASSERT_EQ(team.size(), 40) << team.toStdString();
    }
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
                harness.layOut();
                const QString where = QStringLiteral("%1 at %2, %3, %4")
                                          .arg(QString::fromLatin1(screen.name), QString::fromLatin1(window.name),
                                               themeName(theme), fontSizeName(fontSize));
                expectTextsHeldApartAndOnTheWindow(Frame{QSizeF(window.size), preferences->fontScale()}, where);
                if (window.size != kSizes[2].size) {
                    harness.screenshot(QStringLiteral("%1-%2-%3-%4")
                                           .arg(QString::fromLatin1(screen.name), QString::fromLatin1(window.name),
                                                themeName(theme), fontSizeName(fontSize)));
                }
            }
        }
    }
    preferences->setStoredNetworkMode(NetworkMode::direct);
}

// The width of the item named `name` that holds `text`.
double widthOf(const Frame& frame, const char* name)
{
    for (QQuickItem* item = frame.text; item; item = item->parentItem()) {
        if (item->objectName().startsWith(QString::fromLatin1(name))) {
            return item->width();
        }
    }
    ADD_FAILURE() << frame.text->objectName().toStdString() << " is not within " << name;
    return 0;
}

double heightOf(const Frame& frame, const char* name)
{
    for (QQuickItem* item = frame.text; item; item = item->parentItem()) {
        if (item->objectName().startsWith(QString::fromLatin1(name))) {
            return item->height();
        }
    }
    ADD_FAILURE() << frame.text->objectName().toStdString() << " is not within " << name;
    return 0;
}

// The texts each screen holds to a size, a line limit or a floor.
const TextRule kStripNames = {"stripName", [](const Frame& f) { return 0.26 * heightOf(f, "scoreboardStrip"); }, 1};
const TextRule kStripTeamNames = {
    "stripTeamName", [](const Frame& f) { return 0.26 * heightOf(f, "scoreboardStrip"); }, 0, 1, false, true};
const TextRule kTileTexts = {"answerTileText",
                             [](const Frame& f) { return 0.032 * widthOf(f, "answerGrid") * f.scale; }, 3};
const TextRule kChartChoices = {"surveyChoice", [](const Frame& f) { return 0.028 * f.H() * f.scale; }, 2};
const TextRule kStepTexts = {"lobbyStep", [](const Frame& f) { return 15 * f.scale; }};
const TextRule kPin = {"display.pin", [](const Frame& f) { return 0.16 * f.H(); }, 1, 0.5};
// A question of 121 characters or more, as the long question is; on a window too short for it with everything else,
// it shrinks once the answers hold one line each.
const TextRule kLongQuestionText = {"questionText", [](const Frame& f) { return 0.044 * f.H() * f.scale; }, 0, 1, true};

const ScreenCase kScreens[] = {
    {"idle", &ProjectorFitTest::idle, "idleScreen"},
    {"lobbyLocal",
     &ProjectorFitTest::lobbyLocal,
     "lobbyQRCard",
     nullptr,
     {kStepTexts, kPin},
     &ProjectorFitTest::lobbyGeometry},
    {"lobbyCloud",
     &ProjectorFitTest::lobbyCloud,
     "lobbyQRCard",
     nullptr,
     {kStepTexts, kPin},
     &ProjectorFitTest::lobbyGeometry},
    {"lobbyCloudLost",
     &ProjectorFitTest::lobbyCloudLost,
     "lobby.joinPlaceholder",
     nullptr,
     {kStepTexts, kPin},
     &ProjectorFitTest::lobbyGeometry},
    {"lobbyWaiting",
     &ProjectorFitTest::lobbyWaiting,
     "lobby.joinPlaceholder",
     nullptr,
     {kStepTexts, kPin},
     &ProjectorFitTest::lobbyGeometry},
    {"question",
     &ProjectorFitTest::question,
     "answerGrid",
     nullptr,
     {kLongQuestionText, kTileTexts, kStripNames},
     &ProjectorFitTest::questionGeometry},
    {"questionWithPicture",
     &ProjectorFitTest::questionWithPicture,
     "questionPicture",
     nullptr,
     {{"questionText", [](const Frame& f) { return 0.044 * f.H() * f.scale * 0.82; }, 0, 1, true},
      kTileTexts,
      kStripNames},
     &ProjectorFitTest::questionGeometry},
    {"teamQuestionWithBuzz",
     &ProjectorFitTest::teamQuestionWithBuzz,
     "buzzerName",
     nullptr,
     {kLongQuestionText, kStripTeamNames}},
    {"pollLive", &ProjectorFitTest::pollLive, "surveyBarChart", nullptr, {kLongQuestionText, kChartChoices}},
    {"pollWithPicture",
     &ProjectorFitTest::pollWithPicture,
     "questionPicture",
     nullptr,
     {{"questionText", [](const Frame& f) { return 0.044 * f.H() * f.scale * 0.82; }, 0, 1, true}, kChartChoices}},
    {"reveal",
     &ProjectorFitTest::reveal,
     "scoreDeltaChip",
     nullptr,
     {{"revealQuestionText", [](const Frame& f) { return 24 * f.scale; }, 3}, kTileTexts, kStripNames}},
    {"pollResults",
     &ProjectorFitTest::pollResults,
     "revealSurvey",
     nullptr,
     {{"revealSurveyQuestion", [](const Frame& f) { return 0.038 * f.H() * f.scale; }, 3}, kChartChoices}},
    {"betweenQuestions",
     &ProjectorFitTest::betweenQuestions,
     "expandedScoreboard",
     nullptr,
     {{"standingsName", [](const Frame&) { return 12.0; }, 1}}},
    {"jeopardyBoard",
     &ProjectorFitTest::jeopardyBoard,
     "jeopardyBoard",
     nullptr,
     {{"jeopardyCategoryName", [](const Frame& f) { return std::min(22.0, 0.14 * widthOf(f, "jeopardyHeaderCell")); },
       2}}},
    {"jeopardyClue", &ProjectorFitTest::jeopardyClue, "jeopardyBuzzBanner", nullptr, {kStripNames}},
    {"jeopardyDailyDouble",
     &ProjectorFitTest::jeopardyDailyDouble,
     "jeopardyDailyDouble",
     nullptr,
     {{"jeopardyDailyDoubleTitle", [](const Frame& f) { return 0.14 * f.H(); }, 1, 0.4}, kStripNames}},
    {"finalRoundWagers", &ProjectorFitTest::finalRoundWagers, "jeopardyFinalWagerPrompt", nullptr, {kStripNames}},
    {"finalRoundClue", &ProjectorFitTest::finalRoundClue, "jeopardyFinalClue", nullptr, {kStripNames}},
    {"finalRoundAnswer", &ProjectorFitTest::finalRoundAnswer, "jeopardyFinalAnswer", nullptr, {kStripNames}},
    {"wheelWinner",
     &ProjectorFitTest::wheelWinner,
     "wheelWinner",
     nullptr,
     {{"wheelWinnerName", [](const Frame& f) { return 0.08 * f.H(); }, 2, 0.5}},
     &ProjectorFitTest::wheelGeometry},
    {"gameOver",
     &ProjectorFitTest::gameOver,
     "gameOverCell7",
     nullptr,
     {{"gameOverName", [](const Frame& f) { return 0.032 * f.H() * f.scale; }, 1}}},
    {"gameOverTeams",
     &ProjectorFitTest::gameOverTeams,
     "gameOverCell3",
     nullptr,
     {{"gameOverName", [](const Frame& f) { return 0.032 * f.H() * f.scale; }, 1}}},
    {"pollComplete", &ProjectorFitTest::pollComplete, "surveyBarChart", nullptr, {kChartChoices}},
    {"rejoinOverlay", &ProjectorFitTest::rejoinOverlay, "joinOverlayCode", "joinQROverlay"},
};

INSTANTIATE_TEST_SUITE_P(EveryScreen, ProjectorFitTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyhoop::test
