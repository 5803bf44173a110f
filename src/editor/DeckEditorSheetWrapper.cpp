#include "editor/DeckEditorSheetWrapper.h"

namespace tallyhoop {

DeckEditorSheetWrapper::DeckEditorSheetWrapper(LibraryServices& services, Deck deck, QObject* parent)
    : QObject(parent), m_services(services), m_deck(std::move(deck))
{}

QString DeckEditorSheetWrapper::deckId() const
{
    return m_deck.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace tallyhoop
