#pragma once

#include "display/DisplayServices.h"

#include <QAbstractListModel>
#include <QString>

namespace tallyhoop {

class RowListModel;

// The pause after a question: which question was just completed, and the standings card with the five leading
// students, students even in team play.
class BetweenQuestionsModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString headerText READ headerText NOTIFY headerTextChanged)
    // Rows of `name`, `initial`, `scoreText` and `isLeader`, the leader first.
    Q_PROPERTY(QAbstractListModel* entries READ entries CONSTANT)

public:
    static constexpr int kShownStudents = 5;

    // The first user-perceived character of the name, upper-cased; empty for an empty name.
    static QString initialOf(const QString& name);

    explicit BetweenQuestionsModel(QObject* parent = nullptr);

    QString headerText() const { return m_headerText; }
    QAbstractListModel* entries() const;
    const RowListModel& entryRows() const { return *m_entries; }

Q_SIGNALS:
    void headerTextChanged();

protected:
    void attach() override;

private:
    void updateHeader();
    void updateEntries();

    QString m_headerText;
    RowListModel* m_entries;
};

} // namespace tallyhoop
