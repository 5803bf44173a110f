/*
 * Holds the review sheet of one draft and the teacher's edits to its name and subject. present and
 * close replace or drop the optional draft, reset the QuestionList, which reads its cards straight
 * from that draft, and recompute the lint and canAccept through updateLint before emitting their
 * signals. setDeckName relints by name alone, reusing the last report, while setSubject touches
 * neither. accept hands reviewedDeck to the accept action and then closes, unless the action has
 * already put a different draft on screen.
 */
#include "editor/ImportReviewModel.h"

#include "model/ShownText.h"
#include "model/TextRules.h"

#include <QVariantMap>

namespace tallyhoop {

namespace {

// Positions past D have no letter of their own.
QString choiceLetter(qsizetype position)
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    // Position 2 gives C; position 4 gives ?.
    return position < letters.size() ? letters[position] : QStringLiteral("?");
}

// Longer than a card's line holds at any width the sheet takes.
constexpr qsizetype kLongestWordOnALine = 40;

// Whether the text holds a run of letters too long for one line: broken only at spaces, such a text would leave the
// card's number alone on its first line, so it is broken anywhere.
bool holdsAnUnbrokenRun(const QString& text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        // Any whitespace restarts the count; 41 non-space characters in a row return true, 40 do
        // not.
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestWordOnALine) {
            return true;
        }
    }
    return false;
}

} // namespace

// One card per question of the draft, in deck order.
class ImportReviewModel::QuestionList : public QAbstractListModel
{
public:
    enum Role
    {
        titleRole = Qt::UserRole + 1,
        breaksAnywhereRole,
        textMissingRole,
        choicesRole,
        noCorrectMarkedRole
    };

    // Parented to the review model, so it is deleted with it; it reads m_draft through the stored
    // reference on every call.
    explicit QuestionList(ImportReviewModel& review) : QAbstractListModel(&review), m_review(review) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // No draft means no rows, so the list is empty while the sheet is closed.
        return parent.isValid() || !m_review.m_draft ? 0 : int(m_review.m_draft->deck.questions.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const Question& question = m_review.m_draft->deck.questions.at(index.row());
        switch (role) {
        case titleRole:
            // Row 0 with the text "Name a prime" reads "1. Name a prime"; with empty text it reads
            // "1. (no question text)".
            return QString::number(index.row() + 1) + QStringLiteral(". ") +
                   (question.text.isEmpty() ? QStringLiteral("(no question text)") : shownText(question.text));
        case breaksAnywhereRole:
            return holdsAnUnbrokenRun(shownText(question.text));
        case textMissingRole:
            return question.text.isEmpty();
        case choicesRole:
            return choiceRows(question);
        case noCorrectMarkedRole:
            // Only an empty correct letter counts as none marked here.
            return question.correct.isEmpty();
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{titleRole, "title"},
                {breaksAnywhereRole, "breaksAnywhere"},
                {textMissingRole, "textMissing"},
                {choicesRole, "choices"},
                {noCorrectMarkedRole, "noCorrectMarked"}};
    }

    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    static QVariantList choiceRows(const Question& question)
    {
        QVariantList rows;
        // Every choice gets a row, including those past D, which take the letter ?.
        for (qsizetype position = 0; position < question.choices.size(); ++position) {
            const QString letter = choiceLetter(position);
            const QString& choice = question.choices[position];
            rows.append(QVariantMap{
                {QStringLiteral("label"),
                 letter + QStringLiteral(". ") + (choice.isEmpty() ? QStringLiteral("(blank)") : shownText(choice))},
                {QStringLiteral("blank"), choice.isEmpty()},
                {QStringLiteral("correct"), letter == question.correct},
            });
        }
        return rows;
    }

    ImportReviewModel& m_review;
};

ImportReviewModel::ImportReviewModel(QObject* parent) : QObject(parent), m_questions(new QuestionList(*this))
{}

void ImportReviewModel::present(DeckImportCoordinator::Draft draft)
{
    // Read before the draft is replaced, so isPresentedChanged fires only when the sheet goes from
    // closed to open.
    const bool wasPresented = isPresented();
    m_draft = std::move(draft);
    m_questions->reset();
    // Name and subject first, so the draft's signal finds the lint and the button already matching the new deck.
    m_deckName = m_draft->deck.name;
    m_subject = m_draft->deck.subject;
    updateLint(LintScope::wholeDeck);
    Q_EMIT deckNameChanged();
    Q_EMIT subjectChanged();
    Q_EMIT draftChanged();
    if (!wasPresented) {
        Q_EMIT isPresentedChanged();
    }
}

Deck ImportReviewModel::reviewedDeck() const
{
    // Without a draft this yields an empty deck carrying only the trimmed name and subject.
    Deck deck = m_draft ? m_draft->deck : Deck{};
    deck.name = trimmedText(m_deckName);
    deck.subject = trimmedText(m_subject);
    return deck;
}

