#pragma once

#include "import/DeckImportCoordinator.h"
#include "support/RandomSource.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The sheet in which the teacher pastes questions as plain text and names the deck. "Continue" hands the text, as
// typed, to the import coordinator; a draft goes out through draftReady for the presenter to review, and a parse
// failure stays under the editor, text and name untouched, until the next "Continue". The sheet never closes
// itself after a draft: the presenter replaces it. One model per showing, so every showing starts empty. Main thread
// only.
class PasteImportModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that presents the sheet")

    Q_PROPERTY(QString pastedText READ pastedText WRITE setPastedText NOTIFY pastedTextChanged)
    Q_PROPERTY(QString deckName READ deckName WRITE setDeckName NOTIFY deckNameChanged)
    Q_PROPERTY(QString parseError READ parseError NOTIFY parseErrorChanged)
    Q_PROPERTY(bool hasParseError READ hasParseError NOTIFY parseErrorChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY canContinueChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY showsPlaceholderChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)

public:
    // The name a blank deck name stands for, and the field's starting text.
    static constexpr char kDefaultDeckName[] = "Pasted Questions";

    explicit PasteImportModel(QObject* parent = nullptr) : PasteImportModel(RandomSource::system(), parent) {}
    // `random` shuffles the wrong answers of term and definition pairs.
    explicit PasteImportModel(RandomSource& random, QObject* parent = nullptr);

    QString pastedText() const { return m_pastedText; }
    void setPastedText(const QString& text);
    QString deckName() const { return m_deckName; }
    void setDeckName(const QString& name);
    QString parseError() const { return m_parseError; }
    bool hasParseError() const { return !m_parseError.isEmpty(); }
    // Something other than blanks and line ends has been pasted.
    bool canContinue() const;
    // The layouts the parser reads, shown while the editor is empty (blanks count as text).
    bool showsPlaceholder() const { return m_pastedText.isEmpty(); }
    static QString placeholder();

    // Parses the text; the draft goes out through draftReady, or the failure's text stays on the sheet. Does
    // nothing while the text is blank.
    Q_INVOKABLE void continueImport();
    // Closes the sheet; nothing is read.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void pastedTextChanged();
    void deckNameChanged();
    void parseErrorChanged();
    void canContinueChanged();
    void showsPlaceholderChanged();
    void changed();
    // A successful parse, for the presenter's review sheet.
    void draftReady(const tallyhoop::DeckImportCoordinator::Draft& draft);
    // The teacher closed the sheet.
    void dismissed();

private:
    void setParseError(const QString& error);

    RandomSource& m_random;
    QString m_pastedText;
    QString m_deckName = QString::fromLatin1(kDefaultDeckName);
    QString m_parseError;
};

} // namespace tallyhoop
