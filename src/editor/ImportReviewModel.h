#pragma once

#include "import/DeckImportCoordinator.h"
#include "library/DeckHealthReport.h"
#include "model/Deck.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tallyhoop {

// The review sheet of an imported deck: the draft under review (none while the sheet is closed), the name and
// subject the teacher is editing, and what the sheet shows of them. It saves nothing: accepting hands the finished
// deck to the owner's accept action, once, and closes the sheet. The lint notice follows every edit of the name,
// since the lint reads the name but not the subject. Main thread only.
class ImportReviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the screen that imports")

    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY draftChanged)
    Q_PROPERTY(QStringList notes READ notes NOTIFY draftChanged)
    Q_PROPERTY(bool needsCloseReview READ needsCloseReview NOTIFY draftChanged)
    Q_PROPERTY(QString questionsHeading READ questionsHeading NOTIFY draftChanged)
    Q_PROPERTY(QAbstractListModel* questions READ questions CONSTANT)
    Q_PROPERTY(QString deckName READ deckName WRITE setDeckName NOTIFY deckNameChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)
    Q_PROPERTY(bool showsLintNotice READ showsLintNotice NOTIFY lintChanged)
    Q_PROPERTY(bool lintBlocking READ lintBlocking NOTIFY lintChanged)
    Q_PROPERTY(QString lintTitle READ lintTitle NOTIFY lintChanged)
    Q_PROPERTY(QString lintCounts READ lintCounts NOTIFY lintChanged)

public:
    using AcceptAction = std::function<void(const Deck& deck)>;

    explicit ImportReviewModel(QObject* parent = nullptr);

    // What "Add to My Library" hands the reviewed deck to.
    void setAcceptAction(AcceptAction action) { m_acceptAction = std::move(action); }

    // Shows the sheet for `draft` (replacing one under review), the name and subject starting as the deck's.
    void present(DeckImportCoordinator::Draft draft);
    const std::optional<DeckImportCoordinator::Draft>& draft() const { return m_draft; }

    // The draft's deck with the edited name and subject, each trimmed of white space and line breaks.
    Deck reviewedDeck() const;
    // "2 must fix · 1 to check · 3 suggested", leaving out the zero counts.
    static QString countsText(const DeckHealthReport& report);

    bool isPresented() const { return m_draft.has_value(); }
    QString summary() const;
    QStringList notes() const;
    bool needsCloseReview() const;
    QString questionsHeading() const;
    QAbstractListModel* questions() const;
    QString deckName() const { return m_deckName; }
    void setDeckName(const QString& name);
    QString subject() const { return m_subject; }
    void setSubject(const QString& subject);
    // A deck without questions or without a name can't be added; the lint's findings never stop it.
    bool canAccept() const;
    const DeckHealthReport& lint() const { return m_lint; }
    bool showsLintNotice() const { return !m_lint.issues.isEmpty(); }
    bool lintBlocking() const { return !m_lint.blockers().isEmpty(); }
    QString lintTitle() const;
    QString lintCounts() const { return countsText(m_lint); }

    // Hands the reviewed deck to the accept action and closes; does nothing while it can't accept.
    Q_INVOKABLE void accept();
    // Closes without calling the accept action; the draft is dropped.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void isPresentedChanged();
    void draftChanged();
    void deckNameChanged();
    void subjectChanged();
    void canAcceptChanged();
    void lintChanged();

private:
    class QuestionList;

    enum class LintScope
    {
        wholeDeck,
        nameOnly
    };

    void close();
    void updateLint(LintScope scope);

    AcceptAction m_acceptAction;
    std::optional<DeckImportCoordinator::Draft> m_draft;
    QString m_deckName;
    QString m_subject;
    bool m_canAccept = false;
    DeckHealthReport m_lint;
    QuestionList* m_questions;
};

} // namespace tallyhoop
