/*
 * Builds the rows of the final-round panel and serves them to QML as a list model.
 * `FinalRoundRow::make` turns one contender plus the round's wager, answer and verdict maps into
 * ready-to-show strings, using the static helpers for the preview and answer line. `setRound`
 * rebuilds every row from the engine's state on each call. It replaces the whole list only when
 * the contender ids or their order change. Otherwise it overwrites just the rows that differ and
 * signals each one separately.
 */
#include "control/jeopardy/FinalRoundRows.h"

#include "control/jeopardy/WagerText.h"
#include "support/SaturatingMath.h"

#include <algorithm>

namespace tallyhoop {

// Returns nothing when there is no verdict; otherwise the wager is added for a right answer or
// subtracted for a wrong one, through the saturating helpers.
std::optional<qint64> FinalRoundRow::projectedScore(qint64 score, qint64 wager, Verdict verdict)
{
    switch (verdict) {
    case Verdict::none:
        return std::nullopt;
    case Verdict::right:
        return saturatingAdd(score, wager);
    case Verdict::wrong:
        return saturatingSub(score, wager);
    }
    // Reached only when `verdict` holds a value outside the three enumerators.
    return std::nullopt;
}

QString FinalRoundRow::previewFor(qint64 score, qint64 wager, Verdict verdict)
{
    const std::optional<qint64> projected = projectedScore(score, wager, verdict);
    if (!projected) {
        return QStringLiteral("\u2014");
    }
    // Example: score 300, wager 500, wrong gives "300 → -200".
    return QString::number(score) + QStringLiteral(" \u2192 ") + QString::number(*projected);
}

QString FinalRoundRow::answerLineFor(const std::optional<QString>& answer)
{
    // An absent answer and an empty string are kept apart, so a student who sent nothing reads
    // differently from one who sent a blank.
    if (!answer) {
        return QStringLiteral("no answer submitted");
    }
    if (answer->isEmpty()) {
        return QStringLiteral("(submitted a blank answer)");
    }
    return QStringLiteral("\u201C") + *answer + QStringLiteral("\u201D");
}

FinalRoundRow FinalRoundRow::make(const FinalRoundState& round, const FinalContender& contender, const QLocale& locale)
{
    FinalRoundRow row;
    row.contenderId = contender.id;
    row.name = contender.name;
    row.scoreText = QString::number(contender.score) + QStringLiteral(" points");
    // A contender with no stored wager shows 0.
    row.wager = round.wagers.value(contender.id, 0);
    row.wagerText = tallyhoop::wagerText(row.wager, locale);
    // A negative score is floored at 0, so a score of -200 shows "of 0".
    row.maxText = QStringLiteral("of ") + QString::number(std::max<qint64>(contender.score, 0));
    row.wageredText = QStringLiteral("wagered ") + QString::number(row.wager);

    const auto answer = round.answers.constFind(contender.id);
    // Wraps the map lookup in an optional so that "not in the map" stays distinct from "present
    // but empty".
    const std::optional<QString> sent = answer == round.answers.cend() ? std::nullopt : std::optional<QString>(*answer);
    row.answerKind = !sent ? AnswerKind::none : sent->isEmpty() ? AnswerKind::blank : AnswerKind::text;
    row.answerLine = answerLineFor(sent);

    const auto verdict = round.verdicts.constFind(contender.id);
    // The verdict map holds a bool per contender: a missing entry means no verdict, true means
    // right and false means wrong.
    row.verdict = verdict == round.verdicts.cend() ? Verdict::none : *verdict ? Verdict::right : Verdict::wrong;
    row.previewText = previewFor(contender.score, row.wager, row.verdict);
    row.wagerLabel = QStringLiteral("Wager for ") + contender.name;
    row.markRightLabel = QStringLiteral("Mark ") + contender.name + QStringLiteral(" correct");
    row.markWrongLabel = QStringLiteral("Mark ") + contender.name + QStringLiteral(" wrong");
    return row;
}

void FinalRoundRows::setRound(const std::optional<FinalRoundState>& round, const QLocale& locale)
{
    QList<FinalRoundRow> rows;
    if (round) {
        for (const FinalContender& contender : round->contenders) {
            rows.append(FinalRoundRow::make(*round, contender, locale));
        }
    }
    // The four-iterator `std::equal` also compares lengths, so a contender added or removed counts
    // as a different list. Two empty lists count as equal and cause no reset.
    const bool sameContenders =
        std::equal(rows.begin(), rows.end(), m_rows.begin(), m_rows.end(),
                   [](const FinalRoundRow& a, const FinalRoundRow& b) { return a.contenderId == b.contenderId; });
    if (!sameContenders) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The defaulted `operator==` compares every field, so any changed text or wager re-emits
        // the row. Unchanged rows keep their delegates untouched.
        if (rows[i] != m_rows[i]) {
            m_rows[i] = std::move(rows[i]);
            Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
    }
}

std::optional<QString> FinalRoundRows::contenderAt(int row) const
{
    if (row < 0 || row >= m_rows.size()) {
        return std::nullopt;
    }
    return m_rows[row].contenderId;
}

int FinalRoundRows::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FinalRoundRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const FinalRoundRow& row = m_rows[index.row()];
    switch (role) {
    case contenderIdRole:
        return row.contenderId;
    case nameRole:
        return row.name;
    case scoreTextRole:
        return row.scoreText;
    case wagerTextRole:
        return row.wagerText;
    case maxTextRole:
        return row.maxText;
    case wageredTextRole:
        return row.wageredText;
    case answerKindRole:
        // Enums go to QML as ints in declaration order, e.g. none 0, right 1, wrong 2.
        return static_cast<int>(row.answerKind);
    case answerLineRole:
        return row.answerLine;
    case verdictRole:
        return static_cast<int>(row.verdict);
    case previewTextRole:
        return row.previewText;
    case wagerLabelRole:
        return row.wagerLabel;
    case markRightLabelRole:
        return row.markRightLabel;
    case markWrongLabelRole:
        return row.markWrongLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> FinalRoundRows::roleNames() const
{
    // These names are the properties QML delegates read; each must match a case in `data`.
    return {{contenderIdRole, "contenderId"},
            {nameRole, "name"},
            {scoreTextRole, "scoreText"},
            {wagerTextRole, "wagerText"},
            {maxTextRole, "maxText"},
            {wageredTextRole, "wageredText"},
            {answerKindRole, "answerKind"},
            {answerLineRole, "answerLine"},
            {verdictRole, "verdict"},
            {previewTextRole, "previewText"},
            {wagerLabelRole, "wagerLabel"},
            {markRightLabelRole, "markRightLabel"},
            {markWrongLabelRole, "markWrongLabel"}};
}

} // namespace tallyhoop
