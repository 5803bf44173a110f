#include "DisplayViewFixture.h"
#include "VisibleTexts.h"
#include "display/RevealScreenModel.h"
#include "display/ScoreboardStripModel.h"

#include <QQuickItem>
#include <QScreen>

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;

struct WindowSize
{
    const char* name;
    QSize size;
};

constexpr WindowSize kSizes[] = {{"1080p", QSize(1920, 1080)}, {"800p", QSize(1280, 800)}};
constexpr FontSize kFontSizes[] = {FontSize::normal, FontSize::large, FontSize::extraLarge};

QString themeName(AppTheme theme)
{
    return rawValue(theme).toLower().replace(u' ', u'-');
}

// Where the projector lays things out around its bottom edge: the join strip in its corner with nothing drawn under
// it, the chips that fit, the lobby's halves. Every screen at the projector's two common sizes, in every theme and
// at every font size.
class ProjectorLayoutTest : public DisplayViewFixture
{
protected:
    // A local game's join address, so the strip shows while questions run.
    void makeJoinAddressReady()
    {
        services->setHostingAddress(HostingAddress::fixed(QStringLiteral("192.168.10.24"), 8080));
        game.setCurrentRoomToken(QStringLiteral("k7m2p9"));
    }

    QStringList admitClass(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            ids.append(admit(QStringLiteral("Student %1").arg(i + 1, 3, 10, QLatin1Char('0'))));
        }
        return ids;
    }

    // A window server may take its time to give the window its new size.
    void resizeTo(QSize size)
    {
        harness.window()->resize(size);
        ASSERT_TRUE(waitUntil([&] { return harness.window()->size() == size && harness.root()->size() == size; }));
        harness.settle();
    }

    // Until the chips have slid in and stopped moving.
    void waitForChipsAtRest()
    {
        waitForOpacity("scoreDeltaRow");
        EXPECT_NE(harness.find(QStringLiteral("scoreDeltaChip")), nullptr);
        harness.waitForAnimations();
    }

    void waitForOpacity(const char* name)
    {
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* item = harness.find(QString::fromLatin1(name));
            return item && item->opacity() == 1.0;
        })) << name;
        harness.settle();
    }

    // Nothing a viewer can read, and none of the named items, lies under the join strip, in every theme and font
    // size; a screenshot of each theme at the largest font size.
    void expectJoinStripClear(const QString& screen, const QSize& size, const QStringList& solidItems)
    {
        for (const AppTheme theme : allAppThemes()) {
            for (const FontSize fontSize : kFontSizes) {
                preferences->setTheme(theme);
                preferences->setFontSize(fontSize);
                harness.settle();
                const QString where = QStringLiteral("%1 at %2×%3, %4, font %5")
                                          .arg(screen)
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(themeName(theme))
                                          .arg(int(fontSize));
                SCOPED_TRACE(where.toStdString());
                auto* strip = harness.find(QStringLiteral("joinStrip"));
                ASSERT_NE(strip, nullptr);
                ASSERT_TRUE(strip->isVisible());
                const QRectF stripRect = strip->mapRectToScene(strip->boundingRect());
                ASSERT_FALSE(stripRect.isEmpty());
                EXPECT_EQ(stripRect.left(), 12);
                for (const VisibleText& text : visibleTexts(harness.root())) {
                    if (!isWithin(text.item, strip)) {
                        EXPECT_FALSE(text.inkRect.intersects(stripRect)) << qPrintable(describe(text));
                    }
                }
                for (const QString& prefix : solidItems) {
                    for (QQuickItem* item : visibleItemsNamed(harness.root(), prefix)) {
                        const QRectF box = item->mapRectToScene(item->boundingRect());
                        EXPECT_FALSE(box.intersects(stripRect))
                            << qPrintable(item->objectName()) << " at " << box.x() << ", " << box.y() << " "
                            << box.width() << " × " << box.height();
                    }
                }
                if (fontSize == FontSize::extraLarge) {
                    const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
                    harness.screenshot(QStringLiteral("layout-%1-%2-%3").arg(screen, sizeName, themeName(theme)));
                }
            }
        }
        preferences->setTheme(AppTheme::dark);
        preferences->setFontSize(FontSize::normal);
    }
};

