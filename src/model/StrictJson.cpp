/*
 * Parses JSON text into JsonValue trees, writes them back out, and reads typed fields from them
 * with errors that name the path that failed. JsonParser walks raw UTF-8 bytes with one cursor. It
 * checks syntax, nesting depth and UTF-8 strictly, and throws a syntax DecodingError with a line
 * and column at the first problem. Objects keep their members sorted by key, so lookups use binary
 * search and output comes out in key order. Numbers stay as their literal text until a json::
 * reader converts them. The typed readers and JsonObjectReader build paths such as
 * "questions[2].points" for typeMismatch, dataCorrupted and keyNotFound errors.
 */
#include "model/StrictJson.h"

#include "support/Hex.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tallyhoop {

namespace {

// An empty path stands for the document as a whole. Any other path is quoted as it stands.
QString quotedPath(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("the top level") : QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

namespace {

// E.g. The data couldn't be read because it isn't in the correct format: "questions[2].points" should be an integer,
// not a string.
QString describeDecoding(DecodingError::Kind kind, const QString& path, const QString& detail)
{
    // Syntax errors carry an empty path because the parser passes none, and their detail already
    // holds the position. A missing key is described by its path alone, and its detail goes
    // unused.
    switch (kind) {
    case DecodingError::Kind::syntax:
        return QStringLiteral("The data couldn't be read because it isn't valid JSON: %1.").arg(detail);
    case DecodingError::Kind::keyNotFound:
        return QStringLiteral("The data couldn't be read because %1 is missing.").arg(quotedPath(path));
    case DecodingError::Kind::typeMismatch:
    case DecodingError::Kind::dataCorrupted:
        break;
    }
    return QStringLiteral("The data couldn't be read because it isn't in the correct format: %1 %2.")
        .arg(quotedPath(path), detail);
}

} // namespace

// The base class is built first whatever the order of this list, so describeDecoding still sees
// path and detail before they are moved into the members.
DecodingError::DecodingError(Kind kind, QString path, QString detail)
    : UserFacingError(describeDecoding(kind, path, detail)), m_kind(kind), m_path(std::move(path)),
      m_detail(std::move(detail))
{}

// JsonObject

namespace {

// One template serves both const and mutable member vectors: insert needs an iterator it can write
// through, while find only reads. The result is only correct while the members stay sorted by key.
template <typename Members> auto lowerBound(Members& members, const QString& key)
{
    return std::lower_bound(members.begin(), members.end(), key,
                            [](const JsonObject::Member& member, const QString& k) { return member.first < k; });
}

} // namespace

// Keeps m_members sorted with unique keys. An existing key has its value replaced; otherwise the
// member goes in at its sorted place, and the members after it shift.
void JsonObject::insert(const QString& key, JsonValue value)
{
    auto it = lowerBound(m_members, key);
    if (it != m_members.end() && it->first == key) {
        it->second = std::move(value);
        return;
    }
    m_members.insert(it, Member(key, std::move(value)));
}

// Binary search over the sorted members; returns nullptr when the key is absent.
const JsonValue* JsonObject::find(const QString& key) const
{
    auto it = lowerBound(m_members, key);
    return it != m_members.end() && it->first == key ? &it->second : nullptr;
}

qsizetype JsonObject::size() const
{
    return qsizetype(m_members.size());
}

bool JsonObject::isEmpty() const
{
    return m_members.empty();
}

bool operator==(const JsonObject& a, const JsonObject& b)
{
    // Both member lists are sorted and hold unique keys, so objects with the same members compare
    // equal whatever order they were built or parsed in.
    return a.m_members == b.m_members;
}

// JsonValue

JsonValue::JsonValue(double value)
{
    // Only finite values become numbers. They are written in the shortest text that reads back to
    // the same double, e.g. 0.1 as "0.1". NaN and infinities leave m_value as it was
    // default-constructed.
    if (std::isfinite(value)) {
        m_value = Number{QByteArray::number(value, 'g', QLocale::FloatingPointShortest)};
    }
}

JsonValue JsonValue::fromUuid(const QUuid& id)
{
    // uuidText writes uppercase without braces, a form parseUuid reads back.
    return JsonValue(json::uuidText(id));
}

JsonValue JsonValue::fromDate(const QDateTime& date)
{
    if (!date.isValid()) {
        return JsonValue(); // an invalid date has no text form; null reads back as "missing"
    }
    return JsonValue(json::dateText(date));
}

QString JsonValue::typeDescription() const
{
    // Supplies the "not %2" part of a type mismatch, as in "should be an integer, not a string".
    // The empty return is reached only for a Type outside the listed cases.
    switch (type()) {
    case Type::null:
        return QStringLiteral("null");
    case Type::boolean:
        return QStringLiteral("a Boolean");
    case Type::number:
        return QStringLiteral("a number");
    case Type::string:
        return QStringLiteral("a string");
    case Type::array:
        return QStringLiteral("an array");
    case Type::object:
        return QStringLiteral("an object");
    }
    return {};
}

// Parsing

class JsonParser
{
public:
    // Holds raw pointers into `text`, so the bytes must outlive the parse. m_begin is kept only so
    // that fail can count lines and columns from the start.
    explicit JsonParser(QByteArrayView text)
        : m_begin(text.data()), m_pos(text.data()), m_end(text.data() + text.size())
    {}

    JsonValue parseDocument()
    {
        static constexpr char kBom[] = "\xEF\xBB\xBF";
        // A UTF-8 byte order mark is skipped before anything else, so it counts neither as
        // whitespace nor as content.
        if (m_end - m_pos >= 3 && std::equal(kBom, kBom + 3, m_pos)) {
            m_pos += 3;
        }
        skipWhitespace();
        if (m_pos == m_end) {
            // Text that is empty or only whitespace is refused, not read as null.
            fail(QStringLiteral("the text is empty"));
        }
        JsonValue value = parseValue(0);
        skipWhitespace();
        if (m_pos != m_end) {
            // A document is exactly one value, so "1 2" fails here at the 2.
            fail(QStringLiteral("unexpected text after the value"));
        }
        return value;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // The position is worked out only when something fails, so normal parsing keeps no line
        // bookkeeping. Line and column both start at 1, and each newline resets the column.
        int line = 1;
        int column = 1;
        for (const char* c = m_begin; c < m_pos && c < m_end; ++c) {
            if (*c == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) {
                ++column; // count characters, not UTF-8 continuation bytes
            }
        }
        throw DecodingError(DecodingError::Kind::syntax, QString(),
                            QStringLiteral("%1 at line %2, column %3").arg(what).arg(line).arg(column));
    }

    void skipWhitespace()
    {
        // Only the four JSON whitespace characters are skipped. A form feed or a non-breaking
        // space becomes an unexpected character.
        while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\n' || *m_pos == '\r')) {
            ++m_pos;
        }
    }

    void expectLiteral(const char* literal)
    {
        const char* start = m_pos;
        for (const char* l = literal; *l; ++l) {
            if (m_pos == m_end || *m_pos != *l) {
                // The cursor goes back to the start of the literal, so "tru" and "trUe" are both
                // reported at their first letter.
                m_pos = start;
                fail(QStringLiteral("invalid literal"));
            }
            ++m_pos;
        }
    }

    JsonValue parseValue(int depth)
    {
        if (m_pos == m_end) {
            fail(QStringLiteral("unexpected end of text"));
        }
        // The first byte decides the kind of value. Depth counts open containers: the top-level
        // value is at 0, and "[[1]]" opens its inner array at depth 2.
        switch (*m_pos) {
        case '{':
            return parseObject(depth + 1);
        case '[':
            return parseArray(depth + 1);
        case '"':
            return JsonValue(parseString());
        case 't':
            expectLiteral("true");
            return JsonValue(true);
        case 'f':
            expectLiteral("false");
            return JsonValue(false);
        case 'n':
            expectLiteral("null");
            return JsonValue();
        default:
            if (*m_pos == '-' || (*m_pos >= '0' && *m_pos <= '9')) {
                return parseNumber();
            }
            // fail never returns, so no value is needed after the switch.
            fail(QStringLiteral("unexpected character"));
        }
    }

    void checkDepth(int depth)
    {
        // Limits how deep the recursion of parseValue, parseObject and parseArray can go, one
        // level per open container.
        if (depth > JsonValue::kMaxNestingDepth) {
            fail(QStringLiteral("nesting is deeper than %1 levels").arg(JsonValue::kMaxNestingDepth));
        }
    }

    JsonValue parseObject(int depth)
    {
        checkDepth(depth);
        ++m_pos; // '{'
        // Members are gathered unsorted and then sorted once, at the closing brace.
        std::vector<JsonObject::Member> members;
        skipWhitespace();
        // An empty object is "{}" with optional whitespace inside. A comma right after "{" or
        // right before "}" fails, because a quoted key must follow every comma.
        if (m_pos < m_end && *m_pos == '}') {
            ++m_pos;
            return JsonValue(JsonObject());
        }
        for (;;) {
            skipWhitespace();
            // Keys must be strings in double quotes. A trailing comma also ends up here, because
            // "}" is not a quote.
            if (m_pos == m_end || *m_pos != '"') {
                fail(QStringLiteral("expected a key in quotes"));
            }
            QString key = parseString();
            skipWhitespace();
            if (m_pos == m_end || *m_pos != ':') {
                fail(QStringLiteral("expected ':' after a key"));
            }
            ++m_pos;
            skipWhitespace();
            // A member value is parsed at the object's depth; containers inside it add one when
            // they open.
            members.emplace_back(std::move(key), parseValue(depth));
            skipWhitespace();
            if (m_pos < m_end && *m_pos == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_end && *m_pos == '}') {
                ++m_pos;
                return JsonValue(sortedObject(std::move(members)));
            }
            fail(QStringLiteral("expected ',' or '}'"));
        }
    }

    // Sorting once keeps hostile input (many keys in reverse order) from making parsing quadratic.
    static JsonObject sortedObject(std::vector<JsonObject::Member> members)
    {
        // The sort is stable, so equal keys stay in text order and the last member of each run is
        // the one written last.
        std::stable_sort(members.begin(), members.end(),
                         [](const JsonObject::Member& a, const JsonObject::Member& b) { return a.first < b.first; });
        // Of repeated keys the last one wins: keep the last member of each run of equal keys.
        JsonObject object;
        object.m_members.reserve(members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            // E.g. {"a":1,"b":2,"a":3} sorts to a:1, a:3, b:2. a:1 is skipped because the next
            // member has the same key, which leaves a:3 and b:2.
            if (i + 1 < members.size() && members[i + 1].first == members[i].first) {
                continue;
            }
            object.m_members.push_back(std::move(members[i]));
        }
        return object;
    }

    JsonValue parseArray(int depth)
    {
        checkDepth(depth);
        ++m_pos; // '['
        JsonArray array;
        skipWhitespace();
        if (m_pos < m_end && *m_pos == ']') {
            ++m_pos;
            return JsonValue(std::move(array));
        }
        for (;;) {
            skipWhitespace();
            // As with objects, "[1,]" fails: after the comma, parseValue meets "]" as an
            // unexpected character.
            array.push_back(parseValue(depth));
            skipWhitespace();
            if (m_pos < m_end && *m_pos == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_end && *m_pos == ']') {
                ++m_pos;
                return JsonValue(std::move(array));
            }
            fail(QStringLiteral("expected ',' or ']'"));
        }
    }

    bool atDigit() const { return m_pos < m_end && *m_pos >= '0' && *m_pos <= '9'; }

    JsonValue parseNumber()
    {
        // The grammar is checked here but nothing is converted. The literal bytes are kept, so
        // "-0", "1.50" and 20-digit integers keep their exact text until a reader interprets them,
        // and write reproduces them unchanged.
        const char* start = m_pos;
        if (*m_pos == '-') {
            ++m_pos;
        }
        if (!atDigit()) {
            fail(QStringLiteral("invalid number"));
        }
        // A leading zero must stand alone: "0", "0.5" and "-0" pass, while "01" fails.
        if (*m_pos == '0') {
            ++m_pos;
            if (atDigit()) {
                fail(QStringLiteral("invalid number (leading zero)"));
            }
        } else {
            while (atDigit()) {
                ++m_pos;
            }
        }
        if (m_pos < m_end && *m_pos == '.') {
            ++m_pos;
            // A decimal point or an exponent needs at least one digit after it, so "1." and "1e"
            // fail while "1e+5" and "1E-5" pass.
            if (!atDigit()) {
                fail(QStringLiteral("invalid number"));
            }
            while (atDigit()) {
                ++m_pos;
            }
        }
        if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
            ++m_pos;
            if (m_pos < m_end && (*m_pos == '+' || *m_pos == '-')) {
                ++m_pos;
            }
            if (!atDigit()) {
                fail(QStringLiteral("invalid number"));
            }
            while (atDigit()) {
                ++m_pos;
            }
        }
        JsonValue number;
        // Stored as the exact bytes of the literal rather than through the double constructor,
        // which would reformat it.
        number.m_value = JsonValue::Number{QByteArray(start, m_pos - start)};
        return number;
    }

