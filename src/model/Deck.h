#pragma once

#include "model/StrictJson.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <exception>
#include <optional>

namespace tallyhoop {

// The library file format. Reading accepts versions up to kCurrentVersion; writing always stamps it.
namespace LibrarySchema {

inline constexpr qint64 kCurrentVersion = 1;

class LoadError : public UserFacingError
{
public:
    // The file's schemaVersion is above what this build reads.
    struct FutureVersion
    {
        qint64 found = 0;
        qint64 supported = kCurrentVersion;
        friend bool operator==(const FutureVersion&, const FutureVersion&) = default;
    };

    explicit LoadError(FutureVersion futureVersion);
    static LoadError futureVersionError(qint64 found) { return LoadError(FutureVersion{found, kCurrentVersion}); }

    const FutureVersion& futureVersion() const { return m_futureVersion; }

private:
    FutureVersion m_futureVersion;
};

// Reads "schemaVersion" (missing or null → 1) and throws LoadError when it is above kCurrentVersion. Called before
// any other key of a deck or board is looked at, so a newer file is reported as newer even when the rest of it
// would not decode.
qint64 readSchemaVersion(const JsonObjectReader& reader);

} // namespace LibrarySchema

// The six kinds of game. The raw value is the display title and the text form everywhere (logs, student payloads,
// saved sessions).
enum class GameType
{
    regularQuiz,
    jeopardy,
    teamQuiz,
    flashcardRace,
    spinTheWheel,
    survey
};

// "Regular Quiz", "Jeopardy", "Team Quiz", "Flashcard Race", "Spin the Wheel", "Survey / Poll".
QString toRaw(GameType type);
// Exact, case-sensitive match of a raw value; nothing otherwise.
std::optional<GameType> gameTypeFromRaw(const QString& raw);
// All cases in declaration order.
const std::array<GameType, 6>& allGameTypes();
size_t qHash(GameType type, size_t seed = 0);

JsonValue gameTypeToJson(GameType type);
// Throws DecodingError for a non-string or an unknown raw value.
GameType gameTypeFromJson(const JsonValue& value, const QString& path = {});

// One multiple-choice question. Nothing here enforces four choices, a valid letter or positive points: values are
// kept as made or read, and the lint reports problems.
struct Question
{
    QUuid id;
    QString text;
    QStringList choices{QString(), QString(), QString(), QString()}; // position 0 is "A" … 3 is "D"
    QString correct = QStringLiteral("A");
    qint64 points = 100;
    std::optional<QString> imagePath; // "images/<file>" relative to the library folder, or an absolute path

    // Lenient read: a missing or null key takes its default (new random id, "", four empty choices, "A", 100, no
    // image); a present key of the wrong type throws DecodingError.
    static Question fromJson(const JsonValue& json, const QString& path = {});
    // All keys, "imagePath" only when present.
    JsonValue toJson() const;

    // All six fields; texts under canonical equivalence.
    friend bool operator==(const Question& a, const Question& b);
};
size_t qHash(const Question& question, size_t seed = 0);

// How many of a poll question's choices are offered: up to the last one with text. A poll of two or three options
// pads its choices with empty strings, and those left-out letters are no choices to count votes for or to show.
qsizetype offeredChoiceCount(const Question& question);

// A named list of questions; one library file per deck, named by its id.
struct Deck
{
    QUuid id;
    QString name;
    QString subject;
    QDateTime createdAt; // UTC
    QDateTime updatedAt; // UTC
    qint64 schemaVersion = LibrarySchema::kCurrentVersion;
    QList<Question> questions;

    // A deck made by the program: new random id, both dates `now`, the current schema version, no questions.
    static Deck make(const QString& name, const QDateTime& now = QDateTime::currentDateTimeUtc());

    // Reads "schemaVersion" first and throws LibrarySchema::LoadError above version 1; then every other key
    // leniently (defaults: new random id, "Untitled Deck", "", `now`, createdAt, no questions). A present key of the
    // wrong type, a malformed UUID or date, or a top level that is not an object throws DecodingError.
    static Deck fromJson(const JsonValue& json, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Parses UTF-8 JSON text, then fromJson.
    static Deck fromJsonText(QByteArrayView utf8, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // All seven keys. Does not stamp schemaVersion or updatedAt: the library does that before saving.
    JsonValue toJson() const;

    // All seven fields, questions element by element; texts under canonical equivalence, dates exactly.
    friend bool operator==(const Deck& a, const Deck& b);
};
size_t qHash(const Deck& deck, size_t seed = 0);

} // namespace tallyhoop
