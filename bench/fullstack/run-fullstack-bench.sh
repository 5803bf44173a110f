#!/usr/bin/env bash
# The full-stack benchmark: the real game host (library, engine and student service on the real server) with
#   1. fullstack_load: 1200 simulated students from distinct loopback addresses joining over HTTP, admitted, holding
#      WebSockets and answering each question within one second: join throughput, question-broadcast delivery,
#      answer → "answerAck" and the host's memory per student;
#   2. wrk on "/api/status" beside wrk against nginx serving a file of the same bytes, in the same run.
# Usage: bench/fullstack/run-fullstack-bench.sh [build dir, default build/bench]
# Environment: STUDENTS (1200), QUESTIONS (3), JOIN_CONCURRENCY (64), WRK_SECONDS (10), WRK_CONNECTIONS (64),
#              WRK_THREADS (2), PROFILE (1: perf profiles of the host during the load run and during wrk),
#              WRK_CPUS / HOST_CPUS (processor lists for taskset: wrk / the hosts and nginx; unset: anywhere),
#              STAGES (1: the host's stage histograms, printed after each part; 0: off).
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${1:-build/bench}"
students="${STUDENTS:-1200}"
questions="${QUESTIONS:-3}"
join_concurrency="${JOIN_CONCURRENCY:-64}"
wrk_seconds="${WRK_SECONDS:-10}"
wrk_connections="${WRK_CONNECTIONS:-64}"
wrk_threads="${WRK_THREADS:-2}"

# shellcheck source=/dev/null
. bench/common.sh

require_tools wrk nginx curl python3
build_bench_targets "$build_dir" fullstack_load tallyhoop_e2e_host
load="$build_dir/bench/fullstack/fullstack_load"
host="$(find "$build_dir" -name tallyhoop_e2e_host -type f -perm -u+x | head -n 1)"
deck="$PWD/bench/fullstack/deck.json"

work="$(mktemp -d)"
chmod 755 "$work"
host_pid=""
cleanup() {
    exec 3>&- 2>/dev/null || true
    if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
    if [ -f "$work/nginx.pid" ]; then kill "$(cat "$work/nginx.pid")" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The host keeps its library in a throw-away data folder.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

echo "== $students students, $questions questions, joins $join_concurrency at a time ($(nproc) cores)"
profiler=()
if [ "${PROFILE:-0}" = 1 ]; then
    require_tools perf
    profiler=(perf record -g -F 999 -o "$work/load.perf.data" --)
fi
env "$(stage_times_env "$work/stages-load.txt")" "${profiler[@]}" "$load" --host-binary "$host" --deck "$deck" --students "$students" --questions "$questions" \
    --concurrency "$join_concurrency" --host-log "$work/load-host.log" 2>"$work/load.err" || {
    echo "the load run failed; host log:" >&2
    tail -n 20 "$work/load-host.log" >&2
    cat "$work/load.err" >&2
    exit 1
}
print_stage_times "$work/stages-load.txt" "over the load run"
if [ "${PROFILE:-0}" = 1 ]; then
    echo "  perf, the host's top entries by own time during the load run:"
    perf report -i "$work/load.perf.data" --stdio --no-children --comms "$(basename "$host" | cut -c1-15)" \
        --percent-limit 1.5 --sort symbol 2>/dev/null | grep -E '^ +[0-9.]+%' | head -n 25 | sed 's/^/    /'
fi

# A second host for the polling comparison: one admitted student, whose status a polling page would ask for.
mkfifo "$work/host.in"
env "$(stage_times_env "$work/stages-status.txt")" taskset -c "${HOST_CPUS:-0-$(($(nproc --all) - 1))}" "$host" --type "Regular Quiz" --deck "$deck" <"$work/host.in" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
exec 3>"$work/host.in"
for _ in $(seq 1 200); do
    grep -q '"event"' "$work/host.out" 2>/dev/null && break
    sleep 0.05
done
port="$(sed -n 's/.*"port":\([0-9]*\).*/\1/p' "$work/host.out" | head -n 1)"
pin="$(sed -n 's/.*"pin":"\([0-9]*\)".*/\1/p' "$work/host.out" | head -n 1)"
if [ -z "$port" ]; then
    echo "the host did not start:" >&2
    cat "$work/host.out" "$work/host.err" >&2
    exit 1
fi
student="$(curl -s -X POST -H 'Content-Type: application/json' -d "{\"name\":\"Ava\",\"pin\":\"$pin\"}" \
    "http://127.0.0.1:$port/api/join" | sed -n 's/.*"studentId":"\([^"]*\)".*/\1/p')"
echo "admit $student" >&3
for _ in $(seq 1 100); do
    curl -s "http://127.0.0.1:$port/api/status?studentId=$student" | grep -q '"approved":true' && break
    sleep 0.05
done
status_path="/api/status?studentId=$student"

mkdir -p "$work/www"
curl -s "http://127.0.0.1:$port$status_path" >"$work/www/status.json"
start_static_nginx "$work" status.json

body_bytes="$(wc -c <"$work/www/status.json")"
echo "== HTTP: wrk -t$wrk_threads -c$wrk_connections -d${wrk_seconds}s, a ${body_bytes}-byte JSON body, keep-alive"
start_profile "$host_pid" "$work/status.perf"
on_cpus "${WRK_CPUS:-}" wrk -t"$wrk_threads" -c"$wrk_connections" -d"${wrk_seconds}s" --latency "http://127.0.0.1:$port$status_path" |
    summarize_wrk "tallyhoop /api/status"
stop_profile
on_cpus "${WRK_CPUS:-}" wrk -t"$wrk_threads" -c"$wrk_connections" -d"${wrk_seconds}s" --latency "http://127.0.0.1:$nginx_port/status.json" |
    summarize_wrk "nginx (same bytes, static)"

echo "quit" >&3
exec 3>&-
wait "$host_pid" || true
host_pid=""
print_stage_times "$work/stages-status.txt" "over the polling host's life (the joins, then wrk)"
