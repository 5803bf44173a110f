#include "DisplayViewFixture.h"
#include "VisibleTexts.h"
#include "display/RevealScreenModel.h"

#include <QQuickItem>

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
