/*
 * Turns one board into the rows and texts its preview shows and runs the footer button. The
 * constructor builds all category rows once, so the rows never change after that. Each factory
 * sets just one action, either add or use, on a fresh preview. perform() either hands the board to
 * the use action right away, or starts the add action and follows it through the m_adding and
 * m_added flags, which a completion callback clears or sets.
 */
#include "editor/JeopardyBoardPreviewModel.h"

#include "model/ShownText.h"

#include <QPointer>
#include <QVariantMap>

namespace tallyhoop {

JeopardyBoardPreviewModel::JeopardyBoardPreviewModel(JeopardyBoard board, QObject* parent)
    : QObject(parent), m_board(std::move(board)), m_categories(new CardRows({"categoryId", "title", "clues"}, this))
{
    // Each category becomes one row whose three values follow the roles given to CardRows: the id
    // in upper case without braces, the title, and the list of clue maps. A clue with empty text
    // shows "(empty)" and has its empty flag set. The answer always gets the "Answer: " prefix,
    // even when it is blank.
    QList<QVariantList> rows;
    for (const JeopardyCategory& category : m_board.categories) {
        QVariantList clues;
        for (const JeopardyClue& clue : category.clues) {
            clues.append(QVariantMap{
                {QStringLiteral("points"), QString::number(clue.points)},
                {QStringLiteral("dailyDouble"), clue.isDailyDouble},
                {QStringLiteral("text"), clue.text.isEmpty() ? QStringLiteral("(empty)") : shownText(clue.text)},
                {QStringLiteral("empty"), clue.text.isEmpty()},
                {QStringLiteral("answer"), QStringLiteral("Answer: ") + shownText(clue.answer)},
            });
        }
        rows.append({category.id.toString(QUuid::WithoutBraces).toUpper(),
                     category.name.isEmpty() ? QStringLiteral("Untitled") : shownText(category.name), clues});
    }
    m_categories->setRows(std::move(rows));
}

JeopardyBoardPreviewModel* JeopardyBoardPreviewModel::withAdd(JeopardyBoard board, AddAction add, QObject* parent)
{
    auto* preview = new JeopardyBoardPreviewModel(std::move(board), parent);
    preview->m_add = std::move(add);
    return preview;
}

JeopardyBoardPreviewModel* JeopardyBoardPreviewModel::withUse(JeopardyBoard board, UseAction use, QObject* parent)
{
    auto* preview = new JeopardyBoardPreviewModel(std::move(board), parent);
    preview->m_use = std::move(use);
    return preview;
}

QString JeopardyBoardPreviewModel::summaryFor(const JeopardyBoard& board)
{
    // Example: 6 categories holding 30 clues in all give "6 categories · 30 clues".
    return QStringLiteral("%1 categories \u00B7 %2 clues").arg(board.categories.size()).arg(board.clueCount());
}

QString JeopardyBoardPreviewModel::action() const
{
    if (m_add) {
        return QStringLiteral("add");
    }
    return m_use ? QStringLiteral("use") : QStringLiteral("none");
}

bool JeopardyBoardPreviewModel::showsFinalRound() const
{
    // A final round that exists but is empty counts as absent, so the title, clue and answer texts
    // below are all empty.
    return m_board.finalRound && !m_board.finalRound->isEmpty();
}

QString JeopardyBoardPreviewModel::finalTitle() const
{
    return showsFinalRound() ? QStringLiteral("Final Jeopardy \u2014 ") + shownText(m_board.finalRound->category)
                             : QString();
}

QString JeopardyBoardPreviewModel::finalClue() const
{
    return showsFinalRound() ? shownText(m_board.finalRound->clue) : QString();
}

QString JeopardyBoardPreviewModel::finalAnswer() const
{
    return showsFinalRound() ? QStringLiteral("Answer: ") + shownText(m_board.finalRound->answer) : QString();
}

QString JeopardyBoardPreviewModel::buttonTitle() const
{
    if (m_use) {
        return QStringLiteral("Use This Board");
    }
    if (m_add) {
        return m_added ? QStringLiteral("Added to Library \u2713") : QStringLiteral("Add to My Library");
    }
    return QString();
}

void JeopardyBoardPreviewModel::perform()
{
    // A press does nothing when there is no action, after a successful add, or while an add is
    // still running, so a second tap cannot add the board twice.
    if (!buttonEnabled()) {
        return;
    }
    if (m_use) {
        m_use(m_board);
        return;
    }
    // Getting here means m_add is set: the button was enabled and m_use was not set.
    m_adding = true;
    Q_EMIT buttonChanged();
    // The completion may arrive after this preview has been deleted. QPointer then reads null, so
    // the callback leaves it alone.
    QPointer<JeopardyBoardPreviewModel> self(this);
    m_add(m_board, [self](std::exception_ptr error) {
        if (!self) {
            return;
        }
        self->m_adding = false;
        // On failure m_added stays false, and the button is enabled again as "Add to My Library".
        // On success it reads "Added to Library ✓" and stays disabled.
        self->m_added = !error;
        Q_EMIT self->buttonChanged();
    });
}

} // namespace tallyhoop
