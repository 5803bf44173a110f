/*
 * Carries a language model's quiz answer from JSON into Questions. The jsonFields overloads,
 * chosen by type_identity, list which JSON key fills which member for readRecord. fromContent
 * parses the bytes and reads a GeneratedDeck with missing keys refused, and asQuestion then vets
 * and converts each question on its own. schemaText supplies the matching JSON schema as fixed
 * text.
 */
#include "import/GeneratedDeck.h"

#include "model/JsonRecord.h"
#include "model/TextRules.h"

namespace tallyhoop {

auto jsonFields(std::type_identity<GeneratedQuestion>)
{
    return std::tuple{jsonField(u"question", &GeneratedQuestion::question),
                      jsonField(u"choices", &GeneratedQuestion::choices),
                      jsonField(u"correctIndex", &GeneratedQuestion::correctIndex)};
}

auto jsonFields(std::type_identity<GeneratedDeck>)
{
    return std::tuple{jsonField(u"questions", &GeneratedDeck::questions)};
}

namespace {

// Mirrors the schema's minItems and maxItems of four.
constexpr qsizetype kChoiceCount = 4;
constexpr qint64 kDraftedQuestionPoints = 100;

} // namespace

std::optional<Question> GeneratedQuestion::asQuestion() const
{
    const QString text = trimmedText(question);
    // The schema doesn't bound correctIndex, so the range is checked here, before conversion; the
    // letter arithmetic below only ever sees 0 to 3.
    if (text.isEmpty() || choices.size() != kChoiceCount || correctIndex < 0 || correctIndex >= kChoiceCount) {
        return std::nullopt;
    }
    QStringList trimmedChoices;
    for (const QString& choice : choices) {
        trimmedChoices.append(trimmedText(choice));
        // The first blank choice ends the conversion, so one empty choice drops the whole
        // question.
        if (trimmedChoices.last().isEmpty()) {
            return std::nullopt;
        }
    }
    Question converted;
    converted.id = QUuid::createUuid();
    converted.text = text;
    converted.choices = trimmedChoices;
    // The letter is the index counted from 'A': correctIndex 2 gives "C".
    converted.correct = QString(QChar(u'A' + char16_t(correctIndex)));
    converted.points = kDraftedQuestionPoints;
    converted.imagePath = std::nullopt;
    return converted;
}

GeneratedDeck GeneratedDeck::fromContent(QByteArrayView utf8)
{
    return readRecord<GeneratedDeck>(JsonValue::parse(utf8), {}, MissingKeys::refuse);
}

const QByteArray& GeneratedDeck::schemaText()
{
    // Neither type carries a description of its own; the count of four choices is the schema's only guide, the
    // number of questions is asked for in the prompt alone.
    static const QByteArray text = R"({
    "type": "object",
    "properties": {
        "questions": {
            "type": "array",
            "description": "The generated quiz questions",
            "items": {
                "type": "object",
                "properties": {
                    "question": {
                        "type": "string",
                        "description": "The question, phrased for a student to read on screen"
                    },
                    "choices": {
                        "type": "array",
                        "description": "Exactly four answer choices, in order A, B, C, D",
                        "items": {
                            "type": "string"
                        },
                        "minItems": 4,
                        "maxItems": 4
                    },
                    "correctIndex": {
                        "type": "integer",
                        "description": "Zero-based index of the correct choice: 0 for A, 1 for B, 2 for C, 3 for D"
                    }
                },
                "required": ["question", "choices", "correctIndex"],
                "additionalProperties": false
            }
        }
    },
    "required": ["questions"],
    "additionalProperties": false
})";
    // The array is built on first use and the same one is returned by reference on every call.
    return text;
}

} // namespace tallyhoop
