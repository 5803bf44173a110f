#pragma once

// The one strict JSON layer of Tallyhoop. Everything that reads our JSON (library files, exchange files, the
// student protocol, importers) goes through it. It is written by hand because our rules look at how a value was
// written, which Qt's JSON forgets once it has parsed: an integer must be an integer literal, so 1.0 and 1e2 are
// refused where QJsonValue would hand back the integers 1 and 100 (its toInteger() takes any whole double; 64-bit
// integer literals themselves it reads exactly, 9007199254740993 included). The value types are looser too: QUuid
// accepts braces and writes lower case, and ISO dates in QDateTime accept fractional seconds and missing zones.
//
// Reading: JsonValue::parse() takes UTF-8 text (RFC 8259) and keeps each number's literal text, which the integer
// rules inspect. The typed readers in namespace json and JsonObjectReader turn values into C++ values and
// throw DecodingError, which carries a readable message and the path of the offending value ("questions[2].points").
// A JSON null counts as a missing key everywhere. Records go through model/JsonRecord.h, which reads and writes them
// from one table of their fields.
//
// Writing: build a JsonValue (objects keep their keys sorted) and call serialized(): indented with four spaces like
// QJsonDocument::Indented for files, compact for the wire. UUIDs are written as 36 upper-case characters, dates as
// "2025-03-01T14:05:09Z".

#include "support/UserFacingError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tallyhoop {

// A failed read: malformed JSON text, a value of the wrong type, a required key that is missing, or a value of the
// right type that is not acceptable (a malformed UUID or date, an integer out of range).
class DecodingError : public UserFacingError
{
public:
    enum class Kind
    {
        syntax,       // the text is not JSON
        typeMismatch, // a value of the wrong JSON type (a string where an integer belongs, 1.5 for an integer)
        keyNotFound,  // a required key is absent or null
        dataCorrupted // the right JSON type but an unacceptable value (bad UUID or date, integer out of range)
    };

    // `path` names the value ("questions[2].points"; empty for the top level); `detail` says what is wrong with it.
    DecodingError(Kind kind, QString path, QString detail);

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    const QString& detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
};

class JsonValue;
using JsonArray = std::vector<JsonValue>;

// A JSON object: members kept sorted by key (UTF-16 order, as QJsonObject does), keys unique.
class JsonObject
{
public:
    using Member = std::pair<QString, JsonValue>;

    // Adds or replaces the member `key`.
    void insert(const QString& key, JsonValue value);
    // The member's value, or nullptr when there is no such key (a JSON null is returned as a null value).
    const JsonValue* find(const QString& key) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }

    const std::vector<Member>& members() const { return m_members; }
    qsizetype size() const;
    bool isEmpty() const;

    friend bool operator==(const JsonObject& a, const JsonObject& b);

private:
    friend class JsonParser;

    std::vector<Member> m_members;
};

enum class JsonFormat
{
    indented, // four spaces per level, one member per line, ends with a newline (library and exchange files)
    compact   // no white-space at all (the wire)
};

class JsonValue
{
public:
    enum class Type
    {
        null,
        boolean,
        number,
        string,
        array,
        object
    };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : m_value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) JsonValue(T value)
        : m_value(Number{QByteArray::number(value)})
    {}
    // Non-finite doubles have no JSON form and become null.
    JsonValue(double value);
    JsonValue(const QString& value) : m_value(value) {}
    JsonValue(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}
    template <typename T> JsonValue(T*) = delete; // no pointer silently becoming a bool
    JsonValue(JsonArray value) : m_value(std::move(value)) {}
    JsonValue(JsonObject value) : m_value(std::move(value)) {}

    static JsonValue fromUuid(const QUuid& id);
    static JsonValue fromDate(const QDateTime& date);

    // Parses UTF-8 JSON text (RFC 8259; a leading byte-order mark is skipped). Any scalar may be the top level.
    // Throws DecodingError (kind syntax) with the line and column of the fault. Nesting deeper than
    // kMaxNestingDepth is refused so hostile input cannot exhaust the stack; when a key repeats, the last one wins.
    static JsonValue parse(QByteArrayView utf8);
    static constexpr int kMaxNestingDepth = 256;

    QByteArray serialized(JsonFormat format = JsonFormat::indented) const;

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isNumber() const { return type() == Type::number; }
    bool isString() const { return type() == Type::string; }
    bool isArray() const { return type() == Type::array; }
    bool isObject() const { return type() == Type::object; }

    // Unchecked accessors: call only after testing the type (the typed readers in namespace json check it; a wrong
    // type throws std::bad_variant_access). On a temporary they return a copy, so `x.toJson().objectValue()` is safe.
    bool boolValue() const { return std::get<bool>(m_value); }
    // A number's literal text as it stood in the source (or as written for a number built here).
    const QByteArray& numberText() const& { return std::get<Number>(m_value).literal; }
    QByteArray numberText() && { return std::move(std::get<Number>(m_value).literal); }
    const QString& stringValue() const& { return std::get<QString>(m_value); }
    QString stringValue() && { return std::move(std::get<QString>(m_value)); }
    const JsonArray& arrayValue() const& { return std::get<JsonArray>(m_value); }
    JsonArray& arrayValue() & { return std::get<JsonArray>(m_value); }
    JsonArray arrayValue() && { return std::move(std::get<JsonArray>(m_value)); }
    const JsonObject& objectValue() const& { return std::get<JsonObject>(m_value); }
    JsonObject& objectValue() & { return std::get<JsonObject>(m_value); }
    JsonObject objectValue() && { return std::move(std::get<JsonObject>(m_value)); }

    // "a string", "an object", … for messages.
    QString typeDescription() const;

    // Structural equality; numbers compare by their literal text (1 and 1.0 differ).
    friend bool operator==(const JsonValue& a, const JsonValue& b) = default;

