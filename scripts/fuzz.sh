#!/usr/bin/env bash
# Builds the fuzz targets of the parsers of untrusted bytes with clang (libFuzzer + AddressSanitizer + UBSan) and runs each one.
# On demand only; not part of the test suite.
#   scripts/fuzz.sh [seconds per target, default 60] [target name …]
# Targets: http (request reader and head parser), websocket (frame decoder and message reader), json (the strict
# JSON reader and the deck and board readers), zip (the .xlsx archive reader), worksheet (the worksheet and
# shared-string reader), rtf (the rich-text reader), text (the text question parser).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(http websocket json zip worksheet rtf text)
fi

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is needed (Debian packages clang and libclang-rt-14-dev)" >&2
    exit 1
fi

out="${FUZZ_DIR:-build/fuzz}"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc)

build() {
    local name="$1" main="$2"
    shift 2
    echo "building $name"
    clang++ "${flags[@]}" "$main" "$@" -o "$out/$name-fuzz"
}

for target in "${targets[@]}"; do
    case "$target" in
    http)
        build http tests/fuzz/HttpRequestFuzz.cpp src/server/HttpParser.cpp src/server/HttpRequestReader.cpp \
            src/server/Utf8.cpp
        ;;
    websocket)
        build websocket tests/fuzz/WebSocketFrameFuzz.cpp src/server/WebSocketFrame.cpp \
            src/server/WebSocketMessageReader.cpp src/server/Utf8.cpp
        ;;
    json)
        # shellcheck disable=SC2046
        build json tests/fuzz/LibraryJsonFuzz.cpp src/model/StrictJson.cpp src/model/TextRules.cpp src/model/Deck.cpp \
            src/model/JeopardyBoard.cpp -fPIC $(pkg-config --cflags --libs Qt6Core)
        ;;
    zip)
        # shellcheck disable=SC2046
        build zip tests/fuzz/ZipArchiveFuzz.cpp src/import/ZipArchiveReader.cpp -fPIC \
            $(pkg-config --cflags --libs Qt6Core zlib)
        ;;
    worksheet)
        # shellcheck disable=SC2046
        build worksheet tests/fuzz/WorksheetFuzz.cpp src/import/XLSXSheet.cpp src/import/ZipArchiveReader.cpp \
            src/import/ImportSupport.cpp src/model/TextRules.cpp src/library/FileOps.cpp src/library/FileError.cpp -fPIC \
            $(pkg-config --cflags --libs Qt6Core zlib)
        ;;
    rtf)
        # shellcheck disable=SC2046
        build rtf tests/fuzz/RichTextFuzz.cpp src/import/RichTextReader.cpp -fPIC $(pkg-config --cflags --libs Qt6Core)
        ;;
    text)
        # shellcheck disable=SC2046
        build text tests/fuzz/TextParserFuzz.cpp src/import/TextQuestionParser.cpp src/import/ImportSupport.cpp \
            src/model/TextRules.cpp src/model/Deck.cpp src/model/StrictJson.cpp src/support/RandomSource.cpp -fPIC \
            $(pkg-config --cflags --libs Qt6Core)
        ;;
    *)
        echo "unknown target: $target" >&2
        exit 1
        ;;
    esac
    corpus="$out/corpus-$target"
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "running $target for ${seconds}s"
    "$out/$target-fuzz" -max_total_time="$seconds" -max_len=70000 -print_final_stats=1 "$corpus"
done
