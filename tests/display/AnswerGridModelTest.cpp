/*
 * Tests the answer grid that shows a question's choices as coloured tiles. It covers the static
 * tileColors table for each theme and look, a contrast check of every tile against the projector
 * background, and the static cellsFor that lays choices into cells and counts votes. It also
 * checks the live model, which follows the game's state and the preferred theme once setServices
 * is called.
 */
#include "display/AnswerGridModel.h"
#include "DisplayFixture.h"
#include "ui/Theme.h"

namespace tallyhoop::test {
namespace {

using Look = AnswerGridModel::Look;
using Colors = AnswerGridModel::TileColors;

// A vote carrying a fresh id and a value; nothing else is set.
StudentAnswer vote(const QString& value)
{
    StudentAnswer answer;
    answer.id = QUuid::createUuid();
    answer.value = value;
    return answer;
}

// A question with the given choices and correct label, stored exactly as passed.
Question questionWith(QStringList choices, const QString& correct)
{
    Question question;
    question.text = QStringLiteral("Which?");
    question.choices = std::move(choices);
    question.correct = correct;
    return question;
}

TEST(AnswerTileColors, FollowTheThemeAndTheLook)
{
    // c is the second choice colour, and every expected colour is built from it, green, white,
    // black or a grey level.
    const QColor c = answerColors()[1];
    const QColor white(Qt::white), black(Qt::black), clear(Qt::transparent), green = NamedColor::green();
    struct Case
    {
        AppTheme theme;
        Look look;
        Colors expected;
    };
    // Each case's badge is projectorFillUnderWhite of the tile's accent: the choice colour when
    // open, green when correct, and a grey when wrong.
    const auto under = [](AppTheme theme, const QColor& color) { return projectorFillUnderWhite(theme, color); };
    const AppTheme dark = AppTheme::dark, light = AppTheme::light, hc = AppTheme::highContrast;
    const Case cases[] = {
        {dark, Look::open, {faded(white, 0.09), clear, 0, white, under(dark, c)}},
        {dark, Look::revealedCorrect, {faded(green, 0.18), green, 2, white, under(dark, green)}},
        {dark, Look::revealedWrong, {faded(white, 0.04), clear, 0, faded(white, 0.5), under(dark, greyLevel(0.35))}},
        {light, Look::open, {faded(c, 0.18), faded(c, 0.4), 1.5, greyLevel(0.08), under(light, c)}},
        {light, Look::revealedCorrect, {faded(green, 0.25), green, 1.5, greyLevel(0.08), under(light, green)}},
        {light,
         Look::revealedWrong,
         {faded(black, 0.06), faded(c, 0.4), 1.5, faded(black, 0.62), under(light, greyLevel(0.6))}},
        {hc, Look::open, {under(hc, c), white, 2.5, white, under(hc, c)}},
        {hc, Look::revealedCorrect, {under(hc, green), white, 2.5, white, under(hc, green)}},
        {hc, Look::revealedWrong, {greyLevel(0.12), greyLevel(0.3), 2.5, greyLevel(0.7), under(hc, greyLevel(0.35))}},
    };
    // Fields are compared one at a time so a failure names the single colour that differs.
    for (const Case& k : cases) {
        const Colors got = AnswerGridModel::tileColors(k.theme, k.look, c);
        SCOPED_TRACE(rawValue(k.theme).toStdString() + " look " + std::to_string(int(k.look)));
        EXPECT_EQ(got.fill, k.expected.fill);
        EXPECT_EQ(got.outline, k.expected.outline);
        EXPECT_EQ(got.outlineWidth, k.expected.outlineWidth);
        EXPECT_EQ(got.text, k.expected.text);
        EXPECT_EQ(got.badge, k.expected.badge);
    }
}

// Every tile text and badge letter reads from the back of the room: on the tile's fill over the theme's background,
// for each choice colour, in each look.
TEST(AnswerTileColors, EveryTextReadsOnItsTile)
{
    for (const AppTheme theme : allAppThemes()) {
        // The contrast threshold comes from readableContrast for each theme.
        const double needed = readableContrast(theme);
        for (const Look look : {Look::open, Look::revealedCorrect, Look::revealedWrong}) {
            for (const QColor& c : answerColors()) {
                const Colors got = AnswerGridModel::tileColors(theme, look, c);
                // The fill may be translucent, so the visible tile is the fill composited over the
                // projector background. The text is composited over that tile in turn.
                const QColor tile = composited(got.fill, projectorBackground(theme));
                SCOPED_TRACE(rawValue(theme).toStdString() + " look " + std::to_string(int(look)) + " " +
                             c.name().toStdString());
                EXPECT_GE(contrastRatio(composited(got.text, tile), tile), needed);
                // The badge letter is white, so it is checked against the badge composited over
                // the tile.
                EXPECT_GE(contrastRatio(Qt::white, composited(got.badge, tile)), needed);
            }
        }
    }
}

TEST(AnswerGridCells, CorrectIsExactButVotesAreUpperCased)
{
    const auto question = questionWith({"one", "two", "three", "four"}, QStringLiteral("b"));
    // For counting, "b" and "B" both go to choice B and "a" to A. "e" and the empty value match no
    // cell of a four-choice question.
    const QList<StudentAnswer> answers{vote("b"), vote("B"), vote("a"), vote("e"), vote("")};

    // Once revealed, votes are counted after upper-casing, while correctness compares the stored
    // label as it is.
    const auto revealed = AnswerGridModel::cellsFor(question, answers, true);
    for (const auto& cell : revealed) {
        EXPECT_FALSE(cell.isCorrect) << cell.label.toStdString(); // "b" is not the label "B"
    }
    EXPECT_EQ(revealed[0].answerCount, 1);
    EXPECT_EQ(revealed[1].answerCount, 2);
    EXPECT_EQ(revealed[2].answerCount, 0);
    EXPECT_EQ(revealed[3].answerCount, 0);

    // While not revealed, every count reads 0 even though the votes are passed in.
    const auto open = AnswerGridModel::cellsFor(question, answers, false);
    for (const auto& cell : open) {
        EXPECT_EQ(cell.answerCount, 0);
    }
}

TEST(AnswerGridCells, ChoicesFillTheCellsInReadingOrder)
{
    // Cells keep choice order and cell i takes answerColors()[i]. Three choices leave the fourth
    // cell absent, and the correct "C" marks the third.
    const auto three = AnswerGridModel::cellsFor(questionWith({"x", "y", "z"}, QStringLiteral("C")), {}, false);
    EXPECT_TRUE(three[0].present && three[1].present && three[2].present);
    EXPECT_FALSE(three[3].present);
    EXPECT_EQ(three[2].text, "z");
    EXPECT_TRUE(three[2].isCorrect);
    EXPECT_EQ(three[2].color, answerColors()[2]);

    // Six choices fill six cells, so cells go beyond the four of a shorter question.
    const auto six = AnswerGridModel::cellsFor(questionWith({"1", "2", "3", "4", "5", "6"}, "A"), {}, false);
    EXPECT_EQ(six[3].text, "4");

    // With no question, no cell is present.
    const auto none = AnswerGridModel::cellsFor(std::nullopt, {}, false);
    for (const auto& cell : none) {
        EXPECT_FALSE(cell.present);
    }
}

class AnswerGridModelTest : public DisplayFixture
{
};

TEST_F(AnswerGridModelTest, TilesOpenWhileTheQuestionRunsAndRevealWithCounts)
{
    openLobby(GameType::regularQuiz, deckOf(2));
    const QString ann = admit("Ann"), bob = admit("Bob");
    admit("Cid"); // still thinking: the question stays open
    startQuestions();
    AnswerGridModel grid;
    grid.setServices(services.get());
    EXPECT_FALSE(grid.revealed());
    // Before the reveal a cell already knows its text and whether it is correct; only counts and
    // colours wait.
    EXPECT_EQ(grid.cell(1).text, "b");
    EXPECT_TRUE(grid.cell(1).isCorrect);

    answer(ann, "b");
    answer(bob, "A");
    // Answers arriving while open leave counts at 0, and tiles keep the open look in the theme the
    // fixture starts with.
    EXPECT_EQ(grid.cell(1).answerCount, 0);
    EXPECT_EQ(grid.colorsOf(1), AnswerGridModel::tileColors(AppTheme::dark, Look::open, answerColors()[1]));

    // The model follows the switch to revealing by itself: counts appear and the correct tile gets
    // the green outline.
    game.reveal();
    ASSERT_EQ(game.state(), GameState::revealing);
    EXPECT_TRUE(grid.revealed());
    EXPECT_EQ(grid.cell(0).answerCount, 1);
    EXPECT_EQ(grid.cell(1).answerCount, 1);
    EXPECT_EQ(grid.colorsOf(1).outline, NamedColor::green());

    // Changing the theme recolours the existing grid, so wrong tile A takes the high-contrast
    // wrong fill.
    preferences->setTheme(AppTheme::highContrast);
    EXPECT_EQ(grid.colorsOf(0).fill, greyLevel(0.12));
}

TEST_F(AnswerGridModelTest, TheRevealScreensGridIsRevealedWhateverTheState)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    startQuestions();
    AnswerGridModel grid;
    // setAlwaysRevealed is set before setServices and holds even while the question is still
    // running.
    grid.setAlwaysRevealed(true);
    grid.setServices(services.get());
    EXPECT_TRUE(grid.revealed());
}

} // namespace
} // namespace tallyhoop::test
