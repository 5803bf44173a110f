/*
 * Tests the generic record reader and writer on two small records. Each record type supplies a
 * jsonFields overload, picked by a std::type_identity tag, that returns a tuple of jsonField
 * entries. Each entry ties a key to a member, and optionally to a fallback for a missing key.
 * readRecord walks the tuple in order, so table order decides which fallbacks can see earlier
 * members and which fault is reported first. Written output lists keys alphabetically.
 * MissingKeys::refuse treats any absent key as an error, while keepDefault keeps the member's
 * initial value or takes its fallback.
 */
#include "model/JsonRecord.h"

#include <gtest/gtest.h>

using namespace tallyhoop;

namespace {

struct Entry
{
    QString name;
    // Lenient reading leaves this 7 when score is absent or null.
    qint64 score = 7;
    std::optional<QString> note;

    bool operator==(const Entry&) const = default;
};

struct Sheet
{
    QUuid id;
    QString title;
    QString subtitle;
    QDateTime at;
    QList<Entry> entries;
    std::optional<Entry> best;

    bool operator==(const Sheet&) const = default;
};

auto jsonFields(std::type_identity<Entry>)
{
    return std::tuple{jsonField(u"name", &Entry::name), jsonField(u"score", &Entry::score),
                      jsonField(u"note", &Entry::note)};
}

auto jsonFields(std::type_identity<Sheet>)
{
    // kNewRandomId makes a missing id become a fresh random one under lenient reading.
    return std::tuple{
        jsonField(u"id", &Sheet::id, kNewRandomId),
        jsonField(u"title", &Sheet::title),
        // Read after the title, so it can fall back on it.
        jsonField(u"subtitle", &Sheet::subtitle, [](const Sheet& sheet) { return sheet.title + QStringLiteral(" (draft)"); }),
        jsonField(u"at", &Sheet::at),
        jsonField(u"entries", &Sheet::entries),
        jsonField(u"best", &Sheet::best),
    };
}

Sheet readStrict(const char* text)
{
    return readRecord<Sheet>(JsonValue::parse(text), {}, MissingKeys::refuse);
}

Sheet readLenient(const char* text)
{
    return readRecord<Sheet>(JsonValue::parse(text), {}, MissingKeys::keepDefault);
}

// Keys are in alphabetical order, so writing the parsed sheet back can match this text exactly.
// The score 2^53 + 1 checks that integers keep full precision.
const char* const kFullSheet = R"({"at":"2025-03-01T14:05:09Z","best":{"name":"Ann","score":9007199254740993},)"
                               R"("entries":[{"name":"Ann","note":"late","score":-3},{"name":"Bo","score":0}],)"
                               R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","subtitle":"","title":"Quiz"})";

TEST(JsonRecord, WritesEveryMemberAndLeavesOutEmptyOptionals)
{
    const Sheet sheet = readStrict(kFullSheet);
    EXPECT_EQ(sheet.best->score, 9007199254740993);
    EXPECT_EQ(sheet.entries[0].note, QStringLiteral("late"));
    EXPECT_FALSE(sheet.entries[1].note);
    EXPECT_EQ(JsonValue(writeRecord(sheet)).serialized(JsonFormat::compact), QByteArray(kFullSheet));

    // An empty list is still written; an empty optional record is not.
    Sheet bare;
    bare.id = sheet.id;
    bare.at = sheet.at;
    EXPECT_EQ(JsonValue(writeRecord(bare)).serialized(JsonFormat::compact),
              QByteArray(R"({"at":"2025-03-01T14:05:09Z","entries":[],"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
                         R"("subtitle":"","title":""})"));
}

TEST(JsonRecord, StrictReadingRefusesTheWholeRecordAtTheFirstFault)
{
    // Builds a sheet with a valid id, title, subtitle and time, then appends rest before the
    // closing brace.
    const auto sheet = [](const char* rest) {
        return QByteArray(R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"T","subtitle":"",)"
                          R"("at":"2025-03-01T14:05:09Z")") +
               rest + "}";
    };
    struct Case
    {
        const char* name;
        QByteArray text;
        DecodingError::Kind kind;
        QString path;
    };
    // An integer member refuses 1.0 and 1e2 even though both are whole numbers. In the last case
    // the braced id is dataCorrupted and is reported ahead of the bad entries and title, because
    // id comes first in the table.
    const Case cases[] = {
        {"missing member of a list element", sheet(R"(,"entries":[{"name":"a","score":1},{"name":"b"}])"),
         DecodingError::Kind::keyNotFound, "entries[1].score"},
        {"integer written with a fraction", sheet(R"(,"entries":[{"name":"a","score":1.0}])"),
         DecodingError::Kind::typeMismatch, "entries[0].score"},
        {"integer written with an exponent", sheet(R"(,"entries":[{"name":"a","score":1e2}])"),
         DecodingError::Kind::typeMismatch, "entries[0].score"},
        {"optional member of the wrong type", sheet(R"(,"entries":[{"name":"a","score":1,"note":5}])"),
         DecodingError::Kind::typeMismatch, "entries[0].note"},
        {"optional record that is not an object", sheet(R"(,"entries":[],"best":[])"),
         DecodingError::Kind::typeMismatch, "best"},
        {"list that is not an array", sheet(R"(,"entries":{})"), DecodingError::Kind::typeMismatch, "entries"},
        {"missing list", sheet(""), DecodingError::Kind::keyNotFound, "entries"},
        {"null counts as missing, and is reported before a later bad date",
         R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":null,"subtitle":"","at":"x","entries":[]})",
         DecodingError::Kind::keyNotFound, "title"},
        {"the first fault in table order is the one reported",
         R"({"entries":"x","title":1,"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"})",
         DecodingError::Kind::dataCorrupted, "id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readRecord<Sheet>(JsonValue::parse(c.text), {}, MissingKeys::refuse);
            ADD_FAILURE() << "read a faulty record";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.path(), c.path);
        }
    }
}

// An empty object yields a fresh id, a subtitle built from the empty title, an invalid time, no
// entries and no best. A null inside a nested record counts as absent as well. When every key is
// present, lenient and strict reading give the same sheet.
TEST(JsonRecord, LenientReadingKeepsDefaultsAndTakesFallbacks)
{
    const Sheet empty = readLenient("{}");
    EXPECT_FALSE(empty.id.isNull()) << "a new random id";
    EXPECT_EQ(empty.subtitle, QStringLiteral(" (draft)"));
    EXPECT_FALSE(empty.at.isValid());
    EXPECT_TRUE(empty.entries.isEmpty());
    EXPECT_FALSE(empty.best);

    const Sheet partial = readLenient(R"({"title":"Quiz","entries":[{"name":null}],"best":{}})");
    EXPECT_EQ(partial.subtitle, QStringLiteral("Quiz (draft)"));
    ASSERT_EQ(partial.entries.size(), 1);
    EXPECT_EQ(partial.entries[0], (Entry{QString(), 7, std::nullopt})) << "nested records start from their defaults";
    EXPECT_EQ(partial.best, (Entry{QString(), 7, std::nullopt}));

    // Leniency covers absence only: a present value of the wrong type still refuses the record.
    EXPECT_THROW(readLenient(R"({"entries":[{"score":"7"}]})"), DecodingError);
    EXPECT_EQ(readLenient(kFullSheet), readStrict(kFullSheet));
}

} // namespace