    char16_t parseHex4()
    {
        // Four bytes must remain before any is read, and the cursor moves only once all four are
        // hex digits.
        if (m_end - m_pos < 4) {
            fail(QStringLiteral("incomplete \\u escape"));
        }
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(m_pos[i]);
            if (digit < 0) {
                fail(QStringLiteral("invalid \\u escape"));
            }
            // The four digits build one UTF-16 code unit, most significant digit first.
            value = value * 16 + digit;
        }
        m_pos += 4;
        return char16_t(value);
    }

    void parseEscape(QString& out)
    {
        ++m_pos; // '\'
        if (m_pos == m_end) {
            fail(QStringLiteral("unexpected end of text in a string"));
        }
        // The cursor moves past the escape letter before the switch. The default case steps back,
        // so an invalid escape is reported at its letter.
        const char c = *m_pos++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            // "\/" reads as "/", although writeString never writes a slash escaped.
            out.append(QLatin1Char(c));
            return;
        case 'b':
            out.append(QLatin1Char('\b'));
            return;
        case 'f':
            out.append(QLatin1Char('\f'));
            return;
        case 'n':
            out.append(QLatin1Char('\n'));
            return;
        case 'r':
            out.append(QLatin1Char('\r'));
            return;
        case 't':
            out.append(QLatin1Char('\t'));
            return;
        case 'u':
            break;
        default:
            --m_pos;
            fail(QStringLiteral("invalid escape"));
        }
        const char16_t unit = parseHex4();
        if (QChar::isLowSurrogate(unit)) {
            fail(QStringLiteral("unpaired surrogate in a \\u escape"));
        }
        if (QChar::isHighSurrogate(unit)) {
            if (m_end - m_pos < 2 || m_pos[0] != '\\' || m_pos[1] != 'u') {
                fail(QStringLiteral("unpaired surrogate in a \\u escape"));
            }
            m_pos += 2;
            const char16_t low = parseHex4();
            if (!QChar::isLowSurrogate(low)) {
                fail(QStringLiteral("unpaired surrogate in a \\u escape"));
            }
            out.append(QChar(unit));
            out.append(QChar(low));
            return;
        }
        out.append(QChar(unit));
    }

    // One UTF-8 sequence starting at m_pos (a byte ≥ 0x80); refuses overlong forms, surrogates and values past
    // U+10FFFF.
    void parseUtf8Sequence(QString& out)
    {
        const auto byte = [this](qsizetype i) { return static_cast<unsigned char>(m_pos[i]); };
        const unsigned char lead = byte(0);
        int length = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        // Lead bytes 0xC2–0xDF start two-byte forms; 0xC0 and 0xC1 are left out because they could
        // only encode values below 0x80. Each case keeps the payload bits of the lead byte and the
        // smallest value its length may encode.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        } else {
            // Continuation bytes (0x80–0xBF) and bytes from 0xF5 up cannot start a sequence.
            fail(QStringLiteral("invalid UTF-8"));
        }
        // The length is checked before any continuation byte is read.
        if (m_end - m_pos < length) {
            fail(QStringLiteral("invalid UTF-8"));
        }
        for (int i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) {
                fail(QStringLiteral("invalid UTF-8"));
            }
            codePoint = (codePoint << 6) | (byte(i) & 0x3F);
        }
        // E.g. E0 80 80 decodes to 0, which is below 0x800 and so overlong; F4 90 80 80 decodes to
        // 0x110000; ED A0 80 decodes to 0xD800, a surrogate. All three fail.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            fail(QStringLiteral("invalid UTF-8"));
        }
        m_pos += length;
        // QString holds UTF-16, so values above 0xFFFF become a surrogate pair.
        if (codePoint >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(codePoint)));
            out.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            out.append(QChar(char16_t(codePoint)));
        }
    }

    QString parseString()
    {
        ++m_pos; // opening quote
        QString out;
        for (;;) {
            // Plain ASCII is appended a whole run at a time, unchanged, because Latin-1 and ASCII
            // agree below 0x80. A run stops at a quote, a backslash, a control byte or any byte of
            // 0x80 or more, and that byte is then handled alone.
            const char* runStart = m_pos;
            while (m_pos < m_end) {
                const auto c = static_cast<unsigned char>(*m_pos);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) {
                    break;
                }
                ++m_pos;
            }
            out.append(QLatin1StringView(runStart, m_pos - runStart));
            if (m_pos == m_end) {
                fail(QStringLiteral("unterminated string"));
            }
            const auto c = static_cast<unsigned char>(*m_pos);
            if (c == '"') {
                ++m_pos;
                return out;
            }
            if (c == '\\') {
                parseEscape(out);
            } else if (c < 0x20) {
                // Raw control bytes, a newline among them, must be escaped inside a string.
                fail(QStringLiteral("unescaped control character in a string"));
            } else {
                parseUtf8Sequence(out);
            }
        }
    }

    const char* m_begin;
    // Every parse method starts with m_pos on the first byte of its value and leaves it just past
    // that value.
    const char* m_pos;
    const char* m_end;
};

