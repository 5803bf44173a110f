/*
 * Reads a typed score adjustment into a signed 64-bit number and adds it to a score without
 * leaving that range. Both functions return an empty optional whenever they refuse the input.
 */
#include "control/live/ScoreAdjustment.h"

#include <charconv>
#include <string>
#include <system_error>

namespace tallyhoop::ScoreAdjustment {

std::optional<qint64> parse(const QString& text)
{
    QStringView typed(text);
    // Only the ASCII space is trimmed; a tab stays and later fails the digit check.
    while (typed.startsWith(u' ')) {
        typed = typed.sliced(1);
    }
    while (typed.endsWith(u' ')) {
        typed.chop(1);
    }
    std::string ascii;
    ascii.reserve(static_cast<size_t>(typed.size()));
    for (const QChar c : typed) {
        // Any other character, wide digits included, makes the text invalid anyway.
        if (c.unicode() > 0x7f) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    size_t start = 0;
    if (!ascii.empty() && (ascii.front() == '+' || ascii.front() == '-')) {
        start = 1;
    }
    // Both empty text and a lone sign stop here, so front() below always has a character.
    if (start == ascii.size()) {
        return std::nullopt;
    }
    for (size_t i = start; i < ascii.size(); ++i) {
        if (ascii[i] < '0' || ascii[i] > '9') {
            return std::nullopt;
        }
    }
    // from_chars takes a leading "-" but not a "+".
    const char* first = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    const char* last = ascii.data() + ascii.size();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(first, last, value, 10);
    // from_chars reports result_out_of_range for "9223372036854775808", while
    // "-9223372036854775808" still parses.
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> applied(qint64 score, qint64 adjustment)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(score, adjustment, &sum)) {
        return std::nullopt;
    }
    return sum;
}

} // namespace tallyhoop::ScoreAdjustment
