#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tallyhoop::ReaderText {

// An optional sign and ASCII digits, nothing else, fitting a signed 64-bit value; nothing otherwise.
std::optional<qint64> parseInteger(QStringView text);

// Case-insensitive equality, as the readers compare answers with choices.
bool equalsIgnoringCase(const QString& a, const QString& b);

// "s" unless the count is 1.
inline QString plural(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

} // namespace tallyhoop::ReaderText
