#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace tallyhoop {

// Wager fields show and read whole numbers in the teacher's locale, with its grouping; every number stays 64-bit.
QString wagerText(qint64 wager, const QLocale& locale);
// The whole number the text spells in that locale, with blanks around it allowed; nothing when it is not one (empty,
// a fraction, letters, out of the 64-bit range).
std::optional<qint64> parsedWager(const QString& text, const QLocale& locale);

} // namespace tallyhoop
