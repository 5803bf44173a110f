#pragma once

#include "control/live/LiveQuizRules.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

namespace tallyhoop {

// The "Student Answers" list: one row per answer of the open question in arrival order, keyed by the answer's id.
// New answers are appended, never by resetting the list, so a burst of answers costs one row each; the list is
// rebuilt only when the question changes. Names and values are the students' own text.
class AnswerListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        NameRole = Qt::UserRole + 1,
        ValueRole,
        MarkerRole,
        ChipToneRole,
        BadgeRole,
        BadgeToneRole,
        AccessibleNameRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the rows up to the engine's answers. `studentsChanged` asks for every name to be looked up again.
    void sync(const QList<StudentAnswer>& answers, const QList<Student>& students, bool showResult,
              bool studentsChanged);
    const LiveQuizRules::AnswerRowText& row(int index) const { return m_rows.at(index).text; }

    static QString toneName(LiveQuizRules::Tone tone);

private:
    struct Row
    {
        StudentAnswer answer;
        LiveQuizRules::AnswerRowText text;
    };

    bool continuesRows(const QList<StudentAnswer>& answers) const;
    void retext(const QList<Student>& students);

    QList<Row> m_rows;
    bool m_showResult = false;
};

} // namespace tallyhoop