namespace {

void writeString(QByteArray& out, const QString& text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (c < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                out.append("\\u00");
                out.append(kHex[c >> 4]);
                out.append(kHex[c & 0xF]);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
}

void writeIndent(QByteArray& out, int level)
{
    // Four spaces per nesting level.
    out.append(QByteArray(level * 4, ' '));
}

} // namespace

JsonValue JsonValue::parse(QByteArrayView utf8)
{
    return JsonParser(utf8).parseDocument();
}

void JsonValue::write(QByteArray& out, JsonFormat format, int level) const
{
    // Compact output contains no whitespace outside strings. Indented output puts each element or
    // member on its own line, one level deeper than its container.
    const bool indented = format == JsonFormat::indented;
    switch (type()) {
    case Type::null:
        out.append("null");
        return;
    case Type::boolean:
        out.append(boolValue() ? "true" : "false");
        return;
    case Type::number:
        out.append(numberText());
        return;
    case Type::string:
        writeString(out, stringValue());
        return;
    case Type::array: {
        const JsonArray& array = arrayValue();
        out.append('[');
        // The newline comes before the loop, so in indented form even an empty array spans two
        // lines: "[" and then "]" at the enclosing indent.
        if (indented) {
            out.append('\n');
        }
        for (size_t i = 0; i < array.size(); ++i) {
            if (indented) {
                writeIndent(out, level + 1);
            }
            array[i].write(out, format, level + 1);
            // Commas go only between elements, never after the last one, which the parser would
            // refuse.
            if (i + 1 < array.size()) {
                out.append(',');
            }
            if (indented) {
                out.append('\n');
            }
        }
        if (indented) {
            writeIndent(out, level);
        }
        out.append(']');
        return;
    }
    case Type::object: {
        // Members come out in key order because objects store them sorted, so the output does not
        // depend on insertion order.
        const auto& members = objectValue().members();
        out.append('{');
        if (indented) {
            out.append('\n');
        }
        for (size_t i = 0; i < members.size(); ++i) {
            if (indented) {
                writeIndent(out, level + 1);
            }
            writeString(out, members[i].first);
            out.append(indented ? ": " : ":");
            members[i].second.write(out, format, level + 1);
            if (i + 1 < members.size()) {
                out.append(',');
            }
            if (indented) {
                out.append('\n');
            }
        }
        if (indented) {
            writeIndent(out, level);
        }
        out.append('}');
        return;
    }
    }
}

QByteArray JsonValue::serialized(JsonFormat format) const
{
    QByteArray out;
    write(out, format, 0);
    // Only the indented form ends with a newline; the compact form is exactly the value.
    if (format == JsonFormat::indented) {
        out.append('\n');
    }
    return out;
}

// Typed readers

namespace json {

namespace {

[[noreturn]] void typeMismatch(const JsonValue& value, const QString& path, const QString& expected)
{
    // The detail names both the expected and the actual kind, and describeDecoding adds the path.
    throw DecodingError(DecodingError::Kind::typeMismatch, path,
                        QStringLiteral("should be %1, not %2").arg(expected, value.typeDescription()));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads `count` decimal digits at `pos`; -1 when any is not a digit.
int digits(QStringView text, qsizetype pos, int count)
{
    // The caller keeps pos + count within text, as parseDate does by checking the length first.
    // Only ASCII 0–9 count as digits.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        if (!isDigit(c)) {
            return -1;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QUuid readUuid(const JsonValue& value, const QString& path)
{
    if (!value.isString()) {
        typeMismatch(value, path, QStringLiteral("a UUID string"));
    }
    // A string of the wrong shape is corrupted data, not a type mismatch.
    if (auto id = parseUuid(value.stringValue())) {
        return *id;
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, path, QStringLiteral("is not a valid UUID"));
}

QDateTime readDate(const JsonValue& value, const QString& path)
{
    if (!value.isString()) {
        typeMismatch(value, path, QStringLiteral("a date string"));
    }
    // Only whole-second dates with a Z or a numeric offset pass; see parseDate.
    if (auto date = parseDate(value.stringValue())) {
        return *date;
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                        QStringLiteral("is not a date of the form 2025-03-01T14:05:09Z"));
}

qint64 readInt64(const JsonValue& value, const QString& path)
{
    if (!value.isNumber()) {
        typeMismatch(value, path, QStringLiteral("an integer"));
    }
    const QByteArray& literal = value.numberText();
    // A fraction or an exponent makes the value a non-integer even when it is whole, e.g. "1.0" or
    // "1e2".
    if (literal.contains('.') || literal.contains('e') || literal.contains('E')) {
        typeMismatch(value, path, QStringLiteral("an integer"));
    }
    qint64 result = 0;
    const auto [end, error] = std::from_chars(literal.constData(), literal.constData() + literal.size(), result);
    // E.g. 9223372036854775808, one past the largest qint64, is reported as out of range rather
    // than as the wrong type.
    if (error == std::errc::result_out_of_range) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("is outside the range of a 64-bit integer"));
    }
    if (error != std::errc() || end != literal.constData() + literal.size()) {
        typeMismatch(value, path, QStringLiteral("an integer"));
    }
    return result;
}

double readDouble(const JsonValue& value, const QString& path)
{
    if (!value.isNumber()) {
        typeMismatch(value, path, QStringLiteral("a number"));
    }
    const QByteArray& literal = value.numberText();
    double result = 0;
    const auto [end, error] = std::from_chars(literal.constData(), literal.constData() + literal.size(), result);
    // Fractions and exponents convert normally. A literal too large for a double, such as 1e400,
    // is refused here instead of being read as infinity.
    if (error != std::errc() || end != literal.constData() + literal.size() || !std::isfinite(result)) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("is outside the range of a number"));
    }
    return result;
}

QString readString(const JsonValue& value, const QString& path)
{
    if (!value.isString()) {
        typeMismatch(value, path, QStringLiteral("a string"));
    }
    return value.stringValue();
}

bool readBool(const JsonValue& value, const QString& path)
{
    if (!value.isBool()) {
        typeMismatch(value, path, QStringLiteral("a Boolean"));
    }
    return value.boolValue();
}

const JsonArray& readArray(const JsonValue& value, const QString& path)
{
    if (!value.isArray()) {
        typeMismatch(value, path, QStringLiteral("an array"));
    }
    return value.arrayValue();
}

const JsonObject& readObject(const JsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        typeMismatch(value, path, QStringLiteral("an object"));
    }
    return value.objectValue();
}

