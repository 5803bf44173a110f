#pragma once

#include "setup/SetupServices.h"

#include <QString>

namespace tallyhoop {

// The scoring page: the speed bonus, the default points, the wrong-answer penalty and the buzzer lock-out of the
// game's scoring rules, shown by the selected game type. Every control writes its one field straight into the game;
// a field whose control is hidden keeps its value. The page keeps nothing of its own.
class ScoringStepModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool showsSurveyNotice READ showsSurveyNotice NOTIFY gameTypeChanged)
    Q_PROPERTY(bool showsRules READ showsRules NOTIFY gameTypeChanged)
    Q_PROPERTY(bool showsLockOut READ showsLockOut NOTIFY gameTypeChanged)
    Q_PROPERTY(bool showsJeopardyNote READ showsJeopardyNote NOTIFY gameTypeChanged)
    Q_PROPERTY(QString lockOutDescription READ lockOutDescription NOTIFY gameTypeChanged)

    Q_PROPERTY(bool speedBonus READ speedBonus NOTIFY rulesChanged)
    Q_PROPERTY(qint64 defaultPoints READ defaultPoints NOTIFY rulesChanged)
    Q_PROPERTY(QString defaultPointsLabel READ defaultPointsLabel NOTIFY rulesChanged)
    Q_PROPERTY(bool penaltyOn READ penaltyOn NOTIFY rulesChanged)
    Q_PROPERTY(qint64 penalty READ penalty NOTIFY rulesChanged)
    Q_PROPERTY(QString penaltyLabel READ penaltyLabel NOTIFY rulesChanged)
    Q_PROPERTY(QString penaltyAccessibleValue READ penaltyAccessibleValue NOTIFY rulesChanged)
    Q_PROPERTY(bool lockOut READ lockOut NOTIFY rulesChanged)

    Q_PROPERTY(qint64 pointsMinimum READ pointsMinimum CONSTANT)
    Q_PROPERTY(qint64 pointsMaximum READ pointsMaximum CONSTANT)
    Q_PROPERTY(qint64 pointsStep READ pointsStep CONSTANT)
    Q_PROPERTY(qint64 penaltyMinimum READ penaltyMinimum CONSTANT)
    Q_PROPERTY(qint64 penaltyMaximum READ penaltyMaximum CONSTANT)
    Q_PROPERTY(qint64 penaltyStep READ penaltyStep CONSTANT)

public:
    static constexpr qint64 kPointsMinimum = 10;
    static constexpr qint64 kPointsMaximum = 1000;
    static constexpr qint64 kPointsStep = 10;
    static constexpr qint64 kPenaltyMinimum = 5;
    static constexpr qint64 kPenaltyMaximum = 500;
    static constexpr qint64 kPenaltyStep = 5;
    // What switching the penalty on writes; the amount chosen before is not remembered.
    static constexpr qint64 kPenaltyWhenSwitchedOn = 25;

    using SetupViewModel::SetupViewModel;

    bool showsSurveyNotice() const { return isType(GameType::survey); }
    bool showsRules() const { return !showsSurveyNotice(); }
    bool showsLockOut() const { return isType(GameType::jeopardy) || isType(GameType::teamQuiz); }
    bool showsJeopardyNote() const { return isType(GameType::jeopardy); }
    QString lockOutDescription() const;

    bool speedBonus() const { return m_rules.speedBonusEnabled; }
    qint64 defaultPoints() const { return m_rules.defaultPoints; }
    QString defaultPointsLabel() const { return QString::number(m_rules.defaultPoints); }
    bool penaltyOn() const { return m_rules.wrongAnswerPenalty > 0; }
    qint64 penalty() const { return m_rules.wrongAnswerPenalty; }
    QString penaltyLabel() const { return QString::number(m_rules.wrongAnswerPenalty) + QStringLiteral(" pts"); }
    QString penaltyAccessibleValue() const;
    bool lockOut() const { return m_rules.lockOutWrongBuzzers; }

    qint64 pointsMinimum() const { return kPointsMinimum; }
    qint64 pointsMaximum() const { return kPointsMaximum; }
    qint64 pointsStep() const { return kPointsStep; }
    qint64 penaltyMinimum() const { return kPenaltyMinimum; }
    qint64 penaltyMaximum() const { return kPenaltyMaximum; }
    qint64 penaltyStep() const { return kPenaltyStep; }

    Q_INVOKABLE void setSpeedBonus(bool enabled);
    Q_INVOKABLE void setDefaultPoints(qint64 points);
    // On writes kPenaltyWhenSwitchedOn, off writes 0.
    Q_INVOKABLE void setPenaltyOn(bool on);
    Q_INVOKABLE void setPenalty(qint64 points);
    Q_INVOKABLE void setLockOut(bool lockOut);

Q_SIGNALS:
    void gameTypeChanged();
    void rulesChanged();

protected:
    void attach() override;

private:
    bool isType(GameType type) const { return m_type == type; }
    void load();
    // Writes the game's rules with one field changed; the others stay as the game holds them.
    template <typename Field> void write(Field ScoringRules::*field, Field value);

    std::optional<GameType> m_type;
    ScoringRules m_rules;
};

} // namespace tallyhoop
