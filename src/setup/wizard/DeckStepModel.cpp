/*
 * Maps the game's selected type to a page name and the active deck or board to a summary line, and
 * turns library picks into writes on the game. A pick sets the content and marks the content step
 * confirmed; a clear empties it and withdraws the confirmation. attach forwards the game's type,
 * deck and board signals as changed and replaces the game's copies with saved library edits of the
 * same id. It also builds a LibraryServices from this step's services.
 */
#include "setup/wizard/DeckStepModel.h"

#include "model/ShownText.h"

namespace tallyhoop {

// An empty optional equals none of the types below, so no selection falls through to "deck".
QString DeckStepModel::pageFor(std::optional<GameType> type)
{
    if (type == GameType::jeopardy) {
        return QStringLiteral("board");
    }
    if (type == GameType::spinTheWheel) {
        return QStringLiteral("wheel");
    }
    if (type == GameType::survey) {
        return QStringLiteral("poll");
    }
    return QStringLiteral("deck");
}

QString DeckStepModel::deckSummaryFor(const Deck& deck)
{
    // One call fills every placeholder: a "%2" in the deck's name stays text.
    return QStringLiteral("\"%1\" selected — %2 questions")
        .arg(shownText(deck.name), QString::number(deck.questions.size()));
}

QString DeckStepModel::boardSummaryFor(const JeopardyBoard& board)
{
    // Example: board "Science" with 5 categories and 25 clues gives "\"Science\" selected — 5
    // categories, 25 clues".
    return QStringLiteral("\"%1\" selected — %2 categories, %3 clues")
        .arg(shownText(board.name), QString::number(board.categories.size()), QString::number(board.clueCount()));
}

QString DeckStepModel::page() const
{
    return pageFor(services() ? services()->game().selectedGameType() : std::nullopt);
}

QString DeckStepModel::deckSummary() const
{
    // hasDeck has already checked both services and the deck, so the dereference is reached only
    // with both present.
    return hasDeck() ? deckSummaryFor(*services()->game().activeDeck()) : QString();
}

QString DeckStepModel::boardSummary() const
{
    return hasBoard() ? boardSummaryFor(*services()->game().activeJeopardyBoard()) : QString();
}

void DeckStepModel::selectDeck(const QString& deckId)
{
    if (!services()) {
        return;
    }
    // The first deck whose id matches wins; the id string is parsed again for each deck compared.
    for (const Deck& deck : services()->library().decks()) {
        if (deck.id == QUuid::fromString(deckId)) {
            selectDeck(deck);
            return;
        }
    }
}

void DeckStepModel::selectDeck(const Deck& deck)
{
    // Unlike the id overload, this does not check services, so callers need services attached.
    GameManager& game = services()->game();
    game.setActiveDeck(deck);
    game.setStepDeckConfirmed(true);
}

void DeckStepModel::clearDeck()
{
    if (!services()) {
        return;
    }
    GameManager& game = services()->game();
    game.setActiveDeck(std::nullopt);
    game.setStepDeckConfirmed(false);
}

void DeckStepModel::selectBoard(const QString& boardId)
{
    if (!services()) {
        return;
    }
    // Same search as for decks, over the library's boards.
    for (const JeopardyBoard& board : services()->library().jeopardyBoards()) {
        if (board.id == QUuid::fromString(boardId)) {
            selectBoard(board);
            return;
        }
    }
}

void DeckStepModel::selectBoard(const JeopardyBoard& board)
{
    GameManager& game = services()->game();
    game.setActiveJeopardyBoard(board);
    game.setStepDeckConfirmed(true);
}

void DeckStepModel::clearBoard()
{
    if (!services()) {
        return;
    }
    GameManager& game = services()->game();
    game.setActiveJeopardyBoard(std::nullopt);
    game.setStepDeckConfirmed(false);
}

void DeckStepModel::attach()
{
    GameManager& game = services()->game();
    // All three map to changed because page, hasDeck, deckSummary, hasBoard and boardSummary all
    // notify on it.
    for (auto signal : {&GameManager::selectedGameTypeChanged, &GameManager::activeDeckChanged,
                        &GameManager::activeJeopardyBoardChanged}) {
        track(connect(&game, signal, this, &DeckStepModel::changed));
    }
    // The game plays a copy of its deck: a saved edit of that deck (a fixed answer key) must reach the game too.
    track(connect(&services()->library(), &DeckManager::deckSaved, this, [this](const Deck& saved) {
        GameManager& game = services()->game();
        if (game.activeDeck() && game.activeDeck()->id == saved.id) {
            game.setActiveDeck(saved);
        }
    }));
    // The same for the game's board: a corrected clue or answer is what the class plays.
    track(connect(&services()->library(), &DeckManager::boardSaved, this, [this](const JeopardyBoard& saved) {
        GameManager& game = services()->game();
        if (game.activeJeopardyBoard() && game.activeJeopardyBoard()->id == saved.id) {
            game.setActiveJeopardyBoard(saved);
        }
    }));
    // Deleting first means a second attach replaces the services object instead of keeping two;
    // the new one is parented to this step.
    delete m_libraryServices;
    m_libraryServices = new LibraryServices({.library = services()->library(),
                                             .game = game,
                                             .scheduler = services()->scheduler(),
                                             .settings = services()->settings(),
                                             .generator = services()->generator()},
                                            this);
    Q_EMIT libraryServicesChanged();
    Q_EMIT changed();
}

} // namespace tallyhoop
