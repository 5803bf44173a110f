#!/usr/bin/env bash
# Load test of the local web server on loopback, printed beside nginx on the same machine in the same run:
#   1. wrk against the server's small JSON polling route, and against nginx serving a file of the same bytes;
#   2. server_ws_load: up to 1200 WebSocket clients from distinct loopback addresses, broadcast delivery times and
#      the server's memory per connection; then the same broadcast from a Node `ws` server (bench/ws-peer) and from
#      a trivial C server that only sends (bench/floor), the load client's own floor.
# Usage: bench/run-server-bench.sh [build dir, default build/bench]
# Environment: WRK_SECONDS (10), WRK_CONNECTIONS (64), WRK_THREADS (2), WS_CLIENTS (1200), WS_ROUNDS (50),
#              WS_THREADS (4, the load client's receive threads), PROFILE (1: perf profile of the server),
#              SERVER_PROCESSORS (the processors the server plans its connection queues for; 0: the machine's),
#              WRK_CPUS / HOST_CPUS (processor lists for taskset: wrk / the hosts and nginx; unset: anywhere),
#              STAGES (1: the server's stage histogram, printed at the end; 0: off).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/bench}"
wrk_seconds="${WRK_SECONDS:-10}"
wrk_connections="${WRK_CONNECTIONS:-64}"
wrk_threads="${WRK_THREADS:-2}"
ws_clients="${WS_CLIENTS:-1200}"
ws_rounds="${WS_ROUNDS:-50}"
ws_threads="${WS_THREADS:-4}"

# shellcheck source=/dev/null
. bench/common.sh

require_tools wrk nginx python3 curl
build_bench_targets "$build_dir" server_bench_host server_ws_load
host="$build_dir/bench/server/server_bench_host"
load="$build_dir/bench/server/server_ws_load"

work="$(mktemp -d)"
chmod 755 "$work"
host_pid=""
peer_pid=""
nginx_started=""
cleanup() {
    if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
    if [ -n "$peer_pid" ]; then kill "$peer_pid" 2>/dev/null || true; wait "$peer_pid" 2>/dev/null || true; fi
    if [ -n "$nginx_started" ] && [ -f "$work/nginx.pid" ]; then kill "$(cat "$work/nginx.pid")" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The server under test.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
env "$(stage_times_env "$work/stages.txt")" taskset -c "${HOST_CPUS:-0-$(($(nproc --all) - 1))}" "$host" 0 "${SERVER_PROCESSORS:-0}" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
port="$(listening_port "$work/host.out")"
if [ -z "$port" ]; then
    echo "the bench host did not start:" >&2
    cat "$work/host.err" >&2
    exit 1
fi

# nginx with a file of exactly the bytes the JSON route answers.
mkdir -p "$work/www"
"$host" --print-gamestate >"$work/www/gamestate.json"
start_static_nginx "$work" gamestate.json
nginx_started=1

body_bytes="$(wc -c <"$work/www/gamestate.json")"
echo "== HTTP: wrk -t$wrk_threads -c$wrk_connections -d${wrk_seconds}s, a ${body_bytes}-byte JSON body, keep-alive"
start_profile "$host_pid" "$work/http.perf"
on_cpus "${WRK_CPUS:-}" wrk -t"$wrk_threads" -c"$wrk_connections" -d"${wrk_seconds}s" --latency "http://127.0.0.1:$port/api/gamestate" |
    summarize_wrk "tallyhoop server"
stop_profile
on_cpus "${WRK_CPUS:-}" wrk -t"$wrk_threads" -c"$wrk_connections" -d"${wrk_seconds}s" --latency "http://127.0.0.1:$nginx_port/gamestate.json" |
    summarize_wrk "nginx (static)"

echo "== WebSocket: $ws_clients clients, $ws_rounds broadcasts (the load tool's control connection counts towards the"
echo "   server's 1200-connection cap, so at most 1199 sockets are held)"
start_profile "$host_pid" "$work/ws.perf"
"$load" --port "$port" --clients "$ws_clients" --per-address 20 --rounds "$ws_rounds" --payload 200 \
    --server-pid "$host_pid" --threads "$ws_threads"
stop_profile
kill "$host_pid" 2>/dev/null || true
wait "$host_pid" 2>/dev/null || true
host_pid=""
print_stage_times "$work/stages.txt" "over the HTTP and WebSocket runs"

for peer in node floor; do
    if [ "$peer" = node ]; then
        echo "== the same broadcast from a Node ws server"
    else
        echo "== the same broadcast from a C server that only sends: the load client's floor"
    fi
    start_ws_peer "$work" "$peer" "$build_dir"
    if [ -z "$peer_port" ]; then
        echo "  the $peer peer did not start:" >&2
        cat "$work/$peer.err" >&2
        exit 1
    fi
    "$load" --port "$peer_port" --clients "$ws_clients" --per-address 20 --rounds "$ws_rounds" --payload 200 \
        --threads "$ws_threads" | grep -E 'connections held|time until all|per-socket'
    kill "$peer_pid" 2>/dev/null || true
    wait "$peer_pid" 2>/dev/null || true
    peer_pid=""
done
