#pragma once

#include "model/Deck.h"
#include "model/JeopardyBoard.h"

#include <QString>

namespace tallyhoop::e2e {

// Reads the content a hosted game plays, the way a teacher brings it into the library: an exchange file
// ("tallyhoopdeck", "tallyhoopboard") or a CSV through the importers, a library JSON file as it is stored. Throws the
// readers' errors (describeError gives their text).
namespace HostContent {

Deck readDeck(const QString& path);
JeopardyBoard readBoard(const QString& path);

} // namespace HostContent

} // namespace tallyhoop::e2e
