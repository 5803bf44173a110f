#!/usr/bin/env bash
# Builds every fuzz target (the "fuzz" preset: clang, libFuzzer, AddressSanitizer and UBSan) and runs each one named
# on a copy of its seed corpus. On demand only; CI replays each target's corpus and crashes/ folder instead.
#   scripts/fuzz.sh [seconds per target, default 60] [target name …]
# Targets are the tallyhoop_add_fuzzer names of tests/fuzz/CMakeLists.txt (http, websocket, json, csv, relay, …);
# none given: all, one after the other. Every target is built either way, so one that no longer compiles is found.
# A crash leaves its input as crash-<hash> in build/fuzz/; minimize it (<target>_fuzz -minimize_crash=1 …) and keep
# it in tests/fuzz/crashes/<target>/, where the corpus replay runs it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
mapfile -t all < <(sed -n 's/^tallyhoop_add_fuzzer(\([a-z_]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=("${all[@]}")
fi

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${all[@]/%/_fuzz}"

out=build/fuzz
for target in "${targets[@]}"; do
    corpus="$out/corpus-$target"
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "running $target for ${seconds}s"
    (cd "$out" && "tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=70000 -print_final_stats=1 \
        "corpus-$target")
done
