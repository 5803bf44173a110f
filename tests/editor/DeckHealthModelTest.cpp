/*
 * Tests for DeckHealthModel. Helpers build reports from issue kinds and flatten the model's rows
 * into text lines through its data roles, so a whole panel can be compared as a string list. The
 * three tests check the badge, summary and tooltip for each severity mix and noun; the title and
 * healthy-state sentences that follow the noun; and grouping, fix-it visibility and row
 * activation, observed through signal spies.
 */
#include "editor/DeckHealthModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// With aboutAQuestion true, the finding gets a fresh random QUuid, so each one targets a distinct
// question. With false it gets nullopt, making it a whole-deck finding that the panel does not
// link. The hint is always "hint".
DeckIssue issue(DeckIssue::Kind kind, bool aboutAQuestion = true, const QString& message = QStringLiteral("m"))
{
    return DeckIssue::make(kind, aboutAQuestion ? std::optional(QUuid::createUuid()) : std::nullopt, message,
                           QStringLiteral("hint"));
}

DeckHealthReport reportOf(QList<DeckIssue> issues)
{
    // The list is moved into the report, which takes it by value.
    return DeckHealthReport{std::move(issues)};
}

// "MUST FIX 2 | message › | …": one line per row of the panel, headers in upper case with their counts.
QStringList rows(const DeckHealthModel& model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        // Header rows render as label plus count, e.g. "MUST FIX 2". Item rows render their
        // message, then " ›" when they navigate, then the fix-it label in brackets when one is
        // set.
        if (at.data(DeckHealthModel::IsHeaderRole).toBool()) {
            lines.append(at.data(DeckHealthModel::LabelRole).toString() + QLatin1Char(' ') +
                         at.data(DeckHealthModel::CountRole).toString());
            continue;
        }
        QString line = at.data(DeckHealthModel::MessageRole).toString();
        if (at.data(DeckHealthModel::NavigatesRole).toBool()) {
            line += QStringLiteral(" ›");
        }
        const QString fixIt = at.data(DeckHealthModel::FixItRole).toString();
        if (!fixIt.isEmpty()) {
            line += QStringLiteral(" [") + fixIt + QLatin1Char(']');
        }
        lines.append(line);
    }
    return lines;
}

// Table-driven: each case pairs a noun and an issue list with the four strings the model must
// derive from them.
TEST(DeckHealthModelTest, BadgeAndSummaryNameTheWorstFindings)
{
    using K = DeckIssue::Kind;
    const struct
    {
        const char* name;
        QList<DeckIssue> issues;
        QString noun, label, symbol, summary, tooltip;
    } cases[] = {
        {"empty deck report",
         {},
         "deck",
         "Deck OK",
         "checkmark.circle",
         "Ready to play",
         "This deck can be played. Click for details."},
        {"empty board report",
         {},
         "board",
         "Board OK",
         "checkmark.circle",
         "Ready to play",
         "This board can be played. Click for details."},
        {"suggestions only",
         {issue(K::answerPositionBias, false)},
         "deck",
         "1 suggested",
         "lightbulb",
         "1 suggested",
         "This deck can be played. Click for details."},
        {"2 blocking, 1 warning, 3 suggestions",
         {issue(K::questionTextEmpty), issue(K::choiceEmpty), issue(K::pointsNotPositive), issue(K::similarChoices),
          issue(K::similarChoices), issue(K::longestAnswerTell, false)},
         "deck",
         "2 must fix",
         "exclamationmark.octagon.fill",
         "2 must fix · 1 to check · 3 suggested",
         "This deck can't be played yet. Click to see what needs fixing."},
        {"warnings only",
         {issue(K::pointsNotPositive)},
         "board",
         "1 to check",
         "exclamationmark.triangle.fill",
         "1 to check",
         "This board can be played. Click for details."},
    };
    // A fresh model for each case keeps one case's report or noun from leaking into the next.
    for (const auto& c : cases) {
        DeckHealthModel model;
        model.setNoun(c.noun);
        model.setReport(reportOf(c.issues));
        EXPECT_EQ(model.badgeLabel(), c.label) << c.name;
        EXPECT_EQ(model.badgeSymbol(), c.symbol) << c.name;
        // In the mixed case, questionTextEmpty and choiceEmpty count as must-fix,
        // pointsNotPositive as to-check, and the rest as suggestions. The badge label names only
        // the worst tier ("2 must fix"), while the summary joins every non-empty tier with " · ".
        EXPECT_EQ(model.summary(), c.summary) << c.name;
        EXPECT_EQ(model.tooltip(), c.tooltip) << c.name;
        // An empty report yields an invalid colour, meaning no capsule is drawn.
        EXPECT_EQ(model.badgeColor().isValid(), !c.issues.isEmpty()) << c.name << ": a capsule only with findings";
    }
}

