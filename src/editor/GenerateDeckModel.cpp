/*
 * Drives the sheet that asks a DeckGenerator for questions on a topic. draft clears the last
 * error, switches to drafting, starts a progress tick on the MainScheduler and starts a
 * generation; the outcome comes back through finish, which stops the tick and either shows the
 * error or emits draftReady with a draft built by DeckImportCoordinator. cancel abandons the
 * running generation by its DraftingId. setGenerating is the one place the drafting flag changes,
 * and it recomputes canDraft each time, so Draft Questions stays off while a request runs.
 */
#include "editor/GenerateDeckModel.h"

#include "model/TextRules.h"
#include "support/Publish.h"

#include <QPointer>

#include <algorithm>

namespace tallyhoop {

namespace {

// The grade level and subject go to the prompt as typed; only an empty field is left out.
std::optional<QString> unlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

GenerateDeckModel::GenerateDeckModel(DeckGenerator& generator, MainScheduler& scheduler, QObject* parent)
    : QObject(parent), m_generator(generator), m_scheduler(scheduler), m_availability(generator.availability())
{
    // m_availability was copied in the initializer before this call and is const, so the fresh
    // answer only reaches a sheet made later.
    m_generator.refreshAvailability();
}

GenerateDeckModel::~GenerateDeckModel()
{
    // The tick callback captures this without a guard, so a pending tick has to be cancelled
    // before the model goes.
    m_tick.cancel();
}

GenerateDeckModel::State GenerateDeckModel::state() const
{
    if (!isAvailable()) {
        return State::unavailable;
    }
    return m_isGenerating ? State::drafting : State::editing;
}

void GenerateDeckModel::setTopic(const QString& topic)
{
    publishField(*this, m_topic, topic, &GenerateDeckModel::topicChanged);
    updateCanDraft();
}

void GenerateDeckModel::setGradeLevel(const QString& gradeLevel)
{
    publishField(*this, m_gradeLevel, gradeLevel, &GenerateDeckModel::gradeLevelChanged);
}

void GenerateDeckModel::setSubject(const QString& subject)
{
    publishField(*this, m_subject, subject, &GenerateDeckModel::subjectChanged);
}

void GenerateDeckModel::setQuestionCount(int count)
{
    // A count above maximumCount is stored as maximumCount, and one below minimumCount as
    // minimumCount.
    const int kept = std::clamp(count, minimumCount(), maximumCount());
    publishField(*this, m_questionCount, kept, &GenerateDeckModel::questionCountChanged);
}

QString GenerateDeckModel::questionCountLabel() const
{
    return QStringLiteral("Questions: ") + QString::number(m_questionCount);
}

bool GenerateDeckModel::canDraft() const
{
    return m_canDraft;
}

void GenerateDeckModel::draft()
{
    if (!m_canDraft) {
        return;
    }
    publishField(*this, m_generationError, QString(), &GenerateDeckModel::generationErrorChanged);
    setGenerating(true);
    m_draftingSince = m_scheduler.now();
    publishField(*this, m_progressText, QStringLiteral("Writing questions…"), &GenerateDeckModel::progressTextChanged);
    m_tick = m_scheduler.after(std::chrono::seconds(1), [this] { tick(); });
    // The trimmed topic is captured by value, so the draft is named after the topic as sent even
    // if the field is edited while drafting.
    const QString topic = trimmedText(m_topic);
    m_drafting =
        m_generator.generate(topic, m_questionCount, unlessEmpty(m_gradeLevel), unlessEmpty(m_subject),
                             [self = QPointer<GenerateDeckModel>(this), topic](DeckGenerator::Outcome outcome) {
                                 // An outcome that arrives after the sheet is destroyed is
                                 // dropped.
                                 if (self) {
                                     self->finish(std::move(outcome), topic);
                                 }
                             });
}

void GenerateDeckModel::cancel()
{
    if (m_isGenerating) {
        m_generator.abandon(m_drafting);
        stopWaiting();
        setGenerating(false);
    }
    // dismissed goes out whether or not a drafting was under way.
    Q_EMIT dismissed();
}

void GenerateDeckModel::tick()
{
    // Drafting began at 0 and this tick runs at 1.03 s: waited is 1 s, the text reads "1 s", and
    // next is 2 s, so the following tick is scheduled 0.97 s later.
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(m_scheduler.now() - m_draftingSince);
    publishField(*this, m_progressText, QStringLiteral("Writing questions… %1 s").arg(waited.count()),
                 &GenerateDeckModel::progressTextChanged);
    // The next tick comes when the next whole second is up, so the count never drifts behind the clock.
    const auto next = m_draftingSince + waited + std::chrono::seconds(1);
    m_tick = m_scheduler.after(next - m_scheduler.now(), [this] { tick(); });
}

void GenerateDeckModel::stopWaiting()
{
    m_tick.cancel();
    publishField(*this, m_progressText, QString(), &GenerateDeckModel::progressTextChanged);
}

void GenerateDeckModel::finish(DeckGenerator::Outcome outcome, const QString& topic)
{
    stopWaiting();
    if (const auto* error = std::get_if<DeckGenerator::GenerationError>(&outcome)) {
        publishField(*this, m_generationError, error->message(), &GenerateDeckModel::generationErrorChanged);
        setGenerating(false);
        return;
    }
    const auto& drafted = std::get<DeckGenerator::Drafted>(outcome);
    const DeckImportCoordinator::Draft draft =
        DeckImportCoordinator::draftFromGenerated(drafted.questions, drafted.notes, topic);
    // The drafting flag is cleared before draftReady, so a receiver already sees the sheet back in
    // editing with canDraft recomputed.
    setGenerating(false);
    Q_EMIT draftReady(draft);
}

void GenerateDeckModel::setGenerating(bool generating)
{
    if (generating == m_isGenerating) {
        return;
    }
    m_isGenerating = generating;
    Q_EMIT stateChanged();
    Q_EMIT changed();
    updateCanDraft();
}

void GenerateDeckModel::updateCanDraft()
{
    const bool canDraft = isAvailable() && !m_isGenerating && !isBlankText(m_topic);
    if (canDraft != m_canDraft) {
        m_canDraft = canDraft;
        Q_EMIT canDraftChanged();
    }
}

} // namespace tallyhoop
