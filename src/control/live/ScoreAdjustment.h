#pragma once

#include <QString>

#include <optional>

namespace tallyhoop {

// The score sheet's typed adjustment: an optional "+" or "-", then ASCII digits only, within the signed 64-bit range.
// Spaces before and after it are ignored, since the field does not show them; any other character anywhere makes the
// text invalid. Locale-aware and Qt parsers accept separators and other digit forms, so the text is read here by the
// standard library alone.
namespace ScoreAdjustment {

inline constexpr char kInvalidMessage[] = "Enter a valid integer (e.g. 50 or -25).";

std::optional<qint64> parse(const QString& text);
// The new score, or nothing when score + adjustment would leave the 64-bit range; the engine would clamp it
// silently, so the sheet refuses it instead.
std::optional<qint64> applied(qint64 score, qint64 adjustment);

} // namespace ScoreAdjustment

} // namespace tallyhoop
