/*
 * Turns one deck into a read-only preview and runs its add. The constructor builds one row per
 * question, in deck order, and hands all rows to CardRows in a single setRows call, each row's
 * values in the order of the role names given to CardRows. add calls the owner's AddAction, and
 * canAdd stays false until the action's completion sets added from whether an error came back.
 */
#include "editor/DeckPreviewModel.h"

#include "model/ShownText.h"

#include <QPointer>

namespace tallyhoop {

namespace {

const QStringList kLetters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

} // namespace

DeckPreviewModel::DeckPreviewModel(Deck deck, AddAction add, QObject* parent)
    : QObject(parent), m_deck(std::move(deck)), m_add(std::move(add)),
      m_questions(new CardRows({"questionId", "title", "choices", "correctIndex"}, this))
{
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < m_deck.questions.size(); ++i) {
        const Question& question = m_deck.questions.at(i);
        rows.append({question.id.toString(QUuid::WithoutBraces).toUpper(), questionTitle(int(i + 1), question),
                     shownChoices(question), correctIndex(question)});
    }
    m_questions->setRows(std::move(rows));
}

QString DeckPreviewModel::questionTitle(int position, const Question& question)
{
    return QStringLiteral("Q%1: ").arg(position) + shownText(question.text);
}

QStringList DeckPreviewModel::shownChoices(const Question& question)
{
    QStringList shown;
    for (const QString& choice : question.choices.mid(0, kLetters.size())) {
        shown.append(shownText(choice));
    }
    return shown;
}

int DeckPreviewModel::correctIndex(const Question& question)
{
    // indexOf gives -1 for a letter outside A to D, and a letter past the last choice also gives
    // -1: with two choices, "C" finds 2, which is not below 2.
    const int index = int(kLetters.indexOf(question.correct));
    return index < question.choices.size() ? index : -1;
}

QString DeckPreviewModel::countText() const
{
    return QStringLiteral("%1 questions").arg(m_deck.questions.size());
}

QString DeckPreviewModel::addTitle() const
{
    return m_added ? QStringLiteral("Added to Library \u2713") : QStringLiteral("Add to My Library");
}

void DeckPreviewModel::add()
{
    if (!canAdd() || !m_add) {
        return;
    }
    m_adding = true;
    Q_EMIT addStateChanged();
    // The completion may come after the model is gone; the guard makes it do nothing then.
    QPointer<DeckPreviewModel> self(this);
    m_add([self](std::exception_ptr error) {
        if (!self) {
            return;
        }
        self->m_adding = false;
        self->m_added = !error;
        Q_EMIT self->addStateChanged();
    });
}

} // namespace tallyhoop
