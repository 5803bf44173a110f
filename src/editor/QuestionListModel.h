#pragma once

#include "model/Deck.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The rows of the deck editor's question list: the questions the search lets through, in deck order, each with its
// place in the whole deck, what its row shows, its worst finding and whether it is selected. The editor owns the
// deck and tells this list what changed; the list keeps only the deck offsets it shows. Main thread only.
class QuestionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the deck editor")

public:
    enum Role
    {
        QuestionIdRole = Qt::UserRole + 1,
        NumberRole,
        QuestionLineRole,
        IsPlaceholderRole,
        CorrectTextRole,
        HasAnswerRole,
        PointsTextRole,
        SeverityRole,
        SelectedRole
    };

    explicit QuestionListModel(const Deck& deck, QObject* parent = nullptr);

    // "(empty question)" only for a text without a single character: a text of spaces is shown as it is.
    static QString questionLine(const Question& question);
    // "Correct: <letter>" with the letter as stored; "No answer" when there is none.
    static QString correctText(const Question& question);
    static QString pointsText(qint64 points);

    // The questions whose text or any choice contains the trimmed, lower-cased query, as deck offsets in deck order;
    // every question for an empty query.
    static QList<int> matchingOffsets(const Deck& deck, const QString& searchText);

    // Shows the matches of `searchText` afresh (after a search or any change of the deck's questions).
    void refilter(const QString& searchText);
    // One question's texts changed in place; re-filters only when a search could now drop or take it in.
    void questionEdited(int deckOffset, const QString& searchText);
    void setSeverities(QHash<QUuid, int> severities);
    void setSelection(const QSet<QUuid>& selection);

    const QList<int>& shownOffsets() const { return m_offsets; }
    // The row showing that deck offset, or -1.
    int rowOf(int deckOffset) const { return static_cast<int>(m_offsets.indexOf(deckOffset)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const Deck& m_deck;
    QList<int> m_offsets;
    QHash<QUuid, int> m_severities;
    QSet<QUuid> m_selection;
};

} // namespace tallyhoop
