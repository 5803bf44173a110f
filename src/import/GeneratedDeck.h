#pragma once

#include "model/Deck.h"
#include "model/StrictJson.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tallyhoop {

// One question as the language model is asked to write it. Its text is untrusted: asQuestion is the only way it
// becomes a Question.
struct GeneratedQuestion
{
    QString question;
    QStringList choices;
    qint64 correctIndex = 0;

    // The trimmed question with its four trimmed choices, `correct` the letter at correctIndex, 100 points and a new
    // id; nothing when the text is blank, the choices are not exactly four, one of them is blank, or the index is
    // not 0 to 3.
    std::optional<Question> asQuestion() const;

    friend bool operator==(const GeneratedQuestion&, const GeneratedQuestion&) = default;
};

// The whole answer the language model is asked for.
struct GeneratedDeck
{
    QList<GeneratedQuestion> questions;

    // Reads the model's answer strictly: a missing property or one of the wrong type throws DecodingError, as does
    // text that is not JSON.
    static GeneratedDeck fromContent(QByteArrayView utf8);

    // The JSON schema the model is held to, with the property descriptions it reads, as text. The properties stand
    // in the order the model should write them (question before choices), which a sorted JSON object would lose.
    static const QByteArray& schemaText();

    friend bool operator==(const GeneratedDeck&, const GeneratedDeck&) = default;
};

} // namespace tallyhoop
