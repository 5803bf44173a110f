/*
 * Turns the text of a request head into a ParsedHead and reads its Content-Length. `parseHead`
 * checks UTF-8, cuts the text at each CR LF, refuses any line with a control character, then reads
 * the request line, hands the query to `parseQuery`, which decodes through `percentDecode`,
 * collects the headers and works out keep-alive from the version and the Connection header.
 * `readContentLength` sorts the header's value into the ContentLength kinds the request reader
 * acts on, and `splitPath` cuts a path into segments with the same empty-dropping split.
 */
#include "server/HttpParser.h"

#include "support/Hex.h"

#include "server/Utf8.h"

#include <limits>

namespace tallyhoop::http {

namespace {

char asciiLower(char c)
{
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // pass through untouched.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string toLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        c = asciiLower(c);
    }
    return result;
}

std::string_view trimSpacesAndTabs(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits at every occurrence of the separator, dropping empty pieces.
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The loop runs until no separator is left: "a//b" split at '/' gives "a" and "b", and an
    // empty text gives no pieces.
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) {
            pieces.push_back(text.substr(start, stop - start));
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}

bool isControl(unsigned char c)
{
    // TAB is the one control character allowed; a CR or LF still inside a line after splitting at
    // CR LF is a bare one and counts as control.
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

std::string decodedOrAsItCame(std::string_view text)
{
    // A key that fails to decode is kept as it came, so "%zz=1" gives the key "%zz".
    if (auto decoded = percentDecode(text)) {
        return std::move(*decoded);
    }
    return std::string(text);
}

void parseQuery(std::string_view query, ParsedHead& head)
{
    for (std::string_view piece : splitDroppingEmpty(query, '&')) {
        // Split once, at the first "=", dropping empty parts: "=b" names the key "b", "a=" has an empty value.
        std::vector<std::string_view> parts;
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            parts.push_back(piece);
        } else {
            if (equals > 0) {
                parts.push_back(piece.substr(0, equals));
            }
            if (equals + 1 < piece.size()) {
                parts.push_back(piece.substr(equals + 1));
            }
        }
        const std::string_view key = parts.empty() ? std::string_view() : parts[0];
        const std::string_view value = parts.size() > 1 ? parts[1] : std::string_view();
        // Plus becomes space before decoding, so an escaped "%2B" still yields a real '+':
        // "a+b%2B" decodes to "a b+". If decoding fails, the raw value is kept with its '+'
        // unchanged.
        std::string plusAsSpace(value);
        for (char& c : plusAsSpace) {
            if (c == '+') {
                c = ' ';
            }
        }
        std::optional<std::string> decodedValue = percentDecode(plusAsSpace);
        head.query.emplace_back(decodedOrAsItCame(key), decodedValue ? std::move(*decodedValue) : std::string(value));
    }
}

} // namespace

const std::string* ParsedHead::header(std::string_view name) const
{
    const auto it = headers.find(std::string(name));
    return it == headers.end() ? nullptr : &it->second;
}

std::optional<ParsedHead> parseHead(std::string_view head)
{
    if (!isValidUtf8(head)) {
        return std::nullopt;
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = head.find("\r\n", start);
        // A head with no CR LF gives a single line; an empty head gives one empty line, which
        // fails the request-line check below.
        lines.push_back(head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 2;
    }
    for (std::string_view line : lines) {
        for (char c : line) {
            if (isControl(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
        }
    }

    // Runs of spaces are dropped, so "GET  /x" still gives two pieces; pieces after the third are
    // ignored.
    const std::vector<std::string_view> requestLine = splitDroppingEmpty(lines.front(), ' ');
    if (requestLine.size() < 2) {
        return std::nullopt;
    }
    ParsedHead parsed;
    parsed.method = std::string(requestLine[0]);
    for (char& c : parsed.method) {
        c = asciiUpper(c);
    }
    const std::string_view target = requestLine[1];
    // A request line of only method and target is read as HTTP/1.1.
    parsed.version = requestLine.size() > 2 ? std::string(requestLine[2]) : std::string("HTTP/1.1");

    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        // The path keeps its raw escapes; only the query is decoded here.
        parsed.path = std::string(target);
    } else {
        parsed.path = std::string(target.substr(0, question));
        parseQuery(target.substr(question + 1), parsed);
    }

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A folded continuation line (RFC 9112 obs-fold) would smuggle a header past its name; refuse it.
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            return std::nullopt;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // A line without a colon, including an empty one, is skipped rather than refused.
            continue;
        }
        // A repeated header name keeps only its last value.
        parsed.headers[toLower(trimSpacesAndTabs(line.substr(0, colon)))] =
            std::string(trimSpacesAndTabs(line.substr(colon + 1)));
    }

    const std::string* connectionHeader = parsed.header("connection");
    const std::string connection = connectionHeader ? toLower(*connectionHeader) : std::string();
    // HTTP/1.0 keeps the connection only when "keep-alive" is asked for; any other version keeps
    // it unless "close" appears. Both are substring searches on the lowered value, so "Close" or
    // "keep-alive, close" count.
    if (parsed.version == "HTTP/1.0") {
        parsed.keepAlive = connection.find("keep-alive") != std::string::npos;
    } else {
        parsed.keepAlive = connection.find("close") == std::string::npos;
    }
    return parsed;
}

std::optional<std::string> percentDecode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result.push_back(text[i]);
            continue;
        }
        // An escape needs two characters after the '%', so a trailing "%" or "%4" makes the whole
        // text undecodable.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The two hex digits form one byte: "%41" gives 4 * 16 + 1 = 65, the letter 'A'.
        result.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Decoded bytes must form valid UTF-8, so a lone "%FF" is refused even though its escape is
    // well formed.
    if (!isValidUtf8(result)) {
        return std::nullopt;
    }
    return result;
}

std::vector<std::string_view> splitPath(std::string_view path)
{
    return splitDroppingEmpty(path, '/');
}

ContentLength readContentLength(const ParsedHead& head)
{
    const std::string* value = head.header("content-length");
    if (!value || value->empty()) {
        return {};
    }
    std::string_view digits(*value);
    bool negative = false;
    // Only one sign is taken; "+5" reads as 5, while "--5" fails the digit check and counts as no
    // header.
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return {};
    }
    std::uint64_t bytes = 0;
    bool overflow = false;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return {};
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The test checks whether bytes * 10 + digit would pass the 64-bit maximum without
        // computing it; "18446744073709551616", one past the maximum, sets overflow on its last
        // digit.
        if (bytes > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            overflow = true; // keep checking: a later non-digit still makes the value unreadable
            continue;
        }
        bytes = bytes * 10 + digit;
    }
    // A minus on zero is harmless, so "-0" falls through and reads as a length of 0.
    if (negative && (overflow || bytes != 0)) {
        return {ContentLength::Kind::negative, 0};
    }
    if (overflow) {
        return {ContentLength::Kind::tooLarge, 0};
    }
    return {ContentLength::Kind::value, bytes};
}

} // namespace tallyhoop::http