TEST_F(ProjectorLayoutTest, NothingIsDrawnUnderTheJoinStripOnAQuizAndItsReveal)
{
    for (const WindowSize& window : kSizes) {
        SCOPED_TRACE(window.name);
        game.resetForNewGame();
        Deck deck = deckOf(3);
        deck.questions[0].text = QStringLiteral(
            "Which of these processes moves water from the leaves of a plant into the air, helping to pull more water "
            "up from the roots through the stem?");
        deck.questions[0].choices = {"Transpiration", "Condensation",
                                     "Photosynthesis, which turns light, water and carbon dioxide into sugar",
                                     "Germination"};
        openLobby(GameType::regularQuiz, deck);
        makeJoinAddressReady();
        const QStringList ids = admitClass(24);
        startQuestions();
        // Two stay silent, so the question stays open.
        for (int i = 0; i < ids.size() - 2; ++i) {
            answer(ids.at(i), i % 3 == 0 ? "A" : "B");
        }
        settle();
        ASSERT_NE(loadRoot({}, window.size), nullptr);
        ASSERT_NE(harness.find(QStringLiteral("questionScreen")), nullptr);
        expectJoinStripClear(QStringLiteral("question"), window.size, {QStringLiteral("answerTile")});

        game.reveal();
        waitForScreen();
        scheduler.advance(RevealScreenModel::kChipsDelay);
        waitForChipsAtRest();
        expectJoinStripClear(QStringLiteral("reveal"), window.size,
                             {QStringLiteral("answerTile"), QStringLiteral("scoreDelta")});
    }
}

TEST_F(ProjectorLayoutTest, NothingIsDrawnUnderTheJoinStripBetweenQuestions)
{
    for (const WindowSize& window : kSizes) {
        SCOPED_TRACE(window.name);
        game.resetForNewGame();
        openLobby(GameType::teamQuiz, deckOf(5));
        makeJoinAddressReady();
        const QStringList ids = admitClass(7);
        startQuestions();
        game.adjustScore(ids.at(0), 1000);
        game.adjustScore(ids.at(1), 800);
        game.receiveBuzz(ids.at(0), 300);
        scheduler.advance(GameManager::kBuzzWindow);
        game.markBuzzCorrect();
        settle();
        ASSERT_EQ(game.state(), GameState::betweenQuestions);
        ASSERT_NE(loadRoot({}, window.size), nullptr);
        waitForOpacity("expandedScoreboard");
        expectJoinStripClear(QStringLiteral("between-questions"), window.size,
                             {QStringLiteral("expandedScoreboard"), QStringLiteral("standingsEntry")});
    }
}

TEST_F(ProjectorLayoutTest, NothingIsDrawnUnderTheJoinStripOnTheJeopardyBoardAndClue)
{
    for (const WindowSize& window : kSizes) {
        SCOPED_TRACE(window.name);
        game.resetForNewGame();
        JeopardyBoard board = boardOf(6, 5);
        board.categories[0].clues[1].text = QString::fromUtf8(
            "This river, the longest in Africa, flows north through eleven countries before it reaches the "
            "Mediterranean Sea near the city of Alexandria in Egypt.");
        openJeopardyLobby(board);
        makeJoinAddressReady();
        admitClass(5);
        game.openJeopardyBoard();
        settle();
        ASSERT_NE(loadRoot({}, window.size), nullptr);
        ASSERT_TRUE(harness.find(QStringLiteral("jeopardyBoard"))->isVisible());
        expectJoinStripClear(QStringLiteral("jeopardy-board"), window.size, {QStringLiteral("jeopardyCell")});

        game.pickClue(0, 1);
        settle();
        waitForScreen();
        ASSERT_TRUE(harness.find(QStringLiteral("jeopardyClue"))->isVisible());
        expectJoinStripClear(QStringLiteral("jeopardy-clue"), window.size, {});
    }
}

