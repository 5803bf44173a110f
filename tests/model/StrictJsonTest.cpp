/*
 * Exercises a strict JSON reader and writer. JsonValue::parse turns bytes into a value or throws
 * DecodingError, serialized writes a value back in compact or indented form, and the json::
 * helpers and JsonObjectReader pull typed fields out of a parsed value. Two local helpers turn a
 * thrown DecodingError into a return value, so each case can check its kind, path and message, not
 * just that something threw. Accepted input is checked by writing it back compactly, so the
 * expected text shows the normalization: sorted keys, last duplicate kept, escapes decoded. The
 * writers are compared byte for byte with QJsonDocument, and written text is parsed again to check
 * that it reads back equal.
 */
#include "model/StrictJson.h"

#include "TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace tallyhoop;

namespace {

// Returns the kind of the DecodingError that parsing throws. If the text parses, the test is
// marked failed and dataCorrupted is returned. Every caller expects syntax, so its own check fails
// as well instead of passing by accident.
DecodingError::Kind parseFailureKind(QByteArrayView text)
{
    try {
        JsonValue::parse(text);
    } catch (const DecodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "parsed: " << text.toByteArray().constData();
    return DecodingError::Kind::dataCorrupted;
}

// Runs read and returns the DecodingError it throws, or nullopt if it returns normally. Exceptions
// of other types are not caught here and leave the test.
template <typename Read> std::optional<DecodingError> readFailure(Read read)
{
    try {
        read();
    } catch (const DecodingError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(StrictJsonParse, AcceptsEveryRfc8259Form)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        QByteArray compact; // the value written back compactly
    };
    // Number literals come back exactly as written, so -0, 1E+3 and 2e-2 keep their spelling. Keys
    // are ordered by code unit, so "B" (0x42) comes before "a" (0x61). For a repeated key, the
    // last value is kept at the key's sorted place: "a" ends up 3.
    const Case cases[] = {
        {"scalar at the top level", "  42 ", "42"},
        {"string at the top level", "\"x\"", "\"x\""},
        {"nested containers", R"({"a":[1,{"b":null}],"c":{}})", R"({"a":[1,{"b":null}],"c":{}})"},
        {"white-space everywhere", " {\n\t\"a\" :\r\n [ true , false ] } ", R"({"a":[true,false]})"},
        {"number forms keep their literal", "[-0,0.5,1E+3,2e-2,-12.75e10]", "[-0,0.5,1E+3,2e-2,-12.75e10]"},
        {"escapes decode", R"(["\"\\\/\b\f\n\r\t\u0041\u00e9"])", "[\"\\\"\\\\/\\b\\f\\n\\r\\tAé\"]"},
        {"surrogate pair escape", R"(["\ud83d\ude00"])", "[\"😀\"]"},
        {"raw UTF-8 passes through", "[\"größe 😀\"]", "[\"größe 😀\"]"},
        {"byte-order mark skipped", "\xEF\xBB\xBF{}", "{}"},
        {"keys come out sorted", R"({"b":1,"a":2,"B":3})", R"({"B":3,"a":2,"b":1})"},
        {"repeated key: last one wins", R"({"a":1,"b":0,"a":2,"a":3})", R"({"a":3,"b":0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonValue::parse(c.text).serialized(JsonFormat::compact), c.compact);
    }
}

TEST(StrictJsonParse, RefusesWhatIsNotJson)
{
    // Each case must fail with the kind syntax specifically, not just throw. The last case is
    // 100000 opening brackets with no closers; it must come back as an ordinary syntax error like
    // the rest.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty text", ""},
        {"only white-space", "  \n"},
        {"trailing comma in array", "[1,]"},
        {"trailing comma in object", R"({"a":1,})"},
        {"leading zero", "[01]"},
        {"bare fraction", "[.5]"},
        {"dangling exponent", "[1e]"},
        {"plus sign", "[+1]"},
        {"NaN literal", "[NaN]"},
        {"single quotes", "['a']"},
        {"comment", "[1] // note"},
        {"unquoted key", "{a:1}"},
        {"misspelled literal", "[tru]"},
        {"two top-level values", "{} {}"},
        {"unterminated string", "[\"abc"},
        {"raw control character in string", "[\"a\tb\"]"},
        {"unknown escape", R"(["\x41"])"},
        {"short \\u escape", R"(["\u12"])"},
        {"lone high surrogate", R"(["\ud83d"])"},
        {"lone low surrogate", R"(["\ude00"])"},
        {"overlong UTF-8 encoding of '/'", "[\"\xC0\xAF\"]"},
        {"UTF-8 encoded surrogate", "[\"\xED\xA0\x80\"]"},
        {"UTF-8 beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
        {"truncated UTF-8 sequence", "[\"\xE2\x82\"]"},
        {"stray continuation byte", "[\"\x80\"]"},
        {"nesting bomb", QByteArray(100000, '[')},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(parseFailureKind(text), DecodingError::Kind::syntax);
    }
}

TEST(StrictJsonParse, EveryCutOfARealFileFailsCleanly)
{
    // Reading past the end of the buffer at any cut shows up under AddressSanitizer.
    const QByteArray text =
        tallyhoop::test::readFile(tallyhoop::test::dataPath(QStringLiteral("model/board_full.json")));
    // Without test data the loop below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(text.isEmpty());
    // Trimming first matters. If trailing white-space were kept, a cut that drops only that
    // white-space would leave a complete document, and the expectation of failure would be wrong.
    // The cut at 0 checks the empty prefix.
    const QByteArray trimmed = text.trimmed();
    for (qsizetype cut = 0; cut < trimmed.size(); ++cut) {
        const QByteArray prefix = trimmed.left(cut);
        EXPECT_EQ(parseFailureKind(prefix), DecodingError::Kind::syntax) << "cut at " << cut;
    }
    EXPECT_NO_THROW(JsonValue::parse(trimmed));
}

// kMaxNestingDepth is inclusive. Arrays nested exactly that deep parse and write back unchanged,
// and one more enclosing pair of brackets is refused.
TEST(StrictJsonParse, NestingUpToTheLimitIsAccepted)
{
    const int depth = JsonValue::kMaxNestingDepth;
    const QByteArray text = QByteArray(depth, '[') + QByteArray(depth, ']');
    EXPECT_EQ(JsonValue::parse(text).serialized(JsonFormat::compact), text);
    EXPECT_EQ(parseFailureKind("[" + text + "]"), DecodingError::Kind::syntax);
}

TEST(StrictJsonParse, SyntaxErrorNamesLineAndColumn)
{
    // The error sits on the third line, `  "b": ]`. Counting columns from 1, the two spaces, the
    // quoted b, the colon and a space fill columns 1 to 7, so the stray ']' is column 8.
    const auto error = readFailure([] { JsonValue::parse("{\n  \"a\": 1,\n  \"b\": ]\n}"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(),
              QStringLiteral("The data couldn't be read because it isn't valid JSON: unexpected character at line 3, "
                             "column 8."));
}

TEST(StrictJsonInt64, ReadsEveryIntegerExactly)
{
    // Integers are taken from the literal text, so both qint64 limits come back exactly. "-0"
    // reads as 0, and because an integer has no negative zero, writing it back gives "0".
    const std::pair<QByteArray, qint64> cases[] = {
        {"9007199254740993", 9007199254740993LL}, // 2^53 + 1: a double would make it ...992
        {"-9007199254740993", -9007199254740993LL},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"-0", 0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.constData());
        const JsonValue value = JsonValue::parse(text);
        EXPECT_EQ(json::readInt64(value), expected);
        EXPECT_EQ(JsonValue(expected).serialized(JsonFormat::compact), text == "-0" ? QByteArray("0") : text);
    }
}

TEST(StrictJsonInt64, RefusesFractionsExponentsAndOverflow)
{
    // readInt64 separates type errors from range errors. Anything that is not an integer literal
    // is typeMismatch: a fraction, an exponent, a string, a boolean or null. An integer literal
    // outside qint64, such as one past the maximum 9223372036854775807, is dataCorrupted. The
    // second argument is the path the error reports.
    const std::pair<QByteArray, DecodingError::Kind> cases[] = {
        {"1.5", DecodingError::Kind::typeMismatch},
        {"1e3", DecodingError::Kind::typeMismatch},   // an integral value, but not an integer literal
        {"100.0", DecodingError::Kind::typeMismatch}, // likewise
        {"\"100\"", DecodingError::Kind::typeMismatch},
        {"true", DecodingError::Kind::typeMismatch},
        {"null", DecodingError::Kind::typeMismatch},
        {"9223372036854775808", DecodingError::Kind::dataCorrupted},
        {"-9223372036854775809", DecodingError::Kind::dataCorrupted},
        {"123456789012345678901234567890", DecodingError::Kind::dataCorrupted},
    };
    for (const auto& [text, kind] : cases) {
        SCOPED_TRACE(text.constData());
        const JsonValue value = JsonValue::parse(text);
        const auto error = readFailure([&] { json::readInt64(value, QStringLiteral("points")); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), kind);
        EXPECT_EQ(error->path(), QStringLiteral("points"));
    }
}

TEST(StrictJsonDouble, ReadsNumbersAndRefusesOverflow)
{
    // -12.75e1 is -127.5, and the integer literal 3 reads as a double too. 1e400 is beyond the
    // largest double, about 1.8e308, and is refused as dataCorrupted. A non-finite double becomes
    // null when wrapped, because JSON has no literal for it.
    EXPECT_DOUBLE_EQ(json::readDouble(JsonValue::parse("-12.75e1")), -127.5);
    EXPECT_DOUBLE_EQ(json::readDouble(JsonValue::parse("3")), 3.0);
    EXPECT_EQ(readFailure([] { json::readDouble(JsonValue::parse("1e400")); })->kind(),
              DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(JsonValue(0.1).serialized(JsonFormat::compact), "0.1");
    EXPECT_TRUE(JsonValue(std::numeric_limits<double>::infinity()).isNull());
}

TEST(StrictJsonUuid, AcceptsOnlyTheBare36CharacterForm)
{
    const QUuid expected = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    // Only the 36-character hyphenated form is accepted, with hex digits in any mix of case, and
    // every accepted case yields the same QUuid. A string of the wrong shape is dataCorrupted,
    // while a non-string value is typeMismatch. uuidText writes upper case.
    const std::pair<const char*, bool> cases[] = {
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", true},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
        {"6f9619ff-8B86-d011-B42D-00c04fc964FF", true},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", false}, // braces
        {"6F9619FF8B86D011B42D00C04FC964FF", false},       // no hyphens
        {"6F9619FF-8B86-D011-B42D-00C04FC964F", false},    // 35 characters
        {"6F9619FF-8B86-D011-B42D-00C04FC964FFF", false},  // 37 characters
        {"6F9619FF-8B86-D011-B42D_00C04FC964FF", false},   // wrong separator
        {"6G9619FF-8B86-D011-B42D-00C04FC964FF", false},   // not hexadecimal
        {" 6F9619FF-8B86-D011-B42D-00C04FC964F", false},   // padded
        {"", false},
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(text);
        const JsonValue value{QString::fromLatin1(text)};
        if (valid) {
            EXPECT_EQ(json::readUuid(value), expected);
        } else {
            EXPECT_EQ(readFailure([&] { json::readUuid(value); })->kind(), DecodingError::Kind::dataCorrupted);
        }
    }
    EXPECT_EQ(readFailure([] { json::readUuid(JsonValue(12)); })->kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(json::uuidText(expected), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
}

TEST(StrictJsonDate, ReadsWholeSecondsWithZoneOnly)
{
    const QDateTime utc(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
    // readDate needs whole seconds and an explicit zone: Z, ±hh:mm or ±hhmm. It converts the
    // result to UTC, so 16:05:09+02:00 and 08:35:09-05:30 both give 14:05:09Z. Lower-case t or z,
    // a space separator, missing seconds, impossible dates, hour 24, second 60, offset +24:00,
    // year 0000 and unpadded fields are refused. 29 February is accepted in the leap year 2024.
    const std::pair<const char*, std::optional<QDateTime>> cases[] = {
        {"2025-03-01T14:05:09Z", utc},
        {"2025-03-01T16:05:09+02:00", utc},
        {"2025-03-01T08:35:09-05:30", utc},
        {"2025-03-01T16:05:09+0200", utc},
        {"2025-03-01T14:05:09.250Z", std::nullopt}, // fractional seconds
        {"2025-03-01T14:05:09.Z", std::nullopt},
        {"2025-03-01T14:05:09", std::nullopt},  // no zone
        {"2025-03-01 14:05:09Z", std::nullopt}, // space instead of T
        {"2025-03-01t14:05:09z", std::nullopt},
        {"2025-03-01T14:05Z", std::nullopt},
        {"2025-02-30T14:05:09Z", std::nullopt}, // no such day
        {"2025-13-01T14:05:09Z", std::nullopt},
        {"2025-03-01T24:00:00Z", std::nullopt},
        {"2016-12-31T23:59:60Z", std::nullopt}, // leap seconds are not representable
        {"2025-03-01T14:05:09+24:00", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
        {"2025-3-1T14:05:09Z", std::nullopt},
        {"2024-02-29T00:00:00Z", QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const JsonValue value{QString::fromLatin1(text)};
        if (expected) {
            const QDateTime read = json::readDate(value);
            EXPECT_EQ(read, *expected);
            // QDateTime equality compares instants. A result kept at its original offset would
            // pass the check above, so the spec is checked separately.
            EXPECT_EQ(read.timeSpec(), Qt::UTC);
        } else {
            EXPECT_EQ(readFailure([&] { json::readDate(value); })->kind(), DecodingError::Kind::dataCorrupted);
        }
    }
}

TEST(StrictJsonDate, WritesUtcWholeSeconds)
{
    const QDateTime withMilliseconds(QDate(2025, 3, 1), QTime(16, 5, 9, 750), Qt::OffsetFromUTC, 2 * 3600);
    // 16:05:09.750 at +02:00 is written as 14:05:09Z. The offset is folded in and the 750 ms are
    // dropped, not rounded up to :10. An invalid QDateTime becomes a JSON null.
    EXPECT_EQ(json::dateText(withMilliseconds), QStringLiteral("2025-03-01T14:05:09Z"));
    EXPECT_EQ(JsonValue::fromDate(QDateTime()).type(), JsonValue::Type::null);
}

TEST(StrictJsonWrite, IndentedAndCompactMatchQtsLayout)
{
    const QByteArray source =
        R"({"z":[],"a":{},"m":[1,{"x":"é\n\u0001/\"\\","w":[true,null]},[]],"n":-7,"s":"tab	"})";
    // The tab inside "s" above is escaped by both writers; Qt is the reference for layout and escaping.
    const QByteArray escaped = QByteArray(source).replace('\t', "\\t");
    const JsonValue ours = JsonValue::parse(escaped);
    const QJsonDocument qt = QJsonDocument::fromJson(escaped);
    // If Qt refused the text, both comparisons below would be made against an empty document and
    // would prove nothing.
    ASSERT_FALSE(qt.isNull());
    // Both layouts must match Qt byte for byte. This covers empty containers at several depths and
    // the escaping of U+0001, '/', quotes, backslash and é.
    EXPECT_EQ(ours.serialized(JsonFormat::indented), qt.toJson(QJsonDocument::Indented));
    EXPECT_EQ(ours.serialized(JsonFormat::compact), qt.toJson(QJsonDocument::Compact));
}

TEST(StrictJsonWrite, WrittenTextReadsBackEqual)
{
    JsonObject inner;
    inner.insert(QStringLiteral("big"), qint64(9007199254740993LL));
    inner.insert(QStringLiteral("text"), QStringLiteral("\"quoted\"\n\u2028 😀 \x7f"));
    JsonObject outer;
    outer.insert(QStringLiteral("list"), JsonArray{JsonValue(inner), JsonValue(), JsonValue(false), JsonValue(-1.25)});
    const JsonValue value(outer);
    for (const JsonFormat format : {JsonFormat::indented, JsonFormat::compact}) {
        // Each format must read back equal. The payload includes 2^53+1, which a double could not
        // hold, plus U+2028, DEL, an emoji, null, false and a fraction.
        EXPECT_EQ(JsonValue::parse(value.serialized(format)), value);
    }
}

TEST(StrictJsonObjectReader, NullCountsAsMissingAndErrorsNameTheirPath)
{
    const JsonValue document =
        JsonValue::parse(R"({"present": "x", "nothing": null, "items": [{"n": 1}, {"n": "two"}], "inner": {"b": 3}})");
    // Optional getters return an empty result both for a missing key and for an explicit null. The
    // required getters throw keyNotFound in both cases, naming the key.
    const JsonObjectReader reader(document);
    EXPECT_EQ(reader.string(QStringLiteral("present")), QStringLiteral("x"));
    EXPECT_FALSE(reader.string(QStringLiteral("nothing")));
    EXPECT_FALSE(reader.int64(QStringLiteral("absent")));

    const auto missing = readFailure([&] { reader.requiredString(QStringLiteral("nothing")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing->message(), QStringLiteral("The data couldn't be read because \"nothing\" is missing."));

    // list hands each element to readItem together with that element's path. Building the nested
    // reader with that path is what makes the error below read "items[1].n" rather than just "n".
    const auto readItem = [](const JsonValue& v, const QString& path) {
        return JsonObjectReader(v, path).requiredInt64(QStringLiteral("n"));
    };
    const auto wrongElement = readFailure([&] { reader.list<qint64>(QStringLiteral("items"), readItem); });
    ASSERT_TRUE(wrongElement);
    EXPECT_EQ(wrongElement->kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(wrongElement->message(), QStringLiteral("The data couldn't be read because it isn't in the correct "
                                                      "format: \"items[1].n\" should be an integer, not a string."));

    // "b" holds 3, an integer, so reading it as a boolean fails. The error path joins the outer
    // key and the inner key with a dot.
    const auto innerWrong = readFailure([&] { reader.object(QStringLiteral("inner"))->boolean(QStringLiteral("b")); });
    ASSERT_TRUE(innerWrong);
    EXPECT_EQ(innerWrong->path(), QStringLiteral("inner.b"));

    // A reader built over a non-object throws at construction, before any field is read. Its
    // what() must be the same text as message(), encoded as UTF-8.
    const auto notObject = readFailure([] { JsonObjectReader(JsonValue::parse("[]")); });
    ASSERT_TRUE(notObject);
    EXPECT_EQ(notObject->message(), QStringLiteral("The data couldn't be read because it isn't in the correct format: "
                                                   "the top level should be an object, not an array."));
    EXPECT_STREQ(notObject->what(), notObject->message().toUtf8().constData());
}
