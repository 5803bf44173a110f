/*
 * Checks SurveyChartModel's static counting, bar and percentage helpers against table cases. It
 * also checks the model on a live survey game, whose rows, counts and percent display follow each
 * answer and each new question.
 */
#include "display/SurveyChartModel.h"
#include "DisplayFixture.h"

namespace tallyhoop::test {
namespace {

using Counts = SurveyChartModel::Counts;

// Each vote gets a fresh random id and its value, with every other field left at its default.
QList<StudentAnswer> votes(const QStringList& values)
{
    QList<StudentAnswer> answers;
    for (const QString& value : values) {
        StudentAnswer answer;
        answer.id = QUuid::createUuid();
        answer.value = value;
        answers.append(answer);
    }
    return answers;
}

TEST(SurveyChart, CountsBarsAndTruncatedShares)
{
    struct Case
    {
        const char* name;
        QStringList values;
        Counts counts;
        std::array<double, 4> bars;
        std::array<qint64, 4> percents;
    };
    // Votes A–D are counted with either case. Any other value, including "" and "AB", counts
    // nowhere and stays out of the total. Bars are relative to the largest count (3 and 1 give 1
    // and 1/3). Shares are truncated: 1 of 3 gives 33 and 2 of 3 gives 66.
    const Case cases[] = {
        {"no votes", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"one vote for C", {"C"}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 100, 0}},
        {"3/1/0/0", {"A", "B", "A", "A"}, {3, 1, 0, 0}, {1, 1.0 / 3, 0, 0}, {75, 25, 0, 0}},
        {"1/1/1 each 33, truncated", {"A", "B", "C"}, {1, 1, 1, 0}, {1, 1, 1, 0}, {33, 33, 33, 0}},
        {"2 of 3 is 66", {"D", "D", "a"}, {1, 0, 0, 2}, {0.5, 0, 0, 1}, {33, 0, 0, 66}},
        {"lower case counts, others nowhere", {"a", "b", "E", "", "AB"}, {1, 1, 0, 0}, {1, 1, 0, 0}, {50, 50, 0, 0}},
        {"only stray values", {"E", "x"}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answers = votes(c.values);
        const Counts counts = SurveyChartModel::countsFor(answers);
        EXPECT_EQ(counts, c.counts);
        // voteCount for one letter must agree with that letter's slot in countsFor.
        EXPECT_EQ(SurveyChartModel::voteCount(answers, QStringLiteral("A")), c.counts[0]);
        for (int row = 0; row < 4; ++row) {
            EXPECT_DOUBLE_EQ(SurveyChartModel::barFraction(counts, row), c.bars[size_t(row)]) << row;
            EXPECT_EQ(SurveyChartModel::percent(counts[size_t(row)], SurveyChartModel::totalVotes(counts)),
                      c.percents[size_t(row)])
                << row;
        }
    }
    // With no votes the total used as divisor is 1, so every share in the "no votes" case comes
    // out as 0 instead of dividing by zero.
    EXPECT_EQ(SurveyChartModel::totalVotes({0, 0, 0, 0}), 1);
}

class SurveyChartModelTest : public DisplayFixture
{
};

TEST_F(SurveyChartModelTest, CountsLiveVotesAndShowsSharesOnlyWhenFinalWithAnswers)
{
    Deck deck = deckOf(2);
    deck.questions[0].choices = {"Cats", "Dogs"};
    openLobby(GameType::survey, deck);
    const QString ann = admit("Ann"), bob = admit("Bob");
    admit("Cid");
    startQuestions();
    SurveyChartModel chart;
    chart.setShowFinal(true);
    chart.setServices(services.get());
    EXPECT_FALSE(chart.showsPercent());
    EXPECT_EQ(chart.choiceText(1), "Dogs");
    EXPECT_EQ(chart.choiceText(3), "");
    // A question with only two choices gives two rows instead of four.
    EXPECT_EQ(chart.rows()->rowCount(), 2) << "two choices make two rows";

    // "b" counts for B, and "E" is ignored, so B holds 1 of 1 votes and its row's percent text is
    // "100%".
    answer(ann, "b");
    answer(bob, "E");
    EXPECT_EQ(chart.counts(), (Counts{0, 1, 0, 0}));
    EXPECT_TRUE(chart.showsPercent());
    EXPECT_EQ(chart.rows()->data(chart.rows()->index(1), Qt::UserRole + 6).toString(), "100%");
    // The opacities follow the theme: the track is 0.12 by default and 0.25 in high contrast.
    EXPECT_DOUBLE_EQ(chart.trackOpacity(), 0.12);
    preferences->setTheme(AppTheme::highContrast);
    EXPECT_DOUBLE_EQ(chart.trackOpacity(), 0.25);
    EXPECT_DOUBLE_EQ(chart.fillOpacity(), 0.9);

    game.reveal();
    game.openNextQuestion();
    // The counts are read again from the new question's answers, not kept from the first question.
    EXPECT_EQ(chart.counts(), (Counts{0, 0, 0, 0})); // a new question's list starts empty
    EXPECT_EQ(chart.choiceText(1), "b");
    EXPECT_EQ(chart.rows()->rowCount(), 4);
}

// A quick poll pads its two or three options with empty strings; those left-out letters get no bar.
TEST(SurveyChart, OnlyOfferedChoicesAreRows)
{
    struct Case
    {
        const char* name;
        std::optional<QStringList> choices;
        int rows;
    };
    // With no question there are 4 rows. Blank or whitespace-only options are dropped from the
    // end, but a gap before an offered letter is kept, so Red, "", Blue gives 3 rows.
    const Case cases[] = {
        {"no question yet", std::nullopt, 4},
        {"four options", QStringList{"Red", "Green", "Blue", "Grey"}, 4},
        {"three options", QStringList{"Red", "Green", "Blue", ""}, 3},
        {"two options", QStringList{"Yes", "No", "", ""}, 2},
        {"a blank option padded with spaces", QStringList{"Yes", "No", " ", "\t"}, 2},
        {"a gap keeps the letters after it", QStringList{"Red", "", "Blue", ""}, 3},
    };
    for (const Case& c : cases) {
        std::optional<Question> question;
        if (c.choices) {
            question = Question{};
            question->choices = *c.choices;
        }
        EXPECT_EQ(SurveyChartModel::shownRowsFor(question), c.rows) << c.name;
    }
}

} // namespace
} // namespace tallyhoop::test
