/*
 * Mirrors the engine's answers for the open question as list rows, each pairing the answer with
 * its display text built up front. sync chooses between a full reset and an in-place update. It
 * resets when the answers no longer extend the kept rows or the first answer differs. Otherwise it
 * rewrites changed rows, redoes every text when names or the result mode changed, and inserts new
 * answers at the end. m_showResult holds the mode the current texts were built with. data only
 * reads the stored text and never rebuilds it.
 */
#include "control/live/AnswerListModel.h"

namespace tallyhoop {

using LiveQuizRules::Tone;

int AnswerListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant AnswerListModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range rows yield an invalid QVariant rather than touching m_rows.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) {
        return {};
    }
    const LiveQuizRules::AnswerRowText& text = m_rows.at(index.row()).text;
    switch (role) {
    case NameRole:
        return text.name;
    case ValueRole:
        return text.value;
    case MarkerRole:
        return text.marker;
    case ChipToneRole:
        return toneName(text.chipTone);
    case BadgeRole:
        return text.badge;
    case BadgeToneRole:
        return toneName(text.badgeTone);
    case AccessibleNameRole:
        return text.accessibleName;
    default:
        return {};
    }
}

QHash<int, QByteArray> AnswerListModel::roleNames() const
{
    return {{NameRole, "name"},
            {ValueRole, "value"},
            {MarkerRole, "marker"},
            {ChipToneRole, "chipTone"},
            {BadgeRole, "badge"},
            {BadgeToneRole, "badgeTone"},
            {AccessibleNameRole, "accessibleName"}};
}

// These names are the strings QML receives for the chip and badge tones; the timer tone in
// LiveQuizModel uses them as well.
QString AnswerListModel::toneName(Tone tone)
{
    switch (tone) {
    case Tone::primary:
        return QStringLiteral("primary");
    case Tone::secondary:
        return QStringLiteral("secondary");
    case Tone::orange:
        return QStringLiteral("orange");
    case Tone::red:
        return QStringLiteral("red");
    case Tone::green:
        return QStringLiteral("green");
    case Tone::accent:
        return QStringLiteral("accent");
    }
    // Only reached for a value outside the listed enumerators; it falls back to the primary tone.
    return QStringLiteral("primary");
}

bool AnswerListModel::continuesRows(const QList<StudentAnswer>& answers) const
{
    // Fewer answers than rows means some were dropped, so the rows cannot be kept. Example: 4 rows
    // and 3 answers returns false.
    if (answers.size() < m_rows.size()) {
        return false;
    }
    // Answers are only ever appended while a question stays open; the last row kept is enough to tell.
    return m_rows.isEmpty() || answers.at(m_rows.size() - 1).id == m_rows.last().answer.id;
}

void AnswerListModel::sync(const QList<StudentAnswer>& answers, const QList<Student>& students, bool showResult,
                           bool studentsChanged)
{
    // The first-id test is reached only when rows exist, and continuesRows has then ensured
    // answers is at least as long, so first() is never called on an empty list. Example: 3 rows, 5
    // answers, matching ids at positions 0 and 2 keep the rows.
    if (!continuesRows(answers) || (!m_rows.isEmpty() && answers.first().id != m_rows.first().answer.id)) {
        beginResetModel();
        m_rows.clear();
        // Stored before the rows are built, so later syncs compare against the mode these texts
        // use.
        m_showResult = showResult;
        for (const StudentAnswer& answer : answers) {
            m_rows.append({answer, LiveQuizRules::answerRow(
                                       answer, LiveQuizRules::displayName(answer.studentId, students), showResult)});
        }
        endResetModel();
        return;
    }
    // A new roster can rename students and a result-mode switch changes every row's marker, so
    // either case needs all texts redone.
    const bool retextAll = studentsChanged || showResult != m_showResult;
    m_showResult = showResult;
    // A kept answer the engine changed since (a verdict settled later) is written again.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!(answers.at(i) == m_rows.at(i).answer)) {
            m_rows[i].answer = answers.at(i);
            // When every text is about to be redone, the per-row rewrite and signal are skipped;
            // retext covers this row.
            if (!retextAll) {
                // The stored name is reused because the roster has not changed on this path.
                m_rows[i].text = LiveQuizRules::answerRow(m_rows[i].answer, m_rows[i].text.name, m_showResult);
                Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
            }
        }
    }
    // Runs before the insert below, so its single dataChanged spans only the rows that already
    // existed.
    if (retextAll) {
        retext(students);
    }
    if (answers.size() > m_rows.size()) {
        const auto first = static_cast<int>(m_rows.size());
        // New rows take positions from the old count to the last answer. Example: 3 rows, 5
        // answers inserts rows 3 and 4.
        beginInsertRows({}, first, static_cast<int>(answers.size()) - 1);
        for (qsizetype i = first; i < answers.size(); ++i) {
            const StudentAnswer& answer = answers.at(i);
            m_rows.append({answer, LiveQuizRules::answerRow(
                                       answer, LiveQuizRules::displayName(answer.studentId, students), showResult)});
        }
        endInsertRows();
    }
}

void AnswerListModel::retext(const QList<Student>& students)
{
    // Returning early avoids emitting a range that would end at -1.
    if (m_rows.isEmpty()) {
        return;
    }
    for (Row& row : m_rows) {
        row.text = LiveQuizRules::answerRow(row.answer, LiveQuizRules::displayName(row.answer.studentId, students),
                                            m_showResult);
    }
    // One signal covers every row instead of one per row.
    Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

} // namespace tallyhoop
