#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, AddressSanitizer and UBSan) and runs each one on a
# copy of its seed corpus. On demand only; not part of the test suite.
#   scripts/fuzz.sh [seconds per target, default 60] [target name …]
# Targets are the tallyhoop_add_fuzzer names of tests/fuzz/CMakeLists.txt (http, websocket, json, …); none given: all.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(sed -n 's/^tallyhoop_add_fuzzer(\([a-z_]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
fi

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/%/_fuzz}"

out=build/fuzz
for target in "${targets[@]}"; do
    corpus="$out/corpus-$target"
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "running $target for ${seconds}s"
    "$out/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=70000 -print_final_stats=1 "$corpus"
done
