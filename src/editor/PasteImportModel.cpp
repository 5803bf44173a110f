/*
 * Holds the paste sheet's text, deck name and parse error, and turns the text into a deck draft
 * through the import coordinator. setPastedText compares the derived flags before and after
 * storing, so canContinue and showsPlaceholder notify only when they flip. continueImport falls
 * back to the default name when the name is blank, then either publishes the parse failure and
 * returns, or clears the error and emits the draft.
 */
#include "editor/PasteImportModel.h"

#include "import/TextQuestionParser.h"
#include "model/TextRules.h"
#include "support/Publish.h"

namespace tallyhoop {

PasteImportModel::PasteImportModel(RandomSource& random, QObject* parent) : QObject(parent), m_random(random)
{}

void PasteImportModel::setPastedText(const QString& text)
{
    if (text == m_pastedText) {
        return;
    }
    // Snapshots taken before the change. For example, pasting a lone space flips showsPlaceholder
    // from true to false, but canContinue stays false because the text is still blank.
    const bool couldContinue = canContinue();
    const bool showedPlaceholder = showsPlaceholder();
    publishField(*this, m_pastedText, text, &PasteImportModel::pastedTextChanged);
    if (canContinue() != couldContinue) {
        Q_EMIT canContinueChanged();
    }
    if (showsPlaceholder() != showedPlaceholder) {
        Q_EMIT showsPlaceholderChanged();
    }
}

void PasteImportModel::setDeckName(const QString& name)
{
    publishField(*this, m_deckName, name, &PasteImportModel::deckNameChanged);
}

bool PasteImportModel::canContinue() const
{
    return !isBlankText(m_pastedText);
}

QString PasteImportModel::placeholder()
{
    return QStringList{
        QStringLiteral("1. What is the capital of France?"),
        QStringLiteral("A) London"),
        QStringLiteral("B) Berlin"),
        QStringLiteral("C) Paris *"),
        QStringLiteral("D) Madrid"),
        QString(),
        QStringLiteral("…or one question per line:"),
        QStringLiteral("What is 2+2? | 3 | 4 | 5 | 6 | B"),
        QString(),
        QStringLiteral("…or a Quizlet export (term, tab, definition):"),
        QStringLiteral("Mitochondria\tThe powerhouse of the cell"),
    }
        .join(QLatin1Char('\n'));
}

void PasteImportModel::continueImport()
{
    if (!canContinue()) {
        return;
    }
    const QString trimmedName = trimmedText(m_deckName);
    // A name of only blanks becomes "Pasted Questions".
    const QString name = trimmedName.isEmpty() ? QString::fromLatin1(kDefaultDeckName) : trimmedName;
    std::optional<DeckImportCoordinator::Draft> draft;
    try {
        // The parser gets the text as pasted: its blank lines and tabs are part of the layout it reads.
        draft = DeckImportCoordinator::importPastedText(m_pastedText, name, m_random);
    } catch (const TextQuestionParser::ParseError& error) {
        // The text and name stay as they were, so the teacher can correct the paste and continue
        // again.
        setParseError(error.message());
        return;
    }
    // Reached only when the parse did not throw, so draft always holds a value; a leftover error
    // is cleared before the draft goes out.
    setParseError({});
    Q_EMIT draftReady(*draft);
}

void PasteImportModel::cancel()
{
    Q_EMIT dismissed();
}

void PasteImportModel::setParseError(const QString& error)
{
    publishField(*this, m_parseError, error, &PasteImportModel::parseErrorChanged);
}

} // namespace tallyhoop