private:
    friend class JsonParser;

    void write(QByteArray& out, JsonFormat format, int level) const;

    struct Number
    {
        QByteArray literal;
        friend bool operator==(const Number&, const Number&) = default;
    };

    std::variant<std::monostate, bool, Number, QString, JsonArray, JsonObject> m_value;
};

namespace json {

// Typed readers of one value. `path` names the value in error messages. A null value is a type mismatch here:
// callers that allow a missing value test for null first (JsonObjectReader does).

// A string of exactly 36 characters in the 8-4-4-4-12 form, hexadecimal digits in either case, no braces.
QUuid readUuid(const JsonValue& value, const QString& path = {});
// ISO 8601 internet date-time with whole seconds and "Z" or a numeric offset ("+02:00" or "+0200"), years 0001 to
// 9999; returned in UTC. Fractional seconds are refused.
QDateTime readDate(const JsonValue& value, const QString& path = {});
// An integer literal (no fraction, no exponent) within the signed 64-bit range.
qint64 readInt64(const JsonValue& value, const QString& path = {});
// Any JSON number that is finite as a double.
double readDouble(const JsonValue& value, const QString& path = {});
QString readString(const JsonValue& value, const QString& path = {});
bool readBool(const JsonValue& value, const QString& path = {});
const JsonArray& readArray(const JsonValue& value, const QString& path = {});
const JsonObject& readObject(const JsonValue& value, const QString& path = {});

// The same rules on bare text, for callers that hold a UUID or date outside JSON.
std::optional<QUuid> parseUuid(QStringView text);
std::optional<QDateTime> parseDate(QStringView text);

// Writers: 36 upper-case characters; UTC with whole seconds (sub-second part dropped) and the suffix Z.
QString uuidText(const QUuid& id);
QString dateText(const QDateTime& date);

// "questions" + 2 → "questions[2]"; "" + "name" → "name"; "deck" + "name" → "deck.name".
QString elementPath(const QString& arrayPath, qsizetype index);
QString memberPath(const QString& objectPath, const QString& key);

} // namespace json

// Reads the members of one JSON object with the "missing or null means absent" rule. The optional readers give
// nothing for an absent member and throw DecodingError for a present one of the wrong type; the required readers
// throw keyNotFound for an absent one.
class JsonObjectReader
{
public:
    // Throws typeMismatch when `value` is not an object.
    explicit JsonObjectReader(const JsonValue& value, QString path = {});

    // The member's value; nullptr when it is absent or null.
    const JsonValue* find(const QString& key) const;
    bool has(const QString& key) const { return find(key) != nullptr; }
    QString pathOf(const QString& key) const { return json::memberPath(m_path, key); }
    const QString& path() const { return m_path; }

    std::optional<QString> string(const QString& key) const;
    std::optional<qint64> int64(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QUuid> uuid(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    std::optional<JsonObjectReader> object(const QString& key) const;

    // Reads each element with `readElement(element, elementPath)`; the first failing element fails the list.
    template <typename T>
    std::optional<QList<T>> list(const QString& key,
                                 const std::function<T(const JsonValue&, const QString&)>& readElement) const;
    std::optional<QList<QString>> stringList(const QString& key) const;

    QString requiredString(const QString& key) const;
    qint64 requiredInt64(const QString& key) const;
    double requiredNumber(const QString& key) const;
    bool requiredBoolean(const QString& key) const;
    QUuid requiredUuid(const QString& key) const;
    QDateTime requiredDate(const QString& key) const;
    const JsonValue& required(const QString& key) const;

private:
    const JsonObject* m_object;
    QString m_path;
};

template <typename T>
std::optional<QList<T>>
JsonObjectReader::list(const QString& key, const std::function<T(const JsonValue&, const QString&)>& readElement) const
{
    const JsonValue* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    const QString arrayPath = pathOf(key);
    const JsonArray& array = json::readArray(*value, arrayPath);
    QList<T> result;
    result.reserve(qsizetype(array.size()));
    for (qsizetype i = 0; i < qsizetype(array.size()); ++i) {
        result.append(readElement(array[size_t(i)], json::elementPath(arrayPath, i)));
    }
    return result;
}

} // namespace tallyhoop
