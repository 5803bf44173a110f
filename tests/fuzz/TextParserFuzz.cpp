// Pasted and extracted text: the parser must give questions of four choices and a valid or empty letter, or a
// ParseError, for any text.
#include "import/TextQuestionParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SeededRandomSource random(size);
    try {
        const TextQuestionParser::Parsed parsed = TextQuestionParser::parse(text, random);
        if (parsed.questions.isEmpty()) {
            std::abort();
        }
        for (const Question& question : parsed.questions) {
            if (question.choices.size() != 4 ||
                !(question.correct.isEmpty() || QStringLiteral("ABCD").contains(question.correct))) {
                std::abort();
            }
        }
    } catch (const TextQuestionParser::ParseError&) {
    }
    return 0;
}