// Two hundred right answers: the chips that fit whole, then "+N more"; none cut by the edge of the screen.
TEST_F(ProjectorLayoutTest, TwoHundredChipsShowWhatFitsAndCountTheRest)
{
    for (const WindowSize& window : kSizes) {
        SCOPED_TRACE(window.name);
        game.resetForNewGame();
        openLobby(GameType::regularQuiz, deckOf(2));
        makeJoinAddressReady();
        const QStringList ids = admitClass(200);
        startQuestions();
        for (const QString& id : ids) {
            answer(id, "B");
        }
        game.reveal();
        settle();
        ASSERT_NE(loadRoot({}, window.size), nullptr);
        scheduler.advance(RevealScreenModel::kChipsDelay);
        waitForChipsAtRest();
        auto* reveal = qobject_cast<RevealScreenModel*>(harness.findObject(QStringLiteral("revealScreenModel")));
        ASSERT_NE(reveal, nullptr);
        const QList<QQuickItem*> chips = visibleItemsNamed(harness.root(), QStringLiteral("scoreDeltaChip"));
        ASSERT_EQ(chips.size(), reveal->shownChipCount());
        ASSERT_GT(chips.size(), 5);
        QQuickItem* more = harness.find(QStringLiteral("scoreDeltaMore"));
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(more->isVisible());
        EXPECT_EQ(harness.find(QStringLiteral("scoreDeltaMoreText"))->property("text").toString(),
                  QStringLiteral("+%1 more").arg(200 - chips.size()));
        QList<QQuickItem*> row = chips;
        row.append(more);
        for (QQuickItem* chip : row) {
            const QRectF box = chip->mapRectToScene(chip->boundingRect());
            EXPECT_GE(box.left(), RevealScreenModel::kRowPadding);
            EXPECT_LE(box.right(), window.size.width() - RevealScreenModel::kRowPadding)
                << qPrintable(chip->objectName());
        }
        // Every shown name is whole: no chip's name is cut short.
        harness.layOut();
        for (QQuickItem* name : visibleItemsNamed(harness.root(), QStringLiteral("scoreDeltaName"))) {
            EXPECT_FALSE(name->property("truncated").toBool()) << qPrintable(name->property("text").toString());
        }
        harness.screenshot(QStringLiteral("reveal-200-students-") + QString::fromLatin1(window.name));
    }
}

// A clue of the length teachers write, wrapping over several lines at every size.
const QString kWrappingClue = QStringLiteral(
    "This scientist, born in Warsaw in 1867, was the first person to win Nobel Prizes in two different sciences, "
    "physics and then chemistry.");
const QString kLongName = QStringLiteral("Anastasia Papadopoulou-Featherstonehaugh");

struct CentredScreen
{
    const char* name;
    // Brings a Jeopardy game with six students, the last of them with a long name, to the screen.
    void (*reach)(GameManager& game, const QStringList& ids, VirtualMainScheduler& scheduler);
    // The screen's stack of items, ending with the standings.
    const char* stack;
    // The name that buzzed in is short and stands on one line.
    bool shortBuzzerName = false;
    // The clue shows a picture, once it has loaded.
    bool picture = false;
};

void buzz(GameManager& game, const QString& id, VirtualMainScheduler& scheduler)
{
    game.receiveBuzz(id, 300);
    scheduler.advance(GameManager::kBuzzWindow);
}

const CentredScreen kCentredScreens[] = {
    {"clue", [](GameManager& game, const QStringList&, VirtualMainScheduler&) { game.pickClue(0, 1); }, "jeopardyClue"},
    {"clue-buzzed",
     [](GameManager& game, const QStringList& ids, VirtualMainScheduler& scheduler) {
         game.pickClue(0, 1);
         buzz(game, ids.at(2), scheduler);
     },
     "jeopardyClue", true},
    // With its picture and a long name buzzed in, a clue too tall on the small window to stand centred clear of the
    // join strip.
    {"clue-with-picture-buzzed",
     [](GameManager& game, const QStringList& ids, VirtualMainScheduler& scheduler) {
         game.pickClue(1, 0);
         buzz(game, ids.at(5), scheduler);
     },
     "jeopardyClue", false, true},
    {"daily-double", [](GameManager& game, const QStringList&, VirtualMainScheduler&) { game.pickClue(2, 3); },
     "jeopardyDailyDouble"},
    {"final-wagers", [](GameManager& game, const QStringList&, VirtualMainScheduler&) { game.startFinalRound(); },
     "jeopardyFinalRound"},
    {"final-clue",
     [](GameManager& game, const QStringList&, VirtualMainScheduler&) {
         game.startFinalRound();
         game.showFinalClue();
     },
     "jeopardyFinalRound"},
    {"final-answer",
     [](GameManager& game, const QStringList&, VirtualMainScheduler&) {
         game.startFinalRound();
         game.showFinalClue();
         game.showFinalAnswer();
     },
     "jeopardyFinalRound"},
};

// Where the screen draws: every visible item under `stack` that draws something of its own (a text, a symbol, a
// picture), outside `left`. Flexible spaces have no size of their own and count for nothing.
QRectF shownContent(QQuickItem* stack, QQuickItem* left)
{
    QRectF content;
    QList<QQuickItem*> pending = stack->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item == left || !item->isVisible()) {
            continue;
        }
        if (item->childItems().isEmpty()) {
            if (item->implicitHeight() > 0) {
                content |= item->mapRectToScene(item->boundingRect());
            }
        } else {
            pending.append(item->childItems());
        }
    }
    return content;
}

