/*
 * Tests Deck's JSON reading, writing and equality, mostly with fixture files under model/ read at
 * the fixed kReadingTime, so defaults taken from the reading time are predictable. It covers
 * byte-exact round trips, defaults for missing or null keys, fields kept as written, the order of
 * error reporting (a newer schema version before any decoding error), DecodingError kinds and
 * paths, absent versus empty image paths, whole-second timestamps, and equality and hashing on
 * canonical text. It also covers the GameType title mapping.
 */
#include "model/Deck.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tallyhoop;
using tallyhoop::test::dataPath;
using tallyhoop::test::readFile;

namespace {

// Defaulted timestamps must equal this value, including its 123 milliseconds.
const QDateTime kReadingTime(QDate(2025, 6, 1), QTime(10, 0, 0, 123), Qt::UTC);

// Paths are relative to model/ in the test data. An empty read is recorded as a failure, but the
// bytes are still returned so the test goes on.
QByteArray fixture(const char* name)
{
    const QByteArray bytes = readFile(dataPath(QStringLiteral("model/") + QLatin1String(name)));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}

Deck readFixture(const char* name)
{
    return Deck::fromJsonText(fixture(name), kReadingTime);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

// The fixture must read into exactly these values and serialize back to the same bytes.
TEST(DeckJson, FullFileReadsEveryFieldAndWritesBackByteForByte)
{
    const QByteArray text = fixture("deck_full.json");
    const Deck deck = Deck::fromJsonText(text, kReadingTime);

    EXPECT_EQ(deck.id, QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_EQ(deck.name, QStringLiteral("Fractions"));
    EXPECT_EQ(deck.subject, QStringLiteral("Math"));
    EXPECT_EQ(deck.createdAt, utc(2025, 3, 1, 14, 5, 9));
    EXPECT_EQ(deck.updatedAt, utc(2025, 3, 2, 8, 0, 0));
    EXPECT_EQ(deck.schemaVersion, 1);
    ASSERT_EQ(deck.questions.size(), 2);
    const Question& first = deck.questions[0];
    EXPECT_EQ(first.points, 9007199254740993LL); // 2^53 + 1 survives
    EXPECT_EQ(first.choices, QStringList({"1/2", "1/3", "1/4", "2/3"}));
    EXPECT_EQ(first.correct, QStringLiteral("B"));
    EXPECT_EQ(first.imagePath, QStringLiteral("images/pie.png"));
    const Question& second = deck.questions[1];
    EXPECT_EQ(second.points, -5);
    EXPECT_EQ(second.choices.size(), 3); // not forced to four
    // imagePath is optional; false here means the key was absent.
    EXPECT_FALSE(second.imagePath);

    // The fixture is in the library's own layout (sorted keys, four-space indent), so writing reproduces it.
    EXPECT_EQ(deck.toJson().serialized(), text);
    // Reading the written JsonValue again must give an equal deck.
    EXPECT_EQ(Deck::fromJson(deck.toJson(), kReadingTime), deck);
}

// Absent keys and JSON null must give the same defaults. Timestamps default to the reading time
// and the name to Untitled Deck.
TEST(DeckJson, MissingAndNullKeysTakeTheirDefaults)
{
    for (const char* name : {"deck_empty_object.json", "deck_nulls.json"}) {
        SCOPED_TRACE(name);
        const Deck deck = readFixture(name);
        // A default id is a freshly created, non-null uuid.
        EXPECT_FALSE(deck.id.isNull());
        EXPECT_EQ(deck.name, QStringLiteral("Untitled Deck"));
        EXPECT_EQ(deck.subject, QString());
        EXPECT_EQ(deck.createdAt, kReadingTime);
        EXPECT_EQ(deck.updatedAt, kReadingTime);
        EXPECT_EQ(deck.schemaVersion, 1);
    }
    EXPECT_TRUE(readFixture("deck_empty_object.json").questions.isEmpty());

    const Deck nulls = readFixture("deck_nulls.json");
    ASSERT_EQ(nulls.questions.size(), 1);
    const Question& question = nulls.questions[0];
    EXPECT_FALSE(question.id.isNull());
    EXPECT_EQ(question.text, QString());
    // A question with null fields gets four empty choices, answer A and 100 points.
    EXPECT_EQ(question.choices, QStringList({"", "", "", ""}));
    EXPECT_EQ(question.correct, QStringLiteral("A"));
    EXPECT_EQ(question.points, 100);
    EXPECT_FALSE(question.imagePath);

    // Default ids are made anew at every reading.
    EXPECT_NE(readFixture("deck_empty_object.json").id, readFixture("deck_empty_object.json").id);
}

// Values that look odd are kept rather than replaced by defaults.
TEST(DeckJson, LenientFieldsKeepWhatIsThere)
{
    struct Case
    {
        const char* name;
        QByteArray json;
        std::function<void(const Deck&)> check;
    };
    // An empty name stays empty, and schema versions 0 and below are accepted. A missing updatedAt
    // copies createdAt as read, not the reading time. An empty imagePath is present, not absent.
    const Case cases[] = {
        {"empty name is kept", R"({"name": ""})", [](const Deck& d) { EXPECT_EQ(d.name, QString()); }},
        {"version 0 accepted", R"({"schemaVersion": 0})", [](const Deck& d) { EXPECT_EQ(d.schemaVersion, 0); }},
        {"negative version accepted", R"({"schemaVersion": -4})",
         [](const Deck& d) { EXPECT_EQ(d.schemaVersion, -4); }},
        {"updatedAt defaults to createdAt as read", R"({"createdAt": "2024-01-02T03:04:05Z"})",
         [](const Deck& d) {
             EXPECT_EQ(d.createdAt, utc(2024, 1, 2, 3, 4, 5));
             EXPECT_EQ(d.updatedAt, d.createdAt);
         }},
        {"five choices kept", R"({"questions": [{"choices": ["a", "b", "c", "d", "e"]}]})",
         [](const Deck& d) { EXPECT_EQ(d.questions[0].choices.size(), 5); }},
        {"missing points give 100", R"({"questions": [{"text": "q"}]})",
         [](const Deck& d) { EXPECT_EQ(d.questions[0].points, 100); }},
        {"empty image path is an image path", R"({"questions": [{"imagePath": ""}]})",
         [](const Deck& d) { EXPECT_EQ(d.questions[0].imagePath, QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Deck::fromJsonText(c.json, kReadingTime));
    }
}

// Lower-case uuids are accepted and the timestamp is held in UTC.
TEST(DeckJson, UuidsInEitherCaseAndNumericOffsetsRead)
{
    const Deck deck = readFixture("deck_lowercase_ids.json");
    EXPECT_EQ(deck.id, QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_EQ(deck.createdAt, utc(2025, 3, 1, 14, 5, 9));
    EXPECT_EQ(deck.createdAt.timeSpec(), Qt::UTC);
    // Written back in upper case.
    const QByteArray written = deck.toJson().serialized();
    EXPECT_TRUE(written.contains("\"6F9619FF-8B86-D011-B42D-00C04FC964FF\""));
    EXPECT_TRUE(written.contains("\"A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11\""));
    EXPECT_TRUE(written.contains("\"2025-03-01T14:05:09Z\""));
}

// Both fixtures must throw LoadError with the found version and the readable version 1. The one
// with a malformed id still reports the version, so the version check runs before the fields are
// decoded.
TEST(DeckJson, NewerFormatIsReportedBeforeAnythingElse)
{
    for (const auto& [name, found] :
         {std::pair{"deck_future_version.json", 2}, {"deck_future_version_malformed_id.json", 3}}) {
        SCOPED_TRACE(name);
        try {
            readFixture(name);
            ADD_FAILURE() << "read a newer-format deck";
        } catch (const LibrarySchema::LoadError& error) {
            EXPECT_EQ(error.futureVersion(), (LibrarySchema::LoadError::FutureVersion{found, 1}));
        }
    }
    // Checks the message wording, and that what() gives the message as UTF-8.
    try {
        readFixture("deck_future_version.json");
    } catch (const LibrarySchema::LoadError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("This file was created by a newer version of Tallyhoop (format 2; "
                                                  "this app reads 1). Update Tallyhoop to open it."));
        EXPECT_STREQ(error.what(), error.message().toUtf8().constData());
    }
}

// Each fixture must throw DecodingError. The path names the failing field with dots and indices,
// and an empty path means the top level. Fractional points are a type mismatch, while fractional
// seconds in a timestamp and a braced id are corrupted data.
TEST(DeckJson, MalformedContentFailsTheWholeDeck)
{
    struct Case
    {
        const char* file;
        DecodingError::Kind kind;
        QString path;
    };
    const Case cases[] = {
        {"deck_points_as_text.json", DecodingError::Kind::typeMismatch, "questions[1].points"},
        {"deck_points_fractional.json", DecodingError::Kind::typeMismatch, "questions[0].points"},
        {"deck_fractional_seconds.json", DecodingError::Kind::dataCorrupted, "createdAt"},
        {"deck_braced_id.json", DecodingError::Kind::dataCorrupted, "id"},
        {"deck_questions_not_list.json", DecodingError::Kind::typeMismatch, "questions"},
        {"deck_top_level_array.json", DecodingError::Kind::typeMismatch, ""},
        {"deck_truncated.json", DecodingError::Kind::syntax, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            readFixture(c.file);
            ADD_FAILURE() << "read a malformed deck";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.path(), c.path);
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

// Every deck key is written. In questions, only an absent imagePath is left out, and an empty one
// is written as "".
TEST(DeckJson, WritingOmitsOnlyAnAbsentImagePath)
{
    Deck deck = Deck::make(QStringLiteral("Quiz"), utc(2025, 1, 1, 0, 0, 0));
    Question withoutImage;
    withoutImage.id = QUuid::createUuid();
    Question withEmptyImage = withoutImage;
    withEmptyImage.imagePath = QString();
    deck.questions = {withoutImage, withEmptyImage};

    const JsonValue written = deck.toJson();
    const JsonObject& object = written.objectValue();
    for (const char* key : {"id", "name", "subject", "createdAt", "updatedAt", "schemaVersion", "questions"}) {
        EXPECT_TRUE(object.contains(QLatin1String(key))) << key;
    }
    const JsonArray& questions = object.find(QStringLiteral("questions"))->arrayValue();
    EXPECT_FALSE(questions[0].objectValue().contains(QStringLiteral("imagePath")));
    EXPECT_EQ(*questions[1].objectValue().find(QStringLiteral("imagePath")), JsonValue(QString()));
    // Without imagePath, a question object holds five keys.
    EXPECT_EQ(questions[0].objectValue().size(), 5);
}

// Writing drops the milliseconds. A 250 ms createdAt reads back as the whole-second value, so the
// deck no longer equals the original.
TEST(DeckJson, RoundTripKeepsWholeSecondsOnly)
{
    Deck whole = Deck::make(QStringLiteral("Whole"), utc(2025, 3, 1, 14, 5, 9));
    whole.questions.append(Question::fromJson(JsonObject()));
    EXPECT_EQ(Deck::fromJson(whole.toJson()), whole);

    Deck fractional = whole;
    fractional.createdAt = utc(2025, 3, 1, 14, 5, 9, 250);
    const Deck readBack = Deck::fromJson(fractional.toJson());
    EXPECT_NE(readBack, fractional);
    EXPECT_EQ(readBack.createdAt, whole.createdAt);
}

// é written as one code point equals e followed by a combining accent, in both equality and qHash.
// Each change in the table must break equality, including absent versus empty image path.
TEST(DeckEquality, ComparesEveryFieldWithCanonicalText)
{
    Deck a = Deck::make(QStringLiteral("Caf\u00e9"), utc(2025, 3, 1, 14, 5, 9));
    Question question;
    question.id = QUuid::createUuid();
    question.text = QStringLiteral("R\u00e9sum\u00e9?");
    a.questions.append(question);

    Deck b = a;
    b.name = QStringLiteral("Cafe\u0301");
    b.questions[0].text = QStringLiteral("Re\u0301sume\u0301?");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    const std::pair<const char*, std::function<void(Deck&)>> changes[] = {
        {"id", [](Deck& d) { d.id = QUuid::createUuid(); }},
        {"subject", [](Deck& d) { d.subject = QStringLiteral("x"); }},
        {"updatedAt", [](Deck& d) { d.updatedAt = d.updatedAt.addSecs(1); }},
        {"schemaVersion", [](Deck& d) { d.schemaVersion = 0; }},
        {"question order", [](Deck& d) { d.questions.prepend(Question()); }},
        {"choice", [](Deck& d) { d.questions[0].choices[3] = QStringLiteral("d"); }},
        {"absent vs empty image", [](Deck& d) { d.questions[0].imagePath = QString(); }},
        {"points", [](Deck& d) { d.questions[0].points = 101; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Deck changed = a;
        change(changed);
        EXPECT_NE(changed, a);
    }
}

// allGameTypes must list the six titles in this order. Each type must round-trip through toRaw,
// gameTypeFromRaw and JSON, and the six hashes must differ.
TEST(GameTypeRaw, MapsExactTitlesOnly)
{
    const QStringList titles = {"Regular Quiz",   "Jeopardy",       "Team Quiz",
                                "Flashcard Race", "Spin the Wheel", "Survey / Poll"};
    ASSERT_EQ(allGameTypes().size(), size_t(titles.size()));
    QSet<size_t> hashes;
    for (size_t i = 0; i < allGameTypes().size(); ++i) {
        const GameType type = allGameTypes()[i];
        EXPECT_EQ(toRaw(type), titles[qsizetype(i)]);
        EXPECT_EQ(gameTypeFromRaw(titles[qsizetype(i)]), type);
        EXPECT_EQ(gameTypeFromJson(gameTypeToJson(type)), type);
        hashes.insert(qHash(type));
    }
    EXPECT_EQ(hashes.size(), 6);
    // Only exact titles map: wrong case, a trailing blank or camel case give an empty result, and
    // from JSON they throw DecodingError.
    EXPECT_FALSE(gameTypeFromRaw(QStringLiteral("regular quiz")));
    EXPECT_FALSE(gameTypeFromRaw(QStringLiteral("Jeopardy ")));
    EXPECT_FALSE(gameTypeFromRaw(QStringLiteral("regularQuiz")));
    EXPECT_THROW(gameTypeFromJson(JsonValue(QStringLiteral("jeopardy"))), DecodingError);
}
