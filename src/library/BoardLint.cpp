// The board half of DeckHealthReport. Board findings reuse the deck kinds; their questionID names the category, clue
// or final round concerned.

#include "library/DeckHealthReport.h"
#include "model/TextRules.h"

#include <algorithm>
#include <set>

namespace tallyhoop {

namespace {

using Kind = DeckIssue::Kind;

// Fewer columns than this still play, but hardly look like a Jeopardy board.
constexpr qsizetype kUsualMinCategories = 3;

// A blank name reads as "Untitled" in messages, so they never show an empty name.
QString displayName(const JeopardyCategory& category)
{
    return isBlankText(category.name) ? QStringLiteral("Untitled") : trimmedText(category.name);
}

// forBoard calls this only when the board has categories, so count is 1 or 2 whenever an issue is
// made. Two categories give "This board has only 2 categories."
std::optional<DeckIssue> categoryCountIssue(const JeopardyBoard& board)
{
    const qsizetype count = board.categories.size();
    if (count >= kUsualMinCategories) {
        return std::nullopt;
    }
    const QString message = count == 1 ? QStringLiteral("This board has only 1 category.")
                                       : QStringLiteral("This board has only %1 categories.").arg(count);
    return DeckIssue::make(Kind::tooFewCategories, std::nullopt, message,
                           QStringLiteral("Jeopardy boards usually run 3–6 columns. It will play as it is."));
}

// minmax_element returns end() on an empty range, so this needs at least one category; forBoard
// returns earlier for an empty board. Clue counts of 5, 5 and 3 give "(3–5)".
std::optional<DeckIssue> categoryLengthIssue(const JeopardyBoard& board)
{
    const auto [shortest, longest] = std::minmax_element(
        board.categories.begin(), board.categories.end(),
        [](const JeopardyCategory& a, const JeopardyCategory& b) { return a.clues.size() < b.clues.size(); });
    const qsizetype min = shortest->clues.size();
    const qsizetype max = longest->clues.size();
    if (min == max) {
        return std::nullopt;
    }
    return DeckIssue::make(Kind::unevenCategories, std::nullopt,
                           QStringLiteral("Categories have different numbers of clues (%1–%2).").arg(min).arg(max),
                           QStringLiteral("The board will have gaps where the shorter columns run out. Give every "
                                          "category the same number of clues to square it up."));
}

// Rows that board.uniformRowValue accepts are skipped. For every other row, each category long
// enough to reach that row adds its clue's points to an ordered set, so the message lists distinct
// values in ascending order. For example, row index 1 with 200, 400 and 200 reads "Row 2 … (200,
// 400)".
QList<DeckIssue> rowPointIssues(const JeopardyBoard& board)
{
    QList<DeckIssue> issues;
    const int rows = board.rowCount();
    for (int row = 0; row < rows; ++row) {
        if (board.uniformRowValue(row)) {
            continue;
        }
        // The issue is attached to the clue of the first column that reaches this row.
        std::optional<QUuid> firstClue;
        std::set<qint64> values;
        int valueCount = 0;
        for (const JeopardyCategory& category : board.categories) {
            if (row < category.clues.size()) {
                const JeopardyClue& clue = category.clues[row];
                if (!firstClue) {
                    firstClue = clue.id;
                }
                values.insert(clue.points);
                ++valueCount;
            }
        }
        // A row that only one column reaches has nothing to differ from.
        if (valueCount < 2) {
            continue;
        }
        QStringList written;
        for (qint64 value : values) {
            written.append(QString::number(value));
        }
        issues.append(DeckIssue::make(
            Kind::unevenRowPoints, firstClue,
            QStringLiteral("Row %1 is worth different amounts in different columns (%2).")
                .arg(QString::number(row + 1), written.join(u", ")),
            QStringLiteral("Students read one value per row off the side of the board. Set the row's value once in the "
                           "editor's left column.")));
    }
    return issues;
}

// Tiles are collected column by column, top to bottom. The issue points at the second marked tile
// in that order and counts them all.
std::optional<DeckIssue> dailyDoubleIssue(const JeopardyBoard& board)
{
    QList<QUuid> marked;
    for (const JeopardyCategory& category : board.categories) {
        for (const JeopardyClue& clue : category.clues) {
            if (clue.isDailyDouble) {
                marked.append(clue.id);
            }
        }
    }
    if (marked.size() < 2) {
        return std::nullopt;
    }
    return DeckIssue::make(Kind::multipleDailyDoubles, marked[1],
                           QStringLiteral("%1 tiles are marked Daily Double.").arg(marked.size()),
                           QStringLiteral("A board normally has one. Each will be played as a Daily Double."));
}

QList<DeckIssue> clueIssues(const JeopardyClue& clue, const QString& display)
{
    QList<DeckIssue> issues;
    // Labels clue messages such as "History · 200", so a teacher can find the tile.
    const QString label = display + QStringLiteral(" · ") + QString::number(clue.points);
    if (isBlankText(clue.text)) {
        issues.append(DeckIssue::make(Kind::questionTextEmpty, clue.id,
                                      QStringLiteral("%1: the clue is empty.").arg(label),
                                      QStringLiteral("Students would see a blank screen when this tile is picked.")));
    }
    if (isBlankText(clue.answer)) {
        issues.append(DeckIssue::make(Kind::correctAnswerInvalid, clue.id,
                                      QStringLiteral("%1: no answer is written.").arg(label),
                                      QStringLiteral("You'd have nothing to judge against when a team buzzes in.")));
    }
    // Catches zero and negative points. This message shows the points itself, so it uses the bare
    // category name rather than the label.
    if (clue.points < 1) {
        issues.append(
            DeckIssue::make(Kind::pointsNotPositive, clue.id,
                            QStringLiteral("%1: a clue is worth %2 points.").arg(display, QString::number(clue.points)),
                            QStringLiteral("Winning the buzz wouldn't score anything.")));
    }
    if (auto issue = DeckHealthReport::imageIssues(clue.imagePath, clue.id)) {
        issues.append(*issue);
    }
    return issues;
}

// A blank category name reuses the deck-name kind, keyed by the category's id.
QList<DeckIssue> categoryIssues(const JeopardyCategory& category)
{
    QList<DeckIssue> issues;
    const QString display = displayName(category);
    if (isBlankText(category.name)) {
        issues.append(DeckIssue::make(Kind::deckNameEmpty, category.id, QStringLiteral("A category has no name."),
                                      QStringLiteral("The name is the column header students read.")));
    }
    if (category.clues.isEmpty()) {
        issues.append(DeckIssue::make(Kind::deckEmpty, category.id, QStringLiteral("“%1” has no clues.").arg(display),
                                      QStringLiteral("An empty column can't be played.")));
        // An empty category stops here, so it gets no clue findings.
        return issues;
    }
    for (const JeopardyClue& clue : category.clues) {
        issues.append(clueIssues(clue, display));
    }
    return issues;
}

} // namespace

// Findings are gathered board first, then shape, row points, Daily Doubles, each category in
// order, and the final round last. orderedBySeverity is stable, so findings of equal severity keep
// that order.
DeckHealthReport DeckHealthReport::forBoard(const JeopardyBoard& board)
{
    QList<DeckIssue> issues;
    if (isBlankText(board.name)) {
        issues.append(DeckIssue::make(Kind::deckNameEmpty, std::nullopt, QStringLiteral("This board has no name."),
                                      QStringLiteral("Name it something you'll recognize in the board picker.")));
    }
    // With no categories, the shape and clue checks are skipped because they have nothing to
    // measure, but the final round is still checked.
    if (board.categories.isEmpty()) {
        issues.append(DeckIssue::make(Kind::deckEmpty, std::nullopt,
                                      QStringLiteral("This board has no categories yet."),
                                      QStringLiteral("Add at least one category before starting a game.")));
        issues.append(finalRoundIssues(board));
        return DeckHealthReport{orderedBySeverity(std::move(issues))};
    }
    if (auto issue = categoryCountIssue(board)) {
        issues.append(*issue);
    }
    if (auto issue = categoryLengthIssue(board)) {
        issues.append(*issue);
    }
    issues.append(rowPointIssues(board));
    if (auto issue = dailyDoubleIssue(board)) {
        issues.append(*issue);
    }
    for (const JeopardyCategory& category : board.categories) {
        issues.append(categoryIssues(category));
    }
    issues.append(finalRoundIssues(board));
    return DeckHealthReport{orderedBySeverity(std::move(issues))};
}

// A board with no final round gives nothing. An empty final round gives one finding and stops.
// Otherwise each blank field of the three adds its own finalRoundIncomplete finding, followed by
// any image finding.
QList<DeckIssue> DeckHealthReport::finalRoundIssues(const JeopardyBoard& board)
{
    QList<DeckIssue> issues;
    if (!board.finalRound) {
        return issues;
    }
    const JeopardyFinalRound& finalRound = *board.finalRound;
    if (finalRound.isEmpty()) {
        issues.append(DeckIssue::make(Kind::finalRoundEmpty, finalRound.id,
                                      QStringLiteral("The Final Jeopardy round is empty."),
                                      QStringLiteral("It will be skipped. Write it, or remove it from the editor.")));
        return issues;
    }
    struct Field
    {
        // A reference into finalRound, valid only while that object lives, which covers the loop
        // below.
        const QString& text;
        QString message;
        QString hint;
    };
    const Field fields[] = {
        {finalRound.category, QStringLiteral("Final Jeopardy has no category."),
         QStringLiteral("The category is shown first, before anyone wagers.")},
        {finalRound.clue, QStringLiteral("Final Jeopardy has no clue."),
         QStringLiteral("Everyone has already wagered by the time this is shown.")},
        {finalRound.answer, QStringLiteral("Final Jeopardy has no answer."),
         QStringLiteral("You'd have nothing to judge each wager against.")},
    };
    for (const Field& field : fields) {
        if (isBlankText(field.text)) {
            issues.append(DeckIssue::make(Kind::finalRoundIncomplete, finalRound.id, field.message, field.hint));
        }
    }
    if (auto issue = imageIssues(finalRound.imagePath, finalRound.id)) {
        issues.append(*issue);
    }
    return issues;
}

} // namespace tallyhoop
