/*
 * Mirrors the game's selected type and scoring rules for the page, and writes each control's field
 * back through the game. load runs in attach and again whenever the game reports a type or rules
 * change, and it signals only for a value that differs from the mirror. The setters never touch
 * m_rules: they take the game's current rules, change one field and hand the whole set back, so
 * the page's copy follows only through scoringRulesChanged.
 */
#include "ScoringStepModel.h"

namespace tallyhoop {

QString ScoringStepModel::lockOutDescription() const
{
    // Jeopardy speaks of clues; every other type speaks of questions.
    return isType(GameType::jeopardy)
               ? QStringLiteral("Prevent a student from buzzing again after a wrong answer on the same clue")
               : QStringLiteral("Prevent a student from buzzing again after a wrong answer on the same question");
}

QString ScoringStepModel::penaltyAccessibleValue() const
{
    return QString::number(m_rules.wrongAnswerPenalty) + QStringLiteral(" points");
}

void ScoringStepModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, &ScoringStepModel::load));
    track(connect(&game, &GameManager::scoringRulesChanged, this, &ScoringStepModel::load));
    load();
}

void ScoringStepModel::load()
{
    const GameManager& game = services()->game();
    if (m_type != game.selectedGameType()) {
        m_type = game.selectedGameType();
        Q_EMIT gameTypeChanged();
    }
    const ScoringRules& rules = game.scoringRules();
    // Compares the four fields the page shows.
    const auto same = [](const ScoringRules& a, const ScoringRules& b) {
        return a.speedBonusEnabled == b.speedBonusEnabled && a.defaultPoints == b.defaultPoints &&
               a.wrongAnswerPenalty == b.wrongAnswerPenalty && a.lockOutWrongBuzzers == b.lockOutWrongBuzzers;
    };
    if (!same(m_rules, rules)) {
        m_rules = rules;
        Q_EMIT rulesChanged();
    }
}

template <typename Field> void ScoringStepModel::write(Field ScoringRules::*field, Field value)
{
    // Without services the write is dropped.
    if (!services()) {
        return;
    }
    GameManager& game = services()->game();
    ScoringRules rules = game.scoringRules();
    rules.*field = value;
    game.setScoringRules(rules);
}

void ScoringStepModel::setSpeedBonus(bool enabled)
{
    write(&ScoringRules::speedBonusEnabled, enabled);
}

void ScoringStepModel::setDefaultPoints(qint64 points)
{
    write(&ScoringRules::defaultPoints, points);
}

void ScoringStepModel::setPenaltyOn(bool on)
{
    // Writing 0 is what turns penaltyOn false, since that getter tests for a penalty above zero.
    write(&ScoringRules::wrongAnswerPenalty, on ? kPenaltyWhenSwitchedOn : qint64{0});
}

void ScoringStepModel::setPenalty(qint64 points)
{
    write(&ScoringRules::wrongAnswerPenalty, points);
}

void ScoringStepModel::setLockOut(bool lockOut)
{
    write(&ScoringRules::lockOutWrongBuzzers, lockOut);
}

} // namespace tallyhoop