QString ImportReviewModel::countsText(const DeckHealthReport& report)
{
    QStringList parts;
    const auto add = [&parts](qsizetype count, const char* what) {
        if (count > 0) {
            parts.append(QString::number(count) + QLatin1Char(' ') + QLatin1String(what));
        }
    };
    // With 2 blockers, no warnings and 3 suggestions the text is "2 must fix · 3 suggested"; with
    // none of any, it is empty.
    add(report.blockers().size(), "must fix");
    add(report.warnings().size(), "to check");
    add(report.suggestions().size(), "suggested");
    return parts.join(QStringLiteral(" · "));
}

QString ImportReviewModel::summary() const
{
    return m_draft ? m_draft->summary : QString();
}

QStringList ImportReviewModel::notes() const
{
    QStringList notes;
    if (m_draft) {
        for (const QString& note : m_draft->notes) {
            notes.append(shownText(note));
        }
    }
    return notes;
}

bool ImportReviewModel::needsCloseReview() const
{
    return m_draft && m_draft->needsCloseReview;
}

QString ImportReviewModel::questionsHeading() const
{
    return QStringLiteral("Questions (%1)").arg(m_draft ? m_draft->deck.questions.size() : 0);
}

QAbstractListModel* ImportReviewModel::questions() const
{
    return m_questions;
}

void ImportReviewModel::setDeckName(const QString& name)
{
    if (name == m_deckName) {
        return;
    }
    m_deckName = name;
    updateLint(LintScope::nameOnly);
    Q_EMIT deckNameChanged();
}

void ImportReviewModel::setSubject(const QString& subject)
{
    if (subject == m_subject) {
        return;
    }
    m_subject = subject;
    // The subject feeds neither the lint nor canAccept, so nothing is recomputed here.
    Q_EMIT subjectChanged();
}

bool ImportReviewModel::canAccept() const
{
    return m_canAccept;
}

QString ImportReviewModel::lintTitle() const
{
    return lintBlocking() ? QStringLiteral("This needs fixing before it can be played.")
                          : QStringLiteral("You can add this now and tidy it later.");
}

void ImportReviewModel::accept()
{
    if (!m_canAccept) {
        return;
    }
    // The shown draft's id is saved before the action runs, since the action may replace or drop
    // m_draft.
    const QUuid shown = m_draft->id;
    if (m_acceptAction) {
        m_acceptAction(reviewedDeck());
    }
    // An action that presented the next draft keeps it on screen.
    if (m_draft && m_draft->id == shown) {
        // Reached only while the same draft is still shown; an action that already closed the
        // sheet leaves m_draft empty and skips this.
        close();
    }
}

void ImportReviewModel::cancel()
{
    close();
}

void ImportReviewModel::close()
{
    // Closing an already closed sheet emits nothing.
    if (!m_draft) {
        return;
    }
    m_draft.reset();
    m_questions->reset();
    m_deckName.clear();
    m_subject.clear();
    // With no draft, updateLint empties the lint and turns canAccept off.
    updateLint(LintScope::wholeDeck);
    Q_EMIT deckNameChanged();
    Q_EMIT subjectChanged();
    Q_EMIT draftChanged();
    Q_EMIT isPresentedChanged();
}

void ImportReviewModel::updateLint(LintScope scope)
{
    DeckHealthReport lint;
    bool canAccept = false;
    if (m_draft) {
        // The lint reads the name as typed; trimming is its own business. Only the name changes while the sheet is
        // open, so the questions are linted once per draft, with the draft where it was made with one.
        if (scope == LintScope::nameOnly) {
            // Typing "Unit 3" after "Unit" passes the report made for "Unit" through
            // forDeckRenamed with "Unit 3".
            lint = DeckHealthReport::forDeckRenamed(m_lint, m_deckName);
        } else if (m_draft->lint) {
            lint = DeckHealthReport::forDeckRenamed(*m_draft->lint, m_deckName);
        } else {
            // A copy, so the lint sees the name as typed while the draft's own deck keeps its
            // name.
            Deck deck = m_draft->deck;
            deck.name = m_deckName;
            lint = DeckHealthReport::forDeck(deck);
        }
        // A draft with questions but a name of only spaces can't be accepted.
        canAccept = !m_draft->deck.questions.isEmpty() && !isBlankText(m_deckName);
    }
    // Signals go out only on a real change, so an edit that leaves the report or the flag as it
    // was stays silent.
    if (lint != m_lint) {
        m_lint = std::move(lint);
        Q_EMIT lintChanged();
    }
    if (canAccept != m_canAccept) {
        m_canAccept = canAccept;
        Q_EMIT canAcceptChanged();
    }
}

} // namespace tallyhoop
