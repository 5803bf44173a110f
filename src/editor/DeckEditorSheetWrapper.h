#pragma once

#include "editor/LibraryServices.h"
#include "model/Deck.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The content of the library's editor sheet: the working copy of the deck being edited, which every change writes
// into the library's list at once, so the grid behind the sheet follows the edits. Made by the library when its
// sheet opens for a deck and dropped when the sheet closes. Main thread only.
class DeckEditorSheetWrapper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the deck library")

    Q_PROPERTY(QString deckId READ deckId CONSTANT)

public:
    DeckEditorSheetWrapper(LibraryServices& services, Deck deck, QObject* parent = nullptr);

    const Deck& deck() const { return m_deck; }
    QString deckId() const;

    // The editor's "Done" after its closing save succeeded.
    Q_INVOKABLE void dismiss() { Q_EMIT dismissed(); }

Q_SIGNALS:
    // The library closes the sheet.
    void dismissed();

private:
    LibraryServices& m_services;
    Deck m_deck;
};

} // namespace tallyhoop
