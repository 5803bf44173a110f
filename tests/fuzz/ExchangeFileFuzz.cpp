// Deck and board files arrive from other teachers' machines: each reader must take the file under a new identity
// that points at nothing of the sender's (no question or clue picture, a final round's picture only inside the
// images folder), or refuse with its own errors; and what it took must survive being exported and read again.
#include "FuzzFile.h"
#include "import/DeckExporter.h"
#include "library/FileError.h"
#include "model/StrictJson.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using namespace tallyhoop;

// What a reader gives, or nothing when it refuses the file with one of its own errors (a refusal is no fault).
template <typename Read> auto unlessRefused(Read read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const FileError&) {
    } catch (const DecodingError&) {
    } catch (const LibrarySchema::LoadError&) {
    }
    return std::nullopt;
}

void readDeck(const QString& path)
{
    const auto read = unlessRefused([&path] { return DeckExporter::readDeckFile(path); });
    if (!read) {
        return;
    }
    const DeckExporter::DeckFile& file = *read;
    for (const Question& question : file.deck.questions) {
        if (question.id.isNull() || question.imagePath) {
            std::abort();
        }
    }
    try {
        (void)Deck::fromJsonText(DeckExporter::deckFileData(file.deck));
    } catch (const std::exception&) {
        std::abort(); // an exported deck file must read back
    }
}

void readBoard(const QString& path)
{
    const auto read = unlessRefused([&path] { return DeckExporter::readBoardFile(path); });
    if (!read) {
        return;
    }
    const JeopardyBoard& board = *read;
    for (const JeopardyCategory& category : board.categories) {
        for (const JeopardyClue& clue : category.clues) {
            if (clue.id.isNull() || clue.answered || clue.imagePath) {
                std::abort();
            }
        }
    }
    if (board.finalRound && board.finalRound->imagePath) {
        const QString& picture = *board.finalRound->imagePath;
        if (!picture.startsWith(QStringLiteral("images/")) || picture.indexOf(QLatin1Char('/'), 7) >= 0 ||
            picture.contains(QLatin1Char('\\')) || picture.contains(QStringLiteral(".."))) {
            std::abort(); // the sender's path must never point this library outside its images folder
        }
    }
    try {
        (void)JeopardyBoard::fromJsonText(DeckExporter::boardFileData(board));
    } catch (const std::exception&) {
        std::abort(); // an exported board file must read back
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file("exchange", data, size);
    readDeck(file.path());
    readBoard(file.path());
    return 0;
}
