/*
 * Builds the two card lists of a library shelf from the library and the game, and copies a
 * built-in deck or board into the library on request. setServices subscribes to the library's deck
 * and board lists and the game's active deck and board, and each of those signals reruns refresh.
 * refresh rebuilds both lists from scratch and marks the game's active item, and LibraryShelfRows
 * skips the model reset when nothing differs. addBuiltIn clears the shown error before asking the
 * library for the copy, and its completion writes an error back only while the model still exists.
 */
#include "editor/LibraryShelfModel.h"

#include "support/UserFacingError.h"

namespace tallyhoop {

namespace {

// Ids are shown as upper-case UUID text without braces, in the same form the question editor uses.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Rethrows the completion's failure in order to read it: a UserFacingError shows its own message,
// and any other exception shows the generic copy text.
QString errorTextOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingError& failure) {
        return failure.message();
    } catch (...) {
        return QStringLiteral("The copy could not be added.");
    }
}

} // namespace

void LibraryShelfRows::setCards(QList<Card> cards)
{
    // Equal lists return early, so a refresh set off by an unrelated signal does not reset the
    // views.
    if (m_cards == cards) {
        return;
    }
    // A whole-list reset covers rows added, removed or reordered at once, with no finer-grained
    // row signals worked out.
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

int LibraryShelfRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant LibraryShelfRows::data(const QModelIndex& index, int role) const
{
    // Rows past the end, or an invalid index, give an empty variant rather than reading outside
    // the list.
    if (!index.isValid() || index.row() >= m_cards.size()) {
        return {};
    }
    const Card& card = m_cards.at(index.row());
    switch (role) {
    case IdRole:
        return card.id;
    case NameRole:
        return card.name;
    case DetailRole:
        return card.detail;
    case ActiveRole:
        return card.active;
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryShelfRows::roleNames() const
{
    return {{IdRole, "itemId"}, {NameRole, "name"}, {DetailRole, "detail"}, {ActiveRole, "active"}};
}

LibraryShelfModel::LibraryShelfModel(QObject* parent)
    : QObject(parent), m_items(new LibraryShelfRows(this)), m_builtIns(new LibraryShelfRows(this))
{}

void LibraryShelfModel::setServices(LibraryServices* services)
{
    if (m_services == services) {
        return;
    }
    // The old subscriptions are dropped first, so a replaced services object no longer drives
    // refresh.
    for (const auto& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_services = services;
    if (m_services) {
        DeckManager& library = m_services->library();
        m_connections = {
            connect(&library, &DeckManager::decksChanged, this, &LibraryShelfModel::refresh),
            connect(&library, &DeckManager::jeopardyBoardsChanged, this, &LibraryShelfModel::refresh),
            connect(&library, &DeckManager::isLoadingChanged, this, &LibraryShelfModel::isLoadingChanged),
            connect(&m_services->game(), &GameManager::activeDeckChanged, this, &LibraryShelfModel::refresh),
            connect(&m_services->game(), &GameManager::activeJeopardyBoardChanged, this, &LibraryShelfModel::refresh),
        };
    }
    // Also runs when services became null, which empties both lists; isLoadingChanged is emitted
    // because isLoading reads the services.
    refresh();
    Q_EMIT servicesChanged();
    Q_EMIT isLoadingChanged();
}

void LibraryShelfModel::setBoards(bool boards)
{
    if (m_boards == boards) {
        return;
    }
    m_boards = boards;
    refresh();
    // The boards property shares servicesChanged as its notify signal, so switching between decks
    // and boards emits it.
    Q_EMIT servicesChanged();
}

QString LibraryShelfModel::deckDetail(const Deck& deck)
{
    return QStringLiteral("%1 questions").arg(deck.questions.size());
}

QString LibraryShelfModel::boardDetail(const JeopardyBoard& board)
{
    // For example, a board with 6 categories and 30 clues gives "6 categories · 30 clues".
    return QStringLiteral("%1 categories \u00B7 %2 clues").arg(board.categories.size()).arg(board.clueCount());
}

void LibraryShelfModel::addBuiltIn(int row)
{
    // A negative row is ignored here, and a row beyond the built-in list is ignored below. The row
    // indexes builtInBoards or builtInDecks according to m_boards, the same list refresh built the
    // builtIns rows from.
    if (!m_services || row < 0) {
        return;
    }
    DeckManager& library = m_services->library();
    // The completion may land after this model is destroyed; the QPointer then drops the error. A
    // null error means success and leaves the error text cleared.
    QPointer<LibraryShelfModel> self(this);
    auto done = [self](std::exception_ptr error) {
        if (self && error) {
            self->setErrorText(errorTextOf(error));
        }
    };
    // The previous failure is cleared before the new attempt, so a stale message never sits beside
    // a copy that succeeds.
    setErrorText(QString());
    if (m_boards) {
        if (row < library.builtInBoards().size()) {
            library.addBuiltInBoard(library.builtInBoards().at(row), done);
        }
    } else if (row < library.builtInDecks().size()) {
        library.addBuiltInDeck(library.builtInDecks().at(row), done);
    }
}

void LibraryShelfModel::refresh()
{
    QList<LibraryShelfRows::Card> items;
    QList<LibraryShelfRows::Card> builtIns;
    if (m_services) {
        const DeckManager& library = m_services->library();
        const GameManager& game = m_services->game();
        if (m_boards) {
            // Only the library's own items are compared by id with the game's active one; built-in
            // cards are always inactive.
            const auto& active = game.activeJeopardyBoard();
            for (const JeopardyBoard& board : library.jeopardyBoards()) {
                items.append(LibraryShelfRows::Card{idText(board.id), board.name, boardDetail(board),
                                                    active && active->id == board.id});
            }
            for (const JeopardyBoard& board : library.builtInBoards()) {
                builtIns.append(LibraryShelfRows::Card{idText(board.id), board.name, boardDetail(board), false});
            }
        } else {
            const auto& active = game.activeDeck();
            for (const Deck& deck : library.decks()) {
                items.append(LibraryShelfRows::Card{idText(deck.id), deck.name, deckDetail(deck),
                                                    active && active->id == deck.id});
            }
            for (const Deck& deck : library.builtInDecks()) {
                builtIns.append(LibraryShelfRows::Card{idText(deck.id), deck.name, deckDetail(deck), false});
            }
        }
    }
    // Captured before setCards, because isEmpty reads m_items. contentChanged fires only when
    // emptiness flips: going from 0 items to 1 emits it, going from 2 to 3 does not.
    const bool wasEmpty = isEmpty();
    m_items->setCards(std::move(items));
    m_builtIns->setCards(std::move(builtIns));
    if (wasEmpty != isEmpty()) {
        Q_EMIT contentChanged();
    }
}

void LibraryShelfModel::setErrorText(const QString& text)
{
    // Emits only on a real change.
    if (m_errorText != text) {
        m_errorText = text;
        Q_EMIT errorTextChanged();
    }
}

} // namespace tallyhoop
