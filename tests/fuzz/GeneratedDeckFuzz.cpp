// The language model's drafted deck is text it was only asked to shape: the reader must take it or refuse it with
// a DecodingError, and every drafted question it lets through becomes a question of four non-blank choices and a
// letter among them.
#include "import/GeneratedDeck.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    GeneratedDeck drafted;
    try {
        drafted = GeneratedDeck::fromContent(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const DecodingError&) {
        return 0;
    }
    for (const GeneratedQuestion& generated : drafted.questions) {
        const std::optional<Question> question = generated.asQuestion();
        if (!question) {
            continue;
        }
        if (question->text.trimmed().isEmpty() || question->choices.size() != 4 || question->points != 100 ||
            question->correct.size() != 1 || !QStringLiteral("ABCD").contains(question->correct)) {
            std::abort();
        }
        for (const QString& choice : question->choices) {
            if (choice.trimmed().isEmpty()) {
                std::abort();
            }
        }
    }
    return 0;
}
