#!/usr/bin/env bash
# The engine's reply time to "next" over a long run of quick questions, through the real game host on the Qt event
# loop (see NextReplyTime.cpp).
# Usage: bench/engine/run-next-bench.sh [build dir, default build/bench]
# Environment: QUESTIONS (900), STUDENTS (0; up to 400), REVIEW_PAUSE (5), SECONDS_PER_QUESTION (30).
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${1:-build/bench}"

# shellcheck source=/dev/null
. bench/common.sh

build_bench_targets "$build_dir" next_reply_time tallyhoop_e2e_host
driver="$build_dir/bench/engine/next_reply_time"
host="$(find "$build_dir" -name tallyhoop_e2e_host -type f -perm -u+x | head -n 1)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The host keeps its library in a throw-away data folder.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

"$driver" --host-binary "$host" --work "$work" --questions "${QUESTIONS:-900}" --students "${STUDENTS:-0}" \
    --review-pause "${REVIEW_PAUSE:-5}" --seconds "${SECONDS_PER_QUESTION:-30}"
