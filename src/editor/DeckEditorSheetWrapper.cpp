/*
 * Builds the editor sheet's DeckEditorModel from the library's services and connects it to the
 * library. Each libraryCopyOutdated writes the editor's working deck into the library list through
 * upsertDeck. dismissRequested turns into this object's dismissed signal. The editor has this
 * object as its parent, but the destructor deletes it explicitly first.
 */
#include "editor/DeckEditorSheetWrapper.h"

#include "library/SentenceEmbedding.h"
#include "support/RandomSource.h"

namespace tallyhoop {

namespace {

// A null Settings gives an empty function, so the editor runs its deck lint without the similarity
// checks. Otherwise the lambda keeps only the pointer and dereferences it each time the worker
// calls it.
DeckEditorModel::EmbeddingSource englishEmbedding(Settings* settings)
{
    if (!settings) {
        return {};
    }
    return [settings] { return SentenceEmbedding::english(*settings); };
}

} // namespace

DeckEditorSheetWrapper::DeckEditorSheetWrapper(LibraryServices& services, Deck deck, QObject* parent)
    : DeckEditorSheetWrapper(services, std::move(deck), RandomSource::system(), englishEmbedding(services.settings()),
                             parent)
{}

DeckEditorSheetWrapper::DeckEditorSheetWrapper(LibraryServices& services, Deck deck, RandomSource& random,
                                               DeckEditorModel::EmbeddingSource embedding, QObject* parent)
    : QObject(parent), m_services(services), m_editor(new DeckEditorModel({.library = services.library(),
                                                                           .scheduler = services.scheduler(),
                                                                           .random = random,
                                                                           .embedding = std::move(embedding)},
                                                                          std::move(deck), this))
{
    // Not for the first value: a new blank deck joins the list with its first change.
    connect(m_editor, &DeckEditorModel::libraryCopyOutdated, this,
            [this] { m_services.library().upsertDeck(m_editor->deck()); });
    connect(m_editor, &DeckEditorModel::dismissRequested, this, &DeckEditorSheetWrapper::dismiss);
}

DeckEditorSheetWrapper::~DeckEditorSheetWrapper()
{
    // The editor's last save must reach the list and the disk before the sheet's copy goes.
    delete m_editor;
}

QString DeckEditorSheetWrapper::deckId() const
{
    // Uppercase and without braces, the same form DeckHealthModel puts into the ids it emits.
    return m_editor->deck().id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace tallyhoop
