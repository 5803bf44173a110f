#include "display/AnswerGridModel.h"
#include "DisplayFixture.h"
#include "ui/Theme.h"

namespace tallyhoop::test {
namespace {

using Look = AnswerGridModel::Look;
using Colors = AnswerGridModel::TileColors;

StudentAnswer vote(const QString& value)
{
    StudentAnswer answer;
    answer.id = QUuid::createUuid();
    answer.value = value;
    return answer;
}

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
    const QColor c = answerColors()[1];
    const QColor white(Qt::white), black(Qt::black), clear(Qt::transparent), green = NamedColor::green();
    struct Case
    {
        AppTheme theme;
        Look look;
        Colors expected;
    };
    const Case cases[] = {
        {AppTheme::dark, Look::open, {faded(white, 0.09), clear, 0, white, c}},
        {AppTheme::dark, Look::revealedCorrect, {faded(green, 0.18), green, 2, white, green}},
        {AppTheme::dark, Look::revealedWrong, {faded(white, 0.04), clear, 0, faded(white, 0.35), greyLevel(0.35)}},
        {AppTheme::light, Look::open, {faded(c, 0.18), faded(c, 0.4), 1.5, greyLevel(0.08), c}},
        {AppTheme::light, Look::revealedCorrect, {faded(green, 0.25), green, 1.5, greyLevel(0.08), green}},
        {AppTheme::light,
         Look::revealedWrong,
         {faded(black, 0.06), faded(c, 0.4), 1.5, faded(black, 0.3), greyLevel(0.6)}},
        {AppTheme::highContrast, Look::open, {faded(c, 0.85), white, 2.5, white, c}},
        {AppTheme::highContrast, Look::revealedCorrect, {green, white, 2.5, white, green}},
        {AppTheme::highContrast,
         Look::revealedWrong,
         {greyLevel(0.12), greyLevel(0.3), 2.5, greyLevel(0.5), greyLevel(0.35)}},
    };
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

TEST(AnswerGridCells, CorrectIsExactButVotesAreUpperCased)
{
    const auto question = questionWith({"one", "two", "three", "four"}, QStringLiteral("b"));
    const QList<StudentAnswer> answers{vote("b"), vote("B"), vote("a"), vote("e"), vote("")};

    const auto revealed = AnswerGridModel::cellsFor(question, answers, true);
    for (const auto& cell : revealed) {
        EXPECT_FALSE(cell.isCorrect) << cell.label.toStdString(); // "b" is not the label "B"
    }
    EXPECT_EQ(revealed[0].answerCount, 1);
    EXPECT_EQ(revealed[1].answerCount, 2);
    EXPECT_EQ(revealed[2].answerCount, 0);
    EXPECT_EQ(revealed[3].answerCount, 0);

    const auto open = AnswerGridModel::cellsFor(question, answers, false);
    for (const auto& cell : open) {
        EXPECT_EQ(cell.answerCount, 0);
    }
}

TEST(AnswerGridCells, ChoicesFillTheCellsInReadingOrder)
{
    const auto three = AnswerGridModel::cellsFor(questionWith({"x", "y", "z"}, QStringLiteral("C")), {}, false);
    EXPECT_TRUE(three[0].present && three[1].present && three[2].present);
    EXPECT_FALSE(three[3].present);
    EXPECT_EQ(three[2].text, "z");
    EXPECT_TRUE(three[2].isCorrect);
    EXPECT_EQ(three[2].color, answerColors()[2]);

    const auto six = AnswerGridModel::cellsFor(questionWith({"1", "2", "3", "4", "5", "6"}, "A"), {}, false);
    EXPECT_EQ(six[3].text, "4");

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
    EXPECT_EQ(grid.cell(1).text, "b");
    EXPECT_TRUE(grid.cell(1).isCorrect);

    answer(ann, "b");
    answer(bob, "A");
    EXPECT_EQ(grid.cell(1).answerCount, 0);
    EXPECT_EQ(grid.colorsOf(1), AnswerGridModel::tileColors(AppTheme::dark, Look::open, answerColors()[1]));

    game.reveal();
    ASSERT_EQ(game.state(), GameState::revealing);
    EXPECT_TRUE(grid.revealed());
    EXPECT_EQ(grid.cell(0).answerCount, 1);
    EXPECT_EQ(grid.cell(1).answerCount, 1);
    EXPECT_EQ(grid.colorsOf(1).outline, NamedColor::green());

    preferences->setTheme(AppTheme::highContrast);
    EXPECT_EQ(grid.colorsOf(0).fill, greyLevel(0.12));
}

TEST_F(AnswerGridModelTest, TheRevealScreensGridIsRevealedWhateverTheState)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    startQuestions();
    AnswerGridModel grid;
    grid.setAlwaysRevealed(true);
    grid.setServices(services.get());
    EXPECT_TRUE(grid.revealed());
}

} // namespace
} // namespace tallyhoop::test