TEST(DeckHealthModelTest, PanelTitleAndHealthySentenceFollowTheNoun)
{
    DeckHealthModel model;
    model.setReport(DeckHealthReport{});
    // "quiz BOOK" is title-cased for the panel title. Any noun other than "board" gets the
    // question sentence.
    for (const auto& [noun, title, sentence] :
         {std::tuple{"deck", "Deck Health", "Every question has text, four choices, and a marked answer."},
          std::tuple{"board", "Board Health", "Every clue has text and an answer, and the columns line up."},
          std::tuple{"quiz BOOK", "Quiz Book Health", "Every question has text, four choices, and a marked answer."}}) {
        model.setNoun(QString::fromUtf8(noun));
        EXPECT_EQ(model.title(), title);
        EXPECT_EQ(model.healthyText(), sentence);
    }
    // The loop leaves the noun as "quiz BOOK", which healthyTitle uses exactly as given.
    EXPECT_EQ(model.healthyTitle(), "This quiz BOOK looks good.");
}

TEST(DeckHealthModelTest, GroupsBySeverityInReportOrderWithTheGivenFixIts)
{
    using K = DeckIssue::Kind;
    DeckHealthModel model;
    // Deliberately out of severity order: the panel groups them anyway.
    model.setReport(reportOf({issue(K::answerPositionBias, false, "bias"), issue(K::unevenRowPoints, true, "row 2"),
                              issue(K::questionTextEmpty, true, "blank 1"), issue(K::unevenRowPoints, false, "row 3"),
                              issue(K::unevenCategories, false, "uneven"), issue(K::choiceEmpty, true, "blank 2")}));
    // Severity groups come first, and within each group report order is kept. Findings made with
    // aboutAQuestion false carry no " ›".
    EXPECT_EQ(rows(model), (QStringList{"MUST FIX 2", "blank 1 ›", "blank 2 ›", "CHECK THIS 3", "row 2 ›", "row 3",
                                        "uneven", "SUGGESTION 1", "bias"}))
        << "no fix-it offered without its action";

    // Both offers are switched on by property name. The next setReport then shows the matching
    // fix-it labels in brackets.
    model.setProperty("offersShuffleAnswers", true);
    model.setProperty("offersLevelRowPoints", true);
    model.setReport(reportOf({issue(K::answerPositionBias, false, "bias"), issue(K::unevenRowPoints, true, "row 2"),
                              issue(K::unevenRowPoints, false, "row 3"), issue(K::unevenCategories, false, "uneven")}));
    EXPECT_EQ(rows(model), (QStringList{"CHECK THIS 3", "row 2 › [Use One Value for This Row]", "row 3", "uneven",
                                        "SUGGESTION 1", "bias [Shuffle Answer Positions]"}))
        << "a row-points finding without an item has no link; the board fix-it stays hidden";

    QSignalSpy selected(&model, &DeckHealthModel::selectQuestion);
    QSignalSpy shuffled(&model, &DeckHealthModel::shuffleAnswers);
    QSignalSpy levelled(&model, &DeckHealthModel::levelRowPoints);
    // The rows are 0 "CHECK THIS 3", 1 "row 2", 2 "row 3", 3 "uneven", 4 "SUGGESTION 1", 5 "bias".
    // Row 5 has no question, so activating it selects nothing.
    model.activateRow(5); // the whole-deck bias finding: not a navigation target
    EXPECT_EQ(selected.count(), 0);
    model.activateFixIt(5);
    EXPECT_EQ(shuffled.count(), 1) << "its link still works";
    model.activateRow(1);
    model.activateFixIt(1);
    ASSERT_EQ(selected.count(), 1);
    ASSERT_EQ(levelled.count(), 1);
    // Both signals carry the same first argument, the question id attached to "row 2".
    EXPECT_EQ(selected.at(0).at(0), levelled.at(0).at(0));
    // Row 3 shows no fix-it and row 0 is a header, so neither call adds a selection, and the count
    // stays at 1.
    model.activateFixIt(3); // uneven categories, not offered
    model.activateRow(0);   // a header
    EXPECT_EQ(selected.count(), 1);
}

} // namespace
} // namespace tallyhoop::test
