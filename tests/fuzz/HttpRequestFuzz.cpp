// libFuzzer target: the HTTP request reader and head parser over arbitrary bytes, fed whole and in two parts.
#include "server/HttpParser.h"
#include "server/HttpRequestReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Pulls every whole request the reader finds out of the buffer and stops at the first result of
// any other kind; each request's query keys and path segments go through percentDecode, so the
// decoders also see what the parser produced.
void drain(tallyhoop::http::HttpRequestReader& reader, std::string& buffer)
{
    using Kind = tallyhoop::http::HttpRequestReader::Result::Kind;
    while (true) {
        auto result = reader.read(buffer);
        if (result.kind != Kind::request) {
            return;
        }
        if (result.consumed == 0 || result.consumed > buffer.size()) {
            std::abort(); // a request always consumes bytes that are in the buffer
        }
        for (const auto& [key, value] : result.head.query) {
            (void)tallyhoop::http::percentDecode(key);
            (void)value;
        }
        for (std::string_view segment : tallyhoop::http::splitPath(result.head.path)) {
            (void)tallyhoop::http::percentDecode(segment);
        }
        // Dropping the consumed prefix lets the next read start at the following request; since
        // consumed was checked to be nonzero and inside the buffer, the loop always advances and
        // the erase stays in range.
        buffer.erase(0, result.consumed);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)tallyhoop::http::parseHead(input);

    tallyhoop::http::HttpRequestReader whole;
    std::string buffer(input);
    drain(whole, buffer);

    if (size > 1) {
        // The first byte picks the split point: with data[0] = 7 and size 5, split is 2, so the
        // second reader sees two bytes first, then the rest appended to whatever it left
        // unconsumed.
        const std::size_t split = data[0] % size;
        tallyhoop::http::HttpRequestReader parts;
        std::string partial(input.substr(0, split));
        drain(parts, partial);
        partial.append(input.substr(split));
        drain(parts, partial);
    }
    return 0;
}
