/*
 * Shows the game's timing rules as page properties and writes each control back into the game one
 * field at a time. load caches the game type in m_type and the rules in m_rules and emits only for
 * what differs. attach connects load to the game's type and timing signals, so every write returns
 * to the page through load. The enabled flags derive from those caches, so they change only after
 * load.
 */
#include "TimingStepModel.h"

#include <algorithm>

namespace tallyhoop {

QStringList TimingStepModel::optionLabels()
{
    QStringList labels;
    for (const TimeOption& option : kTimeOptions) {
        labels.append(QString::fromUtf8(option.label));
    }
    return labels;
}

// Compares optionals, so a missing limit selects "No limit" (index 4) and a limit of 15 gives -1.
int TimingStepModel::selectedOption() const
{
    for (size_t i = 0; i < kTimeOptions.size(); ++i) {
        if (kTimeOptions[i].seconds == m_rules.secondsPerQuestion) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString TimingStepModel::subtitle() const
{
    return isFlashcardRace() ? QStringLiteral("Flashcard Race uses auto-advance with a short timer.")
                             : QStringLiteral("Optional — this computer's timer is always authoritative.");
}

QString TimingStepModel::autoAdvanceDescription() const
{
    return isFlashcardRace() ? QStringLiteral("Always on for Flashcard Race")
                             : QStringLiteral("Move to next question automatically when time runs out");
}

QString TimingStepModel::reviewPauseLabel() const
{
    // Example: 5 gives "5s" and 0 gives "Off".
    return m_rules.reviewPauseDuration == 0 ? QStringLiteral("Off")
                                            : QString::number(m_rules.reviewPauseDuration) + QStringLiteral("s");
}

QString TimingStepModel::reviewPauseDescription() const
{
    // Checked before the pause length, so with auto-advance off the length is not described at
    // all.
    if (!m_rules.autoAdvance) {
        return QStringLiteral("Only applies when Auto-Advance is on");
    }
    const qint64 seconds = m_rules.reviewPauseDuration;
    if (seconds <= 0) {
        return QStringLiteral("No pause: auto-advance as soon as the answer shows");
    }
    // Example: 1 gives "Show correct answer for 1 second, then auto-advance".
    return QStringLiteral("Show correct answer for %1 %2, then auto-advance")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

void TimingStepModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, &TimingStepModel::load));
    track(connect(&game, &GameManager::timingRulesChanged, this, &TimingStepModel::load));
    load();
}

void TimingStepModel::load()
{
    const GameManager& game = services()->game();
    // Taken before either cache changes, because autoAdvanceEnabled depends on both the type and
    // the limit.
    const bool wasEnabled = autoAdvanceEnabled();
    if (m_type != game.selectedGameType()) {
        m_type = game.selectedGameType();
        Q_EMIT gameTypeChanged();
    }
    const TimingRules& rules = game.timingRules();
    if (m_rules.secondsPerQuestion != rules.secondsPerQuestion || m_rules.autoAdvance != rules.autoAdvance ||
        m_rules.reviewPauseDuration != rules.reviewPauseDuration || m_rules.randomizeOrder != rules.randomizeOrder) {
        m_rules = rules;
        Q_EMIT rulesChanged();
    }
    if (autoAdvanceEnabled() != wasEnabled) {
        Q_EMIT enablingChanged();
    }
}

// Reads the game's current rules, changes one member and writes the whole struct back, so the
// other fields keep the game's values rather than the page's cache.
template <typename Field> void TimingStepModel::write(Field TimingRules::*field, Field value)
{
    if (!services()) {
        return;
    }
    GameManager& game = services()->game();
    TimingRules rules = game.timingRules();
    rules.*field = value;
    game.setTimingRules(rules);
}

void TimingStepModel::chooseOption(int position)
{
    if (position < 0 || position >= static_cast<int>(kTimeOptions.size())) {
        return;
    }
    // Example: position 3 writes 60 and position 4 writes no limit, which disables auto-advance on
    // the next load while its stored value stays.
    write(&TimingRules::secondsPerQuestion, kTimeOptions[size_t(position)].seconds);
}

void TimingStepModel::setAutoAdvance(bool on)
{
    if (autoAdvanceEnabled()) {
        write(&TimingRules::autoAdvance, on);
    }
}

void TimingStepModel::setReviewPause(qint64 seconds)
{
    if (reviewPauseEnabled()) {
        // Example: 45 becomes 30 and -3 becomes 0; the clamped range fits in int.
        write(&TimingRules::reviewPauseDuration, static_cast<int>(std::clamp(seconds, kPauseMinimum, kPauseMaximum)));
    }
}

void TimingStepModel::setRandomizeOrder(bool on)
{
    if (randomizeEnabled()) {
        write(&TimingRules::randomizeOrder, on);
    }
}

} // namespace tallyhoop
