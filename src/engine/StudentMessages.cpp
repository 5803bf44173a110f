/*
 * Maps the message variant to its kind and to and from the envelope's "type" word. The kind is the
 * variant index itself, and the word table is indexed by the same number.
 */
#include "engine/StudentMessages.h"

#include <array>

namespace tallyhoop {

namespace {
// Must list the words in the variant's alternative order, since the index picks the word directly.
constexpr std::array<const char*, std::variant_size_v<WSMessage>> kTypeWords = {
    "question",  "tick",       "reveal",         "scores", "gameOver", "kicked",     "buzzResult",  "joined", "waiting",
    "answerAck", "finalRound", "approvalRoster", "answer", "buzz",     "finalWager", "finalAnswer", "ping",
};
} // namespace

WSMessageKind messageKind(const WSMessage& message)
{
    return static_cast<WSMessageKind>(message.index());
}

QString messageTypeWord(WSMessageKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    // An out-of-range kind yields an empty string instead of reading past the table.
    return index < kTypeWords.size() ? QString::fromLatin1(kTypeWords[index]) : QString();
}

std::optional<WSMessageKind> messageKindForWord(QStringView word)
{
    // Linear scan; on an unknown word the result is empty and the caller decides what to do.
    for (std::size_t index = 0; index < kTypeWords.size(); ++index) {
        if (word == QLatin1StringView(kTypeWords[index])) {
            return static_cast<WSMessageKind>(index);
        }
    }
    return std::nullopt;
}

} // namespace tallyhoop
