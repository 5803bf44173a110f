/*
 * Tests QuestionColumn::fit, which shares a column's height among a header, a countdown ring, an
 * optional buzz banner, a picture, the question and the answers. windowOf builds the Needs of a
 * 1024 × 768 window at font scale 1.45. roomAbove, questionAt and answersHold re-derive,
 * independently of fit, whether a result really fits. The tests hold fit's results to them:
 * nothing gives way in a tall column, answers lose lines before the question shrinks, the picture
 * shrinks first but not below its floor, and the banner keeps its height.
 */
#include "display/QuestionColumn.h"
#include "LongestTexts.h"
#include "display/ProjectorSizes.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

using QuestionColumn::Answers;
using QuestionColumn::Needs;

// A 1024 × 768 window at Extra Large, with a countdown, `column` high.
Needs windowOf(Answers answers, double column)
{
    Needs needs;
    needs.columnHeight = column;
    needs.headerHeight = 60;
    needs.ringHeight = 100;
    needs.question = kLongQuestion;
    // 0.044 × 768 × 1.45 ≈ 48.998, which int() makes 48, the full size the tests expect when
    // nothing shrinks.
    needs.questionSize = 0.044 * 768 * 1.45;
    needs.questionWidth = 1024 - 2 * Sizes::kQuestionInset;
    needs.answers = answers;
    needs.choices = kLongChoices;
    needs.answersWidth = 1024 - 2 * Sizes::kAnswersInset;
    needs.screen = QSizeF(1024, 768);
    needs.fontScale = 1.45;
    return needs;
}

// What the answers leave the question, with every item kept at its size.
double roomAbove(const Needs& needs, double picture)
{
    // Three items are always present, plus one each for a picture, ring and banner of nonzero
    // height. Spacing falls between neighbours, so there are items − 1 gaps; windowOf with no
    // picture has ring 100, giving 4 items and 3 gaps.
    const int items = 3 + (picture > 0 ? 1 : 0) + (needs.ringHeight > 0 ? 1 : 0) + (needs.bannerHeight > 0 ? 1 : 0);
    return needs.columnHeight - needs.headerHeight - needs.ringHeight - needs.bannerHeight - picture -
           (items - 1) * Sizes::kColumnSpacing;
}

double questionAt(const Needs& needs, int size)
{
    // Height of the question wrapped to its width at the given pixel size.
    return QuestionColumn::textHeight(needs.question, QuestionColumn::questionFont(size), needs.questionWidth);
}

bool answersHold(const Needs& needs, int lines, double room)
{
    switch (needs.answers) {
    case Answers::grid:
        return QuestionColumn::gridHolds(needs.choices, needs.answersWidth, room, needs.fontScale, lines);
    case Answers::chart:
        return QuestionColumn::chartHeight(needs.choices, needs.screen, needs.fontScale, lines) <= room;
    case Answers::none:
        break;
    }
    // With no answers, nothing needs room, so the column holds whenever the room left is not
    // negative.
    return room >= 0;
}

TEST(QuestionColumnTest, WhereEverythingFitsNothingGivesWay)
{
    // In a 4000-high column each kind keeps its most lines: grid 3, chart 2, none 0.
    for (const auto& [answers, lines] : {std::pair{Answers::grid, 3}, {Answers::chart, 2}, {Answers::none, 0}}) {
        Needs needs = windowOf(answers, 4000);
        needs.pictureHeight = 215;
        needs.pictureFloor = 77;
        const QuestionColumn::Fit fit = QuestionColumn::fit(needs);
        EXPECT_EQ(fit.questionPixelSize, int(needs.questionSize)) << int(answers);
        EXPECT_EQ(fit.choiceLines, lines) << int(answers);
        EXPECT_EQ(fit.pictureHeight, 215) << int(answers);
    }
}

