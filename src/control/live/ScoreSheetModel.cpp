/*
 * Backs the score-editing sheet. The picker's rows and their matching ids are rebuilt whenever the
 * admitted students or the scores change. present must run as the sheet comes up, and apply
 * validates through ScoreAdjustment before touching the engine. Both apply and cancel clear the
 * engine's flag through close.
 */
#include "control/live/ScoreSheetModel.h"

#include "control/live/ScoreAdjustment.h"

namespace tallyhoop {

void ScoreSheetModel::attach()
{
    track(
        connect(&services()->network(), &NetworkManager::approvedStudentsChanged, this, &ScoreSheetModel::refreshRows));
    track(connect(&services()->game(), &GameManager::scoresChanged, this, &ScoreSheetModel::refreshRows));
    refreshRows();
}

void ScoreSheetModel::refreshRows()
{
    // Row 0 is the placeholder with an empty id, which keeps m_ids aligned with m_rows, so an
    // empty selection reads as row 0.
    QStringList rows{QString::fromUtf8(kNoStudent)};
    QStringList ids{QString()};
    const ScoreTable& scores = services()->game().scores();
    for (const Student& student : services()->network().approvedStudentRecords()) {
        rows.append(QStringLiteral("%1  (%2 pts)").arg(student.name, QString::number(scores.value(student.id, 0))));
        ids.append(student.id);
    }
    m_ids = std::move(ids);
    if (rows != m_rows) {
        m_rows = std::move(rows);
        Q_EMIT pickerRowsChanged();
    }
    // This is emitted even when the rows are unchanged, since the selected id may now sit at
    // another index or be gone, which gives -1.
    Q_EMIT selectionChanged();
}

int ScoreSheetModel::selectedIndex() const
{
    return static_cast<int>(m_ids.indexOf(m_selectedStudentId));
}

void ScoreSheetModel::setSelectedIndex(int index)
{
    // Out-of-range indexes, -1 included, are ignored rather than clearing the choice.
    if (index >= 0 && index < m_ids.size()) {
        setSelectedStudentId(m_ids.at(index));
    }
}

void ScoreSheetModel::setSelectedStudentId(const QString& id)
{
    if (id == m_selectedStudentId) {
        return;
    }
    // canApply is compared before and after the change, so its signal fires only on a real change.
    const bool could = canApply();
    m_selectedStudentId = id;
    Q_EMIT selectionChanged();
    if (could != canApply()) {
        Q_EMIT canApplyChanged();
    }
}

void ScoreSheetModel::setAdjustmentText(const QString& text)
{
    if (text == m_adjustmentText) {
        return;
    }
    const bool could = canApply();
    m_adjustmentText = text;
    Q_EMIT adjustmentTextChanged();
    if (could != canApply()) {
        Q_EMIT canApplyChanged();
    }
}

void ScoreSheetModel::setErrorMessage(const QString& message)
{
    if (message != m_errorMessage) {
        m_errorMessage = message;
        Q_EMIT errorMessageChanged();
    }
}

void ScoreSheetModel::present()
{
    setAdjustmentText(QString());
    setErrorMessage(QString());
    // Index 1 is the first admitted student; with none admitted, the selection clears.
    setSelectedStudentId(m_ids.size() > 1 ? m_ids.at(1) : QString());
}

bool ScoreSheetModel::apply()
{
    if (!services() || !canApply()) {
        return false;
    }
    GameManager& game = services()->game();
    const std::optional<qint64> adjustment = ScoreAdjustment::parse(m_adjustmentText);
    const std::optional<qint64> total =
        adjustment ? ScoreAdjustment::applied(game.scores().value(m_selectedStudentId, 0), *adjustment) : std::nullopt;
    if (!total) {
        setErrorMessage(QString::fromUtf8(ScoreAdjustment::kInvalidMessage));
        return false;
    }
    // The engine receives the adjustment, not the total; the total served only to check the range.
    game.adjustScore(m_selectedStudentId, *adjustment);
    // Corrections reach the students now, not after the throttle of answer-driven broadcasts.
    game.scheduleScoreBroadcast(true);
    close();
    return true;
}

void ScoreSheetModel::cancel()
{
    close();
}

void ScoreSheetModel::close()
{
    if (services()) {
        services()->game().setShowScoreOverride(false);
    }
}

} // namespace tallyhoop
