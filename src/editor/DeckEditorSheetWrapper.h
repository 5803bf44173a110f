#pragma once

#include "editor/DeckEditorModel.h"
#include "editor/LibraryServices.h"
#include "model/Deck.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The content of the library's editor sheet: the working copy of the deck being edited, which every change writes
// into the library's list at once, so the grid behind the sheet follows the edits. Made by the library when its
// sheet opens for a deck and dropped when the sheet closes; the editor it makes saves to disk by itself, and a save
// still waiting when the sheet goes is submitted then. Main thread only.
class DeckEditorSheetWrapper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the deck library")

    Q_PROPERTY(QString deckId READ deckId CONSTANT)
    Q_PROPERTY(tallyhoop::DeckEditorModel* editor READ editor CONSTANT)

public:
    DeckEditorSheetWrapper(LibraryServices& services, Deck deck, QObject* parent = nullptr);
    // For tests: the editor's random source and similarity checks chosen by the caller.
    DeckEditorSheetWrapper(LibraryServices& services, Deck deck, RandomSource& random,
                           DeckEditorModel::EmbeddingSource embedding, QObject* parent = nullptr);
    ~DeckEditorSheetWrapper() override;

    // The working copy, as edited so far.
    const Deck& deck() const { return m_editor->deck(); }
    QString deckId() const;
    DeckEditorModel* editor() const { return m_editor; }

    // The editor's "Done" after its closing save succeeded.
    Q_INVOKABLE void dismiss() { Q_EMIT dismissed(); }

Q_SIGNALS:
    // The library closes the sheet.
    void dismissed();

private:
    LibraryServices& m_services;
    DeckEditorModel* m_editor;
};

} // namespace tallyhoop
