#pragma once

// What every library file's record (Deck, JeopardyBoard) shares: the members that head its table and the way the
// file's top level is read.

#include "model/Deck.h"
#include "model/JsonRecord.h"

#include <QDateTime>
#include <QString>

#include <tuple>

namespace tallyhoop::LibrarySchema {

// The shared rows, in reading order. A record read without a name is called `untitledName`; without dates it was
// created when it is read and last updated when it was created.
template <typename Record> auto headFields(const QString& untitledName)
{
    return std::tuple{
        jsonField(u"schemaVersion", &Record::schemaVersion),
        jsonField(u"id", &Record::id, kNewRandomId),
        jsonField(u"name", &Record::name, [untitledName](const Record&) { return untitledName; }),
        jsonField(u"createdAt", &Record::createdAt), // set to the reading time before reading
        jsonField(u"updatedAt", &Record::updatedAt, [](const Record& record) { return record.createdAt; }),
    };
}

// Reads a file's top level leniently, after checking its schema version.
template <typename Record> Record readFile(const JsonValue& json, const QDateTime& now)
{
    const JsonObjectReader reader(json);
    Record record;
    // Checked before the table is read (which reads the version again), so a newer file is reported as newer even
    // when the rest of it would not decode.
    record.schemaVersion = readSchemaVersion(reader);
    record.createdAt = now.toUTC();
    readFields(reader, record, MissingKeys::keepDefault);
    return record;
}

} // namespace tallyhoop::LibrarySchema
