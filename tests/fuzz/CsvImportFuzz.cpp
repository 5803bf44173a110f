// Quiz and Jeopardy CSV files are filled in by hand and come from anywhere: each import must give a deck or board
// that holds what the rest of the app counts on, or refuse with its own error (CSVImportError, or FileError for
// bytes that are not UTF-8), never crash.
#include "FuzzFile.h"
#include "import/CSVImporter.h"
#include "library/FileError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    const fuzz::InputFile file("import.csv", data, size);
    try {
        const Deck deck = CSVImporter::importDeck(file.path(), QStringLiteral("Deck"));
        if (deck.questions.isEmpty()) {
            std::abort(); // an import without a question is refused, never given
        }
        for (const Question& question : deck.questions) {
            if (question.text.isEmpty() || question.choices.size() != 4 ||
                !QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}
                     .contains(question.correct)) {
                std::abort();
            }
        }
    } catch (const CSVImportError&) {
    } catch (const FileError&) {
    }
    try {
        const JeopardyBoard board = CSVImporter::importJeopardyBoard(file.path(), QStringLiteral("Board"));
        qsizetype clues = 0;
        for (const JeopardyCategory& category : board.categories) {
            if (category.name.isEmpty() || category.clues.isEmpty()) {
                std::abort(); // a category exists only for the clues filed under it
            }
            for (const JeopardyClue& clue : category.clues) {
                if (clue.text.isEmpty() || clue.answered) {
                    std::abort();
                }
            }
            clues += category.clues.size();
        }
        if (clues == 0 || board.finalRound) {
            std::abort();
        }
    } catch (const CSVImportError&) {
    } catch (const FileError&) {
    }
    return 0;
}
