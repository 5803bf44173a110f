#pragma once

#include "import/DeckGenerator.h"
#include "import/DeckImportCoordinator.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The sheet "Draft Questions from a Topic": a topic, an optional grade level and subject, and how many questions
// (1 to 15, starting at 10) go to the language model; the drafted questions go out through draftReady as a draft
// for the presenter to review. The model's availability is the one it had when the sheet was made and stays so
// while it is shown (opening the sheet asks the model again for the next showing). While drafting, the sheet counts
// the seconds it has waited, and Cancel abandons the request (nothing is drafted) and closes the sheet: a model that
// never answers is not something to sit out. One model per showing. Main thread only.
class GenerateDeckModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that presents the sheet")

    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT)
    Q_PROPERTY(QString availabilityMessage READ availabilityMessage CONSTANT)
    Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY topicChanged)
    Q_PROPERTY(QString gradeLevel READ gradeLevel WRITE setGradeLevel NOTIFY gradeLevelChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(int questionCount READ questionCount WRITE setQuestionCount NOTIFY questionCountChanged)
    Q_PROPERTY(QString questionCountLabel READ questionCountLabel NOTIFY questionCountChanged)
    Q_PROPERTY(int minimumCount READ minimumCount CONSTANT)
    Q_PROPERTY(int maximumCount READ maximumCount CONSTANT)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY stateChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(QString generationError READ generationError NOTIFY generationErrorChanged)
    Q_PROPERTY(bool hasGenerationError READ hasGenerationError NOTIFY generationErrorChanged)
    Q_PROPERTY(bool canDraft READ canDraft NOTIFY canDraftChanged)
    Q_PROPERTY(bool canCancel READ canCancel CONSTANT)

public:
    enum class State
    {
        unavailable, // the notice instead of the fields
        editing,     // the fields, and the last error when there is one
        drafting     // waiting for the model; Draft Questions off, Cancel abandons the request
    };
    Q_ENUM(State)

    static constexpr int kStartingCount = 10;

    // Takes the generator's availability as it stands and asks the generator to look again. `scheduler` counts the
    // seconds of a drafting's wait.
    GenerateDeckModel(DeckGenerator& generator, MainScheduler& scheduler, QObject* parent = nullptr);
    ~GenerateDeckModel() override;

    State state() const;
    bool isAvailable() const { return m_availability.isAvailable(); }
    QString availabilityMessage() const { return m_availability.message(); }
    QString topic() const { return m_topic; }
    void setTopic(const QString& topic);
    QString gradeLevel() const { return m_gradeLevel; }
    void setGradeLevel(const QString& gradeLevel);
    QString subject() const { return m_subject; }
    void setSubject(const QString& subject);
    int questionCount() const { return m_questionCount; }
    // Kept within 1…15.
    void setQuestionCount(int count);
    // "Questions: 10".
    QString questionCountLabel() const;
    int minimumCount() const { return int(DeckGenerator::kMinimumCount); }
    int maximumCount() const { return int(DeckGenerator::kMaximumCount); }
    bool isGenerating() const { return m_isGenerating; }
    // While drafting: "Writing questions…", then with the whole seconds waited so far ("Writing questions… 42 s").
    QString progressText() const { return m_progressText; }
    QString generationError() const { return m_generationError; }
    bool hasGenerationError() const { return !m_generationError.isEmpty(); }
    // Available, not drafting, and a topic that is more than blanks.
    bool canDraft() const;
    bool canCancel() const { return true; }

    // Asks the model for the questions; does nothing while it can't draft.
    Q_INVOKABLE void draft();
    // Closes the sheet, abandoning a drafting under way.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void stateChanged();
    void topicChanged();
    void gradeLevelChanged();
    void subjectChanged();
    void questionCountChanged();
    void generationErrorChanged();
    void progressTextChanged();
    void canDraftChanged();
    void changed();
    // The drafted questions as a draft deck named after the topic, for the presenter's review sheet.
    void draftReady(const tallyhoop::DeckImportCoordinator::Draft& draft);
    // The teacher closed the sheet.
    void dismissed();

private:
    void finish(DeckGenerator::Outcome outcome, const QString& topic);
    void setGenerating(bool generating);
    void updateCanDraft();
    void tick();
    void stopWaiting();

    DeckGenerator& m_generator;
    MainScheduler& m_scheduler;
    const DeckGenerator::Availability m_availability;
    QString m_topic;
    QString m_gradeLevel;
    QString m_subject;
    int m_questionCount = kStartingCount;
    bool m_isGenerating = false;
    DeckGenerator::DraftingId m_drafting = 0;
    MonoTime m_draftingSince;
    TaskHandle m_tick;
    QString m_progressText;
    QString m_generationError;
    bool m_canDraft = false;
};

} // namespace tallyhoop