constexpr WindowSize kProjectorSizes[] = {
    {"1024x640", QSize(1024, 640)}, {"1024x768", QSize(1024, 768)}, {"1920x1080", QSize(1920, 1080)}};

// The open clue, the daily double and the final round stand in the middle of the space above the standings, with as
// much black above them as below, on a small window, a 4:3 projector and 1080p, with the join strip showing and
// without it. Only content too tall to stand centred clear of the join strip moves up, just enough.
TEST_F(ProjectorLayoutTest, JeopardyScreensAreCentredAboveTheStandings)
{
    int movedUp = 0;
    for (const bool hosted : {true, false}) {
        for (const CentredScreen& screen : kCentredScreens) {
            SCOPED_TRACE(std::string(screen.name) + (hosted ? ", join strip shown" : ", no join strip"));
            game.resetForNewGame();
            JeopardyBoard board = boardOf(6, 5);
            board.categories[0].clues[1].text = kWrappingClue;
            board.categories[1].clues[0].imagePath = pictureFile();
            board.categories[2].clues[3].isDailyDouble = true;
            JeopardyFinalRound round;
            round.id = QUuid::createUuid();
            round.category = QStringLiteral("Nobel Prize Winners");
            round.clue = kWrappingClue;
            round.answer = QString::fromUtf8("Marie Skłodowska-Curie");
            board.finalRound = round;
            openJeopardyLobby(board);
            if (hosted) {
                makeJoinAddressReady();
            }
            QStringList ids = admitClass(5);
            ids.append(admit(kLongName));
            game.openJeopardyBoard();
            for (int i = 0; i < ids.size(); ++i) {
                game.adjustScore(ids.at(i), 100 * (i + 1));
            }
            screen.reach(game, ids, scheduler);
            settle();
            ASSERT_NE(loadRoot({}, kProjectorSizes[0].size), nullptr);
            QQuickItem* stack = harness.find(QString::fromLatin1(screen.stack));
            ASSERT_NE(stack, nullptr);
            ASSERT_TRUE(stack->isVisible());
            QQuickItem* strip = QmlHarness::findWithin(stack, QStringLiteral("scoreboardStrip"));
            ASSERT_NE(strip, nullptr);
            for (const WindowSize& window : kProjectorSizes) {
                SCOPED_TRACE(window.name);
                resizeTo(window.size);
                if (screen.picture) {
                    // Loaded again at the size the window gives it.
                    QQuickItem* picture = QmlHarness::findWithin(stack, QStringLiteral("jeopardyCluePicture"));
                    ASSERT_NE(picture, nullptr);
                    ASSERT_TRUE(waitUntil([&] { return picture->isVisible(); }));
                    harness.settle();
                }
                harness.waitForAnimations();
                // A frame lays the texts out before their lines are read.
                harness.screenshot(QStringLiteral("jeopardy-centred-%1-%2%3")
                                       .arg(QString::fromLatin1(screen.name), QString::fromLatin1(window.name),
                                            hosted ? QStringLiteral("-hosted") : QString()));
                const double stripTop = strip->mapRectToScene(strip->boundingRect()).top();
                EXPECT_NEAR(stripTop, window.size.height() - strip->height(), 1.0);
                const QRectF content = shownContent(stack, strip);
                ASSERT_FALSE(content.isEmpty());
                EXPECT_GE(content.top(), 0);
                const double free = stripTop - content.height();
                // The band the join strip takes above the standings, which the content keeps clear of.
                const double room = harness.root()->property("joinStripRoom").toDouble();
                EXPECT_EQ(room > 0, hosted);
                const double centred = free / 2;
                const double clearOfJoinStrip = free - room;
                EXPECT_NEAR(content.top(), std::min(centred, clearOfJoinStrip), 2.0)
                    << "content from " << content.top() << " to " << content.bottom() << ", standings from " << stripTop
                    << ", join strip's band " << room;
                if (clearOfJoinStrip < centred) {
                    ++movedUp;
                }
                if (hosted) {
                    QQuickItem* joinStrip = harness.find(QStringLiteral("joinStrip"));
                    ASSERT_NE(joinStrip, nullptr);
                    ASSERT_TRUE(joinStrip->isVisible());
                    EXPECT_LE(content.bottom(), joinStrip->mapRectToScene(joinStrip->boundingRect()).top());
                }
                if (screen.shortBuzzerName) {
                    QQuickItem* name = QmlHarness::findWithin(stack, QStringLiteral("jeopardyBuzzerName"));
                    ASSERT_NE(name, nullptr);
                    EXPECT_EQ(name->property("lineCount").toInt(), 1);
                }
            }
        }
    }
    // The clue with its picture on the small window is the case where centring would put it under the join strip.
    EXPECT_GT(movedUp, 0);
}

