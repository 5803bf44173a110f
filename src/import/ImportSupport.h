#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace tallyhoop::ImportSupport {

// An optional sign and ASCII digits, nothing else, fitting a signed 64-bit value; nothing otherwise.
std::optional<qint64> parseInteger(QStringView text);

// Case-insensitive equality, as the readers compare answers with choices.
bool equalsIgnoringCase(const QString& a, const QString& b);

// The current UTC time without its milliseconds, as imported records are stamped.
QDateTime nowInWholeSeconds();

// "s" unless the count is 1.
inline QString plural(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

} // namespace tallyhoop::ImportSupport
