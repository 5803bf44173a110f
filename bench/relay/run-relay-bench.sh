#!/usr/bin/env bash
# Students polling "/api/status" through the cloud relay: the real student service and relay client against the
# fake relay, every call replayed on the local server. Prints the round trip through the relay (p50, p99) and how
# many calls ended in 502 within the replay's 8 s.
# Usage: bench/relay/run-relay-bench.sh [build dir, default build/bench]
# Environment: STUDENTS (200), ROUNDS (5).
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${1:-build/bench}"

# shellcheck source=/dev/null
. bench/common.sh

build_bench_targets "$build_dir" relay_replay_load
"$build_dir/bench/relay/relay_replay_load" --students "${STUDENTS:-200}" --rounds "${ROUNDS:-5}"