// Teams named at the longest a class names them, forty letters each.
const QStringList kFortyLetterTeams = {
    QStringLiteral("The Photosynthesising Sunflowers of Mars"),
    QStringLiteral("Mighty Mitochondria and the Powerhouses!"),
    QStringLiteral("Red Dragons of the Northern Mountain Way"),
    QStringLiteral("Quantum Quokkas and Curious Particles Co"),
    QStringLiteral("Featherstonehaugh Valley Owls and Ravens"),
    QStringLiteral("Magnificent Thunderous Tectonic Explorer"),
};

// Six teams of forty-letter names along the bottom of a question's reveal: each name wraps within the band and is cut
// on the last line that fits; the leader's crown, every team's dot and score stay inside the band, which stays inside
// the window, at each window size and in every theme.
TEST_F(ProjectorLayoutTest, LongTeamNamesStayInsideTheStandings)
{
    game.setTeamMode(TeamMode::presetTeams);
    QList<Team> teams;
    for (int i = 0; i < kFortyLetterTeams.size(); ++i) {
        ASSERT_EQ(kFortyLetterTeams[i].size(), 40);
        teams.append(Team{QUuid::createUuid(), kFortyLetterTeams[i], i, {}});
    }
    game.setTeams(teams);
    Deck deck = deckOf(3);
    deck.questions[0].points = 9000;
    openLobby(GameType::regularQuiz, deck);
    makeJoinAddressReady();
    // Six students in the first team, five in the second and so on: wide scores, one leader.
    QStringList ids;
    for (int i = 0; i < kFortyLetterTeams.size(); ++i) {
        for (int member = i; member < kFortyLetterTeams.size(); ++member) {
            ids.append(admit(QStringLiteral("Student %1.%2").arg(i + 1).arg(member + 1), kFortyLetterTeams[i]));
        }
    }
    startQuestions();
    for (const QString& id : ids) {
        answer(id, "B");
    }
    game.reveal();
    settle();
    ASSERT_NE(loadRoot({}, kProjectorSizes[0].size), nullptr);
    QQuickItem* strip = harness.find(QStringLiteral("scoreboardStrip"));
    ASSERT_NE(strip, nullptr);
    const auto inside = [](const QRectF& box, const QRectF& band) {
        return box.top() >= band.top() - 0.5 && box.bottom() <= band.bottom() + 0.5 &&
               box.left() >= band.left() - 0.5 && box.right() <= band.right() + 0.5;
    };
    const auto where = [](const QRectF& box) {
        return QStringLiteral("at %1, %2 (%3 × %4)").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    };
    for (const WindowSize& window : kProjectorSizes) {
        resizeTo(window.size);
        for (const AppTheme theme : allAppThemes()) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2").arg(QString::fromLatin1(window.name), themeName(theme)).toStdString());
            preferences->setTheme(theme);
            harness.settle();
            harness.waitForAnimations();
            // A frame lays the texts out before their lines are read.
            harness.screenshot(
                QStringLiteral("strip-long-teams-%1-%2").arg(QString::fromLatin1(window.name), themeName(theme)));
            const QRectF band = strip->mapRectToScene(strip->boundingRect());
            EXPECT_DOUBLE_EQ(band.height(),
                             ScoreboardStripModel::stripHeightFor(harness.window()->screen()->geometry().height()));
            EXPECT_TRUE(inside(band, QRectF(QPointF(0, 0), QSizeF(window.size)))) << qPrintable(where(band));

            int names = 0;
            for (const VisibleText& text : shownTexts(strip)) {
                if (text.item->objectName() != QStringLiteral("stripTeamName")) {
                    continue;
                }
                ++names;
                SCOPED_TRACE(text.text.toStdString());
                EXPECT_TRUE(inside(text.inkRect, band)) << qPrintable(where(text.inkRect));
                // Wrapped onto more than one line; on a window 1,024 points across no such name fits its sixth of
                // the band and is cut at the end of the last line that does.
                EXPECT_GT(text.item->property("lineCount").toInt(), 1);
                if (window.size.width() == 1024) {
                    EXPECT_TRUE(text.item->property("truncated").toBool());
                }
            }
            EXPECT_EQ(names, kFortyLetterTeams.size());

            const QList<QQuickItem*> crowns = visibleItemsNamed(strip, QStringLiteral("stripCrown"));
            EXPECT_EQ(crowns.size(), 1);
            const QList<QQuickItem*> dots = visibleItemsNamed(strip, QStringLiteral("stripTeamDot"));
            EXPECT_EQ(dots.size(), kFortyLetterTeams.size());
            const QList<QQuickItem*> scores = visibleItemsNamed(strip, QStringLiteral("stripTeamScore"));
            EXPECT_EQ(scores.size(), kFortyLetterTeams.size());
            QList<QQuickItem*> marks = crowns + dots + scores;
            for (QQuickItem* mark : marks) {
                const QRectF box = mark->mapRectToScene(mark->boundingRect());
                EXPECT_TRUE(inside(box, band)) << qPrintable(mark->objectName()) << " " << qPrintable(where(box));
            }
        }
    }
    preferences->setTheme(AppTheme::dark);
}

