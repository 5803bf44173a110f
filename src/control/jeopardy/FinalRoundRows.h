#pragma once

#include "engine/FinalRoundState.h"

#include <QAbstractListModel>
#include <QList>
#include <QLocale>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

// One contender's row of the final round as the teacher's panel shows it, in every stage.
struct FinalRoundRow
{
    enum class Verdict
    {
        none,
        right,
        wrong,
    };
    // What the contender's student sent: nothing, an empty answer, or a text.
    enum class AnswerKind
    {
        none,
        blank,
        text,
    };

    QString contenderId;
    QString name;
    // "300 points": the score when the round started, unchanged when negative.
    QString scoreText;
    qint64 wager = 0;
    // The wager in the user's locale, as the wager field shows it.
    QString wagerText;
    // "of 300": the highest wager the engine keeps.
    QString maxText;
    // "wagered 300".
    QString wageredText;
    AnswerKind answerKind = AnswerKind::none;
    // "no answer submitted", "(submitted a blank answer)" or the answer in curly quotes.
    QString answerLine;
    Verdict verdict = Verdict::none;
    // "—" without a verdict, else "300 → 600".
    QString previewText;
    QString wagerLabel;
    QString markRightLabel;
    QString markWrongLabel;

    bool operator==(const FinalRoundRow&) const = default;

    static FinalRoundRow make(const FinalRoundState& round, const FinalContender& contender, const QLocale& locale);
    // The score the contender would have once the wager is applied; nothing without a verdict.
    static std::optional<qint64> projectedScore(qint64 score, qint64 wager, Verdict verdict);
    static QString previewFor(qint64 score, qint64 wager, Verdict verdict);
    static QString answerLineFor(const std::optional<QString>& answer);
};

// The contenders' rows of the running final round, for the panel's repeaters. A change of the round's stored values
// updates the rows in place, so a wager field the teacher is typing in is never rebuilt under the teacher's hands;
// only another contender list replaces the rows.
class FinalRoundRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        contenderIdRole = Qt::UserRole + 1,
        nameRole,
        scoreTextRole,
        wagerTextRole,
        maxTextRole,
        wageredTextRole,
        answerKindRole,
        answerLineRole,
        verdictRole,
        previewTextRole,
        wagerLabelRole,
        markRightLabelRole,
        markWrongLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRound(const std::optional<FinalRoundState>& round, const QLocale& locale);
    const QList<FinalRoundRow>& rows() const { return m_rows; }
    // The engine's id of the contender in `row`; nothing outside the list.
    std::optional<QString> contenderAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<FinalRoundRow> m_rows;
};

} // namespace tallyhoop
