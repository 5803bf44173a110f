#pragma once

#include "model/Deck.h"
#include "model/JeopardyBoard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tallyhoop {

// The ready-made decks and boards shipped inside the binary as Qt resources ":/content/<name>.json".
inline const QString kBuiltInContentFolder = QStringLiteral(":/content");

// Resource base names in the order the built-in library lists them.
const QStringList& builtInDeckNames();
const QStringList& builtInBoardNames();

// The decks (boards) that could be read, in table order; each one that cannot be read is left out with one error
// line in the "deck" log. `folder` is the resource folder; tests point it elsewhere.
QList<Deck> loadBuiltInDecks(const QString& folder = kBuiltInContentFolder);
QList<JeopardyBoard> loadBuiltInBoards(const QString& folder = kBuiltInContentFolder);

std::optional<Deck> loadBuiltInDeck(const QString& name, const QString& folder = kBuiltInContentFolder);
std::optional<JeopardyBoard> loadBuiltInBoard(const QString& name, const QString& folder = kBuiltInContentFolder);

} // namespace tallyhoop
