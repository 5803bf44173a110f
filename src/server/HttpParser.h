#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Parsing of HTTP/1.1 request heads as the local web server reads them. Plain bytes in, plain values out: no sockets
// and no Qt, so the parser can be fuzzed on its own.
namespace tallyhoop::http {

struct ParsedHead
{
    std::string method; // upper-cased
    std::string path;   // the target before the first "?", not decoded
    std::string version;
    std::vector<std::pair<std::string, std::string>> query; // decoded, in order, duplicates kept
    std::map<std::string, std::string> headers;             // names lower-cased and trimmed, values trimmed
    bool keepAlive = true;

    // The value of a header by its lower-case name, or nothing.
    const std::string* header(std::string_view name) const;
};

// Parses the head text (everything before the CR LF CR LF). Nothing when the request line has fewer than two pieces,
// the bytes are not UTF-8, a line carries a control character (NUL, a bare CR or LF, …), or a header line is folded
// onto the previous one; such a head is answered 400.
std::optional<ParsedHead> parseHead(std::string_view head);

// Percent-decoding of a URL component; nothing when an escape is malformed or the result is not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// The path's segments with empty pieces dropped: "//a/b/" gives a, b.
std::vector<std::string_view> splitPath(std::string_view path);

struct ContentLength
{
    enum class Kind
    {
        none,     // no header, or a value that is not a decimal integer: no body
        value,    // a length in `bytes`
        negative, // a leading "-" on a non-zero number
        tooLarge  // does not fit 64 bits
    };
    Kind kind = Kind::none;
    std::uint64_t bytes = 0;
};

// Reads the "content-length" header: an optional "+" or "-" sign, then decimal digits only.
ContentLength readContentLength(const ParsedHead& head);

} // namespace tallyhoop::http