// Down a column that grows shorter a few points at a time: the answers lose lines before the question shrinks, and
// at every height the question is the largest that the column holds with the answers on their lines.
TEST(QuestionColumnTest, TheAnswersLoseLinesBeforeTheQuestionShrinksJustEnough)
{
    for (const Answers answers : {Answers::grid, Answers::chart, Answers::none}) {
        // Starting values above any real result make the first height pass the never-grows checks.
        int lastLines = 4;
        int lastSize = 1000;
        bool shrank = false;
        bool lostLines = false;
        // Steps down from 1400 to 500 by 7 px.
        for (double column = 1400; column >= 500; column -= 7) {
            const Needs needs = windowOf(answers, column);
            const QuestionColumn::Fit fit = QuestionColumn::fit(needs);
            const std::string where = std::to_string(int(answers)) + " at " + std::to_string(column);
            const int full = int(needs.questionSize);
            EXPECT_LE(fit.choiceLines, lastLines) << where;
            EXPECT_LE(fit.questionPixelSize, lastSize) << where;
            lostLines = lostLines || fit.choiceLines < lastLines;
            lastLines = fit.choiceLines;
            lastSize = fit.questionPixelSize;
            if (fit.questionPixelSize < full) {
                shrank = true;
                EXPECT_LE(fit.choiceLines, 1) << where << ": the question shrinks only once the answers hold one line";
                // With 2 px less room, a question one pixel larger must not leave room for the
                // answers.
                EXPECT_FALSE(answersHold(needs, fit.choiceLines,
                                         roomAbove(needs, 0) - questionAt(needs, fit.questionPixelSize + 1) - 2))
                    << where << ": a pixel larger would fit too";
            }
            EXPECT_TRUE(
                answersHold(needs, fit.choiceLines, roomAbove(needs, 0) - questionAt(needs, fit.questionPixelSize)))
                << where << ": the column holds the question and the answers";
        }
        EXPECT_TRUE(shrank) << int(answers);
        if (answers != Answers::none) {
            EXPECT_TRUE(lostLines) << int(answers);
        }
    }
}

TEST(QuestionColumnTest, ThePictureGivesWayFirstButNotBelowItsFloor)
{
    Needs needs = windowOf(Answers::grid, 0);
    needs.pictureHeight = 215;
    needs.pictureFloor = 77;
    const double question = questionAt(needs, int(needs.questionSize));
    // Tall enough for the answers on three lines under a picture of 150.
    double column = 0;
    // Finds the shortest column, counting up from 400, where three answer lines fit under a
    // 150-high picture beside the full-size question.
    for (column = 400; !answersHold(needs, 3, roomAbove(windowOf(Answers::grid, column), 150) - question - 2);
         ++column) {
    }
    needs.columnHeight = column;
    QuestionColumn::Fit fit = QuestionColumn::fit(needs);
    EXPECT_EQ(fit.choiceLines, 3);
    EXPECT_EQ(fit.questionPixelSize, int(needs.questionSize));
    EXPECT_NEAR(fit.pictureHeight, 150, 1);

    // 200 px shorter, the picture reaches its floor of 77 and the answers must drop below three
    // lines.
    needs.columnHeight = column - 200;
    fit = QuestionColumn::fit(needs);
    EXPECT_EQ(fit.pictureHeight, 77);
    EXPECT_LT(fit.choiceLines, 3);

    // A picture already below the floor keeps its size.
    needs.pictureHeight = 50;
    EXPECT_EQ(QuestionColumn::fit(needs).pictureHeight, 50);
}

// The buzz banner's name and "buzzed in!" keep their size: the question makes room for them.
TEST(QuestionColumnTest, TheQuestionMakesRoomForTheBuzzBanner)
{
    // A 190-high banner in a 536 column forces the question below its full size.
    Needs needs = windowOf(Answers::none, 536);
    needs.bannerHeight = 190;
    const QuestionColumn::Fit fit = QuestionColumn::fit(needs);
    EXPECT_LT(fit.questionPixelSize, int(needs.questionSize));
    const double room = roomAbove(needs, 0);
    EXPECT_LE(questionAt(needs, fit.questionPixelSize), room);
    // One pixel larger would overrun the room, less 2 px.
    EXPECT_GT(questionAt(needs, fit.questionPixelSize + 1), room - 2);
}

} // namespace
} // namespace tallyhoop::test