struct LobbyMode
{
    const char* name;
    NetworkMode mode;
};

// The lobby's two columns are equal halves with the divider in the middle, in local and in cloud mode, and the PIN
// keeps its full size; the cloud lobby's spinner is drawn in the primary text colour of each theme.
TEST_F(ProjectorLayoutTest, LobbyColumnsAreEqualHalvesInBothModes)
{
    const LobbyMode modes[] = {{"local", NetworkMode::direct}, {"cloud", NetworkMode::cloud}};
    for (const WindowSize& window : kSizes) {
        for (const LobbyMode& mode : modes) {
            SCOPED_TRACE(std::string(window.name) + " " + mode.name);
            game.resetForNewGame();
            preferences->setStoredNetworkMode(mode.mode);
            openLobby(GameType::regularQuiz, deckOf(3));
            services->setHostingAddress(HostingAddress::fixed(QStringLiteral("192.168.10.24"), 8080));
            relay->moveTo(mode.mode == NetworkMode::cloud ? RelayConnectionState::connecting
                                                          : RelayConnectionState::disconnected);
            admitClass(3);
            ASSERT_NE(loadRoot({}, window.size), nullptr);
            for (const AppTheme theme : allAppThemes()) {
                preferences->setTheme(theme);
                harness.layOut();
                SCOPED_TRACE(themeName(theme).toStdString());
                const double width = window.size.width();
                QQuickItem* divider = harness.find(QStringLiteral("lobbyDivider"));
                QQuickItem* left = harness.find(QStringLiteral("lobbyLeftColumn"));
                QQuickItem* right = harness.find(QStringLiteral("lobbyRightColumn"));
                ASSERT_TRUE(divider && left && right);
                const QRectF line = divider->mapRectToScene(divider->boundingRect());
                EXPECT_NEAR(line.center().x(), width / 2, 1.0);
                EXPECT_DOUBLE_EQ(left->width(), right->width());
                EXPECT_NEAR(left->mapRectToScene(left->boundingRect()).left(), 40, 0.5);
                EXPECT_NEAR(right->mapRectToScene(right->boundingRect()).right(), width - 40, 0.5);
                // The PIN is drawn at its full size, not shrunk to fit a narrow column.
                QQuickItem* pin = harness.find(QStringLiteral("display.pin"));
                EXPECT_GE(pin->width(), pin->implicitWidth());
                // The spinner of the waiting box takes the theme's primary text colour.
                QQuickItem* spinner = harness.find(QStringLiteral("lobbyWaitingSpinner"));
                ASSERT_NE(spinner, nullptr);
                auto* spinnerContent = spinner->property("contentItem").value<QQuickItem*>();
                ASSERT_NE(spinnerContent, nullptr);
                EXPECT_EQ(spinnerContent->property("color").value<QColor>(), services->theme()->primaryText());
                harness.screenshot(
                    QStringLiteral("lobby-halves-%1-%2-%3")
                        .arg(QString::fromLatin1(mode.name), QString::fromLatin1(window.name), themeName(theme)));
            }
            preferences->setTheme(AppTheme::dark);
        }
    }
    preferences->setStoredNetworkMode(NetworkMode::direct);
}

} // namespace
} // namespace tallyhoop::test