std::optional<QUuid> parseUuid(QStringView text)
{
    // Only the 36-character hyphenated form without braces passes, in either letter case. The
    // character check runs first, so QUuid::fromString never sees a braced or otherwise shaped
    // string it might accept.
    if (text.size() != 36) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < 36; ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-')) {
                return std::nullopt;
            }
        } else if (!isDigit(c) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) &&
                   !(c >= QLatin1Char('A') && c <= QLatin1Char('F'))) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

std::optional<QDateTime> parseDate(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ss followed by Z, ±HH:MM or ±HHMM.
    if (text.size() < 20) {
        return std::nullopt;
    }
    // Each field sits at a fixed offset, so a one-digit month such as 2025-3-01 fails. The < 0
    // checks catch digits' -1 for a non-digit, and year 0000 is refused; QDate and QTime check the
    // ranges below.
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || text[4] != QLatin1Char('-') ||
        text[7] != QLatin1Char('-') || text[10] != QLatin1Char('T') || text[13] != QLatin1Char(':') ||
        text[16] != QLatin1Char(':')) {
        return std::nullopt;
    }
    const QStringView zone = text.mid(19);
    int offsetSeconds = 0;
    if (zone == QLatin1String("Z")) {
        offsetSeconds = 0;
    } else if ((zone.size() == 6 || zone.size() == 5) && (zone[0] == QLatin1Char('+') || zone[0] == QLatin1Char('-'))) {
        const bool withColon = zone.size() == 6;
        if (withColon && zone[3] != QLatin1Char(':')) {
            return std::nullopt;
        }
        const int offsetHours = digits(zone, 1, 2);
        const int offsetMinutes = digits(zone, withColon ? 4 : 3, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59) {
            return std::nullopt;
        }
        // E.g. +05:30 gives (5·60 + 30)·60 = 19800 seconds and -0800 gives -28800. The result is
        // converted to UTC, so 2025-03-01T14:05:09+05:30 reads as 08:35:09Z.
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (zone[0] == QLatin1Char('-') ? -1 : 1);
    } else {
        return std::nullopt; // includes fractional seconds: ".250Z"
    }
    const QDate date(year, month, day);
    // Catches month 13, 2025-02-30, hour 24 and second 60, which the digit checks let through.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second)) {
        return std::nullopt;
    }
    return QDateTime(date, QTime(hour, minute, second), Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

QString uuidText(const QUuid& id)
{
    // Written as uppercase hex without braces. parseUuid accepts either case, so lowercase text
    // still reads.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString dateText(const QDateTime& date)
{
    // An invalid date gives an empty string, which parseDate refuses; fromDate writes null for it
    // instead.
    if (!date.isValid()) {
        return {};
    }
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    // Always whole seconds in UTC with a Z: milliseconds are dropped and any offset is applied,
    // matching what parseDate accepts.
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second());
}

QString elementPath(const QString& arrayPath, qsizetype index)
{
    // E.g. ("questions", 2) gives "questions[2]", and memberPath then turns that into
    // "questions[2].points".
    return arrayPath + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString memberPath(const QString& objectPath, const QString& key)
{
    // A top-level key is its own path, with no leading dot.
    return objectPath.isEmpty() ? key : objectPath + QLatin1Char('.') + key;
}

} // namespace json

// JsonObjectReader

JsonObjectReader::JsonObjectReader(const JsonValue& value, QString path)
    : m_object(&json::readObject(value, path)), m_path(std::move(path))
{}

const JsonValue* JsonObjectReader::find(const QString& key) const
{
    // An explicit null counts as absent, so the optional getters give nullopt for it and required
    // reports it as missing.
    const JsonValue* value = m_object->find(key);
    return value && !value->isNull() ? value : nullptr;
}

std::optional<QString> JsonObjectReader::string(const QString& key) const
{
    const JsonValue* value = find(key);
    // A value that is present but of the wrong type throws instead of giving nullopt.
    return value ? std::optional(json::readString(*value, pathOf(key))) : std::nullopt;
}

std::optional<qint64> JsonObjectReader::int64(const QString& key) const
{
    const JsonValue* value = find(key);
    return value ? std::optional(json::readInt64(*value, pathOf(key))) : std::nullopt;
}

std::optional<double> JsonObjectReader::number(const QString& key) const
{
    const JsonValue* value = find(key);
    return value ? std::optional(json::readDouble(*value, pathOf(key))) : std::nullopt;
}

std::optional<bool> JsonObjectReader::boolean(const QString& key) const
{
    const JsonValue* value = find(key);
    return value ? std::optional(json::readBool(*value, pathOf(key))) : std::nullopt;
}

std::optional<QUuid> JsonObjectReader::uuid(const QString& key) const
{
    const JsonValue* value = find(key);
    return value ? std::optional(json::readUuid(*value, pathOf(key))) : std::nullopt;
}

std::optional<QDateTime> JsonObjectReader::date(const QString& key) const
{
    const JsonValue* value = find(key);
    return value ? std::optional(json::readDate(*value, pathOf(key))) : std::nullopt;
}

std::optional<JsonObjectReader> JsonObjectReader::object(const QString& key) const
{
    const JsonValue* value = find(key);
    // A value that is present but not an object throws typeMismatch from the reader's constructor.
    // The nested reader takes this key's path, so errors inside it carry the full path.
    return value ? std::optional(JsonObjectReader(*value, pathOf(key))) : std::nullopt;
}

std::optional<QList<QString>> JsonObjectReader::stringList(const QString& key) const
{
    return list<QString>(key, [](const JsonValue& v, const QString& path) { return json::readString(v, path); });
}

const JsonValue& JsonObjectReader::required(const QString& key) const
{
    const JsonValue* value = find(key);
    if (!value) {
        // Absent and null keys both throw keyNotFound here. The required getters below then throw
        // typeMismatch or dataCorrupted just as the optional ones do.
        throw DecodingError(DecodingError::Kind::keyNotFound, pathOf(key), QStringLiteral("a value is required"));
    }
    return *value;
}

QString JsonObjectReader::requiredString(const QString& key) const
{
    return json::readString(required(key), pathOf(key));
}

qint64 JsonObjectReader::requiredInt64(const QString& key) const
{
    return json::readInt64(required(key), pathOf(key));
}

double JsonObjectReader::requiredNumber(const QString& key) const
{
    return json::readDouble(required(key), pathOf(key));
}

bool JsonObjectReader::requiredBoolean(const QString& key) const
{
    return json::readBool(required(key), pathOf(key));
}

QUuid JsonObjectReader::requiredUuid(const QString& key) const
{
    return json::readUuid(required(key), pathOf(key));
}

QDateTime JsonObjectReader::requiredDate(const QString& key) const
{
    return json::readDate(required(key), pathOf(key));
}

} // namespace tallyhoop
