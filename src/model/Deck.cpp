/*
 * Implements the deck and question model: the game-type text forms, JSON reading and writing
 * through per-type field tables, and equality and hashing that treat texts with textEquals and
 * textHash. Question and Deck list their keys once in jsonFields, and readRecord, writeRecord and
 * LibrarySchema::readFile work from those tables. Each qHash folds its fields into a running seed
 * in the same order operator== compares them. A list's size or an optional's presence is folded in
 * before its contents.
 */
#include "model/Deck.h"

#include "model/JsonRecord.h"
#include "model/LibraryRecord.h"
#include "model/TextRules.h"

#include <QHashFunctions>

namespace tallyhoop {

namespace {

const QString kUntitledDeck = QStringLiteral("Untitled Deck");

bool optionalTextEquals(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two absent values are equal and an absent value never equals a present one; two present
    // values compare with textEquals.
    return a.has_value() == b.has_value() && (!a || textEquals(*a, *b));
}

bool textListEquals(const QStringList& a, const QStringList& b)
{
    // The four-iterator std::equal returns false for lists of different lengths instead of reading
    // past the shorter list.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), textEquals);
}

size_t hashOptionalText(const std::optional<QString>& text, size_t seed)
{
    // The presence flag goes in even when no text follows, matching optionalTextEquals.
    seed = qHashMulti(seed, text.has_value());
    return text ? textHash(*text, seed) : seed;
}

size_t hashTextList(const QStringList& list, size_t seed)
{
    seed = qHashMulti(seed, list.size());
    for (const QString& text : list) {
        seed = textHash(text, seed);
    }
    return seed;
}

} // namespace

// LibrarySchema

namespace LibrarySchema {

namespace {

QString describeFutureVersion(const LoadError::FutureVersion& version)
{
    // Example: a file at format 3 read by a build at version 1 gives "…Tallyhoop (format 3; this
    // app reads 1). Update Tallyhoop to open it."
    return QStringLiteral("This file was created by a newer version of Tallyhoop ") + QStringLiteral("(format ") +
           QString::number(version.found) + QStringLiteral("; this app reads ") + QString::number(version.supported) +
           QStringLiteral("). ") + QStringLiteral("Update Tallyhoop to open it.");
}

} // namespace

LoadError::LoadError(FutureVersion futureVersion)
    : UserFacingError(describeFutureVersion(futureVersion)), m_futureVersion(futureVersion)
{}

qint64 readSchemaVersion(const JsonObjectReader& reader)
{
    const qint64 version = reader.int64(QStringLiteral("schemaVersion")).value_or(kCurrentVersion);
    // Only versions above the current one throw, so 0 or a negative version comes back as read.
    if (version > kCurrentVersion) {
        throw LoadError::futureVersionError(version);
    }
    return version;
}

} // namespace LibrarySchema

// GameType

QString toRaw(GameType type)
{
    switch (type) {
    case GameType::regularQuiz:
        return QStringLiteral("Regular Quiz");
    case GameType::jeopardy:
        return QStringLiteral("Jeopardy");
    case GameType::teamQuiz:
        return QStringLiteral("Team Quiz");
    case GameType::flashcardRace:
        return QStringLiteral("Flashcard Race");
    case GameType::spinTheWheel:
        return QStringLiteral("Spin the Wheel");
    case GameType::survey:
        return QStringLiteral("Survey / Poll");
    }
    // Reached only for a value outside the six enumerators. The empty string it returns matches no
    // type in gameTypeFromRaw.
    return {};
}

std::optional<GameType> gameTypeFromRaw(const QString& raw)
{
    // Compares against each of the six raw names with QString ==, so "jeopardy" in lower case is
    // no match.
    for (const GameType type : allGameTypes()) {
        if (toRaw(type) == raw) {
            return type;
        }
    }
    return std::nullopt;
}

const std::array<GameType, 6>& allGameTypes()
{
    static constexpr std::array<GameType, 6> kAll{GameType::regularQuiz,   GameType::jeopardy,     GameType::teamQuiz,
                                                  GameType::flashcardRace, GameType::spinTheWheel, GameType::survey};
    return kAll;
}

size_t qHash(GameType type, size_t seed)
{
    // Hashes the raw name, which stays consistent with enumerator equality because each enumerator
    // has its own name.
    return qHash(toRaw(type), seed);
}

JsonValue gameTypeToJson(GameType type)
{
    return JsonValue(toRaw(type));
}

GameType gameTypeFromJson(const JsonValue& value, const QString& path)
{
    const QString raw = json::readString(value, path);
    if (auto type = gameTypeFromRaw(raw)) {
        return *type;
    }
    // A string that names no game type throws dataCorrupted at `path`.
    throw DecodingError(DecodingError::Kind::dataCorrupted, path, QStringLiteral("is not a known game type"));
}

// Question

auto jsonFields(std::type_identity<Question>)
{
    // The id field defaults to a new random id. The other keys fall back to the member
    // initialisers in Question.
    return std::tuple{
        jsonField(u"id", &Question::id, kNewRandomId), jsonField(u"text", &Question::text),
        jsonField(u"choices", &Question::choices),     jsonField(u"correct", &Question::correct),
        jsonField(u"points", &Question::points),       jsonField(u"imagePath", &Question::imagePath),
    };
}

Question Question::fromJson(const JsonValue& json, const QString& path)
{
    // keepDefault leaves a missing key at its initialiser, for example four empty choices, "A" and
    // 100 points.
    return readRecord<Question>(json, path, MissingKeys::keepDefault);
}

JsonValue Question::toJson() const
{
    return writeRecord(*this);
}

bool operator==(const Question& a, const Question& b)
{
    // Ids and points compare exactly, and every text compares with textEquals.
    return a.id == b.id && textEquals(a.text, b.text) && textListEquals(a.choices, b.choices) &&
           textEquals(a.correct, b.correct) && a.points == b.points && optionalTextEquals(a.imagePath, b.imagePath);
}

size_t qHash(const Question& question, size_t seed)
{
    seed = qHashMulti(seed, question.id);
    seed = textHash(question.text, seed);
    seed = hashTextList(question.choices, seed);
    seed = textHash(question.correct, seed);
    seed = qHashMulti(seed, question.points);
    return hashOptionalText(question.imagePath, seed);
}

// Deck

Deck Deck::make(const QString& name, const QDateTime& now)
{
    Deck deck;
    deck.id = QUuid::createUuid();
    deck.name = name;
    // The time is stored in UTC, and updatedAt copies createdAt so the two are equal when the deck
    // is made.
    deck.createdAt = now.toUTC();
    deck.updatedAt = deck.createdAt;
    deck.schemaVersion = LibrarySchema::kCurrentVersion;
    return deck;
}

auto jsonFields(std::type_identity<Deck>)
{
    // The shared library-file head fields come first, with kUntitledDeck as the default name, and
    // subject and questions are appended after them.
    return std::tuple_cat(LibrarySchema::headFields<Deck>(kUntitledDeck),
                          std::tuple{jsonField(u"subject", &Deck::subject), jsonField(u"questions", &Deck::questions)});
}

Deck Deck::fromJson(const JsonValue& json, const QDateTime& now)
{
    return LibrarySchema::readFile<Deck>(json, now);
}

Deck Deck::fromJsonText(QByteArrayView utf8, const QDateTime& now)
{
    // A parse failure is raised by JsonValue::parse before any key, schemaVersion included, is
    // looked at.
    return fromJson(JsonValue::parse(utf8), now);
}

JsonValue Deck::toJson() const
{
    return writeRecord(*this);
}

bool operator==(const Deck& a, const Deck& b)
{
    return a.id == b.id && textEquals(a.name, b.name) && textEquals(a.subject, b.subject) &&
           a.createdAt == b.createdAt && a.updatedAt == b.updatedAt && a.schemaVersion == b.schemaVersion &&
           a.questions == b.questions;
}

size_t qHash(const Deck& deck, size_t seed)
{
    seed = qHashMulti(seed, deck.id);
    seed = textHash(deck.name, seed);
    seed = textHash(deck.subject, seed);
    // The question count goes in before the questions, mirroring the element-by-element list
    // comparison in operator==.
    seed = qHashMulti(seed, deck.createdAt, deck.updatedAt, deck.schemaVersion, deck.questions.size());
    for (const Question& question : deck.questions) {
        seed = qHash(question, seed);
    }
    return seed;
}

qsizetype offeredChoiceCount(const Question& question)
{
    qsizetype offered = question.choices.size();
    // Only trailing blank choices are dropped, so ["Yes", "", "Maybe", ""] gives 3, and four blank
    // choices give 0.
    while (offered > 0 && isBlankText(question.choices.at(offered - 1))) {
        --offered;
    }
    return offered;
}

} // namespace tallyhoop
