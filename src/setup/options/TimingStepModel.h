#pragma once

#include "setup/SetupServices.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tallyhoop {

// The timing page: the time limit per question, auto-advance, the review pause and the random order of the game's
// timing rules. Every control writes its one field straight into the game. Flashcard Race always advances by
// itself, so its auto-advance and random-order switches are locked; a locked or disabled control keeps its value.
class TimingStepModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList optionLabels READ optionLabels CONSTANT)
    // The position of the option that matches the limit; -1 when none does (a limit not offered, such as 15 s).
    Q_PROPERTY(int selectedOption READ selectedOption NOTIFY rulesChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY gameTypeChanged)
    Q_PROPERTY(QString autoAdvanceDescription READ autoAdvanceDescription NOTIFY gameTypeChanged)
    Q_PROPERTY(bool autoAdvance READ autoAdvance NOTIFY rulesChanged)
    Q_PROPERTY(bool autoAdvanceEnabled READ autoAdvanceEnabled NOTIFY enablingChanged)
    Q_PROPERTY(qint64 reviewPause READ reviewPause NOTIFY rulesChanged)
    Q_PROPERTY(QString reviewPauseLabel READ reviewPauseLabel NOTIFY rulesChanged)
    Q_PROPERTY(QString reviewPauseDescription READ reviewPauseDescription NOTIFY rulesChanged)
    Q_PROPERTY(bool reviewPauseEnabled READ reviewPauseEnabled NOTIFY rulesChanged)
    Q_PROPERTY(bool randomizeOrder READ randomizeOrder NOTIFY rulesChanged)
    Q_PROPERTY(bool randomizeEnabled READ randomizeEnabled NOTIFY gameTypeChanged)
    Q_PROPERTY(qint64 pauseMinimum READ pauseMinimum CONSTANT)
    Q_PROPERTY(qint64 pauseMaximum READ pauseMaximum CONSTANT)

public:
    struct TimeOption
    {
        const char* label;
        std::optional<int> seconds; // nothing: no limit
    };
    static constexpr std::array<TimeOption, 5> kTimeOptions{
        {{"10s", 10}, {"20s", 20}, {"30s", 30}, {"60s", 60}, {"No limit", std::nullopt}}};
    static constexpr qint64 kPauseMinimum = 0;
    static constexpr qint64 kPauseMaximum = 30;

    using SetupViewModel::SetupViewModel;

    static QStringList optionLabels();
    int selectedOption() const;
    QString subtitle() const;
    QString autoAdvanceDescription() const;
    bool autoAdvance() const { return m_rules.autoAdvance; }
    bool autoAdvanceEnabled() const { return !isFlashcardRace() && m_rules.secondsPerQuestion.has_value(); }
    qint64 reviewPause() const { return m_rules.reviewPauseDuration; }
    QString reviewPauseLabel() const;
    QString reviewPauseDescription() const;
    bool reviewPauseEnabled() const { return m_rules.autoAdvance; }
    bool randomizeOrder() const { return m_rules.randomizeOrder; }
    bool randomizeEnabled() const { return !isFlashcardRace(); }
    qint64 pauseMinimum() const { return kPauseMinimum; }
    qint64 pauseMaximum() const { return kPauseMaximum; }

    // A press of the option button at `position`: writes its limit and nothing else.
    Q_INVOKABLE void chooseOption(int position);
    // The three below do nothing while their control is disabled.
    Q_INVOKABLE void setAutoAdvance(bool on);
    Q_INVOKABLE void setReviewPause(qint64 seconds);
    Q_INVOKABLE void setRandomizeOrder(bool on);

Q_SIGNALS:
    void gameTypeChanged();
    void rulesChanged();
    // Whether auto-advance may be changed: it follows both the type and the limit.
    void enablingChanged();

protected:
    void attach() override;

private:
    bool isFlashcardRace() const { return m_type == GameType::flashcardRace; }
    void load();
    template <typename Field> void write(Field TimingRules::*field, Field value);

    std::optional<GameType> m_type;
    TimingRules m_rules;
};

} // namespace tallyhoop
