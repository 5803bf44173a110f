#pragma once

// Records described once. A record with a JSON form lists its members in one table, found by its type:
//
//     auto jsonFields(std::type_identity<TickPayload>)
//     {
//         return std::tuple{jsonField(u"remaining", &TickPayload::remaining)};
//     }
//
// and writeRecord / readRecord drive both directions from that table, so each key is spelled in one place. The table
// is in reading order: of several faults in one object, the first field's is the one reported.
//
// A member's form follows its type: QString, qint64 (an integer literal), bool, QUuid and QDateTime (our text forms),
// QList<T> (an array, always written), another described record (an object), std::optional<T> (left out when empty;
// absent or null reads as empty), or a type with a JsonForm specialization.
//
// An absent or null key of a member that is not optional either refuses the record (MissingKeys::refuse, the student
// protocol) or leaves the member as the record started (MissingKeys::keepDefault, content files). In the lenient case a
// field may name a fallback computed from the record read so far, such as a new random id; a nested record starts as
// its default-constructed value.

#include "model/StrictJson.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tallyhoop {

enum class MissingKeys
{
    refuse,     // keyNotFound
    keepDefault // the member keeps its starting value or takes the field's fallback
};

// The conversion of one member type to and from its JSON value; specialized below for the scalar types, and by a
// record's source file for its own enumerations.
template <typename T> struct JsonForm;

template <> struct JsonForm<QString>
{
    static JsonValue write(const QString& value) { return value; }
    static QString read(const JsonValue& value, const QString& path) { return json::readString(value, path); }
};

template <> struct JsonForm<qint64>
{
    static JsonValue write(qint64 value) { return value; }
    static qint64 read(const JsonValue& value, const QString& path) { return json::readInt64(value, path); }
};

template <> struct JsonForm<bool>
{
    static JsonValue write(bool value) { return value; }
    static bool read(const JsonValue& value, const QString& path) { return json::readBool(value, path); }
};

template <> struct JsonForm<QUuid>
{
    static JsonValue write(const QUuid& value) { return JsonValue::fromUuid(value); }
    static QUuid read(const JsonValue& value, const QString& path) { return json::readUuid(value, path); }
};

template <> struct JsonForm<QDateTime>
{
    static JsonValue write(const QDateTime& value) { return JsonValue::fromDate(value); }
    static QDateTime read(const JsonValue& value, const QString& path) { return json::readDate(value, path); }
};

struct NoFallback
{
};

// One row of a record's table: the key, the member and, for lenient reading, what an absent key yields.
template <typename Record, typename Member, typename Fallback = NoFallback> struct JsonField
{
    QStringView key; // a string literal, so the key needs no copy
    Member Record::*member;
    Fallback fallback;

    QString name() const { return QString::fromRawData(key.constData(), key.size()); }
};

template <typename Record, typename Member> constexpr auto jsonField(QStringView key, Member Record::*member)
{
    return JsonField<Record, Member>{key, member, {}};
}

// `fallback(record)` gives the member's value when its key is absent, from the fields read before it.
template <typename Record, typename Member, std::invocable<const Record&> Fallback>
constexpr auto jsonField(QStringView key, Member Record::*member, Fallback fallback)
{
    return JsonField<Record, Member, Fallback>{key, member, fallback};
}

// The fallback of a record's id: a record read without one gets a new random id.
inline constexpr auto kNewRandomId = [](const auto&) { return QUuid::createUuid(); };

template <typename T>
concept DescribedRecord = requires
{
    jsonFields(std::type_identity<T>{});
};

namespace jsonrecord {

template <typename T> struct IsList : std::false_type
{
};
template <typename T> struct IsList<QList<T>> : std::true_type
{
};

template <typename T> struct IsOptional : std::false_type
{
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{
};

} // namespace jsonrecord

template <DescribedRecord Record> JsonObject writeRecord(const Record& record);
template <DescribedRecord Record> void readFields(const JsonObjectReader& reader, Record& record, MissingKeys missing);

template <typename T> JsonValue toJsonValue(const T& value)
{
    if constexpr (DescribedRecord<T>) {
        return writeRecord(value);
    } else if constexpr (jsonrecord::IsList<T>::value) {
        JsonArray array;
        array.reserve(size_t(value.size()));
        for (const auto& element : value) {
            array.push_back(toJsonValue(element));
        }
        return array;
    } else {
        return JsonForm<T>::write(value);
    }
}

template <typename T> T fromJsonValue(const JsonValue& value, const QString& path, MissingKeys missing)
{
    if constexpr (DescribedRecord<T>) {
        T record{};
        readFields(JsonObjectReader(value, path), record, missing);
        return record;
    } else if constexpr (jsonrecord::IsList<T>::value) {
        const JsonArray& array = json::readArray(value, path);
        T list;
        list.reserve(qsizetype(array.size()));
        for (qsizetype i = 0; i < qsizetype(array.size()); ++i) {
            list.append(fromJsonValue<typename T::value_type>(array[size_t(i)], json::elementPath(path, i), missing));
        }
        return list;
    } else {
        return JsonForm<T>::read(value, path);
    }
}

// The record's object: every member, optional ones only when they hold a value.
template <DescribedRecord Record> JsonObject writeRecord(const Record& record)
{
    JsonObject object;
    const auto write = [&](const auto& field) {
        const auto& member = record.*field.member;
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (jsonrecord::IsOptional<Member>::value) {
            if (member) {
                object.insert(field.name(), toJsonValue(*member));
            }
        } else {
            object.insert(field.name(), toJsonValue(member));
        }
    };
    std::apply([&](const auto&... field) { (write(field), ...); }, jsonFields(std::type_identity<Record>{}));
    return object;
}

// Reads the members of `record` from `reader`, table order; what is absent is settled by `missing`.
template <DescribedRecord Record> void readFields(const JsonObjectReader& reader, Record& record, MissingKeys missing)
{
    const auto read = [&](const auto& field) {
        auto& member = record.*field.member;
        using Member = std::remove_cvref_t<decltype(member)>;
        const QString key = field.name();
        const JsonValue* value = reader.find(key);
        if constexpr (jsonrecord::IsOptional<Member>::value) {
            member =
                value ? std::optional(fromJsonValue<typename Member::value_type>(*value, reader.pathOf(key), missing))
                      : std::nullopt;
        } else {
            if (value) {
                member = fromJsonValue<Member>(*value, reader.pathOf(key), missing);
            } else if (missing == MissingKeys::refuse) {
                reader.required(key); // throws keyNotFound
            } else if constexpr (!std::is_same_v<decltype(field.fallback), NoFallback>) {
                member = field.fallback(std::as_const(record));
            }
        }
    };
    std::apply([&](const auto&... field) { (read(field), ...); }, jsonFields(std::type_identity<Record>{}));
}

template <DescribedRecord Record> Record readRecord(const JsonValue& value, const QString& path, MissingKeys missing)
{
    return fromJsonValue<Record>(value, path, missing);
}

} // namespace tallyhoop
