/*
 * Turns the editor's deck into list rows. A list of deck offsets decides which questions appear
 * and in what order, and data() reads each row's question from the deck through its offset on
 * every call. The editor drives the updates: refilter after a search or any change to the deck's
 * question list, questionEdited after one question's texts change, and setSeverities and
 * setSelection when findings or the selection move. refilter has to run whenever the question list
 * changes, or a stored offset can name the wrong question or run past the end.
 */
#include "editor/QuestionListModel.h"

#include "model/ShownText.h"

namespace tallyhoop {

QuestionListModel::QuestionListModel(const Deck& deck, QObject* parent) : QAbstractListModel(parent), m_deck(deck)
{
    // An empty search lets every question through, so a new list shows the whole deck.
    refilter({});
}

QString QuestionListModel::questionLine(const Question& question)
{
    return question.text.isEmpty() ? QStringLiteral("(empty question)") : shownText(question.text);
}

QString QuestionListModel::correctText(const Question& question)
{
    return question.correct.isEmpty() ? QStringLiteral("No answer") : QStringLiteral("Correct: ") + question.correct;
}

QString QuestionListModel::pointsText(qint64 points)
{
    return QString::number(points) + QStringLiteral(" pts");
}

QList<int> QuestionListModel::matchingOffsets(const Deck& deck, const QString& searchText)
{
    // Trimming and lower-casing once here makes the match case-blind and ignores outer spaces: "
    // Paris " searches for "paris", and a query of only spaces behaves as empty.
    const QString query = searchText.trimmed().toLower();
    QList<int> offsets;
    offsets.reserve(deck.questions.size());
    for (int offset = 0; offset < deck.questions.size(); ++offset) {
        const Question& question = deck.questions.at(offset);
        bool matches = query.isEmpty() || question.text.toLower().contains(query);
        // Choices are read only until one matches, and not at all when the text already matched.
        for (qsizetype choice = 0; !matches && choice < question.choices.size(); ++choice) {
            matches = question.choices.at(choice).toLower().contains(query);
        }
        if (matches) {
            offsets.append(offset);
        }
    }
    return offsets;
}

void QuestionListModel::refilter(const QString& searchText)
{
    beginResetModel();
    m_offsets = matchingOffsets(m_deck, searchText);
    endResetModel();
}

void QuestionListModel::questionEdited(int deckOffset, const QString& searchText)
{
    // With a search active, the edit may move the question into or out of the results, so the
    // matches are recomputed and compared, and a changed list takes a full reset. Without a search
    // every question is shown anyway, so only its row needs updating.
    if (!searchText.trimmed().isEmpty() && matchingOffsets(m_deck, searchText) != m_offsets) {
        refilter(searchText);
        return;
    }
    // rowOf gives -1 when the edited question is filtered out, and then no row is refreshed.
    const int row = rowOf(deckOffset);
    if (row >= 0) {
        // Only roles computed from the question's texts and points are announced; id, number,
        // severity and selection are left alone.
        Q_EMIT dataChanged(index(row), index(row),
                           {QuestionLineRole, IsPlaceholderRole, CorrectTextRole, HasAnswerRole, PointsTextRole});
    }
}

void QuestionListModel::setSeverities(QHash<QUuid, int> severities)
{
    if (severities == m_severities) {
        return;
    }
    m_severities = std::move(severities);
    // Any row's severity may have changed, so the whole shown range is announced; the empty check
    // keeps index(-1) from being the end of that range.
    if (!m_offsets.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SeverityRole});
    }
}

void QuestionListModel::setSelection(const QSet<QUuid>& selection)
{
    if (selection == m_selection) {
        return;
    }
    m_selection = selection;
    if (!m_offsets.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    }
}

int QuestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_offsets.size());
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_offsets.size()) {
        return {};
    }
    const int offset = m_offsets.at(index.row());
    const Question& question = m_deck.questions.at(offset);
    switch (role) {
    case QuestionIdRole:
        return question.id.toString(QUuid::WithoutBraces).toUpper();
    case NumberRole:
        // The question's place in the whole deck, from 1, not its row: a search that shows only
        // deck offset 4 puts 5 on row 0.
        return offset + 1;
    case QuestionLineRole:
        return questionLine(question);
    case IsPlaceholderRole:
        return question.text.isEmpty();
    case CorrectTextRole:
        return correctText(question);
    case HasAnswerRole:
        return !question.correct.isEmpty();
    case PointsTextRole:
        return pointsText(question.points);
    case SeverityRole:
        // -1 marks a question without findings.
        return m_severities.value(question.id, -1);
    case SelectedRole:
        return m_selection.contains(question.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> QuestionListModel::roleNames() const
{
    return {{QuestionIdRole, "questionId"},       {NumberRole, "number"},           {QuestionLineRole, "questionLine"},
            {IsPlaceholderRole, "isPlaceholder"}, {CorrectTextRole, "correctText"}, {HasAnswerRole, "hasAnswer"},
            {PointsTextRole, "pointsText"},       {SeverityRole, "severity"},       {SelectedRole, "selected"}};
}

} // namespace tallyhoop
